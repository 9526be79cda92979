// The switches of the status page and the price sync interval.
#include "ui/mainwindow/MainWindow.h"

#include "core/Settings.h"
#include "core/sync/PriceSync.h"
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
    const int index = syncmenu->listIndex();
    AppShell().settings().syncindex = QString::number(index);
    m_priceSync->setInterval(index);
    settingsChanged();
}
