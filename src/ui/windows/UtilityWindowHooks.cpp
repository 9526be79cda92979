#include "ui/windows/UtilityWindowHooks.h"

#include "ui/Shell.h"
#include "ui/windows/AboutWindow.h"
#include "ui/windows/AssistantWindow.h"
#include "ui/windows/DebugWindow.h"
#include "ui/windows/PrefsWindow.h"
#include "ui/windows/TipsWindow.h"
#include "ui/windows/VersionWindow.h"

namespace {

void bringForward(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

void installUtilityWindowHooks(Shell& app)
{
    app.openAssistant = [] { bringForward(Assistant()); };
    app.openPreferences = [] { bringForward(prefs()); };
    app.openAbout = [] { bringForward(aboutwindow()); };
    app.checkForUpdate = [](const QString& versionFile, const QString& runningVersion, const QString& downloadPage) {
        versionWIndow().CheckVersion(versionFile, runningVersion, downloadPage);
    };
    app.openTips = [] {
        TipsWindow& window = tips();
        window.show();
        window.activateWindow();
    };
    app.showDebugPage = [](const QString& page) { showPageInDebugWindow(page); };
}

void destroyUtilityWindows()
{
    delete existingAssistant();
    delete existingPrefs();
    delete existingAboutWindow();
    delete existingVersionWindow();
    delete existingTipsWindow();
    delete existingDebugWindow();
}
