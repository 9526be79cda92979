// The preferences window: opened from the settings, "OK" and the other ways it closes, the immediate
// country change, "Re-run Setup Wizard" and the debug-switch question of the bid conversation.
#include <QPointer>
#include <QTest>
#include <QWindow>

#include "core/AuctionList.h"
#include "platform/ModeTimer.h"
#include "support/Found.h"
#include "support/HeldDisk.h"
#include "support/Timers.h"
#include "support/ui/AppTestMain.h"
#include "ui/controls/Controls.h"
#include "ui/windows/PrefsWindow.h"
#include "ui/windows/UtilityWindowHooks.h"

class PrefsTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installUtilityWindowHooks(App()); }
    void init()
    {
        m_fixture.start();
        m_fixture.writePrefs(QStringLiteral("me,,,,0,0,0,50,40,641,500,0,0,1,1,1"));
        m_fixture.openProgram();
    }
    void cleanup()
    {
        destroyUtilityWindows();
        m_fixture.finish();
    }

    void opensWithTheSettings_data();
    void opensWithTheSettings();
    void okCommitsTheBoxesAndCloses();
    void everyCloseCommitsAsOkDoes_data();
    void everyCloseCommitsAsOkDoes();
    void hasATitleAndNoCloseBox();
    void okOnADiskThatDoesNotAnswer();
    void engineValueComesFromTheVisibleButton_data();
    void engineValueComesFromTheVisibleButton();
    void countryChangesAtOnce();
    void rerunSetupWizardBringsTheAssistantBackAtTheNextStart();
    void preferencesCommandShowsTheOneWindow();

private:
    AppTestFixture m_fixture;
};

void PrefsTest::opensWithTheSettings_data()
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<bool>("idLower");
    QTest::addColumn<bool>("passwordLower");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<bool>("web");
    QTest::addColumn<int>("country");
    QTest::addColumn<int>("popupIndex");

    QTest::newRow("defaults") << 0 << true << true << false << false << 0 << 0;
    QTest::newRow("all switched") << 0 << false << false << true << true << 2 << 2;
    QTest::newRow("other engine") << 1 << true << false << false << true << 3 << 3;
    QTest::newRow("home site outside the four") << 0 << true << true << false << false << 7 << -1;
}

void PrefsTest::opensWithTheSettings()
{
    QFETCH(int, engine);
    QFETCH(bool, idLower);
    QFETCH(bool, passwordLower);
    QFETCH(bool, debug);
    QFETCH(bool, web);
    QFETCH(int, country);
    VantrelApp& app = App();
    app.settings().biddingengine = engine;
    app.settings().idlowercase = idLower;
    app.settings().passwordlowercase = passwordLower;
    app.settings().enabledebug = debug;
    app.settings().webencoded = web;
    app.settings().country = country;

    app.FilePreferences_Action();
    PrefsWindow* window = existingPrefs();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Prefs"));
    QCOMPARE(window->bide1->value(), engine == 0);
    QCOMPARE(window->bide2->value(), engine != 0);
    QVERIFY(!window->bide2->isVisible());
    QCOMPARE(window->idbox->value(), idLower);
    QCOMPARE(window->passwordbox->value(), passwordLower);
    QCOMPARE(window->enabledebug->value(), debug);
    QCOMPARE(window->webencode->value(), web);
    QTEST(window->PopupMenu1->listIndex(), "popupIndex");
    QVERIFY(!window->CheckBox1->isEnabled());
    QCOMPARE(app.settings().country, country); // opening writes no setting
}

