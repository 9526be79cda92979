// The main window's form: every control by name with its kind and start state, the timers, the HTTP
// client objects, the menus and how the controls follow a resized window.
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include "core/bidding/BidConversation.h"
#include "core/scheduler/Scheduler.h"
#include "core/statussync/PriceSync.h"

#include "core/engines/Engines.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "support/RequestOpen.h"
#include "support/SyncTimers.h"
#include "support/Timers.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/ListBoxes.h"
#include "support/ui/SyncWireSupport.h"
#include "support/ui/Widgets.h"
#include "ui/AppMenuBar.h"
#include "ui/controls/Controls.h"

// Each test starts a fresh fixture, so mainWindow() builds a new window. Controls are found by
// object name and checked against tables of class name, caption, timer mode, client kind and menu
// item.
class MainFormTest final : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_fixture.start(); }
    void cleanup() { m_fixture.finish(); }

    void accessorMakesOneHiddenWindow();
    void windowProperties();
    void controls_data();
    void controls();
    void startState();
    void timers_data();
    void timers();
    void httpClients_data();
    void httpClients();
    void siteButtonsFormOneGroup();
    void resizing();
    void menus_data();
    void menus();
    void applicationCommands();
    void editCommandsActOnTheFocusedField();

private:
    AppTestFixture m_fixture;
};

// mainWindow() creates the window on first use, returns the same object afterwards, and leaves it
// hidden. Building it must not start a price sync request or a held bid conversation.
void MainFormTest::accessorMakesOneHiddenWindow()
{
    QVERIFY(!existingMainWindow());
    MainWindow& first = mainWindow();
    QCOMPARE(&mainWindow(), &first);
    QVERIFY(!first.isVisible());
    QVERIFY(!syncRequestOpen(App().engines().priceSync()));
    QVERIFY(!App().engines().conversation().holding());
    // No pass has started: a step fetches no row, even with one in the list.
    syncwire::addRow(first, QStringLiteral("61"));
    QCOMPARE(nextStepRow(App().engines().priceSync()), -1);
}

// The close button hint is absent while the minimize and maximize hints are present. The menu bar
// must be the shared application menu object.
void MainFormTest::windowProperties()
{
    MainWindow& window = mainWindow();
    QCOMPARE(window.windowTitle(), QStringLiteral("Vantrel"));
    QCOMPARE(window.minimumSize(), QSize(640, 445));
    QCOMPARE(window.maximumSize(), QSize(32000, 32000));
    QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(window.menuBar(), &Menu());
}

// Kind is the exact class name from the meta-object, so a subclass or base class in its place
// fails. Captions are compared character for character with the text the window shows. Controls
// without a caption have an empty string.
void MainFormTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");

    // A local table keeps each control on one line. The loop below turns each entry into a data
    // row named after the control, so a failure names the control.
    const struct
    {
        const char* name;
        const char* kind;
        const char* caption;
    } rows[] = {
        {"mainTabPanel", "TabPanel", ""},
        {"GroupBox6", "QGroupBox", "Status"},
        {"editfieldreceive", "EditField", ""},
        {"audiowarn", "CheckBox", "Enable Audio Warning"},
        {"enableauto", "CheckBox", "Enable Auto-bid"},
        {"StaticText3", "StaticText", "Hours Offset:"},
        {"StaticText4", "StaticText", "Delay in Seconds:"},
        {"hours", "EditField", ""},
        {"seconds", "EditField", ""},
        {"GroupBox4", "QGroupBox", "Login Information"},
        {"StaticText1", "StaticText", "Login Name:"},
        {"login", "EditField", ""},
        {"StaticText2", "StaticText", "Login Password:"},
        {"passwd", "EditField", ""},
        {"StaticText7", "StaticText", "Retype Password:"},
        {"passwd2", "EditField", ""},
        {"verifyloginbutton", "BevelButton", "\u221A Check Login"},
        {"BevelButton6", "BevelButton", "Check Time + Delay"},
        {"GroupBox5", "QGroupBox", "Turbo Bid"},
        {"tbidenable", "CheckBox", "Enable"},
        {"tcolor1", "ColorRect", ""},
        {"tbid1status", "StaticText", "-"},
        {"timeDelayStatus", "EditField", ""},
        {"loginStatus", "EditField", ""},
        {"StaticText10", "StaticText", "Turbo Bidding Info"},
        {"officialTimeButton", "BevelButton", "View Official Time"},
        {"GroupBox1", "QGroupBox", "eTime"},
        {"etime", "StaticText", "00:00:00"},
        {"GroupBox3", "QGroupBox", "Bidding List"},
        {"auctionlist", "ListBox", ""},
        {"GroupBox2", "QGroupBox", "Auction Item"},
        {"StaticText5", "StaticText", "Item Number:"},
        {"item", "EditField", ""},
        {"ebayradio", "RadioButton", "eBay"},
        {"currencypopup", "PopupMenu", "US Dollars"},
        {"autoradio", "RadioButton", "eBay Motors"},
        {"StaticText6", "StaticText", "Bid Amount:"},
        {"bid", "EditField", ""},
        {"BevelButton2", "BevelButton", "Add to Snipe"},
        {"BevelButton1", "BevelButton", "Place Bid Now"},
        {"GroupBox7", "QGroupBox", "Price Syncroniztion"},
        {"BevelButton5", "BevelButton", "Sync Prices Now"},
        {"StaticText8", "StaticText", "Sync Time:"},
        {"syncmenu", "PopupMenu", "Manually"},
        {"StaticText9", "StaticText", "Last Price Sync:"},
        {"lastsyncfield", "StaticText", "-"},
        {"BevelButton3", "BevelButton", "Remove Item"},
        {"BevelButton4", "BevelButton", "View Item Page"},
        {"searchbutton", "BevelButton", "Search Similar"},
        {"BevelButton7", "BevelButton", "?"},
        {"PushButton9", "PushButton", "Save"},
        {"PushButton8", "PushButton", "Quit"},
        {"newtimesync", "CheckBox", "Enable New Time Sync"},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << QString::fromUtf8(row.name) << row.kind << QString::fromUtf8(row.caption);
}

void MainFormTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    MainWindow& window = mainWindow();
    // The search covers the whole child tree and must find exactly one match. A missing or
    // duplicated object name both fail.
    const QList<QWidget*> found = window.findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    QWidget* control = found.first();
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QString shown;
    // PushButton is tried before the general button branch, so its caption() is what gets
    // compared.
    if (auto* p = qobject_cast<PushButton*>(control))
        shown = p->caption();
    else if (auto* b = qobject_cast<QAbstractButton*>(control)) // check box, radio or bevel button
        shown = testsupport::captionOf(*b);
    else if (auto* s = qobject_cast<StaticText*>(control))
        shown = s->text();
    else if (auto* g = qobject_cast<QGroupBox*>(control))
        shown = g->title();
    else if (auto* m = qobject_cast<PopupMenu*>(control))
        shown = m->currentText();
    else if (auto* e = qobject_cast<EditField*>(control))
        shown = e->text();
    // A control that matches no branch compares as empty. The table's empty captions, such as
    // TabPanel, ListBox and ColorRect, rely on this.
    QCOMPARE(shown, caption);
}

void MainFormTest::startState()
{
    MainWindow& window = mainWindow();
    QStringList tabs;
    for (int page = 0; page < window.mainTabPanel->count(); ++page)
        tabs << window.mainTabPanel->tabText(page).replace("&&", "&");
    QCOMPARE(tabs, QStringList({"Status", "Login", "Time & Delay", "Turbo"}));
    QCOMPARE(window.mainTabPanel->currentIndex(), 0);
    QVERIFY(window.ebayradio->value());
    QVERIFY(!window.autoradio->value());
    // The currency popup has four entries, the last being Australian Dollars. The sync menu's
    // entry at index 5 is "4 hours".
    QCOMPARE(window.currencypopup->listCount(), 4);
    QCOMPARE(window.currencypopup->itemText(3), QStringLiteral("Australian Dollars"));
    QCOMPARE(window.syncmenu->itemText(5), QStringLiteral("4 hours"));
    QCOMPARE(window.syncmenu->toolTip(), QStringLiteral("You should leave to manual when you need to snipe fast."));
    QCOMPARE(window.verifyloginbutton->toolTip(), QStringLiteral("Use this button to verify login information"));
    QVERIFY(!window.audiowarn->value() && !window.enableauto->value() && !window.tbidenable->value());
    // Colour is sampled at the centre of tcolor1, so a border or frame does not affect the check.
    QCOMPARE(testsupport::colourInTheMiddle(*window.tcolor1), QColor(Qt::black));
    QCOMPARE(window.tbid1status->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(window.lastsyncfield->palette().color(QPalette::WindowText), QColor(0, 64, 128));
    // The new time sync option starts checked, but it is hidden and disabled.
    QVERIFY(window.newtimesync->value());
    QVERIFY(window.newtimesync->isHidden());
    QVERIFY(!window.newtimesync->isEnabled());
    // Masked password fields; the status fields are read-only, the login result is not.
    QCOMPARE(testsupport::lineEditOf(*window.passwd)->echoMode(), QLineEdit::Password);
    QCOMPARE(testsupport::lineEditOf(*window.passwd2)->echoMode(), QLineEdit::Password);
    QCOMPARE(testsupport::lineEditOf(*window.login)->echoMode(), QLineEdit::Normal);
    // A non-null textEditOf means these two status fields use a text edit rather than a line edit.
    QVERIFY(testsupport::isReadOnly(*window.editfieldreceive) && testsupport::textEditOf(*window.editfieldreceive));
    QVERIFY(testsupport::isReadOnly(*window.timeDelayStatus) && testsupport::textEditOf(*window.timeDelayStatus));
    QVERIFY(!testsupport::isReadOnly(*window.loginStatus));
    QCOMPARE(testsupport::listHeadings(*window.auctionlist),
             QStringList({"Item Number", "Title", "Price", "Ends", "C", "Bid"}));
    QCOMPARE(window.auctionlist->rowCount(), 0);
    // A single row is needed because alignment is a per-cell role. Only column 4 ("C") is checked.
    testsupport::addListRow(*window.auctionlist, {QStringLiteral("1")}); // a row shows its "C" cell centred
    // Masking with AlignHorizontal_Mask ignores the vertical alignment bits, so only centring is
    // compared.
    QCOMPARE(
        testsupport::listModel(*window.auctionlist)->index(0, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
            Qt::AlignHorizontal_Mask,
        Qt::AlignHCenter);
    QVERIFY(window.searchbutton->menu());
    QVERIFY(window.BevelButton6->menu());
    QCOMPARE(window.etime->font().family(), QStringLiteral("Courier"));

    // The shown columns share the list's width: 16%, 42%, 9%, 20%, 4% and 9%.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QTreeView* view = testsupport::listView(*window.auctionlist);
    const int total = view->viewport()->width();
    QVERIFY(total > 100);
    const int shares[] = {16, 42, 9, 20, 4, 9};
    // The shares add up to 100. For a 600 px viewport, column 1 must be within 1 px of 252 and
    // column 4 within 1 px of 24.
    for (int col = 0; col < 6; ++col)
        QVERIFY2(qAbs(view->columnWidth(col) - total * shares[col] / 100.0) <= 1.0, qPrintable(QString::number(col)));
}

// Mode and period (in milliseconds) are compared as plain numbers. Timer1 is the only one with
// mode 2 and a 500 ms period.
void MainFormTest::timers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("period");
    QTest::newRow("Timer1") << "Timer1" << 2 << 500;
    QTest::newRow("autobidtimer") << "autobidtimer" << 0 << 1000;
    QTest::newRow("Timer2") << "Timer2" << 0 << 100;
    QTest::newRow("syncropricetimer") << "syncropricetimer" << 0 << 1000;
}

void MainFormTest::timers()
{
    QFETCH(QString, name);
    // The window's own timers, and those of the engines it shows, which the application object owns.
    QList<ModeTimer*> found = mainWindow().findChildren<ModeTimer*>(name);
    found += App().engines().findChildren<ModeTimer*>(name);
    QCOMPARE(found.size(), 1);
    const ModeTimer* timer = found.first();
    QTEST(timer->mode(), "mode");
    QTEST(testtimers::periodOf(*timer), "period");
}

// Six clients are plain and three are TLS.
void MainFormTest::httpClients_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("tls");
    for (const char* plain :
         {"stage1socket", "Stage3Socket", "Stage4Socket", "httpUpdatebidUSA", "httpSyncPrice", "httpTime"})
        QTest::newRow(plain) << plain << false;
    QTest::newRow("stage15socket") << "stage15socket" << true;
    QTest::newRow("httpverifylogin") << "httpverifylogin" << true;
    QTest::newRow("Stage2Socket") << "Stage2Socket" << true;
}

