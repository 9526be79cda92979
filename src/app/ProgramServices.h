#pragma once
// The services the program runs on beyond the platform's own (the system clock and folders and the
// desktop's secret store, which it has without installing), installed through the platform's seams once
// the application object exists: the hosts (the built-in ones with the preferences folder's hosts file
// over them, read here, once) and the desktop's message boxes, browser and beep. They stay installed
// until the process ends, so that the application object's last saves on the way out still have them.
void installProgramServices();
