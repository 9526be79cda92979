#include "platform/SecretStore.h"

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
    result.declined = code == QKeychain::AccessDeniedByUser;
    result.error = result.declined ? QStringLiteral("The secret store's prompt was cancelled: %1").arg(reason)
                                   : QStringLiteral("The secret store is not available: %1").arg(reason);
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

SecretResult memoryStoreMissing()
{
    SecretResult result;
    result.error = QStringLiteral("The secret store is not available: no secret service");
    return result;
}

SecretResult memoryStoreDeclined()
{
    SecretResult result;
    result.declined = true;
    result.error = QStringLiteral("The secret store's prompt was cancelled");
    return result;
}

} // namespace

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

void MemorySecretStore::readPassword(const QString& user, QObject* context, Done done)
{
    startJob(
        [this, user] {
            SecretResult result;
            result.ok = true;
            result.password = secrets.value(user);
            return result;
        },
        context, std::move(done));
}

void MemorySecretStore::writePassword(const QString& user, const QString& password, QObject* context, Done done)
{
    startJob(
        [this, user, password] {
            secrets.insert(user, password);
            SecretResult result;
            result.ok = true;
            return result;
        },
        context, std::move(done));
}

void MemorySecretStore::deletePassword(const QString& user, QObject* context, Done done)
{
    startJob(
        [this, user] {
            secrets.remove(user);
            SecretResult result;
            result.ok = true;
            return result;
        },
        context, std::move(done));
}

void MemorySecretStore::startJob(std::function<SecretResult()> work, QObject* context, Done done)
{
    const bool reachable = available;
    const bool declines = declining;
    auto report = [this, reachable, declines, work = std::move(work), target = QPointer<QObject>(context),
                   done = std::move(done)] {
        QMetaObject::invokeMethod(
            &m_reporter,
            [reachable, declines, work, target, done] {
                const SecretResult result = !reachable ? memoryStoreMissing()
                                            : declines ? memoryStoreDeclined()
                                                       : work();
                if (target)
                    done(result);
            },
            Qt::QueuedConnection);
    };
    if (m_holding)
        m_held.append(std::move(report));
    else
        report();
}

void MemorySecretStore::answerHeldJobs()
{
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    for (const auto& report : held)
        report();
}
