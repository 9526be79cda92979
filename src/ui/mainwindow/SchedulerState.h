#pragma once
// The main window's scheduler, for the window's files that reach it through the window.
#include "core/scheduler/Scheduler.h"

class MainWindow;

namespace scheduler {

// The tick again for just after the next whole second, unless it is pending (Scheduler::rearmTick).
void rearmTick(MainWindow& window);

} // namespace scheduler
