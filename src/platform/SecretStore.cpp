#include "platform/SecretStore.h"

#include <QPointer>
#include <libintl.h>
#include <qt6keychain/keychain.h>

namespace {

enum class JobKind { Read, Write, Delete };

SecretResult resultOf(QKeychain::Job& job, JobKind kind)
{
    SecretResult result;
    const QKeychain::Error code = job.error();
    // Reading or deleting what is not there leaves the store as asked: nothing stored, nothing to read.
    if (code == QKeychain::NoError || (code == QKeychain::EntryNotFound && kind != JobKind::Write)) {
        result.ok = true;
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(&job); read && code == QKeychain::NoError)
            result.password = read->textData();
        return result;
    }
    const QString reason = job.errorString().isEmpty() ? QStringLiteral("error %1").arg(int(code)) : job.errorString();
    // The store was there and asked; the user said no. That is no missing store.
    result.declined = isDismissedPrompt(code, job.errorString());
    result.timedOut = !result.declined && isUnansweredInTime(code, job.errorString());
    if (result.declined)
        result.error = QStringLiteral("The secret store's prompt was cancelled: %1").arg(reason);
    else if (result.timedOut)
        result.error = QStringLiteral("The secret store did not answer in time: %1").arg(reason);
    else
        result.error = QStringLiteral("The secret store is not available: %1").arg(reason);
    return result;
}

// Starts `job`, which deletes itself when done. The answer is passed on queued to `context`: QtKeychain
// does not promise that a job never finishes inside start().
void startJob(QKeychain::Job* job, JobKind kind, QObject* context, SecretStore::Done done)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [kind, target = QPointer<QObject>(context), done = std::move(done)](QKeychain::Job* finished) {
                         if (!target)
                             return;
                         QMetaObject::invokeMethod(
                             target.data(), [done, result = resultOf(*finished, kind)] { done(result); },
                             Qt::QueuedConnection);
                     });
    job->start();
}

} // namespace

bool isDismissedPrompt(int keychainError, const QString& errorString)
{
    switch (keychainError) {
    case QKeychain::AccessDeniedByUser:
        return true;
    // libsecret unlocks a locked collection with a prompt and tries again; a collection still locked
    // after that is a prompt the user dismissed. QtKeychain's KWallet backend gives it for a wallet
    // whose opening was refused.
    case QKeychain::AccessDenied:
        return true;
    // QtKeychain's GNOME Keyring backend: GNOME_KEYRING_RESULT_CANCELLED.
    case QKeychain::OtherError:
        return errorString == QLatin1String("Cancelled");
    default:
        return false;
    }
}

bool isUnansweredInTime(int keychainError, const QString& errorString)
{
    // GDBus ends a call whose reply does not come within its timeout with G_IO_ERROR_TIMED_OUT, which
    // QtKeychain passes on as OtherError with GIO's text. The request itself may still be carried out.
    // GIO's text is in the user's language.
    static const char* const timedOut = "Timeout was reached";
    return keychainError == QKeychain::OtherError &&
           (errorString == QLatin1String(timedOut) || errorString == QString::fromUtf8(dgettext("glib20", timedOut)));
}

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

void KeychainSecretStore::readPassword(const QString& user, QObject* context, Done done)
{
    auto* job = new QKeychain::ReadPasswordJob(m_service); // deletes itself when finished
    job->setKey(user);
    startJob(job, JobKind::Read, context, std::move(done));
}

void KeychainSecretStore::writePassword(const QString& user, const QString& password, QObject* context, Done done)
{
    auto* job = new QKeychain::WritePasswordJob(m_service); // deletes itself when finished
    job->setKey(user);
    job->setTextData(password);
    startJob(job, JobKind::Write, context, std::move(done));
}

void KeychainSecretStore::deletePassword(const QString& user, QObject* context, Done done)
{
    auto* job = new QKeychain::DeletePasswordJob(m_service); // deletes itself when finished
    job->setKey(user);
    startJob(job, JobKind::Delete, context, std::move(done));
}
