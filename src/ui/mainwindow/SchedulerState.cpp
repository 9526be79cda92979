/*
 * Keeps one SchedulerState per main window as a named direct child, found or made on demand. It
 * derives the TurboBid state from the settings, the bid conversation and that state's sent flag.
 * showTurboState writes the armed flag back to the settings and shows the state as text and
 * colour. rearmTick starts the window's autobid timer for the next tick.
 */
#include "ui/mainwindow/SchedulerState.h"

#include "app/VantrelApp.h"
#include "ui/mainwindow/BidConversation.h"
#include "ui/mainwindow/MainWindow.h"
#include "platform/Clock.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/TurboColour.h"

namespace scheduler {

namespace {

const QString ObjectName = QStringLiteral("schedulerState");

} // namespace

SchedulerState::SchedulerState(QObject* parent) : QObject(parent)
{
    setObjectName(ObjectName);
}

QString waitingKey(const QString& itemNumber, const QString& endTime)
{
    return itemNumber + QLatin1Char('\n') + endTime;
}

// Any exception from the clock or from msUntilNextTick becomes a one-second wait, so nothing
// escapes this noexcept function.
int nextTickWait() noexcept
{
    try {
        return msUntilNextTick(platform::clock().now().time().msec());
    } catch (...) {
        return 1000;
    }
}

void rearmTick(MainWindow& window)
{
    ModeTimer& timer = *window.autobidtimer;
    // A timer already running in a nonzero mode is left as it is, so repeated calls never push a
    // pending tick back.
    if (timer.mode() != 0 && timer.isActive())
        return;
    timer.setPeriod(nextTickWait());
    timer.setMode(1);
}

SchedulerState& schedulerState(MainWindow& window)
{
    if (auto* found = window.findChild<SchedulerState*>(ObjectName, Qt::FindDirectChildrenOnly))
        return *found;
    return *new SchedulerState(&window); // owned by the window
}

TurboBidState currentTurboState(MainWindow& window)
{
    const VantrelApp& app = App();
    if (!app.settings().tbid)
        return TurboBidState::TurboOff;
    if (bidding::conversation(window).holding())
        return TurboBidState::TurboAim;
    if (!app.settings().tbidstatus)
        return TurboBidState::TurboEnabled;
    return schedulerState(window).sent ? TurboBidState::TurboFired : TurboBidState::TurboReady;
}

void showTurboState(MainWindow& window, TurboBidState state)
{
    App().settings().tbidstatus = turboArmed(state);
    window.tbid1status->setText(turboText(state));
    window.tcolor1->setFillColor(turboColour(state));
    window.tcolor1->repaint();
}

} // namespace scheduler