void MainFormTest::httpClients()
{
    QFETCH(QString, name);
    QFETCH(bool, tls);
    QList<HttpClient*> found = mainWindow().findChildren<HttpClient*>(name);
    found += App().engines().findChildren<HttpClient*>(name);
    QCOMPARE(found.size(), 1);
    // Kind is reduced to "is TLS", so the table's bool can be compared directly.
    QCOMPARE(found.first()->kind() == HttpClient::Kind::Tls, tls);
    // No client may have a request open when the window is first built.
    QVERIFY(!requestOpen(found.first()));
}

// Setting either button clears the other, which is checked in both directions, so the two form one
// exclusive group.
void MainFormTest::siteButtonsFormOneGroup()
{
    MainWindow& window = mainWindow();
    window.autoradio->setValue(true);
    QVERIFY(!window.ebayradio->value());
    window.ebayradio->setValue(true);
    QVERIFY(!window.autoradio->value());
}

void MainFormTest::resizing()
{
    // These settings are read when the window is created, so they must be set before mainWindow().
    // The window starts at 640×500.
    App().settings().wintop = 50;
    App().settings().winleft = 40;
    App().settings().winwidth = 640;
    App().settings().winheight = 500;
    MainWindow& window = mainWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Only named widgets that have a parent are recorded, keyed by object name, so the map
    // compares the same controls before and after.
    auto geometries = [&window] {
        QMap<QString, QRect> all;
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (!w->objectName().isEmpty() && w->parentWidget())
                all.insert(w->objectName(), w->geometry());
        }
        return all;
    };
    const QMap<QString, QRect> before = geometries();

    // Going from 500 to 445 shrinks the height by 55 px, down to the window's minimum size. Only
    // the list, its group and the bottom buttons may change.
    window.resize(640, 445);
    QTRY_COMPARE(window.size(), QSize(640, 445));
    QMap<QString, QRect> after = geometries();
    const QSet<QString> followBottom = {"BevelButton3", "BevelButton4", "searchbutton",
                                        "BevelButton7", "PushButton9",  "PushButton8"};
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QRect now = after.value(it.key());
        if (it.key() == "GroupBox3" || it.key() == "auctionlist")
            QCOMPARE(now, it.value().adjusted(0, 0, 0, -55));
        else if (followBottom.contains(it.key()))
            QCOMPARE(now, it.value().translated(0, -55));
        else if (it.key() != "mainForm" && it.key() != "auctionlistView") // the list's own inner view
            QVERIFY2(now == it.value(), qPrintable(it.key()));
    }

    // Compared with the first 640×500 layout, this is 100 px wider and 45 px taller. The tab panel
    // and upper groups only widen, and the list grows both ways. The left bottom buttons move down
    // 45 px, while the right ones also move 100 px right. GroupBox2 and audiowarn keep their
    // place.
    window.resize(740, 545);
    QTRY_COMPARE(window.size(), QSize(740, 545));
    after = geometries();
    const QSet<QString> widen = {"mainTabPanel", "GroupBox6", "GroupBox4", "GroupBox5", "editfieldreceive"};
    for (const QString& name : widen)
        QCOMPARE(after.value(name), before.value(name).adjusted(0, 0, 100, 0));
    QCOMPARE(after.value("GroupBox3"), before.value("GroupBox3").adjusted(0, 0, 100, 45));
    QCOMPARE(after.value("auctionlist"), before.value("auctionlist").adjusted(0, 0, 100, 45));
    for (const char* name : {"BevelButton3", "BevelButton4", "searchbutton"})
        QCOMPARE(after.value(name), before.value(name).translated(0, 45));
    for (const char* name : {"BevelButton7", "PushButton9", "PushButton8"})
        QCOMPARE(after.value(name), before.value(name).translated(100, 45));
    QCOMPARE(after.value("GroupBox2"), before.value("GroupBox2"));
    QCOMPARE(after.value("audiowarn"), before.value("audiowarn"));
}

