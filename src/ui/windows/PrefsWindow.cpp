#include "ui/windows/PrefsWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

#include "core/Settings.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "ui/Shell.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/FormHelpers.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/windows/WindowPlacement.h"

namespace {

QPointer<PrefsWindow> s_prefs;

template <typename Control> Control* at(Control* control, const QRect& geometry, qreal points)
{
    control->setGeometry(geometry);
    setFormTextSize(control, points);
    return control;
}

} // namespace

PrefsWindow::PrefsWindow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("prefs"));
    CreateControls();
    // The Open handling; the pop-up answers changes only from here on, so opening writes no setting.
    PopupMenu1_Open();
    Event_Open();
    connect(PopupMenu1, &PopupMenu::Change, this, &PrefsWindow::PopupMenu1_Change);
    // The bid conversation reads the debug box as it stands, not only as "OK" commits it.
    connect(enabledebug, &QCheckBox::toggled, this, [](bool on) { AppShell().settings().debugBoxTicked = on; });
    centreOverParent(this, parent);
}

PrefsWindow::~PrefsWindow() = default;

void PrefsWindow::CreateControls()
{
    setWindowTitle(QStringLiteral("Prefs"));
    // A sheet without a close box: it closes through "OK" (a close the window manager still offers commits
    // as "OK" does, see closeEvent).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(309, 361);

    bide1 = at(new RadioButton(QStringLiteral("bide1"), this, QStringLiteral("Universal Bidding Engine")),
               QRect(29, 33, 234, 20), 11);
    bide1->setValue(true);
    bide2 = at(new RadioButton(QStringLiteral("bide2"), this, QStringLiteral("Native Mac OS X Bidding Engine")),
               QRect(29, 54, 234, 20), 11);
    bide2->setVisible(false);

    GroupBox1 = at(makeGroupBox(QStringLiteral("GroupBox1"), this, QStringLiteral("Useful options if problems arise")),
                   QRect(20, 101, 269, 169), 12);
    // The boxes sit in the group; their places are given in window coordinates.
    const QPoint group(20, 101);
    CheckBox1 = at(new CheckBox(QStringLiteral("CheckBox1"), GroupBox1, QStringLiteral("Attempt to wake up network")),
                   QRect(QPoint(29, 129) - group, QSize(234, 20)), 11);
    CheckBox1->setEnabled(false);
    idbox = at(new CheckBox(QStringLiteral("idbox"), GroupBox1, QStringLiteral("Convert user ID to lower case")),
               QRect(QPoint(29, 156) - group, QSize(234, 20)), 11);
    passwordbox =
        at(new CheckBox(QStringLiteral("passwordbox"), GroupBox1, QStringLiteral("Convert password to lower case")),
           QRect(QPoint(29, 181) - group, QSize(234, 25)), 11);
    webencode = at(new CheckBox(QStringLiteral("webencode"), GroupBox1, QStringLiteral("Web-encode password")),
                   QRect(QPoint(29, 213) - group, QSize(200, 20)), 11);
    enabledebug = at(
        new CheckBox(QStringLiteral("enabledebug"), GroupBox1, QStringLiteral("Enable Debug (only use if instructed)")),
        QRect(QPoint(29, 239) - group, QSize(244, 20)), 11);

    StaticText2 = at(new StaticText(QStringLiteral("StaticText2"), this, QStringLiteral("Country of origin")),
                     QRect(20, 282, 107, 19), 11);
    StaticText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PopupMenu1 = at(new PopupMenu(QStringLiteral("PopupMenu1"), this,
                                  {QStringLiteral("United States"), QStringLiteral("United Kingdom"),
                                   QStringLiteral("Canada"), QStringLiteral("Australia")}),
                    QRect(148, 282, 133, 20), 11);
    PopupMenu1->setListIndex(0);

    PushButton2 = at(new PushButton(QStringLiteral("PushButton2"), this, QStringLiteral("Re-run Setup Wizard")),
                     QRect(20, 321, 156, 20), 12);
    connect(PushButton2, &PushButton::Action, this, &PrefsWindow::PushButton2_Action);
    PushButton1 =
        at(new PushButton(QStringLiteral("PushButton1"), this, QStringLiteral("OK")), QRect(220, 321, 69, 20), 12);
    connect(PushButton1, &PushButton::Action, this, &PrefsWindow::PushButton1_Action);
}

void PrefsWindow::PopupMenu1_Open()
{
    const int country = AppShell().settings().country;
    // A home site outside the four (a hand-edited file) shows no row; it stays as it is until one is chosen.
    PopupMenu1->setListIndex(country >= 0 && country < PopupMenu1->listCount() ? country : -1);
}

void PrefsWindow::Event_Open()
{
    Shell& app = AppShell();
    if (app.settings().biddingengine == 0)
        bide1->setValue(true);
    else
        bide2->setValue(true);
    idbox->setValue(app.settings().idlowercase);
    passwordbox->setValue(app.settings().passwordlowercase);
    enabledebug->setValue(app.settings().enabledebug);
    app.settings().debugBoxTicked = enabledebug->value();
    webencode->setValue(app.settings().webencoded);
}

void PrefsWindow::PopupMenu1_Change()
{
    if (PopupMenu1->listIndex() >= 0)
        AppShell().settings().country = PopupMenu1->listIndex();
}

void PrefsWindow::PushButton2_Action()
{
    AppShell().settings().wizard = 0;
    platform::messages().showMessage(QStringLiteral("You must now quit and relaunch the application"));
}

void PrefsWindow::PushButton1_Action()
{
    // The close commits what the window shows, for "OK" as for every other way the window is closed.
    close();
}

void PrefsWindow::closeEvent(QCloseEvent* event)
{
    // A window manager may offer a close box the form does not have: a close by any means keeps the boxes
    // as "OK" does, so that a ticked debug box (in force while the window was open) is not dropped.
    commitSettings();
    QWidget::closeEvent(event);
}

void PrefsWindow::commitSettings()
{
    Shell& app = AppShell();
    app.settings().biddingengine = bide1->value() ? 0 : 1;
    app.settings().idlowercase = idbox->value();
    app.settings().passwordlowercase = passwordbox->value();
    app.settings().enabledebug = enabledebug->value();
    app.settings().webencoded = webencode->value();
    // On disk at once: a crash or a kill before the next save must not undo what OK committed.
    app.savePreferences();
}

void PrefsWindow::keyPressEvent(QKeyEvent* event)
{
    // No cancel button: Escape does not close the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

PrefsWindow& prefs()
{
    if (!s_prefs)
        s_prefs = new PrefsWindow(existingMainWindow());
    return *s_prefs;
}

PrefsWindow* existingPrefs()
{
    return s_prefs.data();
}
