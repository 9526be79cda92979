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
    QString password; // what a read found; empty for a key that holds nothing
    QString error;    // on failure, why (never the secret)
    // The store's prompt (to unlock or create a keyring) was dismissed, or could not be shown at all (no
    // prompter, as in a remote session): the store gives both the same answer.
    bool declined = false;
    bool noStore = false; // no secret store runs at all: there is nothing to read, keep or delete
    // The request went out but its answer did not come in time: what the store did with it is unknown.
    bool timedOut = false;
};

// Whether a failed job's QtKeychain error (its QKeychain::Error and errorString) is the store's prompt
// (unlock or create a keyring) ended unanswered: dismissed, or not shown at all for want of a prompter. Through
// libsecret such an unlock prompt leaves the collection locked, and the write then ends as AccessDenied
// ("Cannot create an item in a locked collection"); such a prompt to create the first keyring leaves no
// collection, and the write ends as OtherError "Object does not exist at path .../collection/login".
// QtKeychain's GNOME Keyring backend gives OtherError "Cancelled", its KWallet backend AccessDenied;
// AccessDeniedByUser is QtKeychain's own code for a user's refusal.
bool isDismissedPrompt(int keychainError, const QString& errorString);
// Whether a failed job's error says that no secret store runs at all: no session bus to reach one on, or a
// bus on which nobody provides the Secret Service.
bool isStoreMissing(int keychainError, const QString& errorString);
// Whether a failed job's error says that the request's answer did not come in time (the bus's timeout).
bool isUnansweredInTime(int keychainError, const QString& errorString);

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
