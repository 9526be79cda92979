#pragma once
// VANTREL_APP_TEST_MAIN(TestClass): like VANTREL_UI_TEST_MAIN (UiTestMain.h), but the application object is the
// program's own (VantrelApp), for tests of the main window and the start-up. Quitting is recorded
// instead of ending the event loop (apptest::exits()).
//
// AppTestFixture gives each test case a fresh start: a TestEnvironment (temporary folders, recording
// services, in-memory secret store), no windows, and a new session of the application object, made as
// its own start makes one. A test that replaces a window hook does it for its own scope (ScopedHook.h).
#include <QTest>
#include <algorithm>
#include <memory>

#include "app/VantrelApp.h"
#include "core/FileFormats.h"
#include "core/PasswordKeeper.h"
#include "platform/FileWriter.h"
#include "support/SecretJobCount.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/ui/OpenWindows.h"
#include "support/ui/ScopedHook.h"
#include "support/ui/TestApplication.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/windows/ErrorWindow.h"

namespace apptest {

struct ExitRecord
{
    int calls = 0;
    int lastCode = -1;
};

inline ExitRecord& exits()
{
    static ExitRecord record;
    return record;
}

// The application's secret-store jobs and their waits (the current session's: the one there is).
inline PasswordKeeper& keeper()
{
    return *App().findChild<PasswordKeeper*>();
}

// Every file write the program has handed over (the list's and the settings') has been made or has
// failed, and what waited for it has heard so.
inline bool writesSettled()
{
    const QList<FileWriter*> writers = App().findChildren<FileWriter*>();
    return !writers.isEmpty() && std::all_of(writers.begin(), writers.end(), [](const FileWriter* writer) {
        return writer->lastSettled() == writer->lastIssued();
    });
}

} // namespace apptest

class AppTestFixture final
{
public:
    // Call from init().
    void start()
    {
        destroyOtherWindows();
        destroyErrorWindow();
        destroyMainWindow();
        App().startSession();
        apptest::exits() = {};
        env = std::make_unique<TestEnvironment>();
        secretJobs = std::make_unique<SecretJobCount>();
    }
    // Call from cleanup(). Reports a failure that reached the application's guard unexpectedly
    // (it shows the error window).
    void finish()
    {
        const bool errorShown = openWindow<ErrorWindowDialog>() != nullptr;
        destroyOtherWindows();
        destroyErrorWindow();
        destroyMainWindow();
        // The case's session ends while its folders are there: what it handed to its writers lands in
        // them, not in a folder the writer would make again after the case.
        App().startSession();
        secretJobs.reset();
        env.reset();
        if (errorShown)
            QFAIL("an exception reached the application object (the error window was opened)");
    }
    // Runs the start-up and waits until its windows are open (they wait for the secret store's answer
    // when the password is to come from there).
    void openProgram() const
    {
        App().Event_Open();
        // The windows open as the store's answer comes in.
        QTRY_VERIFY(!apptest::keeper().isReading());
    }
    // Writes the preferences file the next start reads.
    void writePrefs(const QString& line) const { QVERIFY(writeWholeFile(env->preferencesPath(PrefsFileName), line)); }
    // Starts with the settings line `prefs` and gives the main window the start opened. A start that opens
    // none ends the test program: every check after it would read a window that is not there.
    MainWindow& openMainWindow(const QString& prefs) const
    {
        writePrefs(prefs);
        openProgram();
        MainWindow* window = existingMainWindow();
        if (!window)
            qFatal("the start with the settings line \"%s\" opened no main window", qPrintable(prefs));
        return *window;
    }
    // The two files as saved now ("" when there is none).
    QString prefsFile() const { return readWholeFile(env->preferencesPath(PrefsFileName)); }
    QString listFile() const { return readWholeFile(env->applicationPath(AuctionListFileName)); }

    std::unique_ptr<TestEnvironment> env;
    // The jobs the program has handed to the environment's secret store and that have not answered yet.
    std::unique_ptr<SecretJobCount> secretJobs;
};

#define VANTREL_APP_TEST_MAIN(TestObject)                                                                              \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        testsupport::prepareTestProcess();                                                                             \
        QTest::Internal::callInitMain<TestObject>();                                                                   \
        VantrelApp app(argc, argv);                                                                                    \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        app.exitProgram = [](int code) {                                                                               \
            ++apptest::exits().calls;                                                                                  \
            apptest::exits().lastCode = code;                                                                          \
        };                                                                                                             \
        int result = 0;                                                                                                \
        {                                                                                                              \
            TestObject tc;                                                                                             \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            result = QTest::qExec(&tc, argc, argv);                                                                    \
        }                                                                                                              \
        return result;                                                                                                 \
    }
