// The main window's opening from the settings and the list file, "Save", and the frame.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "core/PasswordKeeper.h"
#include "core/bidding/BidConversation.h"
#include "core/engines/Engines.h"
#include "core/scheduler/ClockWatch.h"
#include "core/scheduler/Scheduler.h"
#include "core/statussync/PriceSync.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "support/Found.h"
#include "support/HeldDisk.h"
#include "support/SyncTimers.h"
#include "support/TestFiles.h"
#include "support/Timers.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/ListBoxes.h"
#include "ui/controls/Controls.h"

namespace {

// The box text expected when the list's folder cannot be written; the list and the
// blocked-settings tests compare the recorded messages against it.
const QString CannotSaveFile = QStringLiteral("Cannot save file.  Try locating program to a read/write directory");
// The status text after a Save whose writes all succeed; a store note can follow it after a
// carriage return.
const QString SaveSuccessful = QStringLiteral("**Save Successful**");
// The second line of the write-failure note once the settings' writer has waited out its time; it
// follows the list's not-answered text after a line feed.
const QString SettingsNotAnswered =
    QStringLiteral("The disk does not answer - the settings are not saved yet: changes made since the last successful "
                   "save are lost if the program stops before they are written.");
// The status text at open when something is at the list's path but cannot be read, here a folder
// put in the file's place.
const QString ListUnreadableNote =
    QStringLiteral("The auction list file could not be read, so the list starts empty. The file is kept as it is; "
                   "the first save of a new list sets it aside as vantrel.data.unreadable.");
// The status text at open when the list file is read but yields no row, for example records ended
// by line feeds or a last record with no end.
const QString ListWithoutRecordsNote =
    QStringLiteral("The auction list file holds no auction this program can read, so the list starts empty. The "
                   "file is kept as it is; the first save of a new list sets it aside as vantrel.data.unreadable.");
// Records as a hand edit leaves them: line feeds where the program writes carriage returns.
const QByteArray LineFeedRecords = "123,Lamp,1.00,Mar 10 2030 14:05:09,N,50,0,,false,0,\n"
                                   "456,Car,2.00,Mar 11 2030 10:00:00,N,60,0,,false,0,\n";

using Secrets = QMap<QString, QString>;

// Writes the bytes exactly as given, truncating any file already there. It returns true only if
// the open succeeded and every byte was written, so a short write fails the QVERIFY around it.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One user change per stored setting. change() applies it to the window, and the table of
// eachStoredSettingIsWrittenWhenItChanges pairs each value with the settings line expected right
// after it.
enum class Change { AutoBid, Audio, SyncInterval, HoursTyped, DelayTyped, UserIdTyped, PasswordTyped };

} // namespace

// Needed so Change can be a QTest column type through addColumn<Change> and QFETCH.
Q_DECLARE_METATYPE(Change)

class OpenCloseTest final : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls init before and cleanup after each test function and each data row, so every row
    // starts from a fresh fixture.
    void init() { m_fixture.start(); }
    void cleanup() { m_fixture.finish(); }

    void openingRestoresTheSettings_data();
    void openingRestoresTheSettings();
    void openingLoadsTheList();
    void frameOnNoScreenComesBack();
    void saveWritesBothFiles();
    void saveWithEmptyListDeletesTheListFile();
    void listFileThatGivesNoRowsSurvivesQuitting_data();
    void listFileThatGivesNoRowsSurvivesQuitting();
    void listFileThatGivesNoRowsIsSetAsideAtTheFirstSave_data();
    void listFileThatGivesNoRowsIsSetAsideAtTheFirstSave();
    void saveWhenPrefsCannotBeWritten();
    void saveWhenListCannotBeWritten();
    void failedSaveLeavesNoEarlierSuccessShown_data();
    void failedSaveLeavesNoEarlierSuccessShown();
    void saveOnADiskThatDoesNotAnswer();
    void quitOnADiskThatDoesNotAnswer();
    void passwordCaseOnSave_data();
    void passwordCaseOnSave();
    void movedAndResizedKeepTheFrame();
    void clockOffsetOfTheHours_data();
    void clockOffsetOfTheHours();
    void eachStoredSettingIsWrittenWhenItChanges_data();
    void eachStoredSettingIsWrittenWhenItChanges();
    void failedSettingsWriteStaysInANoteUntilOneSucceeds();
    void otherSettingsLeaveTheSecretStoreAlone();

private:
    // Reads the status field of the main window the fixture opened; several tests compare it
    // whole, so a leftover line makes them fail.
    QString statusText() const { return existingMainWindow()->editfieldreceive->text(); }
    // Applies one Change as a user would, including the lost-focus step for typed fields.
    static void change(MainWindow& window, Change what);

    // Holds the test environment that the tests reach through env: folders, recorded message
    // boxes, secret store and clock. It also gives access to the settings and list files on disk.
    AppTestFixture m_fixture;
};

