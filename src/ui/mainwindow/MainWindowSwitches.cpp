// The switches of the status page and the price sync interval.
#include "ui/mainwindow/MainWindow.h"

#include "app/VantrelApp.h"
#include "ui/mainwindow/BidConversation.h"
#include "platform/ModeTimer.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/SchedulerState.h"
#include "core/scheduler/TurboState.h"
#include "core/sync/PriceSync.h"

void MainWindow::enableauto_Action()
{
    VantrelApp& app = App();
    if (enableauto->value()) {
        app.settings().autobid = true;
        autobidtimer->setMode(1);
        app.settings().autobcheck = QStringLiteral("1");
    } else {
        autobidtimer->setMode(0);
        app.settings().autobid = false;
        app.settings().autobcheck = QStringLiteral("0");
        // Only a tick sends or lets go a held TurboBid page, and none comes now: held on, it would refuse
        // every other bid and keep the price sync paused for good.
        auto& conversation = bidding::conversation(*this);
        conversation.cancelPendingHold();
        if (conversation.holding()) {
            conversation.discardHeld();
            scheduler::schedulerState(*this).sent = false;
            scheduler::showTurboState(*this, app.settings().tbid ? TurboBidState::TurboEnabled : TurboBidState::TurboOff);
        }
    }
}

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