void PrefsTest::okCommitsTheBoxesAndCloses()
{
    VantrelApp& app = App();
    const QString fileBefore = m_fixture.prefsFile();
    app.FilePreferences_Action();
    PrefsWindow& window = *existingPrefs();
    window.idbox->setValue(false);
    window.passwordbox->setValue(false);
    window.enabledebug->setValue(true);
    window.webencode->setValue(true);
    // Nothing reaches the settings before "OK".
    QVERIFY(app.settings().idlowercase);
    QVERIFY(app.settings().passwordlowercase);
    QVERIFY(!app.settings().enabledebug);
    QVERIFY(!app.settings().webencoded);

    window.PushButton1->click();
    QVERIFY(!app.settings().idlowercase);
    QVERIFY(!app.settings().passwordlowercase);
    QVERIFY(app.settings().enabledebug);
    QVERIFY(app.settings().webencoded);
    QCOMPARE(app.settings().biddingengine, 0);
    QTRY_VERIFY(!existingPrefs());
    QCOMPARE(fileBefore, QStringLiteral("me,,,,0,0,0,50,40,641,500,0,0,1,1,1"));
    // On disk at once, not at the next save: a kill before it must not undo "OK".
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(m_fixture.prefsFile(), QStringLiteral("me,,,,0,0,0,50,40,641,500,0,0,1,0,0,0"));

    // The next window opens with what "OK" committed.
    app.FilePreferences_Action();
    QVERIFY(existingPrefs()->enabledebug->value());
    QVERIFY(existingPrefs()->webencode->value());
}

// The form has no close box, but a window manager may offer one: however the window closes, it keeps what
// it shows as "OK" does, the debug box ticked in it among them. Escape is no cancel: the window stays.
void PrefsTest::everyCloseCommitsAsOkDoes_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("closes");
    QTest::newRow("OK") << "OK" << true;
    QTest::newRow("close()") << "close" << true;
    QTest::newRow("the window system's close") << "window system" << true;
    QTest::newRow("Escape") << "Escape" << false;
}

void PrefsTest::everyCloseCommitsAsOkDoes()
{
    QFETCH(QString, how);
    QFETCH(bool, closes);
    VantrelApp& app = App();
    app.settings().biddingengine = 3;
    app.FilePreferences_Action();
    QPointer<PrefsWindow> window = existingPrefs();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->bide1->setValue(true);
    window->idbox->setValue(false);
    window->passwordbox->setValue(false);
    window->enabledebug->setValue(true);
    window->webencode->setValue(true);
    QVERIFY(app.settings().debugBoxTicked);
    // One close, one settings write: each write also hands the password to the store, which may ask the user.
    const FileWriter& writer = *testsupport::found(app.findChild<FileWriter*>(), "the settings' writer");
    const quint64 writesBefore = writer.lastIssued();

    if (how == QLatin1String("OK"))
        window->PushButton1->click();
    else if (how == QLatin1String("close"))
        window->close();
    else if (how == QLatin1String("window system"))
        window->windowHandle()->close(); // as a close box of the window manager delivers it
    else
        QTest::keyClick(window, Qt::Key_Escape);

    if (!closes) {
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(app.settings().debugBoxTicked);
        QVERIFY(!app.settings().enabledebug);
        QVERIFY(app.settings().idlowercase);
        QCOMPARE(app.settings().biddingengine, 3);
        QCOMPARE(writer.lastIssued(), writesBefore);
        return;
    }
    QTRY_VERIFY(!window);
    QVERIFY(app.settings().debugBoxTicked);
    QVERIFY(app.settings().enabledebug);
    QVERIFY(!app.settings().idlowercase);
    QVERIFY(!app.settings().passwordlowercase);
    QVERIFY(app.settings().webencoded);
    QCOMPARE(app.settings().biddingengine, 0);
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(writer.lastIssued(), writesBefore + 1);
    QCOMPARE(m_fixture.prefsFile(), QStringLiteral("me,,,,0,0,0,50,40,641,500,0,0,1,0,0,0"));
    // The debug-switch question after the window has gone: the box as the close left it.
    QVERIFY(prefs().enabledebug->value());
    QVERIFY(app.settings().debugBoxTicked);
}

void PrefsTest::hasATitleAndNoCloseBox()
{
    App().FilePreferences_Action();
    PrefsWindow& window = *existingPrefs();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowType(), Qt::Dialog);
    // As the window system is told it, not only as the widget keeps it.
    const Qt::WindowFlags flags = window.windowHandle()->flags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
}

