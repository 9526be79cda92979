/*
 * Builds the modal about dialog from fixed geometry and keeps at most one of it through a guarded
 * pointer. The dialog deletes itself when closed, and aboutwindow() makes a new one, parented to
 * the main window, only when none exists. The texts come from literals and from the host table's
 * maker entries. The web button's caption is cut down to scheme and host, and that caption is also
 * what a click opens.
 */
#include "ui/windows/AboutWindow.h"

#include <QPointer>

#include "ui/mainwindow/FormHelpers.h"
#include "ui/mainwindow/MainWindow.h"
#include "platform/HostTable.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "ui/controls/Controls.h"
#include "ui/windows/Pictures.h"
#include "ui/windows/WindowPlacement.h"

namespace {

// QPointer turns null once the dialog is deleted on close, so aboutwindow() then builds a new
// dialog instead of handing out a dangling one.
QPointer<AboutWindow> s_aboutWindow;

StaticText* centredText(const QString& name, QWidget* parent, const QString& text, const QRect& geometry, qreal points)
{
    auto* control = new StaticText(name, parent, text);
    control->setGeometry(geometry);
    control->setAlignment(Qt::AlignCenter);
    setFormTextSize(control, points);
    return control;
}

} // namespace

QString schemeAndHost(const QString& address)
{
    const qsizetype scheme = address.indexOf(QStringLiteral("://"));
    const qsizetype hostStart = scheme < 0 ? 0 : scheme + 3;
    const qsizetype slash = address.indexOf(QLatin1Char('/'), hostStart);
    return slash < 0 ? address : address.left(slash);
}

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("aboutwindow"));
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    setModal(true);
    resize(300, 300);
    centreOverParent(this, parent);

    PushButton1 = new PushButton(QStringLiteral("PushButton1"), this, QStringLiteral("OK"));
    PushButton1->setGeometry(211, 268, 69, 20);
    setFormTextSize(PushButton1, 12);
    PushButton1->setDefault(true);
    connect(PushButton1, &PushButton::Action, this, &AboutWindow::PushButton1_Action);

    StaticText1 =
        centredText(QStringLiteral("StaticText1"), this, QStringLiteral("Vantrel"), QRect(153, 35, 127, 20), 14);
    StaticText2 =
        centredText(QStringLiteral("StaticText2"), this, QStringLiteral("Version 2.0.2"), QRect(153, 54, 127, 20), 12);
    Canvas1 = new Canvas(QStringLiteral("Canvas1"), this);
    Canvas1->setGeometry(11, 14, 134, 123);
    Canvas1->setBackdrop(pictures::alogoonly());
    StaticText4 =
        centredText(QStringLiteral("StaticText4"), this, QStringLiteral("Ostrane"), QRect(20, 149, 260, 20), 12);
    StaticText5 = centredText(QStringLiteral("StaticText5"), this,
                              QStringLiteral("email: ") + platform::hosts().maker(MakerKind::SalesMail),
                              QRect(20, 165, 260, 20), 12);
    PushButton3 =
        new PushButton(QStringLiteral("PushButton3"), this, schemeAndHost(platform::hosts().maker(MakerKind::Website)));
    PushButton3->setGeometry(47, 213, 206, 20);
    setFormTextSize(PushButton3, 12);
    connect(PushButton3, &PushButton::Action, this, &AboutWindow::PushButton3_Action);
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::PushButton1_Action()
{
    close();
}

void AboutWindow::PushButton3_Action()
{
    // The button opens its own caption, so what it shows and what it opens are always the same
    // scheme-and-host string.
    platform::browser().openAddress(PushButton3->caption());
}

AboutWindow& aboutwindow()
{
    if (!s_aboutWindow)
        s_aboutWindow = new AboutWindow(existingMainWindow());
    return *s_aboutWindow;
}

AboutWindow* existingAboutWindow()
{
    return s_aboutWindow.data();
}
