// The scheduler's switches and the site clock of the main window.
#include "ui/mainwindow/MainWindow.h"

#include "core/engines/Engines.h"
#include "core/scheduler/Scheduler.h"
#include "core/scheduler/SiteClock.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/TurboColour.h"

namespace {

const QString TurboWarning = QStringLiteral(
    "TurboBid is experimental. Please use at your own risk.  Please see the application note for feature details.");

} // namespace

void MainWindow::enableauto_Action()
{
    m_scheduler->setAutomatic(enableauto->value());
    // A crash must not turn automatic bidding off in silence.
    settingsChanged();
}

void MainWindow::tbidenable_Action()
{
    m_engines->switchTurbo(tbidenable->value());
    if (!tbidenable->value())
        return;
    platform::messages().showCaution(TurboWarning);
    tcolor1->setFillColor(turboColour(TurboBidState::TurboEnabled));
    tcolor1->repaint();
}

void MainWindow::Timer1_Action()
{
    etime->setText(scheduler::ReturnSiteClock(hours->text(), DateValue::now()).clockText);
}
