// The password keeper without windows: the read at start and its moves, the stores of the saves, the
// notes, and the bounded wait at quit; against the recording store and against the real secret service
// (a private one started for the test).
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

#include "core/FileFormats.h"
#include "core/PasswordKeeper.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "support/SecretJobCount.h"
#include "support/SecretJobs.h"
#include "support/SecretServiceFixture.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"
#include "support/Timers.h"

using Secrets = QMap<QString, QString>;
using Saves = QList<QPair<QString, QString>>; // user ID and password of each save, in order

namespace {

const QString UnreadNote = QStringLiteral("The password could not be read from the secret store and must be "
                                          "typed again in both password fields. The stored password is left "
                                          "unchanged until then.");
const QString UnansweredReadNote =
    QStringLiteral("The secret store did not answer in time, so the password was not read and must be typed again in "
                   "both password fields. The stored password is left unchanged until then.");
// Said of an answer that did not come in time: never a failure, since the store may yet have done it.
const QString UnansweredNote =
    QStringLiteral("The secret store did not answer in time: the password may or may not have been saved there - it "
                   "is kept for this session");
const QString UnansweredAtQuit =
    QStringLiteral("The secret store did not answer in time: the password may or may not have been saved there. If "
                   "the next start does not find it, type it again then");
const QString DeleteUnansweredNote =
    QStringLiteral("The secret store has not answered the removal of the emptied password: the old password may "
                   "still be in the secret store, and the next start would then use it");
const QString NoStoreNote = QStringLiteral("No secret store available - the password is kept for this session only");
// A store that is there but refused the save: no missing store.
const QString UnsavedNote =
    QStringLiteral("The password could not be saved in the secret store - it is kept for this session only");
const QString UnsavedAtQuit =
    QStringLiteral("The password could not be saved in the secret store: type it again at the next start");
const QString UndeletedNote =
    QStringLiteral("The emptied password could not be removed from the secret store: the old password is still in "
                   "the secret store and will be used at the next start");

// A prompt dismissed and one that could not be shown at all (no prompter) give the store the same answer.
const QString DeclinedNote =
    QStringLiteral("The secret store's prompt was cancelled or could not be shown, so the password was not saved "
                   "there - it is kept for this session only");
const QString DeclinedAtQuit =
    QStringLiteral("The secret store's prompt was cancelled or could not be shown, so the password was not saved: "
                   "type it again at the next start");

// Missing: no secret store runs at all. Refuses: one is there but fails the job. TimesOut: the store carries
// the job out, but its answer says that it did not come in time.
enum class Store { Answers, Missing, Refuses, Hangs, Declines, TimesOut };

// A prompt of the desktop's store that ends unanswered: to unlock the keyring, or to make the first one.
enum class Prompt { Unlock, NewKeyring };

} // namespace

Q_DECLARE_METATYPE(Store)
Q_DECLARE_METATYPE(Prompt)

// The real-service cases come last and the unreachable one first among them: the store library keeps
// its first working bus connection for the life of the process.
class PasswordKeeperTest final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startReadsThePassword_data();
    void startReadsThePassword();
    void savesKeepTheStoreInStep_data();
    void savesKeepTheStoreInStep();
    void sameSecretIsNotWrittenAgain();
    void unsavedPasswordLivesForTheSession_data();
    void unsavedPasswordLivesForTheSession();
    void emptiedPasswordIsToldUndeletedOnlyWhereAStoreRan_data();
    void emptiedPasswordIsToldUndeletedOnlyWhereAStoreRan();
    void failedChangesAreToldForWhatTheyAre_data();
    void failedChangesAreToldForWhatTheyAre();
    void quitWaitsForTheStore_data();
    void quitWaitsForTheStore();
    void hangingReadAtStartRunsOut();
    void unansweredDeleteIsToldWhileRunning();

    void unreachableRealStoreIsToldAtQuit();
    void unreachableRealStoreAtStartIsToldAsNone();
    void realStoreKeepsThePassword_data();
    void realStoreKeepsThePassword();
    void realStoreSaveRunsNothingElseAndIsWaitedFor();
    // Last: it leaves the keyring locked, then none at all.
    void realStorePromptThatEndsUnansweredIsToldSo_data();
    void realStorePromptThatEndsUnansweredIsToldSo();

private:
    // The read at start, waited for: what readFinished gave (null when no read started).
    QString readAtStart(PasswordKeeper& keeper, const QString& login, const QString& filePassword = QString());
    bool startRealService();

    // What a quit would say now of the last save: whether its password is not in the store.
    bool quitSaysUnsaved(PasswordKeeper& keeper) const;

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<SecretJobCount> m_jobs;
    std::unique_ptr<PasswordKeeper> m_keeper;
    SecretServiceFixture m_service;
};

void PasswordKeeperTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_jobs = std::make_unique<SecretJobCount>();
    m_keeper = std::make_unique<PasswordKeeper>();
}

void PasswordKeeperTest::cleanup()
{
    m_keeper.reset();
    m_jobs.reset();
    m_env.reset();
}

bool PasswordKeeperTest::quitSaysUnsaved(PasswordKeeper& keeper) const
{
    QStringList& messages = m_env->messages.messages;
    const QStringList before = messages;
    keeper.tellUnsavedAtQuit();
    const bool unsaved =
        messages.mid(before.size()).contains(UnsavedAtQuit) || messages.mid(before.size()).contains(DeclinedAtQuit);
    messages = before; // only asked, not told
    return unsaved;
}

QString PasswordKeeperTest::readAtStart(PasswordKeeper& keeper, const QString& login, const QString& filePassword)
{
    QSignalSpy finished(&keeper, &PasswordKeeper::readFinished);
    if (!keeper.startReading(login, filePassword)) {
        // Nothing to wait for, and nothing comes later either.
        QTest::qWait(0);
        return finished.isEmpty() ? QString() : QStringLiteral("unexpected answer");
    }
    if (!keeper.isReading() || !finished.wait(30000) || finished.size() != 1)
        return QStringLiteral("no answer");
    return finished.first().first().toString();
}

bool PasswordKeeperTest::startRealService()
{
    if (m_service.isRunning())
        return true;
    QString error;
    if (!m_service.start(&error))
        qWarning("Secret service: %s", qPrintable(error));
    return m_service.isRunning();
}

void PasswordKeeperTest::startReadsThePassword_data()
{
    QTest::addColumn<Secrets>("before");
    QTest::addColumn<bool>("storeUp");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("filePassword"); // an older settings file's field 2
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QString>("password");
    QTest::addColumn<Secrets>("after");
    QTest::addColumn<QString>("note");

    const Secrets mine{{"me", "pw"}};
    QTest::newRow("stored under the ID") << mine << true << "me"
                                         << "" << true << "pw" << mine << "";
    QTest::newRow("nothing stored") << Secrets() << true << "me"
                                    << "" << true << "" << Secrets() << "";
    QTest::newRow("another ID's password is not ours") << Secrets{{"you", "pw"}} << true << "me"
                                                       << "" << true << "" << Secrets{{"you", "pw"}} << "";
    QTest::newRow("filed under the ID as typed: moved") << Secrets{{"a,x,y", "pw"}} << true << "a x y"
                                                        << "" << true << "pw" << Secrets{{"a x y", "pw"}} << "";
    QTest::newRow("filed under an ID with a comma and a blank: moved")
        << Secrets{{"a b,c", "pw"}} << true << "a b c"
        << "" << true << "pw" << Secrets{{"a b c", "pw"}} << "";
    QTest::newRow("the clean key wins over an older one")
        << Secrets{{"a b", "new"}, {"a,b", "old"}} << true << "a b"
        << "" << true << "new" << Secrets{{"a b", "new"}, {"a,b", "old"}} << "";
    QTest::newRow("older settings file: no read") << mine << true << "me"
                                                  << "oldpw" << false << "" << mine << "";
    QTest::newRow("no user ID: no read") << mine << true << ""
                                         << "" << false << "" << mine << "";
    QTest::newRow("store not up") << mine << false << "me"
                                  << "" << true << "" << mine << UnreadNote;
}

void PasswordKeeperTest::startReadsThePassword()
{
    QFETCH(Secrets, before);
    QFETCH(bool, storeUp);
    QFETCH(QString, login);
    QFETCH(QString, filePassword);
    QFETCH(bool, reads);
    QFETCH(QString, note);
    m_env->secrets.secrets = before;
    m_env->secrets.available = storeUp;
    QSignalSpy notes(m_keeper.get(), &PasswordKeeper::noteAdded);

    QCOMPARE(m_keeper->startReading(login, filePassword), reads);
    QCOMPARE(m_keeper->isReading(), reads);
    if (reads) {
        QSignalSpy finished(m_keeper.get(), &PasswordKeeper::readFinished);
        QVERIFY(finished.wait());
        QTEST(finished.first().first().toString(), "password");
    }
    QVERIFY(!m_keeper->isReading());
    QTRY_COMPARE(m_jobs->outstanding(), 0);
    QTEST(m_env->secrets.secrets, "after");
    QCOMPARE(notes.size(), note.isEmpty() ? 0 : 1);
    QCOMPARE(m_keeper->takeNote(), note);
    QCOMPARE(m_keeper->takeNote(), QString());
    // The box is shown once, and only for a read that failed.
    m_keeper->tellPasswordUnread();
    m_keeper->tellPasswordUnread();
    QCOMPARE(m_env->messages.messages, note.isEmpty() ? QStringList() : QStringList{note});
}