// Each row is a settings line of sixteen comma-separated fields. Counted from 0, field 4 is audio,
// field 5 the sync index and field 6 auto-bid; the tests below read fields 7 to 10 as the frame
// and field 12 as the home site. For "4 hours", field 5 = 5 gives the menu text "4 hours", mode 2
// and a period of 4 × 3600 × 1000 = 14400000 ms. An out-of-range index 9, home site 7 or audio
// "yes" falls back to Manually, US Dollars and off.
void OpenCloseTest::openingRestoresTheSettings_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("autoBid");
    QTest::addColumn<int>("autobidMode");
    QTest::addColumn<bool>("audio");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<int>("syncMode");
    QTest::addColumn<int>("syncPeriod");
    QTest::addColumn<QString>("currency");

    QTest::newRow("auto-bid on") << "me,,,,0,0,1,50,40,641,500,0,0,1,1,1" << true << 1 << false << "Manually" << 0
                                 << 1000 << "US Dollars";
    QTest::newRow("auto-bid off") << "me,,,,0,0,0,50,40,641,500,0,0,1,1,1" << false << 0 << false << "Manually" << 0
                                  << 1000 << "US Dollars";
    QTest::newRow("auto-bid empty") << "me,,,,0,0,,50,40,641,500,0,0,1,1,1" << false << 0 << false << "Manually" << 0
                                    << 1000 << "US Dollars";
    QTest::newRow("30 minutes") << "me,,,,0,2,0,50,40,641,500,0,0,1,1,1" << false << 0 << false << "30 Minutes" << 2
                                << 1800000 << "US Dollars";
    QTest::newRow("4 hours, audio") << "me,,,,1,5,0,50,40,641,500,0,0,1,1,1" << false << 0 << true << "4 hours" << 2
                                    << 14400000 << "US Dollars";
    QTest::newRow("odd audio and interval")
        << "me,,,,yes,9,0,50,40,641,500,0,0,1,1,1" << false << 0 << false << "Manually" << 0 << 1000 << "US Dollars";
    QTest::newRow("Canada") << "me,,,,0,0,0,50,40,641,500,0,2,1,1,1" << false << 0 << false << "Manually" << 0 << 1000
                            << "Canadian Dollars";
    QTest::newRow("home site out of range")
        << "me,,,,0,0,0,50,40,641,500,0,7,1,1,1" << false << 0 << false << "Manually" << 0 << 1000 << "US Dollars";
}

// Opens with the row's line, then checks that the widgets, the in-memory settings and the
// scheduler's timers agree with each other.
void OpenCloseTest::openingRestoresTheSettings()
{
    QFETCH(QString, line);
    QFETCH(bool, autoBid);
    QFETCH(bool, audio);
    MainWindow& window = m_fixture.openMainWindow(line);
    QCOMPARE(window.enableauto->value(), autoBid);
    QCOMPARE(App().settings().autobid, autoBid);
    if (autoBid)
        QCOMPARE(App().settings().autobcheck, QStringLiteral("1"));
    // The auto-bid timer's mode follows the flag: 1 when auto-bid is on, 0 when it is off or
    // blank.
    QTEST(testtimers::timerNamed(App().engines().scheduler(), "autobidtimer").mode(), "autobidMode");
    // Switched on by the opening, the first tick is lined up to the clock's next whole second.
    QCOMPARE(testtimers::periodOf(testtimers::timerNamed(App().engines().scheduler(), "autobidtimer")),
             autoBid ? scheduler::nextTickWait() : 1000);
    QCOMPARE(window.audiowarn->value(), audio);
    QCOMPARE(App().settings().audiowarn, QString(audio ? "1" : "0"));
    QTEST(window.syncmenu->currentText(), "interval");
    // The stored sync index is the menu's list index as text, so an out-of-range index such as 9
    // is replaced by the index of the entry the menu shows.
    QCOMPARE(App().settings().syncindex, QString::number(window.syncmenu->listIndex()));
    QTEST(syncIntervalTimer(App().engines().priceSync()).mode(), "syncMode");
    QTEST(testtimers::periodOf(syncIntervalTimer(App().engines().priceSync())), "syncPeriod");
    QTEST(window.currencypopup->currentText(), "currency");
    // The eBay choice is on in every row, whatever the line holds.
    QVERIFY(window.ebayradio->value());
    QVERIFY(window.acceptDrops());
}

// Two records ended by carriage returns, then "tail" with no record end. The tail yields no row,
// so the count is 2. Fields 2 and 3 of the settings line fill the hours and seconds fields.
void OpenCloseTest::openingLoadsTheList()
{
    QVERIFY(writeWholeFile(m_fixture.env->applicationPath("vantrel.data"),
                           "1,Lamp,12.00,Mar 10 2026 14:05:09,N,12.00,2,,false,0,\r2,Car,,Completed,Y,9,9,Bid "
                           "Placed,true,0,\rtail"));
    MainWindow& window = m_fixture.openMainWindow("me,,5,3,0,0,0,50,40,641,500,0,0,1,1,1");
    QCOMPARE(window.auctionlist->rowCount(), 2);
    // The record's trailing comma ends it rather than adding a cell, so the row holds ten cells,
    // empty price included.
    QCOMPARE(window.auctionModel()->entryAt(1).cells(),
             QStringList({"2", "Car", "", "Completed", "Y", "9", "9", "Bid Placed", "true", "0"}));
    QCOMPARE(window.hours->text(), QStringLiteral("5"));
    QCOMPARE(window.seconds->text(), QStringLiteral("3"));
    QCOMPARE(window.login->text(), QStringLiteral("me"));
}

