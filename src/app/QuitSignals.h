#pragma once
// SIGTERM, SIGINT and SIGHUP end the program as "Quit" does: both files are saved first. The signal
// handler only writes a byte into a socket pair; the quit runs on the event loop.
void installQuitSignalHandlers();
