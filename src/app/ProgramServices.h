#pragma once
// The services the program runs on, installed through the platform's seams once the application object
// exists: the system clock and folders, the desktop's secret store, the hosts (the built-in ones with the
// preferences folder's hosts file over them, read here, once) and the desktop's message boxes, browser
// and beep. They stay installed until the process ends, so that the application object's last saves on
// the way out still have them.
void installProgramServices();