// Field 7 (top, 5000) and field 8 (left, 9000) put the frame off any screen. The window is brought
// back onto the primary screen at its stored size, and the settings take the new top-left.
void OpenCloseTest::frameOnNoScreenComesBack()
{
    MainWindow& window = m_fixture.openMainWindow("me,,,,0,0,0,5000,9000,700,480,0,0,1,1,1");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.intersects(window.geometry()));
    QCOMPARE(window.geometry().size(), QSize(700, 480));
    QCOMPARE(QPoint(App().settings().winleft, App().settings().wintop), window.geometry().topLeft());
}

// The first row carries commas inside fields and a line feed. On save, text commas become spaces
// ("Lamp, brass" becomes "Lamp  brass"), commas in amounts are dropped ("1,250.00" becomes
// "1250.00") and the line feed becomes a space.
void OpenCloseTest::saveWritesBothFiles()
{
    MainWindow& window = m_fixture.openMainWindow("me,,1,2,1,3,1,60,70,700,480,1,2,1,0,1");
    testsupport::addListRow(*window.auctionlist, QStringList{"1", "Lamp, brass", "1,250.00", "Mar 1 2026 10:00:00", "N",
                                                             "2,000.00", "2", "line\nfeed", "false", "2"});
    testsupport::addListRow(*window.auctionlist, QStringList{"2"});
    window.login->setText("new,me");
    window.PushButton9_Action();
    // The writes are made on writer threads, so the files are read only after they settle.
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("**Save Successful**"));
    // The user ID "new,me" is saved as "new me", keeping the line's field count. The line also
    // gains a seventeenth field, here 0.
    QCOMPARE(m_fixture.prefsFile(), QStringLiteral("new me,,1,2,1,3,1,60,70,700,480,1,2,1,0,1,0"));
    // A row with only an ID is padded to ten fields plus the trailing comma: "2,,,,,,,,,,\r".
    QCOMPARE(m_fixture.listFile(),
             QStringLiteral("1,Lamp  brass,1250.00,Mar 1 2026 10:00:00,N,2000.00,2,line feed,false,2,\r"
                            "2,,,,,,,,,,\r"));
    // A successful save raises no message box.
    QVERIFY(m_fixture.env->messages.messages.isEmpty());
}

// Emptying the list and saving removes the list file rather than writing an empty one; the
// settings file is still written.
void OpenCloseTest::saveWithEmptyListDeletesTheListFile()
{
    QVERIFY(writeWholeFile(m_fixture.env->applicationPath("vantrel.data"), "1,a,,,N,,,,false,0,\r"));
    MainWindow& window = m_fixture.openMainWindow("me,,,,0,0,0,50,40,641,500,0,0,1,1,1");
    window.auctionModel()->removeRow(0);
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    QVERIFY(!QFile::exists(m_fixture.env->applicationPath("vantrel.data")));
    QVERIFY(!m_fixture.prefsFile().isEmpty());
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("**Save Successful**"));
}

// kept says whether the list's path still exists after quitting. An empty file shows no note and
// is gone afterwards, as a save of an empty list would leave it.
void OpenCloseTest::listFileThatGivesNoRowsSurvivesQuitting_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folder"); // a folder in the file's place: there, but it cannot be read
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("kept");

    QTest::newRow("line feed records") << LineFeedRecords << false << ListWithoutRecordsNote << true;
    QTest::newRow("no record end") << QByteArray("123,Lamp,,,N,,,,false,0,") << false << ListWithoutRecordsNote << true;
    QTest::newRow("cannot be read") << QByteArray() << true << ListUnreadableNote << true;
    QTest::newRow("empty file is an empty list") << QByteArray() << false << QString() << false;
}

// A file that gives no rows is shown as an empty list with a note. Quitting leaves it byte for
// byte, or a folder stays a folder, and no set-aside copy is made. Only a Save does that.
void OpenCloseTest::listFileThatGivesNoRowsSurvivesQuitting()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    QFETCH(bool, kept);
    const QString path = m_fixture.env->applicationPath("vantrel.data");
    if (folder)
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(writeBytes(path, content));
    MainWindow& window = m_fixture.openMainWindow("me,,,,0,0,0,50,40,641,500,0,0,1,1,1");
    QCOMPARE(window.auctionlist->rowCount(), 0);
    QTEST(window.editfieldreceive->text(), "note");
    App().quitProgram(0);
    // The quit is checked through the fixture's count of exits, waiting until exactly one has
    // happened.
    QTRY_COMPARE(apptest::exits().calls, 1);
    QCOMPARE(QFileInfo::exists(path), kept);
    if (kept && folder)
        QVERIFY(QFileInfo(path).isDir());
    if (kept && !folder)
        QCOMPARE(readBytes(path), content);
    QVERIFY(!QFileInfo::exists(m_fixture.env->applicationPath("vantrel.data.unreadable")));
    QVERIFY(m_fixture.env->messages.messages.isEmpty());
}

// earlierAside stands for a set-aside copy already on disk. The new copy then takes the name with
// ".2", and the earlier one is left as it was.
void OpenCloseTest::listFileThatGivesNoRowsIsSetAsideAtTheFirstSave_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QByteArray>("earlierAside"); // a copy set aside by an earlier run, empty for none
    QTest::addColumn<QString>("asideName");

    QTest::newRow("line feed records") << LineFeedRecords << false << QByteArray() << "vantrel.data.unreadable";
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("1,Pound \xA3 sign,,,N,,,,false,0,\n") << false << QByteArray() << "vantrel.data.unreadable";
    QTest::newRow("cannot be read") << QByteArray() << true << QByteArray() << "vantrel.data.unreadable";
    QTest::newRow("earlier copy aside") << LineFeedRecords << false << QByteArray("earlier\n")
                                        << "vantrel.data.unreadable.2";
}

