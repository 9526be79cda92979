// The setup assistant's form: the band, the bottom strip with the arrows, and the five pages.
#include "ui/windows/AssistantWindow.h"

#include <QStringList>

#include "ui/mainwindow/FormHelpers.h"
#include "platform/HostTable.h"
#include "platform/Platform.h"
#include "ui/controls/Controls.h"
#include "ui/windows/Pictures.h"
#include "ui/windows/WindowPlacement.h"

namespace {

// The pages' controls are laid out in window coordinates; the page panel starts 40 pixels down.
QRect onPage(int left, int top, int width, int height)
{
    // Window y minus 40: a control placed at window y 56 sits at y 16 inside the panel. x is
    // unchanged because the panel starts at the window's left edge.
    return QRect(left, top - 40, width, height);
}

// The strip's controls likewise; the strip starts at (-1, 289).
QRect onStrip(int left, int top, int width, int height)
{
    // A control at window (337, 293) becomes (338, 4) inside the strip, whose origin is one pixel
    // left of the window's edge.
    return QRect(left + 1, top - 289, width, height);
}

// Each label is Geneva at the given size, left-aligned and centred vertically. Callers that need
// another alignment set it after this returns.
StaticText* label(const QString& name, QWidget* parent, const QString& text, const QRect& geometry, qreal points = 10,
                  bool bold = false)
{
    auto* control = new StaticText(name, parent, text);
    control->setGeometry(geometry);
    setFormTextFont(control, QStringLiteral("Geneva"), points, bold);
    control->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return control;
}

// A paragraph is a label that wraps and starts at its top-left corner; the pages' explanations use
// it.
StaticText* paragraph(const QString& name, QWidget* parent, const QString& text, const QRect& geometry)
{
    StaticText* control = label(name, parent, text, geometry);
    control->setMultiline(true);
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return control;
}

// Fields get a border and Geneva text. The password field and the status field are adjusted
// further by their callers.
EditField* field(const QString& name, QWidget* parent, const QRect& geometry, qreal points)
{
    auto* control = new EditField(name, parent);
    control->setGeometry(geometry);
    control->setBorder(true);
    setFormTextFont(control, QStringLiteral("Geneva"), points);
    return control;
}

// All four country buttons are made the same way, in Geneva at 12 points.
RadioButton* countryRadio(const QString& name, QWidget* parent, const QString& caption, const QRect& geometry)
{
    auto* control = new RadioButton(name, parent, caption);
    control->setGeometry(geometry);
    setFormTextFont(control, QStringLiteral("Geneva"), 12);
    return control;
}

// A flag is a canvas showing the given picture as its backdrop.
Canvas* flag(const QString& name, QWidget* parent, const QRect& geometry, const QPixmap& picture)
{
    auto* control = new Canvas(name, parent);
    control->setGeometry(geometry);
    control->setBackdrop(picture);
    return control;
}

// The continuation hint shared by pages 0 to 3; page 4 has its own finish hint.
const QString ContinueText = QStringLiteral("Click the right arrow to continue.");

} // namespace

// The welcome body starts with "to", following the page's separate "Welcome" heading. The forum
// line is read from the host table each time the text is built.
QString AssistantWindow::welcomeText()
{
    const QStringList lines = {
        QStringLiteral("to the Vantrel setup assistant.  This assistant is designed to help you get 'up and running' "
                       "with Vantrel in a short amount of time.  Simply click the right arrow and answer the "
                       "questions provided. "),
        QStringLiteral("Some quick things to note:"),
        QStringLiteral("1. Make sure the program is installed on your system by dragging the Vantrel Application to "
                       "your hard drive."),
        QStringLiteral("2. An internet connection is required for setup"),
        QStringLiteral("3. Information provided in this wizard can be changed later in the program, if necessary."),
        QStringLiteral("For the latest information about Vantrel please visit our support forum located at:"),
        platform::hosts().maker(MakerKind::Forum),
        QStringLiteral("Thank you for using Vantrel."),
        QStringLiteral("Ostrane")};
    // The lines are joined with '\r' between them and none after the last.
    return lines.join(QLatin1Char('\r'));
}

QString AssistantWindow::loginText()
{
    return QStringLiteral("To enable the program to place bids for you, the program needs to have your login "
                          "information for eBay.  Please enter your username and password for eBay below.  If you "
                          "need to verify your login information after the setup wizard is completed, press the "
                          "\"Check Button\" located on the main Vantrel window next to your login information.");
}

QString AssistantWindow::countryText()
{
    return QStringLiteral("People all over the world use eBay and Vantrel.  Because of this, you need to choose your "
                          "default country of origin.  This helps the program determine the correct ending times for "
                          "auctions based on your local time.");
}

