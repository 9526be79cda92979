#include "app/VantrelApp.h"

#include "ui/entrywindow/SnipeWindow.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/windows/UtilityWindowHooks.h"

// Where the windows built elsewhere are wired to the application's commands. A hook left empty makes
// its command do nothing; with no setup assistant the first start shows the main window.
void installWindowHooks(VantrelApp& app)
{
    installUtilityWindowHooks(app);
    installEntryWindowHooks(app);
    installMainWindowHooks(app);
}

void destroyOtherWindows()
{
    destroySnipeWindow();
    destroyUtilityWindows();
}