void PasswordKeeperTest::savesKeepTheStoreInStep_data()
{
    QTest::addColumn<Secrets>("before");
    QTest::addColumn<bool>("readFails"); // the store is not up at start, but is by the first save
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("filePassword");
    QTest::addColumn<Saves>("saves");
    QTest::addColumn<Secrets>("after");

    const Secrets mine{{"me", "Secret1"}};
    QTest::newRow("older settings file's password moves in")
        << Secrets() << false << "me"
        << "oldpass" << Saves{{"me", "oldpass"}} << Secrets{{"me", "oldpass"}};
    QTest::newRow("typed password") << mine << false << "me"
                                    << "" << Saves{{"me", "new1"}} << Secrets{{"me", "new1"}};
    QTest::newRow("follows the user ID") << mine << false << "me"
                                         << "" << Saves{{"you", "Secret1"}} << Secrets{{"you", "Secret1"}};
    QTest::newRow("emptied password is deleted") << mine << false << "me"
                                                 << "" << Saves{{"you", "Secret1"}, {"you", ""}} << Secrets();
    QTest::newRow("filed under the ID as the settings file holds it")
        << Secrets() << false << "other"
        << "" << Saves{{"a,x,y", "pw"}} << Secrets{{"a x y", "pw"}};
    QTest::newRow("failed read, nothing changed") << mine << true << "me"
                                                  << "" << Saves{{"me", ""}} << mine;
    QTest::newRow("failed read, user ID changed and back") << mine << true << "me"
                                                           << "" << Saves{{"you", ""}, {"me", ""}} << mine;
    QTest::newRow("failed read, password typed") << mine << true << "me"
                                                 << "" << Saves{{"me", "new1"}} << Secrets{{"me", "new1"}};
    QTest::newRow("failed read, other user ID")
        << mine << true << "me"
        << "" << Saves{{"you", "pw3"}} << Secrets{{"me", "Secret1"}, {"you", "pw3"}};
    QTest::newRow("failed read, password typed then emptied") << mine << true << "me"
                                                              << "" << Saves{{"me", "new1"}, {"me", ""}} << Secrets();
    QTest::newRow("no user ID: nothing stored") << mine << false << "me"
                                                << "" << Saves{{"", "pw"}} << mine;
}

void PasswordKeeperTest::savesKeepTheStoreInStep()
{
    QFETCH(Secrets, before);
    QFETCH(bool, readFails);
    QFETCH(QString, login);
    QFETCH(QString, filePassword);
    QFETCH(Saves, saves);
    m_env->secrets.secrets = before;
    m_env->secrets.available = !readFails;
    readAtStart(*m_keeper, login, filePassword);
    m_env->secrets.available = true;
    for (const auto& [user, password] : saves) {
        m_keeper->store(user, password);
        QTRY_COMPARE(m_jobs->outstanding(), 0);
    }
    QTEST(m_env->secrets.secrets, "after");
    QVERIFY(!quitSaysUnsaved(*m_keeper));
    // The key is the user ID as the settings line writes it, so the next start reads it back.
    StoredSettings settings;
    settings.mainlogin = saves.last().first;
    QVERIFY(prefsRecord(settings).startsWith(PasswordKeeper::keyOf(saves.last().first) + QLatin1Char(',')));
}

void PasswordKeeperTest::sameSecretIsNotWrittenAgain()
{
    m_env->secrets.secrets.insert("me", "pw");
    QCOMPARE(readAtStart(*m_keeper, "me"), QStringLiteral("pw"));
    m_env->secrets.setHolding(true);
    m_keeper->store("me", "pw");
    QCOMPARE(m_jobs->outstanding(), 0);
    QCOMPARE(m_env->secrets.heldJobCount(), 0);
    m_keeper->store("me", "pw2");
    QVERIFY(m_jobs->outstanding() > 0);
    QCOMPARE(m_env->secrets.heldJobCount(), 1);
    m_env->secrets.setHolding(false);
    m_env->secrets.answerHeldJobs();
    QTRY_COMPARE(m_jobs->outstanding(), 0);
    m_keeper->store("me", "pw2");
    QCOMPARE(m_jobs->outstanding(), 0);
}