// The first Save of a new list moves the unreadable file aside, under the row's name, before
// writing the new list. A later Save of an empty list deletes the list file but never the copy.
void OpenCloseTest::listFileThatGivesNoRowsIsSetAsideAtTheFirstSave()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    QFETCH(QByteArray, earlierAside);
    QFETCH(QString, asideName);
    const QString path = m_fixture.env->applicationPath("vantrel.data");
    const QString firstAside = m_fixture.env->applicationPath("vantrel.data.unreadable");
    const QString aside = m_fixture.env->applicationPath(asideName);
    if (folder)
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(writeBytes(path, content));
    if (!earlierAside.isEmpty())
        QVERIFY(writeBytes(firstAside, earlierAside));
    MainWindow& window = m_fixture.openMainWindow("me,,,,0,0,0,50,40,641,500,0,0,1,1,1");
    testsupport::addListRow(*window.auctionlist, QStringList{"9", "New"});
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("**Save Successful**"));
    // The new row's two cells are padded to ten fields.
    QCOMPARE(m_fixture.listFile(), QStringLiteral("9,New,,,,,,,,,\r"));
    if (folder)
        QVERIFY(QFileInfo(aside).isDir());
    else
        QCOMPARE(readBytes(aside), content);
    if (!earlierAside.isEmpty())
        QCOMPARE(readBytes(firstAside), earlierAside);

    // From here the list is the user's own: emptied, it is no file; what was set aside stays.
    window.auctionModel()->removeRow(0);
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    QVERIFY(!QFileInfo::exists(path));
    if (folder)
        QVERIFY(QFileInfo(aside).isDir());
    else
        QCOMPARE(readBytes(aside), content);
    QVERIFY(m_fixture.env->messages.messages.isEmpty());
}

// The settings folder points below a plain file, so it cannot be made. The list is still written,
// one box names the pref file, and the status keeps its earlier text with no success shown.
void OpenCloseTest::saveWhenPrefsCannotBeWritten()
{
    MainWindow& window = m_fixture.openMainWindow("me,,,,0,0,0,50,40,641,500,0,0,1,1,1");
    testsupport::addListRow(*window.auctionlist, QStringList{"5"});
    window.editfieldreceive->setText("earlier");
    // Tests run as root, where permissions stop nothing: a folder below a plain file cannot be made.
    QVERIFY(writeWholeFile(m_fixture.env->preferencesPath("blocker"), "x"));
    FixedFolders blocked(m_fixture.env->preferencesPath("blocker") + "/prefs",
                         m_fixture.env->folders.applicationFolder());
    // The blocked folders hold only for this Save and are put back once its writes settle, so
    // later steps use the fixture's folders.
    platform::setFolders(&blocked);
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    platform::setFolders(&m_fixture.env->folders);
    QCOMPARE(m_fixture.env->messages.messages, QStringList{"Cannot save pref file."});
    QCOMPARE(m_fixture.listFile(), QStringLiteral("5,,,,,,,,,,\r"));
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("earlier"));
}

// The list's folder is blocked. The settings are still written, with the hours typed before Save
// (field 2 = 4), and one box says the list could not be saved.
void OpenCloseTest::saveWhenListCannotBeWritten()
{
    MainWindow& window = m_fixture.openMainWindow("me,,,,0,0,0,50,40,641,500,0,0,1,1,1");
    testsupport::addListRow(*window.auctionlist, QStringList{"5"});
    window.editfieldreceive->setText("earlier");
    window.hours->setText("4");
    QVERIFY(writeWholeFile(m_fixture.env->applicationPath("blocker"), "x"));
    FixedFolders blocked(m_fixture.env->folders.preferencesFolder(),
                         m_fixture.env->applicationPath("blocker") + "/app");
    platform::setFolders(&blocked);
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    platform::setFolders(&m_fixture.env->folders);
    QCOMPARE(m_fixture.env->messages.messages, QStringList{CannotSaveFile});
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(m_fixture.prefsFile(),
             QStringLiteral("me,,4,,0,0,0,50,40,641,500,0,0,1,1,1,0")); // the other folder still written
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("earlier"));
    // Once the box is gone, the note under the window still says it, until a write of the list succeeds.
    QCOMPARE(window.writeFailureNote->text(), AuctionList::writeFailedText());
    // A Save with the folders restored writes the list, and that success clears the note.
    window.PushButton9_Action();
    QTRY_COMPARE(window.writeFailureNote->text(), QString());
}

void OpenCloseTest::failedSaveLeavesNoEarlierSuccessShown_data()
{
    // True blocks the list's folder; false blocks the settings' folder.
    QTest::addColumn<bool>("listBlocked"); // else the settings' folder
    QTest::addColumn<QString>("said");
    QTest::newRow("list") << true << CannotSaveFile;
    QTest::newRow("settings") << false << QStringLiteral("Cannot save pref file.");
}

