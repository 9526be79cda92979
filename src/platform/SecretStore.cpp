#include "platform/SecretStore.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace {

struct JobOutcome
{
    bool finished = false;
    QKeychain::Error code = QKeychain::NoError;
    QString message;
    QString text;
};

// Starts `job` and waits for its answer in a local loop that leaves user input queued. The job deletes
// itself when done, so a loop that is ended early (the application quitting) leaves nothing dangling.
JobOutcome runJob(QKeychain::Job* job)
{
    JobOutcome outcome;
    QEventLoop loop;
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&outcome, &loop](QKeychain::Job* done) {
        outcome.finished = true;
        outcome.code = done->error();
        outcome.message = done->errorString();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            outcome.text = read->textData();
        loop.quit();
    });
    job->start();
    if (!outcome.finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

bool report(const JobOutcome& outcome, QString* error)
{
    if (outcome.finished && outcome.code == QKeychain::NoError) {
        if (error)
            error->clear();
        return true;
    }
    if (error) {
        const QString reason = !outcome.finished           ? QStringLiteral("no answer")
                               : outcome.message.isEmpty() ? QStringLiteral("error %1").arg(int(outcome.code))
                                                           : outcome.message;
        *error = QStringLiteral("The secret store is not available: %1").arg(reason);
    }
    return false;
}

QString memoryStoreMissing()
{
    return QStringLiteral("The secret store is not available: no secret service");
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

bool KeychainSecretStore::readPassword(const QString& user, QString* password, QString* error)
{
    auto* job = new QKeychain::ReadPasswordJob(m_service); // deletes itself when finished
    job->setKey(user);
    JobOutcome outcome = runJob(job);
    if (outcome.finished && outcome.code == QKeychain::EntryNotFound) {
        outcome.code = QKeychain::NoError;
        outcome.text.clear();
    }
    const bool ok = report(outcome, error);
    if (password)
        *password = ok ? outcome.text : QString();
    return ok;
}

bool KeychainSecretStore::writePassword(const QString& user, const QString& password, QString* error)
{
    auto* job = new QKeychain::WritePasswordJob(m_service); // deletes itself when finished
    job->setKey(user);
    job->setTextData(password);
    return report(runJob(job), error);
}

bool KeychainSecretStore::deletePassword(const QString& user, QString* error)
{
    auto* job = new QKeychain::DeletePasswordJob(m_service); // deletes itself when finished
    job->setKey(user);
    JobOutcome outcome = runJob(job);
    // Deleting what is not there leaves the store as asked.
    if (outcome.finished && outcome.code == QKeychain::EntryNotFound)
        outcome.code = QKeychain::NoError;
    return report(outcome, error);
}

bool MemorySecretStore::readPassword(const QString& user, QString* password, QString* error)
{
    if (!available) {
        if (password)
            password->clear();
        if (error)
            *error = memoryStoreMissing();
        return false;
    }
    if (password)
        *password = secrets.value(user);
    if (error)
        error->clear();
    return true;
}

bool MemorySecretStore::writePassword(const QString& user, const QString& password, QString* error)
{
    if (!available) {
        if (error)
            *error = memoryStoreMissing();
        return false;
    }
    secrets.insert(user, password);
    if (error)
        error->clear();
    return true;
}

bool MemorySecretStore::deletePassword(const QString& user, QString* error)
{
    if (!available) {
        if (error)
            *error = memoryStoreMissing();
        return false;
    }
    secrets.remove(user);
    if (error)
        error->clear();
    return true;
}
