#pragma once
// One tick of the scheduler, for tests that drive it on a clock they set.
#include "core/scheduler/Scheduler.h"
#include "platform/ModeTimer.h"
#include "support/Timers.h"

namespace testticks {

// Fires the tick's timer once, as its period would, and turns it off after, so that no real tick follows
// behind the test's back. Returns the mode the tick left the timer in: 1, as every tick must leave it.
inline int tickOnce(scheduler::Scheduler& scheduler)
{
    ModeTimer& timer = testtimers::timerNamed(scheduler, "autobidtimer");
    timer.setMode(1);
    testtimers::fire(timer);
    const int mode = timer.mode();
    timer.setMode(0);
    return mode;
}

} // namespace testticks
