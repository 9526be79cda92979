/*
 * Builds the resizable Tips window: a read-only help field that grows with the window, and an OK
 * button held at the bottom-right corner that closes it. helpText assembles the fixed lines with
 * the support page address taken from the host table. At most one window exists at a time, held in
 * a guarded pointer. Closing deletes the window, so the next tips() builds a new one, and tips()
 * never shows the window itself.
 */
#include "ui/windows/TipsWindow.h"

#include <QPointer>
#include <QStringList>

#include "ui/mainwindow/FormHelpers.h"
#include "ui/mainwindow/MainWindow.h"
#include "platform/HostTable.h"
#include "platform/Platform.h"
#include "ui/controls/Controls.h"
#include "ui/windows/AboutWindow.h"

namespace {

QPointer<TipsWindow> s_tipsWindow;

} // namespace

TipsWindow::TipsWindow(QWidget* parent) : QWidget(parent)
{
    // A close deletes the window, which clears s_tipsWindow.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("tips"));
    setWindowTitle(QStringLiteral("Tips"));
    setWindowFlags(Qt::Window);
    resize(300, 300);
    setMinimumSize(64, 64);

    EditField1 = new EditField(QStringLiteral("EditField1"), this, EditField::Lines::Multi);
    EditField1->setGeometry(20, 14, 260, 243);
    EditField1->setBorder(true);
    EditField1->setScrollBar(true);
    EditField1->setReadOnly(true);
    EditField1->setText(helpText());
    setFormTextSize(EditField1, 12);
    // Anchored on all edges, the field grows both ways with the window, while the button keeps its
    // offset from the bottom-right corner.
    anchor(EditField1, Edges::All);

    PushButton1 = new PushButton(QStringLiteral("PushButton1"), this, QStringLiteral("OK"));
    PushButton1->setGeometry(211, 269, 69, 20);
    setFormTextSize(PushButton1, 12);
    anchor(PushButton1, Edges::Right | Edges::Bottom);
    connect(PushButton1, &PushButton::Action, this, &TipsWindow::PushButton1_Action);
}

TipsWindow::~TipsWindow() = default;

QString TipsWindow::helpText()
{
    const QString between = QStringLiteral(" \u00A0");
    const QStringList install = {
        QStringLiteral("To install Vantrel drag the Application to your Hard Drive."),
        QStringLiteral("We recommend that you install Vantrel into you home directory."),
        QStringLiteral("If you have previously run Vantrel before installing it you need to delete the prefs file."),
        QStringLiteral("The prefs file is called vantrel.prefs (you can use the search feature of finder to locate "
                       "it).")};
    // The four install sentences form one entry, framed by a space at each end. Every other entry
    // is a line of its own, which makes eleven entries in all.
    const QStringList lines = {
        QStringLiteral("Installation:"),
        QStringLiteral(" ") + install.join(between) + QStringLiteral(" "),
        QStringLiteral("Simple Setup:"),
        QStringLiteral("First Check Time & Delay - This only needs to be completed once when Vantrel is first "
                       "installed."),
        QStringLiteral("Add your item to be sniped - Simply drag the URL of the item page on top of the Vantrel "
                       "window.  Set the maximum amount you would like to bid on the item.  Then click OK.  Your "
                       "item should be added to the bidding item list."),
        QStringLiteral("Make sure you have \"Enable Auto-bid checked\"."),
        QStringLiteral("Some Suggestions:"),
        QStringLiteral("Make sure you save after every item you add or delete."),
        QStringLiteral("You should not change the bidding engine unless one or the other is giving you problems."),
        QStringLiteral("For the fastest bidding; leave your sync prices set to manual and keep your item list small."),
        QStringLiteral("Other support issues and suggestions are available at ") +
            schemeAndHost(platform::hosts().maker(MakerKind::Support)) + QStringLiteral("/support.html")};
    // Eleven entries joined with carriage returns give ten separators and no trailing one.
    return lines.join(QLatin1Char('\r'));
}

void TipsWindow::PushButton1_Action()
{
    // The window is deleted on close, so its text is rebuilt the next time it opens.
    close();
}

TipsWindow& tips()
{
    if (!s_tipsWindow)
        s_tipsWindow = new TipsWindow(existingMainWindow());
    return *s_tipsWindow;
}

TipsWindow* existingTipsWindow()
{
    // Null when no tips window exists; this never creates one.
    return s_tipsWindow.data();
}
