// The switches of the status page and the price sync interval.
#include "ui/mainwindow/MainWindow.h"

#include "core/Settings.h"
#include "core/engines/Engines.h"
#include "platform/ModeTimer.h"
#include "ui/Shell.h"
#include "ui/controls/Controls.h"

void MainWindow::audiowarn_Action()
{
    AppShell().settings().audiowarn = audiowarn->value() ? QStringLiteral("1") : QStringLiteral("0");
    settingsChanged();
}

void MainWindow::syncmenu_Change()
{
    m_engines->chooseSyncInterval(syncmenu->listIndex());
    settingsChanged();
}
