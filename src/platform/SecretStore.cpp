#include "platform/SecretStore.h"

#include <QPointer>
#include <QStringList>
#include <QStringView>
#include <libintl.h>
#include <qt6keychain/keychain.h>

namespace {

enum class JobKind { Read, Write, Delete };

// GLib's texts (GIO's and GDBus's) come in the user's language, or in English where it has none.
QStringList glibTexts(const char* english)
{
    return {QString::fromUtf8(english), QString::fromUtf8(dgettext("glib20", english))};
}

// Whether `text` is GLib's `format` with its one "%s" filled in by a text that starts with `start`.
bool isGlibFormat(const QString& text, const char* format, QLatin1String start)
{
    for (const QString& candidate : glibTexts(format)) {
        const qsizetype at = candidate.indexOf(QLatin1String("%s"));
        if (at < 0)
            continue;
        const QStringView before = QStringView(candidate).left(at);
        const QStringView after = QStringView(candidate).mid(at + 2);
        if (text.size() >= before.size() + after.size() && text.startsWith(before) && text.endsWith(after) &&
            QStringView(text).mid(before.size(), text.size() - before.size() - after.size()).startsWith(start))
            return true;
    }
    return false;
}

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
    // The store was there and its prompt ended unanswered (dismissed, or never shown). That is no missing store.
    result.declined = isDismissedPrompt(code, job.errorString());
    result.timedOut = !result.declined && isUnansweredInTime(code, job.errorString());
    result.noStore = !result.declined && !result.timedOut && isStoreMissing(code, job.errorString());
    if (result.declined)
        result.error = QStringLiteral("The secret store's prompt was cancelled or could not be shown: %1").arg(reason);
    else if (result.timedOut)
        result.error = QStringLiteral("The secret store did not answer in time: %1").arg(reason);
    else if (result.noStore)
        result.error = QStringLiteral("The secret store is not available: %1").arg(reason);
    else
        result.error = QStringLiteral("The secret store failed: %1").arg(reason);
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
    // after that is a prompt dismissed or never shown. QtKeychain's KWallet backend gives it for a wallet
    // whose opening was refused.
    case QKeychain::AccessDenied:
        return true;
    // QtKeychain's GNOME Keyring backend: GNOME_KEYRING_RESULT_CANCELLED. Through libsecret, with no keyring
    // yet: the store asks for the new keyring's password, and once that prompt ends unanswered the write goes to
    // a collection that was never made, which GDBus answers with its text for a missing object.
    case QKeychain::OtherError:
        return errorString == QLatin1String("Cancelled") ||
               isGlibFormat(errorString, "Object does not exist at path \xE2\x80\x9C%s\xE2\x80\x9D",
                            QLatin1String("/org/freedesktop/secrets/collection/"));
    default:
        return false;
    }
}

bool isStoreMissing(int keychainError, const QString& errorString)
{
    if (keychainError == QKeychain::NoBackendAvailable)
        return true;
    if (keychainError != QKeychain::OtherError)
        return false;
    // No session bus where its address points (GIO), or no address and no display to start one on.
    for (const QString& connectFailed : glibTexts("Could not connect: ")) {
        if (errorString.startsWith(connectFailed))
            return true;
    }
    if (glibTexts("Cannot autolaunch D-Bus without X11 $DISPLAY").contains(errorString))
        return true;
    // A bus, but nobody on it provides the Secret Service, nor can the bus start one (the bus's own text).
    return errorString == QLatin1String("The name org.freedesktop.secrets was not provided by any .service files");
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
