#pragma once
// The desktop's secret store, holding the site password under the user ID. Secrets never go to a
// plain file, a log, standard output or standard error.
//
// Every call starts a job and returns at once; the job reports from the event loop. Waiting for the
// store inside a call would let a tick or a reply run in the middle of whatever asked for the secret.
#include <QObject>
#include <QString>
#include <functional>

// What a job of the store reports.
struct SecretResult
{
    bool ok = false;
    QString password;      // what a read found; empty for a key that holds nothing
    QString error;         // on failure, why (never the secret)
    bool declined = false; // the store asked the user (to unlock or create a keyring), who cancelled
};

class SecretStore
{
public:
    using Done = std::function<void(const SecretResult&)>;
    virtual ~SecretStore() = default;
    // `done` runs once, later, from the event loop (never inside the call), and not at all once
    // `context` is gone; what the job does to the store is done either way. Reading a key that holds
    // nothing succeeds with an empty password; deleting one succeeds too.
    virtual void readPassword(const QString& user, QObject* context, Done done) = 0;
    virtual void writePassword(const QString& user, const QString& password, QObject* context, Done done) = 0;
    virtual void deletePassword(const QString& user, QObject* context, Done done) = 0;
};

// The real store, on QtKeychain (Secret Service on Linux). Never falls back to a plain file.
class KeychainSecretStore final : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Vantrel"));
    void readPassword(const QString& user, QObject* context, Done done) override;
    void writePassword(const QString& user, const QString& password, QObject* context, Done done) override;
    void deletePassword(const QString& user, QObject* context, Done done) override;

private:
    QString m_service;
};
