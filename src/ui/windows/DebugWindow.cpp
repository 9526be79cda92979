/*
 * Builds the debug window: an upper multi-line field that receives a page, a lower multi-line
 * field, four buttons along the bottom, and a text that names the support mail address from the
 * host table. At most one window exists at a time, held in a guarded pointer that clears itself
 * when the window is deleted on close. DEBUG() builds the window and shows it when none exists.
 * showPageInDebugWindow goes through DEBUG(), puts a page in the upper field and brings the window
 * forward. Close, Clear and Disconnect act on the window, its upper field and its socket.
 */
#include "ui/windows/DebugWindow.h"

#include <QPointer>

#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/FormHelpers.h"
#include "ui/mainwindow/MainWindow.h"

namespace {

// Guarded pointer: it turns null once the window is deleted, which WA_DeleteOnClose makes happen
// on every close, so the next DEBUG() builds a fresh, empty window.
QPointer<DebugWindow> s_debugWindow;

// Makes a push button with the given object name and caption, places it, and sets the 12-point
// form text size that every control here uses.
PushButton* button(const QString& name, QWidget* parent, const QString& caption, const QRect& geometry)
{
    auto* control = new PushButton(name, parent, caption);
    control->setGeometry(geometry);
    setFormTextSize(control, 12);
    return control;
}

// Makes a bordered, scrolling, multi-line field at 12 points; both text areas of the window come
// from here.
EditField* textArea(const QString& name, QWidget* parent, const QRect& geometry)
{
    auto* control = new EditField(name, parent, EditField::Lines::Multi);
    control->setGeometry(geometry);
    control->setBorder(true);
    control->setScrollBar(true);
    setFormTextSize(control, 12);
    return control;
}

} // namespace

DebugWindow::DebugWindow(QWidget* parent) : QWidget(parent)
{
    // A close deletes the window, and with it whatever text the two fields held.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DEBUG"));
    setWindowTitle(QStringLiteral("Debug Error window"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    resize(345, 443);
    setMinimumSize(64, 64);

    EditField1 = textArea(QStringLiteral("EditField1"), this, QRect(14, 62, 314, 185));
    // On a resize, the upper field only widens, while the lower box and the buttons follow the
    // bottom edge, so a taller window opens the gap between the two fields.
    anchor(EditField1, Edges::Left | Edges::Top | Edges::Right);
    PushButton1 = button(QStringLiteral("PushButton1"), this, QStringLiteral("Close"), QRect(259, 402, 69, 20));
    PushButton2 = button(QStringLiteral("PushButton2"), this, QStringLiteral("Listen"), QRect(20, 403, 63, 20));
    PushButton3 = button(QStringLiteral("PushButton3"), this, QStringLiteral("Clear"), QRect(184, 402, 69, 20));
    PushButton4 = button(QStringLiteral("PushButton4"), this, QStringLiteral("Disconnect"), QRect(87, 403, 90, 20));
    for (PushButton* control : {PushButton1, PushButton2, PushButton3, PushButton4})
        anchor(control, Edges::Left | Edges::Bottom);
    connect(PushButton1, &PushButton::Action, this, &DebugWindow::PushButton1_Action);
    connect(PushButton2, &PushButton::Action, this, &DebugWindow::PushButton2_Action);
    connect(PushButton3, &PushButton::Action, this, &DebugWindow::PushButton3_Action);
    connect(PushButton4, &PushButton::Action, this, &DebugWindow::PushButton4_Action);

    // The fixed sentence is joined directly to the support mail address that the host table
    // returns for MakerKind::SupportMail.
    StaticText1 =
        new StaticText(QStringLiteral("StaticText1"), this,
                       QStringLiteral("Your are seeing this window because Vantrel has errored.  Please email "
                                      "the text below as a text file to ") +
                           platform::hosts().maker(MakerKind::SupportMail));
    StaticText1->setGeometry(14, 14, 311, 56);
    StaticText1->setMultiline(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFormTextSize(StaticText1, 12);

    box2 = textArea(QStringLiteral("box2"), this, QRect(14, 259, 314, 131));
    anchor(box2, Edges::Left | Edges::Right | Edges::Bottom);

    // Kept as a control of the window, but nothing opens a connection on it.
    Socket1 = new HttpClient(HttpClient::Kind::Plain, this);
    Socket1->setObjectName(QStringLiteral("Socket1"));

    // Tab order runs from the upper field, through the four buttons from left to right in creation
    // order, to the lower box.
    setTabOrder(EditField1, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, PushButton3);
    setTabOrder(PushButton3, PushButton4);
    setTabOrder(PushButton4, box2);
}

DebugWindow::~DebugWindow() = default;

void DebugWindow::PushButton1_Action()
{
    close();
}

void DebugWindow::PushButton2_Action()
{
    // "Listen" opens no socket: nothing of the program would ever read what a peer sent to it.
}

void DebugWindow::PushButton3_Action()
{
    // Only the upper field is emptied; the lower box keeps its text.
    EditField1->setText(QString());
}

void DebugWindow::PushButton4_Action()
{
    Socket1->close();
}

DebugWindow& DEBUG()
{
    if (!s_debugWindow) {
        // Parented to whatever existingMainWindow() returns. It is shown only here, at creation,
        // so later calls return the same window without showing it again.
        s_debugWindow = new DebugWindow(existingMainWindow());
        s_debugWindow->show();
    }
    return *s_debugWindow;
}

DebugWindow* existingDebugWindow()
{
    // Null when no debug window exists; unlike DEBUG(), this never creates one.
    return s_debugWindow.data();
}

void showPageInDebugWindow(const QString& page)
{
    // DEBUG() may create the window. show and raise still follow because an existing window may be
    // hidden or lie behind others.
    DebugWindow& window = DEBUG();
    window.EditField1->setText(page);
    window.show();
    window.raise();
}
