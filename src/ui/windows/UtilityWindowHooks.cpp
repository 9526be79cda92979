/*
 * Connects the shell's window commands to the utility windows. Each hook gets its window through
 * that window's accessor and brings it to the front; the update check hands its three texts to the
 * version window. destroyUtilityWindows deletes whichever of these windows still exist.
 */
#include "ui/windows/UtilityWindowHooks.h"

#include "ui/Shell.h"
#include "ui/windows/AboutWindow.h"
#include "ui/windows/AssistantWindow.h"
#include "ui/windows/DebugWindow.h"
#include "ui/windows/PrefsWindow.h"
#include "ui/windows/TipsWindow.h"
#include "ui/windows/VersionWindow.h"

namespace {

// show alone can leave an open window behind others; raise lifts it to the top and activateWindow
// gives it keyboard focus.
void bringForward(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

void installUtilityWindowHooks(Shell& app)
{
    app.setHook(&WindowHooks::openAssistant, [] { bringForward(Assistant()); });
    app.setHook(&WindowHooks::openPreferences, [] { bringForward(prefs()); });
    app.setHook(&WindowHooks::openAbout, [] { bringForward(aboutwindow()); });
    app.setHook(&WindowHooks::checkForUpdate,
                [](const QString& versionFile, const QString& runningVersion, const QString& downloadPage) {
                    // CheckVersion shows and raises the window itself, so this hook skips
                    // bringForward.
                    versionWIndow().CheckVersion(versionFile, runningVersion, downloadPage);
                });
    // The tips window is shown and activated but, unlike the others, not raised.
    app.setHook(&WindowHooks::openTips, [] {
        TipsWindow& window = tips();
        window.show();
        window.activateWindow();
    });
    app.setHook(&WindowHooks::showDebugPage, [](const QString& page) { showPageInDebugWindow(page); });
}

void destroyUtilityWindows()
{
    delete existingAssistant();
    delete existingPrefs();
    delete existingAboutWindow();
    // The version window deletes itself when closed and its QPointer then reads null; deleting a
    // null pointer does nothing.
    delete existingVersionWindow();
    delete existingTipsWindow();
    delete existingDebugWindow();
}