QString AssistantWindow::timeText()
{
    return QStringLiteral("Vantrel now needs to set the offset from your local time to the eBay server.  Depending on "
                          "your country, and your location within your country, your time offset can vary. This "
                          "\"hours offset\" will be returned in hours (either positive or negative). During the time "
                          "check, Vantrel will also check the delay of your connection versus the time it takes to "
                          "send and receive server responses.  Normal delay time for a high speed connection is 2 "
                          "seconds.  This can vary depending on connection and machine speed.");
}

// Called once from the constructor, before the Open handlers, which use the controls made here.
// The order is: band, bottom strip, icon, the five pages, then the time check.
void AssistantWindow::CreateControls()
{
    setObjectName(QStringLiteral("Assistant"));
    setWindowTitle(QStringLiteral("Setup Assistant"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    // The fixed 400 by 316 size holds the 28-pixel band at the top, the page panel from y 40 to
    // 288, and the strip from y 289 down.
    setFixedSize(400, 316);
    // A white window background with auto-fill, so the gaps between band, panel and strip are
    // painted white.
    QPalette white = palette();
    white.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(white);
    setAutoFillBackground(true);
    centreOnMainScreen(this);

    windowheading = new Canvas(QStringLiteral("windowheading"), this);
    windowheading->setGeometry(0, 0, 400, 28);
    // The band's surface is drawn by windowheading_Paint, which renders into m_band and then
    // copies that image to the canvas.
    windowheading->setPaintHandler([this](QPainter& g) { windowheading_Paint(g); });

    Placard1 = new Placard(QStringLiteral("Placard1"), this);
    // The strip reaches one pixel past the window's edge on each side.
    Placard1->setGeometry(-1, 289, 402, 28);
    backButton = new BevelButton(QStringLiteral("backButton"), Placard1);
    backButton->setGeometry(onStrip(337, 293, 19, 19));
    backButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Step 1 has nothing before it. backButton_Action and forwardButton_Action enable and disable
    // the arrows from then on.
    backButton->setEnabled(false);
    connect(backButton, &BevelButton::Action, this, &AssistantWindow::backButton_Action);
    BevelButton2 = new BevelButton(QStringLiteral("BevelButton2"), Placard1);
    BevelButton2->setGeometry(onStrip(356, 293, 19, 19));
    // The frame behind the step number; no Action is connected to it here.
    BevelButton2->setEnabled(false);
    // A sibling over the frame rather than its child, so that the disabled frame does not grey the number.
    CurrentStep =
        label(QStringLiteral("CurrentStep"), Placard1, QStringLiteral("1"), onStrip(357, 294, 18, 18), 10, true);
    CurrentStep->setAlignment(Qt::AlignCenter);
    forwardButton = new BevelButton(QStringLiteral("forwardButton"), Placard1);
    forwardButton->setGeometry(onStrip(375, 293, 19, 19));
    forwardButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(forwardButton, &BevelButton::Action, this, &AssistantWindow::forwardButton_Action);

    IconCanvas = new Canvas(QStringLiteral("IconCanvas"), this);
    IconCanvas->setGeometry(350, 8, 32, 32);

    // One page per step: the panel's value 0 to 4 is the step minus one, and the arrow handlers
    // show that step in CurrentStep.
    PagePanel1 = new PagePanel(QStringLiteral("PagePanel1"), this, 5);
    PagePanel1->setGeometry(0, 40, 400, 248);
    CreatePage0(PagePanel1->page(0));
    CreatePage1(PagePanel1->page(1));
    CreatePage2(PagePanel1->page(2));
    CreatePage3(PagePanel1->page(3));
    CreatePage4(PagePanel1->page(4));
    // Start on the welcome page, matching CurrentStep's "1" and the disabled back arrow.
    PagePanel1->setValue(0);

    // Last, because createTimeCheck connects to astatus, ahours and adelay, which exist only once
    // page 3 is built.
    createTimeCheck();
}

void AssistantWindow::CreatePage0(QWidget* page)
{
    QuestionText = label(QStringLiteral("QuestionText"), page, QStringLiteral("Welcome"), onPage(20, 56, 125, 26), 22);
    // The welcome body fills most of the page, down to just above the continuation hint at window
    // y 265.
    StaticText1 = paragraph(QStringLiteral("StaticText1"), page, welcomeText(), onPage(23, 83, 352, 184));
    instructionText = label(QStringLiteral("instructionText"), page, ContinueText, onPage(23, 265, 175, 16));
}

void AssistantWindow::CreatePage1(QWidget* page)
{
    StaticText2 = label(QStringLiteral("StaticText2"), page, ContinueText, onPage(23, 265, 175, 16));
    StaticText5 = paragraph(QStringLiteral("StaticText5"), page, loginText(), onPage(23, 62, 357, 81));
    // ausername and apassword are filled from the settings by Event_Open and read back into them
    // by Event_Close.
    ausername = field(QStringLiteral("ausername"), page, onPage(189, 170, 151, 22), 12);
    StaticText6 =
        label(QStringLiteral("StaticText6"), page, QStringLiteral("eBay username:"), onPage(81, 174, 93, 16), 10, true);
    StaticText6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    apassword = field(QStringLiteral("apassword"), page, onPage(189, 202, 151, 22), 12);
    // The password is masked while typed.
    apassword->setPassword(true);
    StaticText7 = label(QStringLiteral("StaticText7"), page, QStringLiteral("eBay password:"), onPage(29, 207, 148, 16),
                        10, true);
    StaticText7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void AssistantWindow::CreatePage2(QWidget* page)
{
    StaticText3 = label(QStringLiteral("StaticText3"), page, ContinueText, onPage(23, 265, 175, 16));
    StaticText8 = paragraph(QStringLiteral("StaticText8"), page, countryText(), onPage(23, 62, 350, 59));
    // The four share the page as parent, which makes them one group.
    cradio1 = countryRadio(QStringLiteral("cradio1"), page, QStringLiteral("United States"), onPage(81, 142, 111, 20));
    cradio2 = countryRadio(QStringLiteral("cradio2"), page, QStringLiteral("United Kingdom"), onPage(81, 181, 119, 20));
    cradio3 = countryRadio(QStringLiteral("cradio3"), page, QStringLiteral("Canada"), onPage(290, 142, 92, 20));
    cradio4 = countryRadio(QStringLiteral("cradio4"), page, QStringLiteral("Australia"), onPage(290, 182, 81, 20));
    // Each flag sits on the same row as its radio button: USA and Canada at window y 142, the UK
    // and Australia lower down.
    Canvas1 = flag(QStringLiteral("Canvas1"), page, onPage(20, 142, 48, 32), pictures::usa());
    Canvas2 = flag(QStringLiteral("Canvas2"), page, onPage(20, 180, 48, 32), pictures::uk());
    Canvas3 = flag(QStringLiteral("Canvas3"), page, onPage(227, 142, 48, 32), pictures::canada());
    Canvas4 = flag(QStringLiteral("Canvas4"), page, onPage(227, 180, 48, 32), pictures::australia());
}

void AssistantWindow::CreatePage3(QWidget* page)
{
    StaticText9 = label(QStringLiteral("StaticText9"), page, ContinueText, onPage(23, 265, 175, 16));
    StaticText10 = paragraph(QStringLiteral("StaticText10"), page, timeText(), onPage(23, 62, 350, 107));
    // The caption names the USA to begin with. StepChange rewrites it for the checked country
    // whenever step 4 is shown.
    countrybutton =
        new BevelButton(QStringLiteral("countrybutton"), page, QStringLiteral("Check Time and Delay for USA"));
    countrybutton->setGeometry(onPage(59, 168, 283, 34));
    setFormTextFont(countrybutton, QStringLiteral("Geneva"), 12);
    connect(countrybutton, &BevelButton::Action, this, &AssistantWindow::countrybutton_Action);
    StaticText11 =
        label(QStringLiteral("StaticText11"), page, QStringLiteral("Current Settings"), onPage(299, 212, 94, 22));
    StaticText11->setAlignment(Qt::AlignCenter);
    StaticText15 =
        label(QStringLiteral("StaticText15"), page, QStringLiteral("Hours Offset"), onPage(293, 235, 66, 16));
    StaticText15->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText16 = label(QStringLiteral("StaticText16"), page, QStringLiteral("Delay"), onPage(308, 261, 51, 16));
    StaticText16->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // ahours and adelay are filled by the time check's proposals and by Event_Open, and both are
    // saved by Event_Close.
    ahours = field(QStringLiteral("ahours"), page, onPage(364, 232, 29, 19), 11);
    adelay = field(QStringLiteral("adelay"), page, onPage(364, 258, 29, 19), 11);
    // astatus shows the time check's status text. It is read-only, takes no focus and has no
    // scroll bar, so it is for display only.
    astatus = new EditField(QStringLiteral("astatus"), page, EditField::Lines::Multi);
    astatus->setGeometry(onPage(23, 207, 271, 54));
    astatus->setBorder(true);
    astatus->setScrollBar(false);
    astatus->setReadOnly(true);
    astatus->setFocusPolicy(Qt::NoFocus);
    setFormTextFont(astatus, QStringLiteral("Geneva"), 9);
}

void AssistantWindow::CreatePage4(QWidget* page)
{
    StaticText4 = label(QStringLiteral("StaticText4"), page, QStringLiteral("Click the finish button to continue."),
                        onPage(23, 265, 175, 16));
    // Finish only closes the window. The close event runs Event_Close, which hands the answers
    // over to the settings and the main window.
    PushButton1 = new PushButton(QStringLiteral("PushButton1"), page, QStringLiteral("Finish"));
    PushButton1->setGeometry(onPage(306, 257, 69, 20));
    setFormTextFont(PushButton1, QStringLiteral("System"), 12);
    // As the default button, Finish is pressed by Return on the last page.
    PushButton1->setDefault(true);
    connect(PushButton1, &PushButton::Action, this, &AssistantWindow::PushButton1_Action);
}
