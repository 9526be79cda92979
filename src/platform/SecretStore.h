#pragma once
// The desktop's secret store, holding the site password under the user ID. Secrets never go to a
// plain file, a log, standard output or standard error.
#include <QMap>
#include <QString>

class SecretStore
{
public:
    virtual ~SecretStore() = default;
    // Each returns true on success; on failure `error` (when given) says why, without the secret.
    // Reading a key that holds nothing succeeds with an empty password.
    virtual bool readPassword(const QString& user, QString* password, QString* error = nullptr) = 0;
    virtual bool writePassword(const QString& user, const QString& password, QString* error = nullptr) = 0;
    virtual bool deletePassword(const QString& user, QString* error = nullptr) = 0;
};

// The real store, on QtKeychain (Secret Service on Linux). Never falls back to a plain file.
// Calls wait for the store's answer in a local event loop that leaves user input queued.
class KeychainSecretStore final : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Vantrel"));
    bool readPassword(const QString& user, QString* password, QString* error = nullptr) override;
    bool writePassword(const QString& user, const QString& password, QString* error = nullptr) override;
    bool deletePassword(const QString& user, QString* error = nullptr) override;

private:
    QString m_service;
};

// In-memory store for tests; `available` false makes every call fail as a missing store does.
class MemorySecretStore final : public SecretStore
{
public:
    bool readPassword(const QString& user, QString* password, QString* error = nullptr) override;
    bool writePassword(const QString& user, const QString& password, QString* error = nullptr) override;
    bool deletePassword(const QString& user, QString* error = nullptr) override;
    QMap<QString, QString> secrets;
    bool available = true;
};