void PasswordKeeperTest::unsavedPasswordLivesForTheSession_data()
{
    QTest::addColumn<Store>("store");
    QTest::addColumn<bool>("readFirst"); // the start reads "me" with the store as it is at the saves
    QTest::addColumn<QString>("atStart");
    QTest::addColumn<QString>("firstSave");
    QTest::addColumn<QString>("nextSave");

    // A missing store stays missing for the run: said once, by the start's read or else by the first save.
    QTest::newRow("no store") << Store::Missing << false << "" << NoStoreNote << "";
    QTest::newRow("no store, found at start") << Store::Missing << true << NoStoreNote << ""
                                              << "";
    // A store that is there may take the next save: each refusal is news.
    QTest::newRow("store refuses") << Store::Refuses << false << "" << UnsavedNote << UnsavedNote;
    QTest::newRow("store refuses, also the start's read")
        << Store::Refuses << true << UnreadNote << UnsavedNote << UnsavedNote;
}

void PasswordKeeperTest::unsavedPasswordLivesForTheSession()
{
    QFETCH(Store, store);
    QFETCH(bool, readFirst);
    m_env->secrets.running = store != Store::Missing;
    m_env->secrets.available = store != Store::Refuses;
    if (readFirst)
        QCOMPARE(readAtStart(*m_keeper, "me"), QString());
    QTEST(m_keeper->takeNote(), "atStart");

    m_keeper->store("me", "pw");
    QTRY_COMPARE(m_jobs->outstanding(), 0);
    QTEST(m_keeper->takeNote(), "firstSave");
    QVERIFY(quitSaysUnsaved(*m_keeper));
    m_keeper->store("me", "pw"); // tried again at each save
    QTRY_COMPARE(m_jobs->outstanding(), 0);
    QTEST(m_keeper->takeNote(), "nextSave");
    QVERIFY(quitSaysUnsaved(*m_keeper));

    m_env->secrets.running = true;
    m_env->secrets.available = true;
    m_keeper->store("me", "pw");
    QTRY_COMPARE(m_jobs->outstanding(), 0);
    QCOMPARE(m_env->secrets.secrets, (Secrets{{"me", "pw"}}));
    QCOMPARE(m_keeper->takeNote(), QString());
    m_keeper->tellUnsavedAtQuit();
    QCOMPARE(m_env->messages.messages, QStringList());
}

// The user types a password, saves, then empties it and saves again. Where no store has run at all this
// session, nothing of it is in one: emptying it is no news. A store that refuses the delete, or that held the
// password at the start and is gone by the emptying, still has it, and the next start would use it.
void PasswordKeeperTest::emptiedPasswordIsToldUndeletedOnlyWhereAStoreRan_data()
{
    QTest::addColumn<bool>("foundAtStart"); // the start found "pw" under "me"; else it read nothing (no user ID yet)
    QTest::addColumn<Store>("store");       // at the saves
    QTest::addColumn<QString>("typedNote");
    QTest::addColumn<QString>("emptiedNote");
    QTest::addColumn<QStringList>("toldAtQuit");

    QTest::newRow("no store at all") << false << Store::Missing << NoStoreNote << "" << QStringList();
    QTest::newRow("store refuses") << false << Store::Refuses << UnsavedNote << UndeletedNote
                                   << QStringList{UndeletedNote};
    QTest::newRow("store gone since the start")
        << true << Store::Missing << NoStoreNote << UndeletedNote << QStringList{UndeletedNote};
}

void PasswordKeeperTest::emptiedPasswordIsToldUndeletedOnlyWhereAStoreRan()
{
    QFETCH(bool, foundAtStart);
    QFETCH(Store, store);
    if (foundAtStart) {
        m_env->secrets.secrets.insert("me", "pw");
        QCOMPARE(readAtStart(*m_keeper, "me"), QStringLiteral("pw"));
    }
    m_env->secrets.running = store != Store::Missing;
    m_env->secrets.available = store != Store::Refuses;

    m_keeper->store("me", "typed");
    QTRY_COMPARE(m_jobs->outstanding(), 0);
    QTEST(m_keeper->takeNote(), "typedNote");
    m_keeper->store("me", "");
    QTRY_COMPARE(m_jobs->outstanding(), 0);
    QTEST(m_keeper->takeNote(), "emptiedNote");
    QCOMPARE(m_keeper->passwordUndeleted(), store == Store::Refuses || foundAtStart);
    m_keeper->waitUntilSettled();
    m_keeper->tellUnsavedAtQuit();
    QTEST(m_env->messages.messages, "toldAtQuit");
}