// Menus and items are looked up by object name. UntitledMenu1 is the Edit separator, so its text
// is empty. Shortcuts are PortableText strings, and an empty string means the item has no key.
void MainFormTest::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("shortcuts");

    QTest::newRow("File") << "UntitledMenu2" << QStringList{"FilePreferences", "FileQuit"}
                          << QStringList{"Preferences", "Quit"} << QStringList{"", "Ctrl+Q"};
    QTest::newRow("Edit") << "UntitledMenu0"
                          << QStringList{"EditUndo",  "UntitledMenu1", "EditCut", "EditCopy",
                                         "EditPaste", "EditClear",     "About",   "AppleCheckforVantrelUpdate"}
                          << QStringList{"Undo",  "",      "Cut",           "Copy",
                                         "Paste", "Clear", "About Vantrel", "Check for Vantrel Update..."}
                          << QStringList{"Ctrl+Z", "", "Ctrl+X", "Ctrl+C", "Ctrl+V", "", "", ""};
}

void MainFormTest::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, shortcuts);
    auto* found = Menu().findChild<QMenu*>(menu);
    QVERIFY(found);
    QStringList names;
    QStringList shownTexts;
    QStringList keys;
    for (QAction* action : found->actions()) {
        names << action->objectName();
        // Separators are recorded with empty text, so the table's blank entry matches whatever
        // text a separator carries.
        shownTexts << (action->isSeparator() ? QString() : action->text());
        keys << action->shortcut().toString(QKeySequence::PortableText);
    }
    QCOMPARE(names, items);
    QCOMPARE(shownTexts, texts);
    QCOMPARE(keys, shortcuts);
    // The menu bar must show exactly File and then Edit.
    QStringList bar;
    for (QAction* action : Menu().actions())
        bar << action->text();
    QCOMPARE(bar, QStringList({"File", "Edit"}));
}

