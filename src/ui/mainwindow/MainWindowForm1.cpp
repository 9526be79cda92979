// The auction item and price sync groups, the last-sync line, the bottom row of buttons, Timer1 and
// the time check.
#include "ui/mainwindow/MainWindow.h"

#include "core/SyncIntervals.h"
#include "platform/ModeTimer.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/FormHelpers.h"

namespace {

// Same as label in MainWindowForm0.cpp, but always right-aligned; StaticText8 is realigned to the
// left after it is made.
StaticText* rightLabel(const QString& name, QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* control = placed(new StaticText(name, parent, text), geometry, 11);
    control->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return control;
}

} // namespace

// Runs after CreateControls0, since the last-sync line goes into GroupBox3, which is created
// there.
void MainWindow::CreateControls1()
{
    // "Auction Item", under the clock.
    GroupBox2 = placed(makeGroupBox(QStringLiteral("GroupBox2"), m_form, QStringLiteral("Auction Item")),
                       QRect(8, 60, 276, 130), 11);
    StaticText5 =
        rightLabel(QStringLiteral("StaticText5"), GroupBox2, QStringLiteral("Item Number:"), QRect(6, 22, 90, 20));
    item = placed(new EditField(QStringLiteral("item"), GroupBox2), QRect(100, 21, 166, 22), 11);
    connect(item, &EditField::LostFocus, this, &MainWindow::item_LostFocus);
    ebayradio = placed(new RadioButton(QStringLiteral("ebayradio"), GroupBox2, QStringLiteral("eBay")),
                       QRect(10, 49, 86, 20), 11);
    ebayradio->setValue(true);
    // The order of these names gives the indexes that entries' currencyIndex and
    // settings().country select, each checked against listCount first.
    currencypopup = placed(new PopupMenu(QStringLiteral("currencypopup"), GroupBox2,
                                         {QStringLiteral("US Dollars"), QStringLiteral("UK Pounds"),
                                          QStringLiteral("Canadian Dollars"), QStringLiteral("Australian Dollars")}),
                           QRect(100, 47, 166, 24), 11);
    // Selected before Change is connected, so this first choice does not reach
    // currencypopup_Change; syncmenu is set up the same way below.
    currencypopup->setListIndex(0);
    connect(currencypopup, &PopupMenu::Change, this, &MainWindow::currencypopup_Change);
    autoradio = placed(new RadioButton(QStringLiteral("autoradio"), GroupBox2, QStringLiteral("eBay Motors")),
                       QRect(10, 75, 100, 20), 11);
    connect(autoradio, &RadioButton::Action, this, &MainWindow::autoradio_Action);
    StaticText6 =
        rightLabel(QStringLiteral("StaticText6"), GroupBox2, QStringLiteral("Bid Amount:"), QRect(110, 75, 76, 20));
    bid = placed(new EditField(QStringLiteral("bid"), GroupBox2), QRect(190, 74, 76, 22), 11);
    connect(bid, &EditField::LostFocus, this, &MainWindow::bid_LostFocus);
    BevelButton2 = placed(new BevelButton(QStringLiteral("BevelButton2"), GroupBox2, QStringLiteral("Add to Snipe")),
                          QRect(10, 101, 124, 24), 11);
    connect(BevelButton2, &BevelButton::Action, this, &MainWindow::BevelButton2_Action);
    BevelButton1 = placed(new BevelButton(QStringLiteral("BevelButton1"), GroupBox2, QStringLiteral("Place Bid Now")),
                          QRect(142, 101, 124, 24), 11);
    connect(BevelButton1, &BevelButton::Action, this, &MainWindow::BevelButton1_Action);

    // "Price Syncroniztion", under the auction item group.
    GroupBox7 = placed(makeGroupBox(QStringLiteral("GroupBox7"), m_form, QStringLiteral("Price Syncroniztion")),
                       QRect(8, 192, 276, 58), 11);
    BevelButton5 = placed(new BevelButton(QStringLiteral("BevelButton5"), GroupBox7, QStringLiteral("Sync Prices Now")),
                          QRect(10, 24, 124, 24), 11);
    connect(BevelButton5, &BevelButton::Action, this, &MainWindow::BevelButton5_Action);
    StaticText8 =
        rightLabel(QStringLiteral("StaticText8"), GroupBox7, QStringLiteral("Sync Time:"), QRect(142, 12, 124, 14));
    StaticText8->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Event_Open reads the saved index from syncindex and selects it only when it is inside the
    // list and differs from the current one; otherwise it calls syncmenu_Change directly.
    syncmenu = placed(new PopupMenu(QStringLiteral("syncmenu"), GroupBox7, core::syncMenuLabels()),
                      QRect(142, 26, 124, 24), 11);
    syncmenu->setListIndex(0);
    syncmenu->setToolTip(QStringLiteral("You should leave to manual when you need to snipe fast."));
    connect(syncmenu, &PopupMenu::Change, this, &MainWindow::syncmenu_Change);

    // The last-sync line at the top of "Bidding List".
    StaticText9 =
        rightLabel(QStringLiteral("StaticText9"), GroupBox3, QStringLiteral("Last Price Sync:"), QRect(8, 18, 104, 18));
    lastsyncfield = placed(new StaticText(QStringLiteral("lastsyncfield"), GroupBox3, QStringLiteral("-")),
                           QRect(116, 18, 400, 18), 11);
    lastsyncfield->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lastsyncfield->setTextColor(QColor(0, 64, 128));

    // The bottom row follows the bottom edge; "?", "Save" and "Quit" also the right edge.
    const int rowTop = m_formHeight - 30;
    const Edges bottomLeft = Edges::Left | Edges::Bottom;
    const Edges bottomRight = Edges::Right | Edges::Bottom;
    // The three left buttons keep their distance from the left edge; "?", "Save" and "Quit" keep
    // theirs from the right.
    BevelButton3 = placed(new BevelButton(QStringLiteral("BevelButton3"), m_form, QStringLiteral("Remove Item")),
                          QRect(8, rowTop, 104, 24), 11, bottomLeft);
    connect(BevelButton3, &BevelButton::Action, this, &MainWindow::BevelButton3_Action);
    BevelButton4 = placed(new BevelButton(QStringLiteral("BevelButton4"), m_form, QStringLiteral("View Item Page")),
                          QRect(118, rowTop, 116, 24), 11, bottomLeft);
    connect(BevelButton4, &BevelButton::Action, this, &MainWindow::BevelButton4_Action);
    searchbutton = placed(new BevelButton(QStringLiteral("searchbutton"), m_form, QStringLiteral("Search Similar")),
                          QRect(240, rowTop, 120, 24), 11, bottomLeft);
    searchbutton->setHasMenu(true);
    connect(searchbutton, &BevelButton::Action, this, &MainWindow::searchbutton_Action);
    // Spacing on the right: 428 + 32 = 460, a 10 px gap, 470 + 76 = 546, another 10 px gap, and
    // 556 + 76 = 632, the right edge of the list group and the tab panel.
    BevelButton7 = placed(new BevelButton(QStringLiteral("BevelButton7"), m_form, QStringLiteral("?")),
                          QRect(428, rowTop, 32, 24), 0, bottomRight);
    setFormTextSize(BevelButton7, 12, true);
    connect(BevelButton7, &BevelButton::Action, this, &MainWindow::BevelButton7_Action);
    // The push buttons start one pixel higher and are 26 px tall, so they reach one pixel past the
    // 24 px bevel buttons at top and bottom.
    PushButton9 = placed(new PushButton(QStringLiteral("PushButton9"), m_form, QStringLiteral("Save")),
                         QRect(470, rowTop - 1, 76, 26), 11, bottomRight);
    connect(PushButton9, &PushButton::Action, this, &MainWindow::PushButton9_Action);
    PushButton8 = placed(new PushButton(QStringLiteral("PushButton8"), m_form, QStringLiteral("Quit")),
                         QRect(556, rowTop - 1, 76, 26), 11, bottomRight);
    connect(PushButton8, &PushButton::Action, this, &MainWindow::PushButton8_Action);

    // Read by the official-time check; the user neither sees nor changes it.
    newtimesync = placed(new CheckBox(QStringLiteral("newtimesync"), m_form, QStringLiteral("Enable New Time Sync")),
                         QRect(0, 0, 160, 20), 11);
    newtimesync->setValue(true);
    newtimesync->setEnabled(false);
    newtimesync->setVisible(false);
}

void MainWindow::CreateControls2()
{
    // Each timer gets the window as its parent and is given its precision, period and mode.
    auto timer = [this](const QString& name, int mode, int period, bool precise) {
        auto* t = new ModeTimer(this);
        t->setObjectName(name);
        t->setPrecise(precise);
        t->setPeriod(period);
        t->setMode(mode);
        return t;
    };
    // Timer1_Action refreshes etime from the hours offset on each tick, every 500 ms.
    Timer1 = timer(QStringLiteral("Timer1"), 2, 500, true);
    connect(Timer1, &ModeTimer::Action, this, &MainWindow::Timer1_Action);

    createTimeCheck();
}