void PasswordKeeperTest::failedChangesAreToldForWhatTheyAre_data()
{
    QTest::addColumn<Store>("store");
    QTest::addColumn<QString>("password"); // saved after a start that found "pw" under "me"
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("toldAtQuit");
    QTest::addColumn<Secrets>("after");

    const Secrets before{{"me", "pw"}};
    QTest::newRow("no store") << Store::Missing << "new" << NoStoreNote << QStringList{UnsavedAtQuit} << before;
    QTest::newRow("store refuses") << Store::Refuses << "new" << UnsavedNote << QStringList{UnsavedAtQuit} << before;
    // The store was there and its prompt ended unanswered: no missing store, and nobody known to have said no.
    QTest::newRow("prompt cancelled or not shown")
        << Store::Declines << "new" << DeclinedNote << QStringList{DeclinedAtQuit} << before;
    QTest::newRow("emptied password not deleted")
        << Store::Refuses << "" << UndeletedNote << QStringList{UndeletedNote} << before;
    // The request went out and was carried out; only its answer came too late. Nothing says it failed.
    QTest::newRow("answer too late") << Store::TimesOut << "new" << UnansweredNote << QStringList{UnansweredAtQuit}
                                     << Secrets{{"me", "new"}};
    QTest::newRow("delete's answer too late")
        << Store::TimesOut << "" << DeleteUnansweredNote << QStringList{DeleteUnansweredNote} << Secrets();
}

void PasswordKeeperTest::failedChangesAreToldForWhatTheyAre()
{
    QFETCH(Store, store);
    QFETCH(QString, password);
    m_env->secrets.secrets.insert("me", "pw");
    QCOMPARE(readAtStart(*m_keeper, "me"), QStringLiteral("pw"));
    m_env->secrets.running = store != Store::Missing;
    m_env->secrets.available = store != Store::Refuses;
    m_env->secrets.declining = store == Store::Declines;
    m_env->secrets.timingOut = store == Store::TimesOut;
    QSignalSpy notes(m_keeper.get(), &PasswordKeeper::noteAdded);
    m_keeper->store("me", password);
    QVERIFY(notes.wait());
    QTEST(m_keeper->takeNote(), "note");
    QTEST(m_env->secrets.secrets, "after");
    m_keeper->waitUntilSettled();
    m_keeper->tellUnsavedAtQuit();
    QTEST(m_env->messages.messages, "toldAtQuit");
}

void PasswordKeeperTest::quitWaitsForTheStore_data()
{
    QTest::addColumn<Store>("store");
    QTest::addColumn<Saves>("saves");       // after a start that found "pw" under "me"
    QTest::addColumn<bool>("atOnce");       // settled before waitUntilSettled() returns
    QTest::addColumn<Secrets>("settledOn"); // the store when settled() came
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<Secrets>("finally"); // the store once every answer, late or not, has come

    const QStringList unsaved{UnsavedAtQuit};
    const Secrets old{{"me", "pw"}};
    QTest::newRow("nothing to store") << Store::Answers << Saves{{"me", "pw"}} << true << old << QStringList() << old;
    QTest::newRow("store answers") << Store::Answers << Saves{{"me", "new"}} << false << Secrets{{"me", "new"}}
                                   << QStringList() << Secrets{{"me", "new"}};
    QTest::newRow("old user ID's delete is waited for")
        << Store::Answers << Saves{{"you", "pw"}} << false << Secrets{{"you", "pw"}} << QStringList()
        << Secrets{{"you", "pw"}};
    QTest::newRow("store refuses") << Store::Refuses << Saves{{"me", "new"}} << false << old << unsaved << old;
    // An emptied password left in the store would be read back and bid with at the next start.
    QTest::newRow("store refuses a delete")
        << Store::Refuses << Saves{{"me", ""}} << false << old << QStringList{UndeletedNote} << old;
    // A wait that runs out knows nothing of what the store does with the request: it says only that, and
    // the store may carry the request out after all.
    QTest::newRow("store hangs on a delete")
        << Store::Hangs << Saves{{"me", ""}} << false << old << QStringList{DeleteUnansweredNote} << Secrets();
    QTest::newRow("delete refused, then the password typed again")
        << Store::Refuses << Saves{{"me", ""}, {"me", "pw"}} << true << old << QStringList() << old;
    QTest::newRow("store hangs") << Store::Hangs << Saves{{"me", "new"}} << false << old
                                 << QStringList{UnansweredAtQuit} << Secrets{{"me", "new"}};
    QTest::newRow("refused, then the same again at quit")
        << Store::Refuses << Saves{{"me", "new"}, {"me", "new"}} << false << old << unsaved << old;
}