// A Save that fails after one that succeeded: the status field no longer says "Successful", while a note
// of the store that came with the earlier save stays.
void OpenCloseTest::failedSaveLeavesNoEarlierSuccessShown()
{
    QFETCH(bool, listBlocked);
    QFETCH(QString, said);
    MainWindow& window = m_fixture.openMainWindow("me,,,,0,0,0,50,40,641,500,0,0,1,1,1");
    testsupport::addListRow(*window.auctionlist, QStringList{"5"});
    // Makes the password job end in the session-only note that is appended to the status.
    m_fixture.env->secrets.running = false;
    window.passwd->setText("pw");
    window.passwd2->setText("pw");
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    // The store's job finishes on its own, so the status is checked only once no job is
    // outstanding.
    QTRY_COMPARE(m_fixture.secretJobs->outstanding(), 0);
    const QString storeNote = QStringLiteral("No secret store available - the password is kept for this session only");
    QTRY_COMPARE(statusText(), SaveSuccessful + QLatin1Char('\r') + storeNote);

    // A plain file in the chosen folder, with the blocked path set below it, makes that one folder
    // impossible to create.
    const QString blocker =
        listBlocked ? m_fixture.env->applicationPath("blocker") : m_fixture.env->preferencesPath("blocker");
    QVERIFY(writeWholeFile(blocker, "x"));
    FixedFolders blocked(listBlocked ? m_fixture.env->folders.preferencesFolder() : blocker + "/prefs",
                         listBlocked ? blocker + "/app" : m_fixture.env->folders.applicationFolder());
    platform::setFolders(&blocked);
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    platform::setFolders(&m_fixture.env->folders);
    QTRY_COMPARE(m_fixture.env->messages.messages, QStringList{said});
    QCOMPARE(statusText(), storeNote);
}

// Save on a disk that does not answer: the status field says no success, not even the last save's; after 10 s
// each file's box says that the disk does not answer, and the note under the window says what is not saved
// yet until the disk answers and the writes are made.
void OpenCloseTest::saveOnADiskThatDoesNotAnswer()
{
    // A first Save succeeds, so the test can show that a later, held Save does not keep the
    // earlier success on screen.
    MainWindow& window = m_fixture.openMainWindow("me,,,,0,0,0,50,40,641,500,0,0,1,1,1");
    testsupport::addListRow(*window.auctionlist, QStringList{"5"});
    window.PushButton9_Action();
    QTRY_COMPARE(statusText(), SaveSuccessful);

    // findChild searches recursively, so the check that the two writers differ makes sure the
    // settings' writer was not the list's one found under the app.
    FileWriter& listWriter = *testsupport::found(App().auctionList().findChild<FileWriter*>(), "the list's writer");
    FileWriter& settingsWriter = *testsupport::found(App().findChild<FileWriter*>(), "the settings' writer");
    QVERIFY(&listWriter != &settingsWriter);
    HeldDisk listDisk(listWriter);
    HeldDisk settingsDisk(settingsWriter);
    testsupport::addListRow(*window.auctionlist, QStringList{"6"});
    window.hours->setText("4");
    window.PushButton9_Action();
    // The status is cleared as soon as Save starts, before any write completes.
    QCOMPARE(statusText(), QString());
    QTRY_VERIFY(listDisk.holding());
    QTRY_VERIFY(settingsDisk.holding());
    // While the wait is still running, no note is shown.
    QVERIFY(!window.writeFailureNote->isVisibleTo(&window));

    // The settings' wait runs out first, then the list's.
    for (FileWriter* writer : {&settingsWriter, &listWriter}) {
        // Each writer has one wait of 10000 ms. Firing it stands for the 10 s passing, and the
        // boxes appear in firing order: settings first, then list.
        const QList<ModeTimer*> waits = writer->findChildren<ModeTimer*>(QStringLiteral("writeWaitTimer"));
        QCOMPARE(waits.size(), 1);
        QCOMPARE(testtimers::periodOf(*waits.first()), 10000);
        testtimers::fire(*waits.first());
    }
    QCOMPARE(m_fixture.env->messages.messages,
             (QStringList{VantrelApp::prefFileFailedText(FileWriter::Outcome::NotAnswered, false),
                          AuctionList::saveFailedText(FileWriter::Outcome::NotAnswered, false)}));
    QCOMPARE(window.writeFailureNote->text(), AuctionList::notAnsweredText() + QLatin1Char('\n') + SettingsNotAnswered);
    QVERIFY(window.writeFailureNote->isVisibleTo(&window));
    QCOMPARE(statusText(), QString());

    // The disk answers: both writes are made, and the note goes.
    listDisk.release();
    settingsDisk.release();
    // After release, both held writes complete; the note is cleared and hidden, but no success is
    // shown for the delayed save.
    QTRY_VERIFY(apptest::writesSettled());
    QTRY_COMPARE(window.writeFailureNote->text(), QString());
    QVERIFY(!window.writeFailureNote->isVisibleTo(&window));
    QCOMPARE(m_fixture.listFile(), QStringLiteral("5,,,,,,,,,,\r6,,,,,,,,,,\r"));
    QCOMPARE(m_fixture.prefsFile(), QStringLiteral("me,,4,,0,0,0,50,40,641,500,0,0,1,1,1,0"));
    QCOMPARE(statusText(), QString());
    // Releasing the disk raises no new box; only the two from the timeouts remain.
    QCOMPARE(m_fixture.env->messages.messages.size(), 2);
}

