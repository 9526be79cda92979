/*
 * Checks the program's start and quit on its own objects in this process, and in the last two
 * cases on the real program started by RealProgram. init() gives each case a fresh AppTestFixture,
 * with a recording secret store, message boxes and folders, and cleanup() finishes it. A case
 * writes a settings line, opens the program, and then reads back the settings, the windows'
 * fields, the store's map, the boxes shown and the files written. A quit's exit is checked through
 * apptest::exits(): its count of calls and its last code. Saves and store jobs finish in the event
 * loop, so checks wait on writesSettled() and on the count of outstanding secret jobs.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <stdexcept>

#include "app/QuitSignals.h"
#include "core/FileFormats.h"
#include "core/PasswordKeeper.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "support/TestFiles.h"
#include "support/Timers.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/ListBoxes.h"
#include "support/ui/RealProgram.h"
#include "support/ui/Widgets.h"
#include "ui/controls/Controls.h"
#include "ui/windows/AssistantWindow.h"

using apptest::RealProgram;

namespace {

// Said when the start's read of the store fails: once as a box, and in the status field. The
// stored password is then kept until one is typed.
const QString SecretUnreadNote = QStringLiteral("The password could not be read from the secret store and must be "
                                                "typed again in both password fields. The stored password is left "
                                                "unchanged until then.");
// Said when no secret service runs at all (the recording store's `running` is false), at start and
// at a save.
const QString NoStoreNote = QStringLiteral("No secret store available - the password is kept for this session only");
// Said when the store runs but refuses the save (`available` is false); unlike NoStoreNote, each
// later save says it again.
const QString UnsavedNote =
    QStringLiteral("The password could not be saved in the secret store - it is kept for this session only");
// Said at opening when the settings line's field 6 (automatic bidding) is "1" and no password was
// found.
const QString NoPasswordNote =
    QStringLiteral("No password - automatic bids will be refused until it is typed in both password fields");
// The boxes of a quit whose save fails: this one for the auction list, the next for the settings
// file. A signal's quit writes them to standard error instead.
const QString CannotSaveFile = QStringLiteral("Cannot save file.  Try locating program to a read/write directory");
const QString CannotSavePrefs = QStringLiteral("Cannot save pref file.");

} // namespace

class StartupTest final : public QObject
{
    Q_OBJECT
private slots:
    // A fresh fixture for each case, so no window, setting or stored secret carries over from the
    // case before.
    void init() { m_fixture.start(); }
    void cleanup() { m_fixture.finish(); }

    void firstStartOpensTheAssistant();
    void firstStartWithoutAssistantShowsTheMainWindow();
    void storedLineIsRead_data();
    void storedLineIsRead();
    void runTimeSwitchesAreOffAfterEveryStart();
    void widthBelowOneIsResetAfterOpening();
    void passwordComesFromTheSecretStore();
    void passwordOfAnOlderFileMovesToTheSecretStore();
    void unsavedPasswordLivesForTheSession_data();
    void unsavedPasswordLivesForTheSession();
    void secretStoreNoteInAnEmptyStatusFieldStartsWithItsText();
    void secretFollowsTheUserId();
    void passwordCaseAfterStart_data();
    void passwordCaseAfterStart();
    void failedSecretReadIsSaidOnceAtOpening_data();
    void failedSecretReadIsSaidOnceAtOpening();
    void startWithoutSecretStoreSaysThereIsNone();
    void failedSecretReadLeavesTheStoredPassword_data();
    void failedSecretReadLeavesTheStoredPassword();
    void missingPasswordIsSaidAtOpening_data();
    void missingPasswordIsSaidAtOpening();
    void missingPasswordAfterTheAssistant_data();
    void missingPasswordAfterTheAssistant();
    void exceptionInAHandlerOpensTheErrorWindow();
    void errorWindowShowsTheAdvice();
    void errorWindowQuitSaves();
    void quitSavesBothFiles();
    void quitWaitsForTheSecretStore_data();
    void quitWaitsForTheSecretStore();
    void windowManagerCloseQuits();
    void quitShortcutQuits();
    void terminationSignalQuits();
    void failedSaveOnASystemQuitGoesToStandardError_data();
    void failedSaveOnASystemQuitGoesToStandardError();
    void realProgramKeepsTheListsTitles_data();
    void realProgramKeepsTheListsTitles();
    void realProgramQuitsOnASignalWhenTheSaveFails_data();
    void realProgramQuitsOnASignalWhenTheSaveFails();

private:
    // The default line has "me" as the user ID, no password, automatic bidding off (field 6), the
    // frame 50,40,641,500 (fields 7 to 10), the assistant done (field 13) and both lower-case
    // switches on (fields 14 and 15).
    MainWindow& startWithMainWindow(const QString& prefs = QStringLiteral("me,,,,0,0,0,50,40,641,500,0,0,1,1,1"))
    {
        return m_fixture.openMainWindow(prefs);
    }

    AppTestFixture m_fixture;
};

// With no settings file the start opens the setup assistant instead of the main window and fills
// the settings with their first-start values.
void StartupTest::firstStartOpensTheAssistant()
{
    int assistantOpened = 0;
    // The hook counts the assistant's openings instead of building its window.
    const ScopedHook countAssistant(App(), &WindowHooks::openAssistant, [&assistantOpened] { ++assistantOpened; });
    App().Event_Open(); // no preferences file
    QCOMPARE(assistantOpened, 1);
    QVERIFY(!existingMainWindow());
    QCOMPARE(App().settings().wizard, 0);
    QCOMPARE(App().settings().audiowarn, QStringLiteral("0"));
    QCOMPARE(App().settings().syncindex, QStringLiteral("0"));
    QCOMPARE(App().settings().autobcheck, QStringLiteral("0"));
    QCOMPARE(QList<int>({App().settings().wintop, App().settings().winleft, App().settings().winwidth,
                         App().settings().winheight}),
             QList<int>({50, 40, 641, 500}));
    QVERIFY(App().settings().idlowercase);
    // The ID is still lowered, but the password is sent as typed.
    QVERIFY(!App().settings().passwordlowercase); // a new install sends the password as typed
}

// With the hook emptied, the first start goes straight on to the main window and shows it.
void StartupTest::firstStartWithoutAssistantShowsTheMainWindow()
{
    const ScopedHook noAssistant(App(), &WindowHooks::openAssistant, nullptr);
    App().Event_Open();
    QVERIFY(existingMainWindow());
    QVERIFY(existingMainWindow()->isVisible());
}

// Each row gives a line as an older or a damaged file might hold it, and the values the start must
// make of it.
void StartupTest::storedLineIsRead_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<int>("country");
    QTest::addColumn<bool>("idlowercase");
    QTest::addColumn<bool>("passwordlowercase");

    // Sixteen fields: field 12 is the country (2), field 14 "0" gives idlowercase false and field
    // 15 "1" gives passwordlowercase true.
    QTest::newRow("full line") << "me,,-3,2,0,0,0,50,40,641,500,0,2,1,0,1"
                               << "me"
                               << "-3" << 2 << false << true;
    // The line stops at field 13, so both lower-case switches take their default of true; field 12
    // gives country 1.
    QTest::newRow("ends after wizard") << "me,,5,2,0,0,0,50,40,641,500,0,1,1"
                                       << "me"
                                       << "5" << 1 << true << true;
    // Field 14 is there and field 15 is not: an ID lowered by such a file came with a password
    // sent as typed, so passwordlowercase is false.
    QTest::newRow("ends after idlowercase") << "me,,5,2,0,0,0,50,40,641,500,0,3,1,1"
                                            << "me"
                                            << "5" << 3 << true << false;
    // Hours stay as the text "h", and a country field that is not a number reads as 0.
    QTest::newRow("text in number fields") << "x,,h,2,0,0,0,50,40,641,500,0,two,1"
                                           << "x"
                                           << "h" << 0 << true << true;
}

void StartupTest::storedLineIsRead()
{
    QFETCH(QString, line);
    MainWindow& window = startWithMainWindow(line);
    QTEST(App().settings().mainlogin, "login");
    QTEST(App().settings().mainhours, "hours");
    QTEST(App().settings().country, "country");
    QTEST(App().settings().idlowercase, "idlowercase");
    QTEST(App().settings().passwordlowercase, "passwordlowercase");
    QTEST(window.login->text(), "login");
    QTEST(window.hours->text(), "hours");
    QVERIFY(window.isVisible());
}

// The run-time switches are set before the start to show that the start clears them, whatever they
// held.
void StartupTest::runTimeSwitchesAreOffAfterEveryStart()
{
    App().settings().enabledebug = App().settings().debugBoxTicked = App().settings().webencoded =
        App().settings().tbid = App().settings().tbidstatus = App().settings().autobid = true;
    App().settings().idlowercase = App().settings().passwordlowercase = false;
    // A line that stops after the assistant's field, so both lower-case switches come back on.
    startWithMainWindow("me,,,,0,0,0,50,40,641,500,0,0,1");
    QVERIFY(!App().settings().enabledebug);
    QVERIFY(!App().settings().debugBoxTicked);
    QVERIFY(!App().settings().webencoded);
    QVERIFY(!App().settings().tbid);
    QVERIFY(!App().settings().tbidstatus);
    QVERIFY(!App().settings().autobid);
    QVERIFY(App().settings().idlowercase);
    QVERIFY(App().settings().passwordlowercase);
}

// A stored width of 0 (field 9): the window opens on the stored frame, then the settings go back
// to the default frame and field 11 to 0.
void StartupTest::widthBelowOneIsResetAfterOpening()
{
    MainWindow& window = startWithMainWindow("me,,,,0,0,0,70,80,0,600,1,0,1,1,1");
    QVERIFY(window.isVisible());
    // The frame is given as top 70 and left 80, so the window's x is 80 and its y is 70.
    QCOMPARE(window.geometry().topLeft(), QPoint(80, 70)); // the window opened with the stored frame
    // The window's own tracking of moves has begun, and the events that showing posted are run, so
    // that any write-back from the placement would have happened by the checks below.
    QTRY_VERIFY(window.frameTracking());
    QCoreApplication::processEvents();
    // The placement made while showing does not undo the reset.
    QCOMPARE(QList<int>({App().settings().wintop, App().settings().winleft, App().settings().winwidth,
                         App().settings().winheight, App().settings().biddingengine}),
             QList<int>({50, 40, 641, 500, 0}));
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    // The save writes the reset values, plus a seventeenth field that a save adds.
    QCOMPARE(m_fixture.prefsFile(), QStringLiteral("me,,,,0,0,0,50,40,641,500,0,0,1,1,1,0"));
}

// With nothing in field 1 the password is the store's answer for the user ID "me", put in both
// password fields.
void StartupTest::passwordComesFromTheSecretStore()
{
    m_fixture.env->secrets.secrets.insert("me", "Hidden1");
    MainWindow& window = startWithMainWindow();
    QCOMPARE(App().settings().mainpasswd, QStringLiteral("Hidden1"));
    QCOMPARE(window.passwd->text(), QStringLiteral("Hidden1"));
    QCOMPARE(window.passwd2->text(), QStringLiteral("Hidden1"));
}

// An older file's field 1 fills the Login tab; the first save puts the password in the store and
// writes the line with field 1 empty.
void StartupTest::passwordOfAnOlderFileMovesToTheSecretStore()
{
    MainWindow& window = startWithMainWindow("me,oldpass,,,0,0,0,50,40,641,500,0,0,1,1,1");
    QCOMPARE(window.passwd->text(), QStringLiteral("oldpass"));
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    QTRY_COMPARE(m_fixture.env->secrets.secrets.value("me"), QStringLiteral("oldpass"));
    QCOMPARE(m_fixture.prefsFile(), QStringLiteral("me,,,,0,0,0,50,40,641,500,0,0,1,1,1,0"));
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("**Save Successful**"));
}

// The two ways a store fails by the first save: `running` false is no service at all, and
// `available` false is a service that refuses.
void StartupTest::unsavedPasswordLivesForTheSession_data()
{
    QTest::addColumn<bool>("storeRuns"); // there is a store, but it refuses the saves
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("saidAgain"); // by the next save
    QTest::newRow("no secret store") << false << NoStoreNote << false;
    QTest::newRow("store refuses") << true << UnsavedNote << true;
}

// The store is up at start, and then gone or refusing by the first save.
void StartupTest::unsavedPasswordLivesForTheSession()
{
    QFETCH(bool, storeRuns);
    QFETCH(QString, note);
    QFETCH(bool, saidAgain);
    MainWindow& window = startWithMainWindow();
    // The store was up while the window opened, so the start says nothing; only the save meets the
    // failure.
    m_fixture.env->secrets.running = storeRuns;
    m_fixture.env->secrets.available = !storeRuns;
    window.passwd->setText("pw");
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    // The password is never written to the settings file, even when the store cannot take it.
    QVERIFY(!m_fixture.prefsFile().contains("pw"));
    const QString saved = QStringLiteral("**Save Successful**");
    // The note follows the save's own status after a carriage return.
    QTRY_COMPARE(window.editfieldreceive->text(), saved + QLatin1Char('\r') + note);
    QCOMPARE(App().settings().mainpasswd, QStringLiteral("pw"));
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    QTRY_COMPARE(m_fixture.secretJobs->outstanding(), 0);
    // After the second save, a refusing store is named again, but a missing one is not.
    QCOMPARE(window.editfieldreceive->text(), saidAgain ? saved + QLatin1Char('\r') + note : saved);
    QVERIFY(m_fixture.env->secrets.secrets.isEmpty());
}

// Typed in both fields and left, the password goes to the store at once; the note of the missing store is
// the status field's whole text, with no blank line before it.
void StartupTest::secretStoreNoteInAnEmptyStatusFieldStartsWithItsText()
{
    MainWindow& window = startWithMainWindow();
    QCOMPARE(window.editfieldreceive->text(), QString());
    m_fixture.env->secrets.running = false;
    window.passwd->setText("pw");
    window.passwd2->setText("pw");
    // Leaving the second field with both fields equal sends the password to the store at once,
    // with no save pressed.
    window.passwd2_LostFocus();
    QTRY_COMPARE(window.editfieldreceive->text(), NoStoreNote);
}

// A stored password moves with the user ID: saving "you" removes "me"'s entry and writes the same
// password under "you".
void StartupTest::secretFollowsTheUserId()
{
    m_fixture.env->secrets.secrets.insert("me", "pw1");
    MainWindow& window = startWithMainWindow();
    window.login->setText("you");
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    QTRY_COMPARE(m_fixture.env->secrets.secrets, (QMap<QString, QString>{{"you", "pw1"}}));
    QTRY_COMPARE(m_fixture.secretJobs->outstanding(), 0);
    window.passwd->setText("");
    // Saving an empty password removes the entry, so the next start finds nothing.
    window.PushButton9_Action(); // an emptied password does not come back at the next start
    QTRY_VERIFY(apptest::writesSettled());
    QTRY_VERIFY(m_fixture.env->secrets.secrets.isEmpty());
}

// Field 15 decides whether a typed password is lowered before it is kept. "Secret1" comes out as
// typed or as "secret1".
void StartupTest::passwordCaseAfterStart_data()
{
    QTest::addColumn<QString>("line"); // "" for no settings file
    QTest::addColumn<QString>("stored");

    // No file: a new install keeps the password as typed.
    QTest::newRow("new install") << ""
                                 << "Secret1";
    QTest::newRow("stored line says as typed") << "me,,,,0,0,0,50,40,641,500,0,0,1,1,0"
                                               << "Secret1";
    QTest::newRow("stored line says lower case") << "me,,,,0,0,0,50,40,641,500,0,0,1,1,1"
                                                 << "secret1";
    // A line that stops before field 15 lowers it, as storedLineIsRead shows with its default of
    // true.
    QTest::newRow("stored line ends after wizard") << "me,,,,0,0,0,50,40,641,500,0,0,1"
                                                   << "secret1";
}

void StartupTest::passwordCaseAfterStart()
{
    QFETCH(QString, line);
    // Without the assistant, the new install's row goes straight to the main window as well.
    const ScopedHook noAssistant(App(), &WindowHooks::openAssistant, nullptr);
    if (!line.isEmpty())
        m_fixture.writePrefs(line);
    m_fixture.openProgram();
    MainWindow& window = *existingMainWindow();
    window.login->setText("me");
    window.passwd->setText("Secret1");
    window.passwd2->setText("Secret1");
    window.passwd2_LostFocus();
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    QTRY_COMPARE(m_fixture.secretJobs->outstanding(), 0);
    // The store and the password field both get the lowered text or the text as typed; the ID's
    // switch stays on in every row.
    QTEST(m_fixture.env->secrets.secrets.value("me"), "stored");
    QTEST(window.passwd->text(), "stored");
    QVERIFY(App().settings().idlowercase);
}

void StartupTest::failedSecretReadIsSaidOnceAtOpening_data()
{
    // Field 13 is "0" when the assistant is not finished, and the start then opens the assistant
    // first.
    QTest::addColumn<bool>("assistant"); // the setup assistant is not finished yet
    QTest::newRow("main window") << false;
    QTest::newRow("setup assistant first") << true;
}

void StartupTest::failedSecretReadIsSaidOnceAtOpening()
{
    QFETCH(bool, assistant);
    m_fixture.env->secrets.secrets.insert("me", "Secret1");
    // The store holds a password, but the read fails: the field must not be mistaken for an empty
    // password.
    m_fixture.env->secrets.available = false; // the keyring is not up yet
    int assistantOpened = 0;
    const ScopedHook countAssistant(App(), &WindowHooks::openAssistant, [&assistantOpened] { ++assistantOpened; });
    m_fixture.writePrefs(assistant ? "me,,,,0,0,0,50,40,641,500,0,0,0,1,1" : "me,,,,0,0,0,50,40,641,500,0,0,1,1,1");
    m_fixture.openProgram();
    QCOMPARE(assistantOpened, assistant ? 1 : 0);
    // One box, whether or not the assistant came first.
    QCOMPARE(m_fixture.env->messages.messages, QStringList{SecretUnreadNote});
    // mainWindow() gives the window that the assistant's closing opened; the same note is in its
    // status field.
    MainWindow& window = mainWindow(); // the assistant's closing makes it
    QCOMPARE(window.passwd->text(), QString());
    QCOMPARE(window.editfieldreceive->text(), SecretUnreadNote);
    m_fixture.env->secrets.available = true;
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("**Save Successful**"));
    // Once the store is back, a save reports plainly and shows no second box.
    QCOMPARE(m_fixture.env->messages.messages.size(), 1);
}

// No secret service runs at all: there is no stored password to leave alone. The start says what the first
// save would have said, and the save does not say it again.
void StartupTest::startWithoutSecretStoreSaysThereIsNone()
{
    // The recording store reports no service at all, so the start's read fails in the way of
    // NoStoreNote and not of SecretUnreadNote.
    m_fixture.env->secrets.running = false;
    MainWindow& window = startWithMainWindow();
    QCOMPARE(m_fixture.env->messages.messages, QStringList{NoStoreNote});
    QCOMPARE(window.editfieldreceive->text(), NoStoreNote);
    QCOMPARE(window.passwd->text(), QString());

    window.passwd->setText("pw");
    window.passwd2->setText("pw");
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    QTRY_COMPARE(m_fixture.secretJobs->outstanding(), 0);
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("**Save Successful**"));
    QCOMPARE(App().settings().mainpasswd, QStringLiteral("pw"));
    QVERIFY(!m_fixture.prefsFile().contains("pw"));
    // The start's box is the only one: the save that meets the same missing store says nothing
    // more.
    QCOMPARE(m_fixture.env->messages.messages.size(), 1);
}

// After a failed read the password field is empty. Saves after it must leave "me"'s stored
// "Secret1" alone unless a password is typed for it.
void StartupTest::failedSecretReadLeavesTheStoredPassword_data()
{
    QTest::addColumn<QString>("detour"); // a user ID saved once before the last one, "" for none
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("quit"); // the last save by quitting, else by "Save"
    QTest::addColumn<QMap<QString, QString>>("stored");

    const QMap<QString, QString> untouched{{"me", "Secret1"}};
    // An empty password typed after a failed read is not a request to delete the stored one.
    QTest::newRow("nothing changed, quit") << ""
                                           << "me"
                                           << "" << true << untouched;
    QTest::newRow("nothing changed, save") << ""
                                           << "me"
                                           << "" << false << untouched;
    // Saving "you" in between, and then "me" again, still leaves "me"'s entry as it was.
    QTest::newRow("user ID changed and back") << "you"
                                              << "me"
                                              << "" << true << untouched;
    QTest::newRow("password typed") << ""
                                    << "me"
                                    << "new1" << true << QMap<QString, QString>{{"me", "new1"}};
    // A password typed for another ID is stored under that ID, and "me"'s entry stays.
    QTest::newRow("other user ID") << ""
                                   << "you"
                                   << "pw3" << true << QMap<QString, QString>{{"me", "Secret1"}, {"you", "pw3"}};
}

void StartupTest::failedSecretReadLeavesTheStoredPassword()
{
    QFETCH(QString, detour);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(bool, quit);
    m_fixture.env->secrets.secrets.insert("me", "Secret1");
    m_fixture.env->secrets.available = false;
    MainWindow& window = startWithMainWindow();
    // The read failed while the window opened; every save below meets a store that works.
    m_fixture.env->secrets.available = true; // the store is up by the time of saving
    if (!detour.isEmpty()) {
        window.login->setText(detour);
        window.PushButton9_Action();
        QTRY_VERIFY(apptest::writesSettled());
    }
    window.login->setText(login);
    window.passwd->setText(password);
    window.passwd2->setText(password);
    // Quitting and pressing "Save" must keep the same rule.
    if (quit)
        App().quitProgram(0);
    else
        window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    QTRY_COMPARE(m_fixture.secretJobs->outstanding(), 0);
    QTEST(m_fixture.env->secrets.secrets, "stored");
    QTRY_VERIFY(apptest::writesSettled());
    // The unread password never reaches the settings file either.
    QVERIFY(!m_fixture.prefsFile().contains("Secret1"));
}

// Whether the start says that the password is missing: only with automatic bidding on (field 6
// "1") and no password from the store or from an older file's field 1.
void StartupTest::missingPasswordIsSaidAtOpening_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("stored"); // the secret store's password for "me"
    QTest::addColumn<bool>("storeUp");
    QTest::addColumn<QString>("said"); // the status field once the window is open

    const QString autoOn = QStringLiteral("me,,,,0,0,1,50,40,641,500,0,0,1,1,1");
    QTest::newRow("auto-bid on, nothing stored") << autoOn << "" << true << NoPasswordNote;
    // An empty "said" is an empty status field: nothing is said.
    QTest::newRow("auto-bid on, password stored") << autoOn << "pw" << true << "";
    QTest::newRow("auto-bid on, password of an older file") << "me,pw,,,0,0,1,50,40,641,500,0,0,1,1,1"
                                                            << "" << true << "";
    // With no user ID there is nothing to read under, so the password counts as missing.
    QTest::newRow("auto-bid on, no user ID") << ",,,,0,0,1,50,40,641,500,0,0,1,1,1"
                                             << "" << true << NoPasswordNote;
    // A failed read says both notes, the read's first, joined by a carriage return.
    QTest::newRow("auto-bid on, store not up")
        << autoOn << "pw" << false << SecretUnreadNote + QLatin1Char('\r') + NoPasswordNote;
    QTest::newRow("auto-bid off, nothing stored") << "me,,,,0,0,0,50,40,641,500,0,0,1,1,1"
                                                  << "" << true << "";
}

void StartupTest::missingPasswordIsSaidAtOpening()
{
    QFETCH(QString, line);
    QFETCH(QString, stored);
    QFETCH(bool, storeUp);
    if (!stored.isEmpty())
        m_fixture.env->secrets.secrets.insert("me", stored);
    m_fixture.env->secrets.available = storeUp;
    MainWindow& window = startWithMainWindow(line);
    // The store is put back up, so that the check below does not depend on a second read.
    m_fixture.env->secrets.available = true;
    QTEST(window.editfieldreceive->text(), "said");
    // The missing password does not untick automatic bidding: the box stays as field 6 says.
    QCOMPARE(window.enableauto->value(), line.section(',', 6, 6) == "1"); // the password stops no automatic bidding
}

void StartupTest::missingPasswordAfterTheAssistant_data()
{
    QTest::addColumn<QString>("typed"); // into the assistant
    QTest::addColumn<QString>("said");
    QTest::newRow("no password typed") << "" << NoPasswordNote;
    QTest::newRow("password typed") << "pw"
                                    << "";
}

void StartupTest::missingPasswordAfterTheAssistant()
{
    QFETCH(QString, typed);
    // "Re-run Setup Wizard" with automatic bidding on: the main window opens on the assistant's answers.
    m_fixture.writePrefs("me,,,,0,0,1,50,40,641,500,0,0,0,1,1");
    // Field 13 "0" opens the assistant first; the main window is made when the assistant's
    // PushButton1 is clicked.
    m_fixture.openProgram();
    AssistantWindow* assistant = existingAssistant();
    QVERIFY(assistant);
    assistant->apassword->setText(typed);
    assistant->PushButton1->click();
    // The note is checked at once, so the window opens already saying it.
    QTEST(existingMainWindow()->editfieldreceive->text(), "said");
    QTRY_COMPARE(m_fixture.secretJobs->outstanding(), 0);
    // The assistant's password goes to the store under the line's user ID; with nothing typed,
    // value() gives an empty string for the missing entry.
    QCOMPARE(m_fixture.env->secrets.secrets.value("me"), typed);
}

void StartupTest::exceptionInAHandlerOpensTheErrorWindow()
{
    // An exception thrown from a queued call reaches the application's handler, which opens the
    // error window instead of ending the program.
    MainWindow& window = startWithMainWindow();
    QSignalSpy clock(window.Timer1, &ModeTimer::Action);
    QTimer::singleShot(0, &window, [] { throw std::out_of_range("row 7"); });
    QTRY_VERIFY(openWindow<ErrorWindowDialog>() && openWindow<ErrorWindowDialog>()->isVisible());
    ErrorWindowDialog* first = openWindow<ErrorWindowDialog>();
    // A second exception opens no second window: the first one is shown again.
    QTimer::singleShot(0, &window, [] { throw std::runtime_error("again"); });
    // Timer1 still fires after the exceptions, so the event loop goes on.
    QVERIFY(clock.wait(2000));                            // the site clock goes on
    QTRY_COMPARE(openWindow<ErrorWindowDialog>(), first); // one error window, shown again
    QCOMPARE(window.Timer1->mode(), 2);
    QVERIFY(window.isVisible());
    // No exit was asked for; the error window's own Quit is the way out.
    QCOMPARE(apptest::exits().calls, 0);
    destroyErrorWindow();
}

void StartupTest::errorWindowShowsTheAdvice()
{
    m_fixture.env->hosts.setMaker(MakerKind::Website, "http://maker.example");
    ErrorWindowDialog& window = ErrorWindow();
    QCOMPARE(window.windowTitle(), QStringLiteral("Untitled"));
    QCOMPARE(window.size(), QSize(300, 300));
    QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(window.StaticText1->text(), QStringLiteral("THE PROGRAM HAS CAUSED AN ERROR"));
    QCOMPARE(window.PushButton1->caption(), QStringLiteral("Quit"));
    QVERIFY(testsupport::isReadOnly(*window.EditField1));
    const QStringList lines = window.EditField1->text().split('\r');
    QCOMPARE(lines.size(), 10);
    QCOMPARE(
        lines.at(0),
        QStringLiteral("The program has caused an error and needs to shutdow.  Some quick things to think about:"));
    QCOMPARE(lines.at(2), QStringLiteral("2. After correct installation, please delete the preference file.  The file "
                                         "is called \"vantrel.prefs\" and can be located using Finder."));
    QCOMPARE(lines.at(4), QString());
    QCOMPARE(lines.at(7), QStringLiteral("http://maker.example"));
    QCOMPARE(lines.at(9), QStringLiteral("Ostrane"));
    destroyErrorWindow();
}

// The error window's Quit saves both files and exits with code 0, as the main window's quit does.
void StartupTest::errorWindowQuitSaves()
{
    MainWindow& window = startWithMainWindow();
    testsupport::addListRow(*window.auctionlist, QStringList{"1234", "Lamp"});
    ErrorWindow().show();
    ErrorWindow().PushButton1->click();
    QTRY_COMPARE(apptest::exits().calls, 1);
    QCOMPARE(apptest::exits().lastCode, 0);
    // Each row is written as its ten columns, each followed by a comma, then a carriage return:
    // "1234" and "Lamp" are followed by eight empty columns.
    QCOMPARE(m_fixture.listFile(), QStringLiteral("1234,Lamp,,,,,,,,,\r"));
    QTRY_VERIFY(apptest::writesSettled());
    QVERIFY(!m_fixture.prefsFile().isEmpty());
    destroyErrorWindow();
}

void StartupTest::quitSavesBothFiles()
{
    // A full row of ten columns and a changed hours field: both must reach their files.
    MainWindow& window = startWithMainWindow();
    testsupport::addListRow(*window.auctionlist,
                            QStringList{"1", "A", "2.00", "Completed", "Y", "3.00", "2", "", "false", "0"});
    window.hours->setText("-8");
    window.editfieldreceive->setText("before");
    // What runs is told to stop before the list is written.
    QString listWhenTold = "not told";
    const QObject listener;
    // The listener runs at the `quitting` signal and records the list file as it is then.
    connect(&App(), &VantrelApp::quitting, &listener, [&] { listWhenTold = m_fixture.listFile(); });
    window.PushButton8->click();
    // The list file is still empty when `quitting` is sent, so whatever stops at that signal stops
    // before the list is written.
    QCOMPARE(listWhenTold, QString());
    QTRY_COMPARE(apptest::exits().calls, 1);
    QCOMPARE(apptest::exits().lastCode, 0);
    QCOMPARE(m_fixture.listFile(), QStringLiteral("1,A,2.00,Completed,Y,3.00,2,,false,0,\r"));
    QTRY_VERIFY(apptest::writesSettled());
    // The hours field's "-8" is saved in field 2.
    QCOMPARE(m_fixture.prefsFile(), QStringLiteral("me,,-8,,0,0,0,50,40,641,500,0,0,1,1,1,0"));
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("before")); // no status text on quitting
    QVERIFY(!window.isVisible());
    // The program has already quit once; this call must not count a second exit.
    App().quitProgram(0); // a second quit does nothing more
    QTRY_COMPARE(apptest::exits().calls, 1);
}

void StartupTest::quitWaitsForTheSecretStore_data()
{
    // A quit from the user waits for the store's answer; one from a signal (QuitOrigin::System) is
    // given up when QuitWait fires.
    QTest::addColumn<bool>("answers"); // else the store hangs and the wait runs out
    // Nobody may be at the screen at a signal's quit: a store that hangs must not hold it for good. (A
    // quit from the window asks the user instead: tests/app/tst_quitkeepspassword.cpp.)
    QTest::newRow("store answers") << true;
    QTest::newRow("store hangs, quit by a signal") << false;
}

void StartupTest::quitWaitsForTheSecretStore()
{
    QFETCH(bool, answers);
    // "old1" is in the store and "new1" is typed, so the store's value shows whether the quit's
    // save has arrived.
    m_fixture.env->secrets.secrets.insert("me", "old1");
    MainWindow& window = startWithMainWindow();
    window.passwd->setText("new1");
    m_fixture.env->secrets.setHolding(!answers);
    // The quit sends the password and holds the exit while the store's job is outstanding.
    App().quitProgram(0, answers ? Shell::QuitOrigin::User : Shell::QuitOrigin::System);
    // The event loop goes on until the password is in the store.
    QCOMPARE(apptest::exits().calls, 0);
    QCOMPARE(m_fixture.env->secrets.secrets.value("me"), QStringLiteral("old1"));
    auto* wait = App().findChild<ModeTimer*>("QuitWait");
    QVERIFY(wait);
    // The wait timer runs for 10 s (periodOf gives 10000 ms); mode 0 is checked once the wait is
    // over.
    QCOMPARE(wait->mode(), 1);
    QCOMPARE(testtimers::periodOf(*wait), 10000);
    if (answers) {
        QTRY_COMPARE(apptest::exits().calls, 1);
        QCOMPARE(m_fixture.env->secrets.secrets.value("me"), QStringLiteral("new1"));
        QCOMPARE(wait->mode(), 0);
    } else {
        // One turn of the event loop, to show that the hanging store alone does not end the quit.
        QTest::qWait(0);
        QCOMPARE(apptest::exits().calls, 0);
        // Firing the timer stands for the 10 s running out: the quit then exits with code 0.
        testtimers::fire(*wait);
        QTRY_COMPARE(apptest::exits().calls, 1);
        QCOMPARE(apptest::exits().lastCode, 0);
        // A late answer ends nothing more.
        m_fixture.env->secrets.answerHeldJobs();
        QTRY_COMPARE(m_fixture.env->secrets.secrets.value("me"), QStringLiteral("new1"));
        QTRY_COMPARE(m_fixture.secretJobs->outstanding(), 0);
    }
    QTRY_COMPARE(apptest::exits().calls, 1);
    // A quit puts no status text in the field, even while it waits.
    QCOMPARE(window.editfieldreceive->text(), QString());
}

void StartupTest::windowManagerCloseQuits()
{
    MainWindow& window = startWithMainWindow();
    testsupport::addListRow(*window.auctionlist, QStringList{"77"});
    // A close from the window manager is accepted and runs the same quit, list save included.
    QVERIFY(window.close());
    QTRY_COMPARE(apptest::exits().calls, 1);
    QCOMPARE(m_fixture.listFile(), QStringLiteral("77,,,,,,,,,,\r"));
}

void StartupTest::quitShortcutQuits()
{
    MainWindow& window = startWithMainWindow();
    testsupport::addListRow(*window.auctionlist, QStringList{"66"});
    // Ctrl+Q reaches the shortcut only while the window is active, so the case waits for that
    // first.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    QTRY_COMPARE(apptest::exits().calls, 1);
    QCOMPARE(m_fixture.listFile(), QStringLiteral("66,,,,,,,,,,\r"));
}

void StartupTest::terminationSignalQuits()
{
    MainWindow& window = startWithMainWindow();
    testsupport::addListRow(*window.auctionlist, QStringList{"88"});
    // The handlers turn SIGTERM into a quit run from the event loop, so the list is saved before
    // the exit.
    installQuitSignalHandlers();
    std::raise(SIGTERM);
    QTRY_COMPARE(apptest::exits().calls, 1);
    QCOMPARE(m_fixture.listFile(), QStringLiteral("88,,,,,,,,,,\r"));
}

// The same failed save: a quit from the window shows two boxes, settings first and list second; a
// signal's quit shows none.
void StartupTest::failedSaveOnASystemQuitGoesToStandardError_data()
{
    QTest::addColumn<int>("signal"); // 0: "Quit" pressed
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("Quit pressed") << 0 << QStringList{CannotSavePrefs, CannotSaveFile};
    QTest::newRow("SIGTERM") << int(SIGTERM) << QStringList();
    QTest::newRow("SIGHUP") << int(SIGHUP) << QStringList();
}

void StartupTest::failedSaveOnASystemQuitGoesToStandardError()
{
    QFETCH(int, signal);
    MainWindow& window = startWithMainWindow();
    testsupport::addListRow(*window.auctionlist, QStringList{"88"});
    // Tests run as root, where permissions stop no write: a folder below a plain file cannot be made.
    QVERIFY(writeWholeFile(m_fixture.env->applicationPath("blocker"), "a plain file"));
    // The settings and program folders are set below the plain file, so both files' writes fail.
    const QString blocker = m_fixture.env->applicationPath("blocker");
    FixedFolders blocked(blocker + "/prefs", blocker + "/app");
    platform::setFolders(&blocked);
    installQuitSignalHandlers();
    if (signal == 0)
        window.PushButton8->click();
    else
        std::raise(signal);
    QTRY_COMPARE(apptest::exits().calls, 1);
    // The real folders are put back before the checks, so a failed check leaves no broken folders
    // for the next case.
    platform::setFolders(&m_fixture.env->folders);
    QTEST(m_fixture.env->messages.messages, "boxes");
    // The boxes are back once the quit is through.
    platform::messages().showMessage("after");
    QCOMPARE(m_fixture.env->messages.messages.last(), QStringLiteral("after"));
}

void StartupTest::realProgramKeepsTheListsTitles_data()
{
    QTest::addColumn<QByteArray>("list");

    // An older program or a hand edit left the list in Latin-1 / Windows-1252.
    QTest::newRow("Windows-1252") << QByteArray("110000000001,Caf\xe9 lamp \xa3"
                                                "5,5.00,Mar-10-26 14:05:09 PDT,N,7.50,2,,false,1,\r"
                                                "110000000002,\x93Na\xefve\x94 print \x80"
                                                "3,3.00,,N,,0,,false,0,\r");
    // A UTF-8 list is read as UTF-8 whatever follows its last record.
    QTest::newRow("UTF-8, a stray byte after the last record")
        << QByteArray("110000000001,Caf\xc3\xa9 lamp \xc2\xa3"
                      "5,5.00,Mar-10-26 14:05:09 PDT,N,7.50,2,,false,1,\r"
                      "110000000002,\xe2\x80\x9cNa\xc3\xafve\xe2\x80\x9d print \xe2\x82\xac"
                      "3,3.00,,N,,0,,false,0,\r\xe9");
}

// The titles come back from a start and a quit as they were, written once as UTF-8.
void StartupTest::realProgramKeepsTheListsTitles()
{
    // The list is written as raw bytes, so the program's own reading decides the encoding.
    QFETCH(QByteArray, list);
    RealProgram real;
    if (!real.prepare())
        QSKIP("VANTREL_BINARY is not set (ctest sets it)");
    QVERIFY(real.writeList(list));
    // An older line with a password in field 1: the windows open without waiting for a store.
    QVERIFY(real.writePrefs("me,pw,,,0,0,0,50,40,641,500,0,1,1,1,0"));

    QVERIFY2(real.startAndWaitForOpening(), real.errors().constData());
    QVERIFY2(real.quitBy(SIGTERM), real.errors().constData());
    QCOMPARE(real.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(real.process.exitCode(), 0);

    // Both rows hold the same titles, and the file is written back as UTF-8. Bytes after the last
    // record are dropped.
    QCOMPARE(real.listBytes(), QString::fromUtf8("110000000001,Caf\xc3\xa9 lamp \xc2\xa3"
                                                 "5,5.00,Mar-10-26 14:05:09 PDT,N,7.50,"
                                                 "2,,false,1,\r110000000002,\xe2\x80\x9cNa\xc3\xafve\xe2\x80\x9d print "
                                                 "\xe2\x82\xac"
                                                 "3,3.00,,N,,0,,false,0,\r")
                                   .toUtf8());
}

// A failed save on a signal's quit must still end the process with code 0, and it writes the box's
// text to standard error.
void StartupTest::realProgramQuitsOnASignalWhenTheSaveFails_data()
{
    QTest::addColumn<bool>("readOnlyFolder"); // else the settings file's place is taken by a folder
    QTest::addColumn<QString>("said");
    QTest::newRow("settings cannot be written") << false << CannotSavePrefs;
    QTest::newRow("read-only program folder") << true << CannotSaveFile;
}

void StartupTest::realProgramQuitsOnASignalWhenTheSaveFails()
{
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, said);
    RealProgram real;
    if (!real.prepare())
        QSKIP("VANTREL_BINARY is not set (ctest sets it)");
    // A list written before the start: a failed save must leave it as it was.
    const QByteArray old = "120000000001,Old list,1.00,,N,2.00,0,,false,0,\r";
    QVERIFY(real.writeList(old));
    // An empty user ID: no secret store is asked.
    QVERIFY(real.writePrefs(",pw,,,0,0,0,50,40,641,500,0,0,1,1,0"));
    QVERIFY(real.startAndWaitForOpening());
    if (readOnlyFolder) {
        // The folder loses its write permission. If this user can still write there (as root can),
        // the probe file is opened, permission is given back and the case is skipped.
        QVERIFY(QFile::setPermissions(real.appFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        if (QFile probe(real.appPath("probe")); probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(real.appFolder(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("permissions do not stop this user's writes");
        }
    } else {
        // A folder in the settings file's place makes its write fail whatever the user's
        // permissions.
        QVERIFY(QFile::remove(real.configPath(PrefsFileName)));
        QVERIFY(QDir().mkdir(real.configPath(PrefsFileName)));
    }

    const bool ended = real.quitBy(SIGTERM);
    // Write permission is given back before any check, so that a failed check does not leave a
    // read-only folder behind.
    QFile::setPermissions(real.appFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray errors = real.errors();
    QVERIFY2(ended, errors.constData()); // a box would hold the quit for good
    QCOMPARE(real.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(real.process.exitCode(), 0);
    QVERIFY2(errors.contains(said.toLocal8Bit()), errors.constData());
    // The list file keeps the bytes written before the start.
    QCOMPARE(real.listBytes(), old); // the old list stays whole
}

VANTREL_APP_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
