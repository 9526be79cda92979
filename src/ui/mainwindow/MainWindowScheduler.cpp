// The scheduler's switches and the site clock of the main window.
#include "ui/mainwindow/MainWindow.h"

#include "core/Settings.h"
#include "core/scheduler/Scheduler.h"
#include "core/SiteClock.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "ui/Shell.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/TurboColour.h"

namespace {

const QString TurboWarning = QStringLiteral(
    "TurboBid is experimental. Please use at your own risk.  Please see the application note for feature details.");

} // namespace

void MainWindow::autobidtimer_Action()
{
    m_scheduler->autobidtimer_Action();
}

void MainWindow::enableauto_Action()
{
    m_scheduler->setAutomatic(enableauto->value());
    // A crash must not turn automatic bidding off in silence.
    settingsChanged();
}

void MainWindow::tbidenable_Action()
{
    Shell& app = AppShell();
    if (tbidenable->value()) {
        app.settings().tbid = true;
        platform::messages().showCaution(TurboWarning);
        tcolor1->setFillColor(turboColour(TurboBidState::TurboEnabled));
        tcolor1->repaint();
        return;
    }
    m_scheduler->turboSwitchedOff();
    app.settings().tbid = false;
}

void MainWindow::Timer1_Action()
{
    etime->setText(scheduler::ReturnSiteClock(hours->text(), DateValue::now()).clockText);
}