// The disk stops answering a Save, and a quit follows with a row and a setting changed since: the quit
// waits 10 s in all for both files, then ends and says what it could not keep, the files on disk whole.
// The writers' ends leave their writes to their threads, and the program does not end before those are
// made: once the disk answers, the files hold the quit's list and settings, not the Save's.
void OpenCloseTest::quitOnADiskThatDoesNotAnswer()
{
    // A list on disk whose content must stay whole while the held writes cannot complete.
    QVERIFY(writeWholeFile(m_fixture.env->applicationPath("vantrel.data"), "1,a,,,N,,,,false,0,\r"));
    MainWindow& window = m_fixture.openMainWindow("me,,,,0,0,0,50,40,641,500,0,0,1,1,1");
    const QString prefsBefore = m_fixture.prefsFile();
    FileWriter& listWriter = *testsupport::found(App().auctionList().findChild<FileWriter*>(), "the list's writer");
    FileWriter& settingsWriter = *testsupport::found(App().findChild<FileWriter*>(), "the settings' writer");
    HeldDisk listDisk(listWriter);
    HeldDisk settingsDisk(settingsWriter);
    testsupport::addListRow(*window.auctionlist, QStringList{"5"});
    window.PushButton9_Action();
    QTRY_VERIFY(listDisk.holding());
    QTRY_VERIFY(settingsDisk.holding());
    testsupport::addListRow(*window.auctionlist, QStringList{"6"});
    window.hours->setText("4");
    // The Save's own waits are recorded here so that only the waits the quit starts are fired
    // below.
    const QList<ModeTimer*> saveWaits = listWriter.findChildren<ModeTimer*>(QStringLiteral("writeWaitTimer")) +
                                        settingsWriter.findChildren<ModeTimer*>(QStringLiteral("writeWaitTimer"));
    // The quit waits on the held writers instead of exiting at once.
    window.PushButton8_Action();
    QCOMPARE(apptest::exits().calls, 0);

    for (FileWriter* writer : {&settingsWriter, &listWriter}) {
        for (ModeTimer* wait : writer->findChildren<ModeTimer*>(QStringLiteral("writeWaitTimer"))) {
            if (saveWaits.contains(wait))
                continue;
            // Each of the quit's waits is at most 10 s, within the quit's bound for both files
            // together.
            QVERIFY(testtimers::periodOf(*wait) <= 10000);
            testtimers::fire(*wait);
        }
        // The quit's bound has passed for the writers' ends too.
        writer->setCloseDeadline(QDeadlineTimer(0));
    }
    QTRY_COMPARE(apptest::exits().calls, 1);
    // The boxes use the quitting form of each text, settings before list, matching the firing
    // order.
    QCOMPARE(m_fixture.env->messages.messages,
             (QStringList{VantrelApp::prefFileFailedText(FileWriter::Outcome::NotAnswered, true),
                          AuctionList::saveFailedText(FileWriter::Outcome::NotAnswered, true)}));
    // Neither file changes on disk while the writes are held.
    QCOMPARE(m_fixture.listFile(), QStringLiteral("1,a,,,N,,,,false,0,\r"));
    QCOMPARE(m_fixture.prefsFile(), prefsBefore);

    // The session goes as the program's does, and its writers' ends do not wait for the disk.
    App().startSession();
    QVERIFY(listDisk.holding());
    // A deadline already passed cannot see the held writes finish, so this returns false. After
    // release, a 60 s bound is enough, and the files hold the quit's rows 5 and 6 and its hours of
    // 4.
    QVERIFY(!FileWriter::finishLeftWrites(QDeadlineTimer(0)));
    listDisk.release();
    settingsDisk.release();
    QVERIFY(FileWriter::finishLeftWrites(QDeadlineTimer(60000)));
    QCOMPARE(m_fixture.listFile(), QStringLiteral("1,a,,,N,,,,false,0,\r5,,,,,,,,,,\r6,,,,,,,,,,\r"));
    QCOMPARE(m_fixture.prefsFile(), QStringLiteral("me,,4,,0,0,0,50,40,641,500,0,0,1,1,1,0"));
}

void OpenCloseTest::passwordCaseOnSave_data()
{
    // Field 15 of the line is the lower-casing flag: "1" lower-cases the password on Save, "0"
    // keeps it as typed.
    QTest::addColumn<QString>("passwordLowercase");
    QTest::addColumn<QString>("saved");
    QTest::newRow("lower-casing on") << "1"
                                     << "mixedcase";
    QTest::newRow("lower-casing off") << "0"
                                      << "MixedCase";
}

void OpenCloseTest::passwordCaseOnSave()
{
    QFETCH(QString, passwordLowercase);
    QFETCH(QString, saved);
    MainWindow& window = m_fixture.openMainWindow("me,,,,0,0,0,50,40,641,500,0,0,1,1," + passwordLowercase);
    window.passwd->setText("MixedCase");
    window.passwd2->setText("MixedCase");
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    // Only the first password field is rewritten; the confirm field keeps what was typed.
    QCOMPARE(window.passwd->text(), saved);
    QCOMPARE(window.passwd2->text(), QStringLiteral("MixedCase"));
    QCOMPARE(App().settings().mainpasswd, saved);
    QTRY_COMPARE(m_fixture.env->secrets.secrets.value("me"), saved);
    QTRY_VERIFY(apptest::writesSettled());
    // The password is kept in the settings and the secret store under the user ID, never in the
    // prefs file, whatever its case.
    QVERIFY(!m_fixture.prefsFile().contains("ixed", Qt::CaseInsensitive));
}