void PasswordKeeperTest::quitWaitsForTheStore()
{
    QFETCH(Store, store);
    QFETCH(Saves, saves);
    QFETCH(bool, atOnce);
    m_env->secrets.secrets.insert("me", "pw");
    QCOMPARE(readAtStart(*m_keeper, "me"), QStringLiteral("pw"));
    m_env->secrets.available = store != Store::Refuses;
    for (qsizetype n = 0; n + 1 < saves.size(); ++n) {
        m_keeper->store(saves.at(n).first, saves.at(n).second);
        QTRY_COMPARE(m_jobs->outstanding(), 0);
    }
    m_env->secrets.setHolding(store == Store::Hangs);
    m_keeper->store(saves.last().first, saves.last().second);

    auto* wait = m_keeper->findChild<ModeTimer*>("QuitWait");
    QVERIFY(wait);
    QCOMPARE(testtimers::periodOf(*wait), 10000);
    Secrets settledOn;
    int settled = 0;
    connect(m_keeper.get(), &PasswordKeeper::settled, this, [&] {
        ++settled;
        settledOn = m_env->secrets.secrets;
    });
    m_keeper->waitUntilSettled();
    QCOMPARE(settled, atOnce ? 1 : 0);
    QCOMPARE(wait->mode(), atOnce ? 0 : 1); // the quit's wait runs
    if (store == Store::Hangs) {
        QTest::qWait(0);
        QCOMPARE(settled, 0);
        testtimers::fire(*wait);
    }
    QTRY_COMPARE(settled, 1);
    QCOMPARE(wait->mode(), 0);
    QTEST(settledOn, "settledOn");
    m_keeper->tellUnsavedAtQuit();
    QTEST(m_env->messages.messages, "told");

    // A late answer ends nothing more.
    m_env->secrets.answerHeldJobs();
    QTRY_COMPARE(m_jobs->outstanding(), 0);
    QCOMPARE(settled, 1);
    QTEST(m_env->secrets.secrets, "finally");
}

// A store that never answers the start's read must not keep the windows shut: the read runs out as a
// failed one (the note, the box, the stored password left alone), and its late answer changes nothing.
void PasswordKeeperTest::hangingReadAtStartRunsOut()
{
    m_env->secrets.secrets.insert("me", "pw");
    m_env->secrets.setHolding(true);
    QSignalSpy finished(m_keeper.get(), &PasswordKeeper::readFinished);
    QVERIFY(m_keeper->startReading("me", QString()));
    auto* wait = m_keeper->findChild<ModeTimer*>("ReadWait");
    QVERIFY(wait);
    QCOMPARE(testtimers::periodOf(*wait), 10000);
    QCOMPARE(wait->mode(), 1);
    QTest::qWait(0);
    QCOMPARE(finished.size(), 0);

    testtimers::fire(*wait);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toString(), QString());
    QVERIFY(!m_keeper->isReading());
    QCOMPARE(wait->mode(), 0);
    // Said as a store that did not answer in time, not as one that failed.
    QCOMPARE(m_keeper->takeNote(), UnansweredReadNote);
    m_keeper->tellPasswordUnread();
    QCOMPARE(m_env->messages.messages, QStringList{UnansweredReadNote});

    m_env->secrets.answerHeldJobs();
    QTest::qWait(0);
    QCOMPARE(finished.size(), 1);
    // Still unread: an empty password at the next save leaves the stored one alone.
    m_env->secrets.setHolding(false);
    m_keeper->store("me", QString());
    QTRY_COMPARE(m_jobs->outstanding(), 0);
    QCOMPARE(m_env->secrets.secrets.value("me"), QStringLiteral("pw"));
}

// An emptied password whose delete gets no answer may still be in the store, and the next start would bid
// with it: the status field says so while the program runs, as it does of a refused delete, and once.
void PasswordKeeperTest::unansweredDeleteIsToldWhileRunning()
{
    m_env->secrets.secrets.insert("me", "pw");
    QCOMPARE(readAtStart(*m_keeper, "me"), QStringLiteral("pw"));
    auto* wait = m_keeper->findChild<ModeTimer*>("DeleteWait");
    QVERIFY(wait);
    QCOMPARE(testtimers::periodOf(*wait), 10000);
    QCOMPARE(wait->mode(), 0);
    m_env->secrets.setHolding(true);
    m_env->secrets.available = false; // it will refuse, when it answers at all
    QSignalSpy notes(m_keeper.get(), &PasswordKeeper::noteAdded);
    m_keeper->store("me", QString());
    QCOMPARE(wait->mode(), 1);
    QTest::qWait(0);
    QCOMPARE(notes.size(), 0);

    testtimers::fire(*wait);
    QCOMPARE(notes.size(), 1);
    QCOMPARE(m_keeper->takeNote(), DeleteUnansweredNote);
    testtimers::fire(*wait);
    QCOMPARE(notes.size(), 1);

    // The store refuses in the end: that is news, and said as a refusal.
    m_env->secrets.answerHeldJobs();
    QVERIFY(notes.wait());
    QCOMPARE(m_keeper->takeNote(), UndeletedNote);
    QCOMPARE(wait->mode(), 0);
    QVERIFY(m_keeper->passwordUndeleted());

    // A delete that answers in time says nothing, and a quit's wait says it in its own way.
    m_env->secrets.available = true;
    m_env->secrets.setHolding(false);
    m_keeper->store("me", "pw2");
    QTRY_COMPARE(m_jobs->outstanding(), 0);
    m_keeper->store("me", QString());
    QTRY_COMPARE(m_jobs->outstanding(), 0);
    QCOMPARE(wait->mode(), 0);
    m_env->secrets.setHolding(true);
    m_keeper->store("me", "pw3");
    m_env->secrets.answerHeldJobs();
    QTRY_COMPARE(m_jobs->outstanding(), 0);
    m_keeper->store("me", QString());
    m_keeper->waitUntilSettled(true);
    testtimers::fire(*wait);
    QCOMPARE(m_keeper->takeNote(), QString());
    m_keeper->stopWaiting();
    QVERIFY(m_keeper->passwordUndeleted());
    m_keeper->tellUnsavedAtQuit();
    QCOMPARE(m_env->messages.messages, QStringList{DeleteUnansweredNote});
    m_env->secrets.answerHeldJobs();
    QTRY_COMPARE(m_jobs->outstanding(), 0);
}

