#pragma once
// The setup assistant, preferences, about and update-check windows wired to the application's commands.
class Shell;

void installUtilityWindowHooks(Shell& app);

// Deletes every window of this kind that is open (between tests, and at the end of the program).
void destroyUtilityWindows();