// OK on a disk that does not answer: the window closes at once; after 10 s the box says that the disk does
// not answer, and the note under the main window says the settings are not saved yet until the write is made.
void PrefsTest::okOnADiskThatDoesNotAnswer()
{
    MainWindow* main = existingMainWindow();
    QVERIFY(main);
    FileWriter& writer = *testsupport::found(App().findChild<FileWriter*>(), "the settings' writer");
    QVERIFY(&writer != App().auctionList().findChild<FileWriter*>());
    HeldDisk disk(writer);
    App().FilePreferences_Action();
    PrefsWindow* window = existingPrefs();
    QVERIFY(window);
    window->idbox->setValue(false);
    window->PushButton1->click();
    QTRY_VERIFY(!existingPrefs());
    QTRY_VERIFY(disk.holding());
    ModeTimer& wait = answerWait(writer);
    QCOMPARE(testtimers::periodOf(wait), 10000);
    QCOMPARE(m_fixture.env->messages.messages, QStringList());

    testtimers::fire(wait);
    QCOMPARE(m_fixture.env->messages.messages,
             QStringList{VantrelApp::prefFileFailedText(FileWriter::Outcome::NotAnswered, false)});
    QCOMPARE(main->writeFailureNote->text(),
             QStringLiteral("The disk does not answer - the settings are not saved yet: changes made since the last "
                            "successful save are lost if the program stops before they are written."));
    QVERIFY(main->writeFailureNote->isVisibleTo(main));

    disk.release();
    QTRY_COMPARE(main->writeFailureNote->text(), QString());
    QVERIFY(!main->writeFailureNote->isVisibleTo(main));
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(m_fixture.prefsFile(), QStringLiteral("me,,,,0,0,0,50,40,641,500,0,0,1,0,1,0"));
}

void PrefsTest::engineValueComesFromTheVisibleButton_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("checkUniversal");
    QTest::addColumn<int>("committed");
    QTest::newRow("stored 3, left alone") << 3 << false << 1;
    QTest::newRow("stored 3, universal chosen") << 3 << true << 0;
    QTest::newRow("stored 0") << 0 << false << 0;
}

void PrefsTest::engineValueComesFromTheVisibleButton()
{
    QFETCH(int, stored);
    QFETCH(bool, checkUniversal);
    App().settings().biddingengine = stored;
    PrefsWindow& window = prefs();
    if (checkUniversal)
        window.bide1->setValue(true);
    window.PushButton1_Action();
    QTEST(App().settings().biddingengine, "committed");
}

void PrefsTest::countryChangesAtOnce()
{
    MainWindow& main = *existingMainWindow();
    App().settings().country = 0;
    App().FilePreferences_Action();
    PrefsWindow& window = *existingPrefs();
    window.PopupMenu1->setListIndex(3);
    QCOMPARE(App().settings().country, 3);
    QCOMPARE(main.currencypopup->listIndex(), 0); // the currency keeps its choice
    window.PopupMenu1->setListIndex(1);
    QCOMPARE(App().settings().country, 1);
    QVERIFY(window.isVisible());
}

void PrefsTest::rerunSetupWizardBringsTheAssistantBackAtTheNextStart()
{
    VantrelApp& app = App();
    QCOMPARE(app.settings().wizard, 1);
    app.FilePreferences_Action();
    PrefsWindow& window = *existingPrefs();
    window.PushButton2->click();
    QCOMPARE(app.settings().wizard, 0);
    QCOMPARE(m_fixture.env->messages.messages,
             QStringList{QStringLiteral("You must now quit and relaunch the application")});
    QVERIFY(window.isVisible());
    QVERIFY(apptest::exits().calls == 0);

    window.PushButton1->click();
    QCOMPARE(app.settings().wizard, 0);
    existingMainWindow()->PushButton9_Action(); // "Save"
    QTRY_VERIFY(apptest::writesSettled());
    app.settings().wizard = 1;
    app.loadPreferences();
    QCOMPARE(app.settings().wizard, 0);
}

void PrefsTest::preferencesCommandShowsTheOneWindow()
{
    App().FilePreferences_Action();
    PrefsWindow* first = existingPrefs();
    first->idbox->setValue(false);
    App().settings().idlowercase = true;
    App().FilePreferences_Action();
    QCOMPARE(existingPrefs(), first);
    QVERIFY(!first->idbox->value()); // no second Open handling
}

VANTREL_APP_TEST_MAIN(PrefsTest)
#include "tst_prefs.moc"