void PasswordKeeperTest::unreachableRealStoreIsToldAtQuit()
{
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", SecretServiceFixture::deadBusAddress().toLocal8Bit());
    KeychainSecretStore store(QStringLiteral("VantrelTest"));
    platform::setSecrets(&store);
    QSignalSpy settled(m_keeper.get(), &PasswordKeeper::settled);
    m_keeper->store("me", "pw");
    m_keeper->waitUntilSettled();
    QVERIFY(settled.wait(20000));
    QVERIFY(quitSaysUnsaved(*m_keeper));
    QCOMPARE(m_keeper->takeNote(), NoStoreNote);
    m_keeper->tellUnsavedAtQuit();
    QCOMPARE(m_env->messages.messages, QStringList{UnsavedAtQuit});
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

// No secret service at all at start: said as there being no store, as the first save would say it (which
// then says nothing more), not as a stored password left alone.
void PasswordKeeperTest::unreachableRealStoreAtStartIsToldAsNone()
{
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", SecretServiceFixture::deadBusAddress().toLocal8Bit());
    KeychainSecretStore store(QStringLiteral("VantrelTest"));
    platform::setSecrets(&store);
    QSignalSpy notes(m_keeper.get(), &PasswordKeeper::noteAdded);
    QCOMPARE(readAtStart(*m_keeper, "me"), QString());
    QCOMPARE(m_keeper->takeNote(), NoStoreNote);
    m_keeper->tellPasswordUnread();
    QCOMPARE(m_env->messages.messages, QStringList{NoStoreNote});

    QSignalSpy settled(m_keeper.get(), &PasswordKeeper::settled);
    m_keeper->store("me", "pw");
    m_keeper->waitUntilSettled();
    QVERIFY(settled.wait(20000));
    QCOMPARE(notes.size(), 1);
    QCOMPARE(m_keeper->takeNote(), QString());
    QVERIFY(quitSaysUnsaved(*m_keeper));
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

void PasswordKeeperTest::realStoreKeepsThePassword_data()
{
    QTest::addColumn<QString>("typed");    // the user ID as typed
    QTest::addColumn<QString>("olderKey"); // where an older version filed the password, "" for nowhere
    QTest::addColumn<QString>("saved");    // the user ID as the settings file holds it
    QTest::newRow("typed and saved now") << "a,x,y"
                                         << ""
                                         << "a x y";
    QTest::newRow("filed under the ID as typed") << "a,x,y"
                                                 << "a,x,y"
                                                 << "a x y";
    QTest::newRow("filed under an ID with a comma and a blank") << "a b,c"
                                                                << "a b,c"
                                                                << "a b c";
    QTest::newRow("plain ID, non-ASCII password") << "someone"
                                                  << ""
                                                  << "someone";
}

void PasswordKeeperTest::realStoreKeepsThePassword()
{
    QFETCH(QString, typed);
    QFETCH(QString, olderKey);
    QFETCH(QString, saved);
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QVERIFY(startRealService());
    KeychainSecretStore store(QStringLiteral("VantrelTest"));
    platform::setSecrets(&store);
    const SecretJobCount jobs;
    const QString password = QStringLiteral("Pass,word \u00E9 of ") + QString::fromLatin1(QTest::currentDataTag());

    if (olderKey.isEmpty()) {
        QCOMPARE(readAtStart(*m_keeper, QStringLiteral("other")), QString());
        StoredSettings settings;
        settings.mainlogin = typed;
        QVERIFY(prefsRecord(settings).startsWith(saved + ","));
        m_keeper->store(typed, password);
        QSignalSpy settled(m_keeper.get(), &PasswordKeeper::settled);
        m_keeper->waitUntilSettled();
        QVERIFY(settled.wait(30000));
        QVERIFY(!quitSaysUnsaved(*m_keeper));
    } else {
        const SecretResult filed = secretjobs::write(store, olderKey, password);
        QVERIFY2(filed.ok, qPrintable(filed.error));
    }

    // The next start finds the password under the ID it reads back.
    PasswordKeeper next;
    QCOMPARE(readAtStart(next, saved), password);
    QTRY_COMPARE(jobs.outstanding(), 0);
    SecretResult stored = secretjobs::read(store, saved);
    QVERIFY2(stored.ok, qPrintable(stored.error));
    QCOMPARE(stored.password, password);
    if (typed != saved) {
        // Moved, not copied: the entry under the ID as typed is gone.
        stored = secretjobs::read(store, typed);
        QVERIFY2(stored.ok, qPrintable(stored.error));
        QCOMPARE(stored.password, QString());
    }
    QCOMPARE(next.takeNote(), QString());

    stored = secretjobs::remove(store, saved);
    QVERIFY2(stored.ok, qPrintable(stored.error));
}

void PasswordKeeperTest::realStoreSaveRunsNothingElseAndIsWaitedFor()
{
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QVERIFY(startRealService());
    KeychainSecretStore store(QStringLiteral("VantrelTest"));
    platform::setSecrets(&store);
    const SecretResult filed = secretjobs::write(store, QStringLiteral("waiter"), QStringLiteral("old"));
    QVERIFY2(filed.ok, qPrintable(filed.error));
    QCOMPARE(readAtStart(*m_keeper, QStringLiteral("waiter")), QStringLiteral("old"));

    // A tick or a reply already queued must not run in the middle of a save, nor the quit's wait.
    bool queuedRan = false;
    QTimer::singleShot(0, this, [&queuedRan] { queuedRan = true; });
    QSignalSpy settled(m_keeper.get(), &PasswordKeeper::settled);
    m_keeper->store(QStringLiteral("waiter"), QStringLiteral("Pw-waiter"));
    m_keeper->waitUntilSettled();
    QVERIFY(!queuedRan);
    QCOMPARE(settled.size(), 0);
    QCOMPARE(m_keeper->findChild<ModeTimer*>("QuitWait")->mode(), 1);

    // Settled means stored: the password is in the store when the quit may end the program.
    QVERIFY(settled.wait(30000));
    QVERIFY(queuedRan);
    SecretResult stored = secretjobs::read(store, QStringLiteral("waiter"));
    QVERIFY2(stored.ok, qPrintable(stored.error));
    QCOMPARE(stored.password, QStringLiteral("Pw-waiter"));
    QVERIFY(!quitSaysUnsaved(*m_keeper));

    // An emptied password goes from the store.
    m_keeper->store(QStringLiteral("waiter"), QString());
    m_keeper->waitUntilSettled();
    QVERIFY(settled.wait(30000));
    stored = secretjobs::read(store, QStringLiteral("waiter"));
    QVERIFY2(stored.ok, qPrintable(stored.error));
    QCOMPARE(stored.password, QString());
}

void PasswordKeeperTest::realStorePromptThatEndsUnansweredIsToldSo_data()
{
    QTest::addColumn<Prompt>("prompt");
    // Through libsecret such a prompt ends the write with another code than QtKeychain's "denied by user": a
    // locked collection after the unlock prompt, a missing one after the new keyring's prompt.
    QTest::newRow("unlock prompt") << Prompt::Unlock;
    QTest::newRow("new keyring's prompt") << Prompt::NewKeyring;
}

// The desktop's own prompt, which this private bus cannot show: the store answers as it does to one the user
// dismisses, and neither is a missing store.
void PasswordKeeperTest::realStorePromptThatEndsUnansweredIsToldSo()
{
    QFETCH(Prompt, prompt);
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QVERIFY(startRealService());
    KeychainSecretStore store(QStringLiteral("VantrelTest"));
    platform::setSecrets(&store);
    QVERIFY(prompt == Prompt::Unlock ? m_service.lockKeyring() : m_service.removeLoginKeyring());
    QSignalSpy notes(m_keeper.get(), &PasswordKeeper::noteAdded);
    m_keeper->store(QStringLiteral("locked"), QStringLiteral("pw"));
    QVERIFY(notes.wait(30000));
    QCOMPARE(m_keeper->takeNote(), DeclinedNote);
    m_keeper->waitUntilSettled();
    m_keeper->tellUnsavedAtQuit();
    QCOMPARE(m_env->messages.messages, QStringList{DeclinedAtQuit});
}

VANTREL_TEST_MAIN(PasswordKeeperTest)
#include "tst_passwordkeeper.moc"
