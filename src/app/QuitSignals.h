#pragma once
// SIGTERM, SIGINT and SIGHUP end the program as "Quit" does: both files are saved first, but a failed save
// is written to standard error instead of a message box that nobody may be there to close. The signal
// handler only writes a byte into a socket pair; the quit runs on the event loop.
void installQuitSignalHandlers();
