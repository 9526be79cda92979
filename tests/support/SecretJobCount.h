#pragma once
// Stands in front of the secret store installed when it is made (platform::secrets()) for as long as it
// lives, and counts the jobs started through it that have not answered yet: a test waits until what the
// program handed to the store has all been answered. Install it after any store a test puts in place.
#include <QObject>
#include <QPointer>

#include "platform/Platform.h"
#include "platform/SecretStore.h"

class SecretJobCount final : public SecretStore
{
public:
    SecretJobCount() : m_store(&platform::secrets()) { m_previous = platform::setSecrets(this); }
    ~SecretJobCount() override { platform::setSecrets(m_previous); }
    SecretJobCount(const SecretJobCount&) = delete;
    SecretJobCount& operator=(const SecretJobCount&) = delete;

    // Jobs started and not answered yet (nor given up with their asker).
    int outstanding() const { return m_outstanding; }

    void readPassword(const QString& user, QObject* context, Done done) override
    {
        m_store->readPassword(user, &m_answers, counted(context, std::move(done)));
    }
    void writePassword(const QString& user, const QString& password, QObject* context, Done done) override
    {
        m_store->writePassword(user, password, &m_answers, counted(context, std::move(done)));
    }
    void deletePassword(const QString& user, QObject* context, Done done) override
    {
        m_store->deletePassword(user, &m_answers, counted(context, std::move(done)));
    }

private:
    // Counted down after the asker has had the answer, so a job it starts from there keeps the count up.
    Done counted(QObject* context, Done done)
    {
        ++m_outstanding;
        return [this, asker = QPointer<QObject>(context), done = std::move(done)](const SecretResult& result) {
            if (asker)
                done(result);
            --m_outstanding;
        };
    }

    SecretStore* m_store;
    SecretStore* m_previous = nullptr;
    QObject m_answers;
    int m_outstanding = 0;
};
