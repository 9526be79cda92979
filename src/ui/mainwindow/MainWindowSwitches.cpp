// The switches of the status page and the price sync interval.
#include "ui/mainwindow/MainWindow.h"

#include "app/VantrelApp.h"
#include "platform/ModeTimer.h"
#include "ui/controls/Controls.h"

void MainWindow::audiowarn_Action()
{
    App().settings().audiowarn = audiowarn->value() ? QStringLiteral("1") : QStringLiteral("0");
}

void MainWindow::syncmenu_Change()
{
    static const int periods[] = {0, 900000, 1800000, 3600000, 7200000, 14400000};
    const int index = syncmenu->listIndex();
    App().settings().syncindex = QString::number(index);
    if (index == 0) {
        syncropricetimer->setMode(0);
    } else if (index > 0 && index <= 5) {
        syncropricetimer->setMode(0);
        syncropricetimer->setPeriod(periods[index]);
        syncropricetimer->setMode(2);
    }
}
