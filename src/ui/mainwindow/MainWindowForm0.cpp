// The tab panel with its four pages, the clock and the auction list.
#include "ui/mainwindow/MainWindow.h"

#include "ui/controls/Controls.h"
#include "ui/mainwindow/FormHelpers.h"

namespace {

// Anchors for placed(); LeftTop does not appear in the calls that follow, where anchoring to the
// left and top edges is done with LeftTopRight, Edges::All or by leaving the argument out.
const Edges LeftTop = Edges::Left | Edges::Top;
// A control anchored to the left, top and right edges stretches sideways as the form widens; the
// tab panel, its group boxes and the status field use this.
const Edges LeftTopRight = Edges::Left | Edges::Top | Edges::Right;

// Creates a StaticText, places it and always adds vertical centring to the given alignment;
// StaticText10 passes Qt::AlignHCenter, so its text is centred both ways.
StaticText* label(const QString& name, QWidget* parent, const QString& text, const QRect& geometry,
                  Qt::Alignment alignment = Qt::AlignRight)
{
    auto* control = placed(new StaticText(name, parent, text), geometry, 11);
    control->setAlignment(alignment | Qt::AlignVCenter);
    return control;
}

} // namespace

// Needs m_formHeight, set by Layout, because the list group's height is derived from it. It must
// run before CreateControls1, which puts the last-sync line into GroupBox3, and before the
// constructor gives auctionlist its model.
void MainWindow::CreateControls0()
{
    // 1: the tab panel, upper right.
    mainTabPanel = new TabPanel(QStringLiteral("mainTabPanel"), m_form);
    // The pages are added in order, so their indexes are Status 0, Login 1, Time & Delay 2 and
    // Turbo 3; setValue(0) below opens on Status.
    QWidget* statusPage = mainTabPanel->addPage(QStringLiteral("Status"), QStringLiteral("StatusPage"));
    QWidget* loginPage = mainTabPanel->addPage(QStringLiteral("Login"), QStringLiteral("LoginPage"));
    QWidget* timePage = mainTabPanel->addPage(QStringLiteral("Time & Delay"), QStringLiteral("TimeDelayPage"));
    QWidget* turboPage = mainTabPanel->addPage(QStringLiteral("Turbo"), QStringLiteral("TurboPage"));
    mainTabPanel->setDocumentMode(false);
    mainTabPanel->setUsesScrollButtons(false);
    mainTabPanel->setValue(0);
    // x 292 plus width 340 ends at 632, the same right edge as the list group (8 + 624), which
    // leaves an 8 px margin in the 640 px design width.
    placed(mainTabPanel, QRect(292, 4, 340, 244), 0, LeftTopRight);

    // 2-5: "Status".
    GroupBox6 = placed(makeGroupBox(QStringLiteral("GroupBox6"), statusPage, QStringLiteral("Status")),
                       QRect(6, 4, 322, 164), 0, LeftTopRight);
    // GroupBox6 is placed with 0 and then given its text size here, as verifyloginbutton is
    // further down.
    setFormTextSize(GroupBox6, 11, true);
    editfieldreceive = placed(new EditField(QStringLiteral("editfieldreceive"), GroupBox6, EditField::Lines::Multi),
                              QRect(8, 20, 306, 136), 11, LeftTopRight);
    // Only code writes this field: showStatus and addStatusLine replace it or append to it, and
    // Event_Open puts its start-up notes here, joined by '\r'.
    editfieldreceive->setReadOnly(true);
    editfieldreceive->setBorder(true);
    editfieldreceive->setScrollBar(true);
    // The checkboxes sit at y 174, under GroupBox6, which ends at 4 + 164 = 168.
    audiowarn = placed(new CheckBox(QStringLiteral("audiowarn"), statusPage, QStringLiteral("Enable Audio Warning")),
                       QRect(172, 174, 156, 20), 11);
    connect(audiowarn, &CheckBox::Action, this, &MainWindow::audiowarn_Action);
    enableauto = placed(new CheckBox(QStringLiteral("enableauto"), statusPage, QStringLiteral("Enable Auto-bid")),
                        QRect(10, 174, 150, 20), 11);
    // enableauto_Action switches the scheduler's automatic mode and writes the settings;
    // Event_Open ticks this box when autobcheck is "1", so that handler runs at opening too.
    connect(enableauto, &CheckBox::Action, this, &MainWindow::enableauto_Action);

    // 6-9: "Time & Delay" fields.
    StaticText3 =
        label(QStringLiteral("StaticText3"), timePage, QStringLiteral("Hours Offset:"), QRect(156, 10, 112, 20));
    StaticText4 =
        label(QStringLiteral("StaticText4"), timePage, QStringLiteral("Delay in Seconds:"), QRect(156, 38, 112, 20));
    // Timer1_Action reads this text on every tick to work out the site clock, so a new offset
    // shows on the clock before it is stored.
    hours = placed(new EditField(QStringLiteral("hours"), timePage), QRect(272, 9, 52, 22), 11);
    seconds = placed(new EditField(QStringLiteral("seconds"), timePage), QRect(272, 37, 52, 22), 11);
    // Both handlers go through keepSetting, which writes the settings only when the text differs
    // from the stored value.
    connect(hours, &EditField::LostFocus, this, &MainWindow::hours_LostFocus);
    connect(seconds, &EditField::LostFocus, this, &MainWindow::seconds_LostFocus);

    // 10-17: "Login".
    GroupBox4 = placed(makeGroupBox(QStringLiteral("GroupBox4"), loginPage, QStringLiteral("Login Information")),
                       QRect(6, 4, 322, 190), 11, LeftTopRight);
    StaticText1 = label(QStringLiteral("StaticText1"), GroupBox4, QStringLiteral("Login Name:"), QRect(6, 26, 112, 20));
    login = placed(new EditField(QStringLiteral("login"), GroupBox4), QRect(122, 25, 186, 22), 11);
    connect(login, &EditField::LostFocus, this, &MainWindow::login_LostFocus);
    StaticText2 =
        label(QStringLiteral("StaticText2"), GroupBox4, QStringLiteral("Login Password:"), QRect(6, 55, 112, 20));
    passwd = placed(new EditField(QStringLiteral("passwd"), GroupBox4), QRect(122, 54, 130, 22), 11);
    StaticText7 =
        label(QStringLiteral("StaticText7"), GroupBox4, QStringLiteral("Retype Password:"), QRect(6, 84, 112, 20));
    passwd2 = placed(new EditField(QStringLiteral("passwd2"), GroupBox4), QRect(122, 83, 130, 22), 11);
    // Connected only once both password fields exist: passwd_LostFocus compares them and stores
    // the password only when they match.
    connect(passwd, &EditField::LostFocus, this, &MainWindow::passwd_LostFocus);
    connect(passwd2, &EditField::LostFocus, this, &MainWindow::passwd2_LostFocus);
    verifyloginbutton =
        placed(new BevelButton(QStringLiteral("verifyloginbutton"), GroupBox4, QStringLiteral("\u221A Check Login")),
               QRect(96, 116, 130, 26), 0);
    setFormTextSize(verifyloginbutton, 12, true);
    verifyloginbutton->setToolTip(QStringLiteral("Use this button to verify login information"));
    connect(verifyloginbutton, &BevelButton::Action, this, &MainWindow::verifyloginbutton_Action);

    // 18: the time check's button with its menu.
    BevelButton6 =
        placed(new BevelButton(QStringLiteral("BevelButton6"), timePage, QStringLiteral("Check Time + Delay")),
               QRect(8, 9, 140, 24), 11);
    // CreateControls calls BevelButton6_Open after the three builders have run.
    BevelButton6->setHasMenu(true);
    connect(BevelButton6, &BevelButton::Action, this, &MainWindow::BevelButton6_Action);

    // 19-22: "Turbo".
    GroupBox5 = placed(makeGroupBox(QStringLiteral("GroupBox5"), turboPage, QStringLiteral("Turbo Bid")),
                       QRect(6, 4, 322, 190), 11, LeftTopRight);
    tbidenable = placed(new CheckBox(QStringLiteral("tbidenable"), GroupBox5, QStringLiteral("Enable")),
                        QRect(20, 84, 100, 20), 11);
    connect(tbidenable, &CheckBox::Action, this, &MainWindow::tbidenable_Action);
    // tbidenable_Action refills this rectangle when turbo bidding is switched on; tbid1status is
    // created after it at a point inside it (y 82 to 102 within 70 to 114), so as a later sibling
    // it is drawn over the colour.
    tcolor1 = placed(new ColorRect(QStringLiteral("tcolor1"), GroupBox5, Qt::black), QRect(164, 70, 130, 44), 0);
    tcolor1->setBorderColor(Qt::black);
    tcolor1->setBorderWidth(1);
    tbid1status = placed(new StaticText(QStringLiteral("tbid1status"), GroupBox5, QStringLiteral("-")),
                         QRect(164, 82, 130, 20), 12);
    tbid1status->setAlignment(Qt::AlignCenter);
    tbid1status->setTextColor(Qt::black);

    // 23-26.
    timeDelayStatus = placed(new EditField(QStringLiteral("timeDelayStatus"), timePage, EditField::Lines::Multi),
                             QRect(8, 68, 316, 100), 0);
    timeDelayStatus->setReadOnly(true);
    timeDelayStatus->setBorder(true);
    timeDelayStatus->setScrollBar(true);
    // Below verifyloginbutton, which ends at 116 + 26 = 142.
    loginStatus = placed(new EditField(QStringLiteral("loginStatus"), GroupBox4), QRect(8, 156, 306, 24), 0);
    StaticText10 = label(QStringLiteral("StaticText10"), GroupBox5, QStringLiteral("Turbo Bidding Info"),
                         QRect(149, 46, 160, 18), Qt::AlignHCenter);
    officialTimeButton =
        placed(new BevelButton(QStringLiteral("officialTimeButton"), timePage, QStringLiteral("View Official Time")),
               QRect(96, 176, 140, 24), 11);
    connect(officialTimeButton, &BevelButton::Action, this, &MainWindow::officialTimeButton_Action);

    // 27-28: the site clock, upper left.
    GroupBox1 =
        placed(makeGroupBox(QStringLiteral("GroupBox1"), m_form, QStringLiteral("eTime")), QRect(8, 4, 276, 54), 10);
    etime = placed(new StaticText(QStringLiteral("etime"), GroupBox1, QStringLiteral("00:00:00")),
                   QRect(8, 18, 260, 30), 0);
    // A fixed-pitch face keeps the clock's digits in place as they change.
    setFormTextFont(etime, QStringLiteral("Courier"), 16);
    etime->setAlignment(Qt::AlignCenter);

    // 29-30: the auction list across the lower part of the window.
    const int listGroupTop = 254;
    // The height leaves 36 px under the group for the bottom button row. With a 24 px menu bar,
    // m_formHeight is 476, so the height is 476 - 254 - 36 = 186 and the group ends at 440, six
    // pixels above that row's top at 446.
    const int listGroupHeight = m_formHeight - listGroupTop - 36;
    GroupBox3 = placed(makeGroupBox(QStringLiteral("GroupBox3"), m_form, QStringLiteral("Bidding List")),
                       QRect(8, listGroupTop, 624, listGroupHeight), 11, Edges::All);
    // Created without a model; the constructor calls setModel once CreateControls has returned.
    auctionlist = new ListBox(QStringLiteral("auctionlist"), GroupBox3);
    auctionlist->setHeadings({QStringLiteral("Item Number"), QStringLiteral("Title"), QStringLiteral("Price"),
                              QStringLiteral("Ends"), QStringLiteral("C"), QStringLiteral("Bid")});
    // The percentages add up to 100 (16 + 42 + 9 + 20 + 4 + 9).
    auctionlist->setColumnWidths(QStringLiteral("16%,42%,9%,20%,4%,9%"));
    // Starting at y 40 leaves room for the last-sync line at y 18; a height of listGroupHeight -
    // 48 ends the list 8 px above the group's bottom.
    placed(auctionlist, QRect(8, 40, 608, listGroupHeight - 48), 11, Edges::All);
    // The handler colours every cell of a row whose price has reached its limit and skips row
    // indexes outside the model.
    auctionlist->setCellBackgroundPaint([this](QPainter& g, int row, int column, const QRect& cell) {
        return auctionlist_CellBackgroundPaint(g, row, column, cell);
    });
    // A click copies the row's result, item number, currency and site into the Auction Item
    // fields.
    auctionlist->setCellClick(
        [this](int row, int column, int x, int y) { return auctionlist_CellClick(row, column, x, y); });
    connect(auctionlist, &ListBox::DoubleClick, this, &MainWindow::auctionlist_DoubleClick);
}