// The hooks replace the real windows and record each call in order. Each item is disabled first,
// so the check proves that Event_EnableMenuItems turns it back on before it is triggered.
void MainFormTest::applicationCommands()
{
    // The maker server host fixes the update-check addresses to maker.example:8080, so the
    // expected file and page addresses can be compared exactly.
    m_fixture.env->hosts.setMaker(MakerKind::Server, "maker.example:8080");
    QStringList calls;
    const ScopedHook about(App(), &WindowHooks::openAbout, [&calls] { calls << "about"; });
    const ScopedHook preferences(App(), &WindowHooks::openPreferences, [&calls] { calls << "preferences"; });
    const ScopedHook update(App(), &WindowHooks::checkForUpdate,
                            [&calls](const QString& file, const QString& version, const QString& page) {
                                calls << file << version << page;
                            });
    for (const char* name : {"About", "FilePreferences", "AppleCheckforVantrelUpdate"}) {
        Menu().item(name)->setEnabled(false);
        App().Event_EnableMenuItems();
        QVERIFY(Menu().item(name)->isEnabled());
        Menu().item(name)->trigger();
    }
    // The update check receives the OSVN.txt address, the version "2.02" and the index page
    // address, in that order.
    QCOMPARE(calls, QStringList({"about", "preferences", "http://maker.example:8080/OSVN.txt", "2.02",
                                 "http://maker.example:8080/index.html"}));
}

// The edit menu must act on the focused line edit. Cut leaves the field empty and puts 12345 on
// the clipboard. Two pastes then give 1234512345. Clear empties the selected text again, and a
// single undo brings back 1234512345.
void MainFormTest::editCommandsActOnTheFocusedField()
{
    MainWindow& window = mainWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    window.item->setText("12345");
    testsupport::lineEditOf(*window.item)->setFocus();
    // QTRY waits because focus can arrive only after the window is activated.
    QTRY_COMPARE(QApplication::focusWidget(), testsupport::lineEditOf(*window.item));
    testsupport::lineEditOf(*window.item)->selectAll();
    // The edit items are refreshed after the selection is made, so Copy is enabled because text is
    // selected.
    Menu().updateEditItems();
    QVERIFY(Menu().item("EditCopy")->isEnabled());
    Menu().item("EditCut")->trigger();
    QCOMPARE(window.item->text(), QString());
    Menu().item("EditPaste")->trigger();
    Menu().item("EditPaste")->trigger();
    QCOMPARE(window.item->text(), QStringLiteral("1234512345"));
    testsupport::lineEditOf(*window.item)->selectAll();
    Menu().item("EditClear")->trigger();
    QCOMPARE(window.item->text(), QString());
    Menu().item("EditUndo")->trigger();
    QCOMPARE(window.item->text(), QStringLiteral("1234512345"));
}

VANTREL_APP_TEST_MAIN(MainFormTest)
#include "tst_mainform.moc"