void OpenCloseTest::movedAndResizedKeepTheFrame()
{
    MainWindow& window = m_fixture.openMainWindow("me,,,,0,0,0,50,40,641,500,0,0,1,1,1");
    // Moves are followed only once frame tracking is on, so the geometry is set after it starts.
    QTRY_VERIFY(window.frameTracking());
    window.setGeometry(120, 90, 700, 520);
    QTRY_COMPARE(QList<int>({App().settings().wintop, App().settings().winleft, App().settings().winwidth,
                             App().settings().winheight}),
                 QList<int>({90, 120, 700, 520}));
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(m_fixture.prefsFile().section(',', 7, 10), QStringLiteral("90,120,700,520"));
}

void OpenCloseTest::clockOffsetOfTheHours_data()
{
    // The seventeenth field of the line, the clock offset in seconds under which the hours were
    // set; empty means a sixteen-field line.
    QTest::addColumn<QString>("storedOffset");
    QTest::addColumn<bool>("saidAtOpen");

    // The fixture's clock is at +3600, so only -25200 differs and gets the ClockChanged note at
    // open.
    QTest::newRow("hours set under this offset") << ",3600" << false;
    QTest::newRow("hours set under another offset") << ",-25200" << true;
    QTest::newRow("an earlier version's line") << "" << false;
}

// The status field says at open when the hours offset was set under another clock offset than the one
// in force, and says it again when the offset changes while the window is open; the hours typed anew
// are saved with the offset they were set under.
void OpenCloseTest::clockOffsetOfTheHours()
{
    QFETCH(QString, storedOffset);
    QFETCH(bool, saidAtOpen);
    m_fixture.env->clock.setUtcOffsetSeconds(3600);
    MainWindow& window = m_fixture.openMainWindow("me,,-8,,0,0,0,50,40,641,500,0,0,1,1,1" + storedOffset);
    QCOMPARE(statusText(), saidAtOpen ? QString(scheduler::ClockChanged) : QString());
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    // Unchanged hours keep the offset they were stored with, even -25200. A sixteen-field line
    // gains the offset in force, 3600.
    QCOMPARE(m_fixture.prefsFile(),
             "me,,-8,,0,0,0,50,40,641,500,0,0,1,1,1" + (storedOffset.isEmpty() ? ",3600" : storedOffset));

    window.editfieldreceive->setText(QString());
    m_fixture.env->clock.setUtcOffsetSeconds(0); // daylight saving ends
    // Firing the clock watch's timer makes it see the new offset of 0 at once, and the note is
    // shown again.
    testtimers::fire(testtimers::clockWatchTimer(App().engines().scheduler().clockWatch()));
    QCOMPARE(statusText(), QString(scheduler::ClockChanged));

    window.hours->setText(QStringLiteral("-7"));
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    // Hours typed anew are saved with the offset in force, now 0.
    QCOMPARE(m_fixture.prefsFile(), QStringLiteral("me,,-7,,0,0,0,50,40,641,500,0,0,1,1,1,0"));
}

void OpenCloseTest::change(MainWindow& window, Change what)
{
    switch (what) {
    case Change::AutoBid:
        window.enableauto->setValue(true);
        break;
    case Change::Audio:
        window.audiowarn->setValue(true);
        break;
    case Change::SyncInterval:
        window.syncmenu->setListIndex(2);
        break;
    case Change::HoursTyped:
        window.hours->setText(QStringLiteral("-3"));
        // setText does not move focus, so the handler that leaving the field would run is called
        // directly. Without it the typed value is not kept.
        window.hours_LostFocus();
        break;
    case Change::DelayTyped:
        window.seconds->setText(QStringLiteral("4"));
        window.seconds_LostFocus();
        break;
    case Change::UserIdTyped:
        window.login->setText(QStringLiteral("you"));
        window.login_LostFocus();
        break;
    case Change::PasswordTyped:
        window.passwd->setText(QStringLiteral("Pw"));
        window.passwd_LostFocus(); // the other field does not match yet: nothing is kept
        window.passwd2->setText(QStringLiteral("Pw"));
        window.passwd2_LostFocus();
        break;
    }
}

void OpenCloseTest::eachStoredSettingIsWrittenWhenItChanges_data()
{
    // Each row starts from the same base line and changes one field. Auto-bid sets field 6 to 1,
    // audio field 4 to 1, the sync menu field 5 to 2, hours field 2 to -3, delay field 3 to 4, and
    // the user ID field 0 to "you".
    QTest::addColumn<Change>("what");
    QTest::addColumn<QString>("saved"); // the settings line right after the change, no Save
    QTest::addColumn<Secrets>("stored");

    const Secrets none;
    QTest::newRow("Enable Auto-bid") << Change::AutoBid << "me,,1,2,0,0,1,50,40,641,500,0,0,1,1,0,0" << none;
    QTest::newRow("audio warning") << Change::Audio << "me,,1,2,1,0,0,50,40,641,500,0,0,1,1,0,0" << none;
    QTest::newRow("sync interval") << Change::SyncInterval << "me,,1,2,0,2,0,50,40,641,500,0,0,1,1,0,0" << none;
    QTest::newRow("hours offset, field left")
        << Change::HoursTyped << "me,,-3,2,0,0,0,50,40,641,500,0,0,1,1,0,0" << none;
    QTest::newRow("delay, field left") << Change::DelayTyped << "me,,1,4,0,0,0,50,40,641,500,0,0,1,1,0,0" << none;
    QTest::newRow("user ID, field left") << Change::UserIdTyped << "you,,1,2,0,0,0,50,40,641,500,0,0,1,1,0,0" << none;
    // The password leaves the line unchanged and goes to the store under "me". Field 15 = 0, so
    // "Pw" keeps its case.
    QTest::newRow("password in both fields")
        << Change::PasswordTyped << "me,,1,2,0,0,0,50,40,641,500,0,0,1,1,0,0" << Secrets{{"me", "Pw"}};
}

