#pragma once
// Stand-ins for the platform's seams, installed by TestEnvironment (or by a test of its own): a clock that
// stands still, fixed folders, an in-memory secret store, and message, browser and beep services that
// record every call instead of showing anything.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/SecretStore.h"
#include "platform/Services.h"

// Stands still at the time the test sets.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0)), bool twelveHour = false)
        : m_now(std::move(now)), m_twelveHour(twelveHour)
    {}
    QDateTime now() const override { return m_now; }
    bool twelveHour() const override { return m_twelveHour; }
    // UTC unless the test sets another offset; the local time itself is what setNow gave.
    int utcOffsetSeconds() const override { return m_utcOffset; }
    void setNow(const QDateTime& now) { m_now = now; }
    void setTwelveHour(bool on) { m_twelveHour = on; }
    void setUtcOffsetSeconds(int seconds) { m_utcOffset = seconds; }

private:
    QDateTime m_now;
    bool m_twelveHour;
    int m_utcOffset = 0;
};

class FixedFolders final : public Folders
{
public:
    FixedFolders(QString preferences, QString application)
        : m_preferences(std::move(preferences)), m_application(std::move(application))
    {}
    QString preferencesFolder() const override { return m_preferences; }
    QString applicationFolder() const override { return m_application; }

private:
    QString m_preferences;
    QString m_application;
};

// Its jobs report queued, as the real store's do, and change `secrets` only when they report. It plays a
// store that works, none at all (`running`), one that is there but fails (`available`), one whose prompt
// ends unanswered (`declining`) and one that answers too late (`timingOut`).
class MemorySecretStore final : public SecretStore
{
public:
    void readPassword(const QString& user, QObject* context, Done done) override;
    void writePassword(const QString& user, const QString& password, QObject* context, Done done) override;
    void deletePassword(const QString& user, QObject* context, Done done) override;

    // A store that does not answer: while set, jobs wait for answerHeldJobs().
    void setHolding(bool holding) { m_holding = holding; }
    int heldJobCount() const { return static_cast<int>(m_held.size()); }
    // Lets the held jobs report, in the order they started.
    void answerHeldJobs();

    QMap<QString, QString> secrets;
    // (As a job starts) false: the store is there but fails the job, saying neither that there is no store
    // nor that its prompt ended unanswered.
    bool available = true;
    // (As a job starts) false: no secret store runs at all, and the job fails saying so (`noStore`).
    bool running = true;
    // (As a job starts) the job fails as one whose prompt was cancelled or could not be shown.
    bool declining = false;
    // (As a job starts) the job is carried out, but its answer says that it did not come in time.
    bool timingOut = false;

private:
    void startJob(std::function<SecretResult()> work, QObject* context, Done done);

    // Queued reports go through this object, so none reaches a store that is gone.
    QObject m_reporter;
    bool m_holding = false;
    QList<std::function<void()>> m_held;
};

// Nothing is shown; every call is kept in order.
class RecordingMessageService final : public MessageService
{
public:
    void showMessage(const QString& text) override { messages << text; }
    void showCaution(const QString& text) override { cautions << text; }
    QStringList messages;
    QStringList cautions;
};

class RecordingBrowserService final : public BrowserService
{
public:
    void openAddress(const QString& address) override { addresses << address; }
    QStringList addresses;
};

class RecordingBeepService final : public BeepService
{
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};
