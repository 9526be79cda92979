// The switches of the status page and the price sync interval.
#include "ui/mainwindow/MainWindow.h"

#include "app/VantrelApp.h"
#include "platform/ModeTimer.h"
#include "ui/controls/Controls.h"
#include "core/sync/PriceSync.h"

void MainWindow::audiowarn_Action()
{
    App().settings().audiowarn = audiowarn->value() ? QStringLiteral("1") : QStringLiteral("0");
}

void MainWindow::syncmenu_Change()
{
    const int index = syncmenu->listIndex();
    App().settings().syncindex = QString::number(index);
    m_priceSync->setInterval(index);
}