// What the user changes is on disk before a crash could lose it, without Save; the opening, which only
// shows what was read, writes nothing.
void OpenCloseTest::eachStoredSettingIsWrittenWhenItChanges()
{
    QFETCH(Change, what);
    const QString line = QStringLiteral("me,,1,2,0,0,0,50,40,641,500,0,0,1,1,0,0");
    MainWindow& window = m_fixture.openMainWindow(line);
    // The opening writes nothing: after its writes settle, the file still holds exactly the line
    // it was opened with.
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(m_fixture.prefsFile(), line);
    change(window, what);
    QFETCH(QString, saved);
    QTRY_COMPARE(m_fixture.prefsFile(), saved); // made on the settings' writer thread
    QTRY_COMPARE(m_fixture.secretJobs->outstanding(), 0);
    // Each row's change is written on its own, with no box raised.
    QTEST(m_fixture.env->secrets.secrets, "stored");
    QCOMPARE(m_fixture.env->messages.messages, QStringList());
}

// A settings folder that cannot be written: a change is told in the window's note, not in a box, and
// the note outlasts later status texts; the next write that succeeds takes it away, and a later failure
// brings it back.
void OpenCloseTest::failedSettingsWriteStaysInANoteUntilOneSucceeds()
{
    // Field 15 = 0 here; the later checks expect that value in the line the settings are written
    // from.
    MainWindow& window = m_fixture.openMainWindow("me,,,,0,0,0,50,40,641,500,0,0,1,1,0");
    QVERIFY(writeWholeFile(m_fixture.env->preferencesPath("blocker"), "x"));
    FixedFolders blocked(m_fixture.env->preferencesPath("blocker") + "/prefs",
                         m_fixture.env->folders.applicationFolder());
    QVERIFY(!window.writeFailureNote->isVisibleTo(&window));

    platform::setFolders(&blocked);
    window.enableauto->setValue(true);
    // The failure goes to the note, whose text starts with this prefix. Three later status texts
    // do not hide it.
    QTRY_VERIFY(window.writeFailureNote->text().startsWith(QStringLiteral("Cannot save the settings - ")));
    QVERIFY(window.writeFailureNote->isVisibleTo(&window));
    for (const char* text : {"one", "two", "three"})
        window.showStatus(QString::fromLatin1(text));
    QVERIFY(window.writeFailureNote->isVisibleTo(&window));
    QCOMPARE(m_fixture.env->messages.messages, QStringList());

    platform::setFolders(&m_fixture.env->folders);
    window.audiowarn->setValue(true);
    QTRY_VERIFY(!window.writeFailureNote->isVisibleTo(&window));
    QCOMPARE(window.writeFailureNote->text(), QString());
    QTRY_VERIFY(apptest::writesSettled());
    // The successful write holds both changes, auto-bid (field 6) and audio (field 4).
    QCOMPARE(m_fixture.prefsFile(), QStringLiteral("me,,,,1,0,1,50,40,641,500,0,0,1,1,0,0"));

    platform::setFolders(&blocked);
    window.login->setText(QStringLiteral("you"));
    window.login_LostFocus();
    platform::setFolders(&m_fixture.env->folders); // the write handed over keeps the folder it was given
    QTRY_VERIFY(window.writeFailureNote->isVisibleTo(&window));
}

// A store that asks the user (or refuses) is asked when the password or user ID changes, and by Save, but
// not again at every change of another setting.
void OpenCloseTest::otherSettingsLeaveTheSecretStoreAlone()
{
    MainWindow& window = m_fixture.openMainWindow("me,,,,0,0,0,50,40,641,500,0,0,1,1,0");
    MemorySecretStore& store = m_fixture.env->secrets;
    store.available = false; // every job fails, and the store's jobs are counted as they start
    store.setHolding(true);
    change(window, Change::PasswordTyped);
    QCOMPARE(store.heldJobCount(), 1);
    change(window, Change::AutoBid);
    change(window, Change::HoursTyped);
    QCOMPARE(store.heldJobCount(), 1);
    change(window, Change::UserIdTyped);
    QCOMPARE(store.heldJobCount(), 2);
    store.setHolding(false);
    // The held jobs are answered, and all of them fail, before the next step, so no earlier job is
    // counted in the Save's check.
    store.answerHeldJobs();
    QTRY_COMPARE(m_fixture.secretJobs->outstanding(), 0);

    store.setHolding(true);
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(store.heldJobCount(), 1);
    store.setHolding(false);
    store.answerHeldJobs();
    QTRY_COMPARE(m_fixture.secretJobs->outstanding(), 0);
}

// Creates the application and runs this test class through the project's own main.
VANTREL_APP_TEST_MAIN(OpenCloseTest)
#include "tst_openclose.moc"
