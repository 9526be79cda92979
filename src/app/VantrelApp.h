#pragma once
// The application object: the settings every window shares, start-up, the application commands of
// the menu bar and the last resort for failures no handler caught.
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "app/GuardedApplication.h"
#include "core/AuctionList.h"
#include "core/Settings.h"
#include "platform/FileWriter.h"
#include "ui/Shell.h"

struct AppSession;

class VantrelApp final : public GuardedApplication, public Shell
{
    Q_OBJECT
public:
    VantrelApp(int& argc, char** argv);
    ~VantrelApp() override;

    // The shared settings, stored and run-time.
    Settings& settings() override;
    const Settings& settings() const override;
    // The auction list and its file; the main window shows its model.
    AuctionList& auctionList() override;
    AuctionListModel& auctionModel() override;

    // The bid conversation, the scheduler, the price sync, the post-bid reader and the login check,
    // wired to each other; the main window shows them.
    Engines& engines() override;

    // A new session: the settings, the auction list, the engines, the password keeper and the settings'
    // writer as a run begins, and no quit under way. The application object starts the first one as it
    // is made (tests start each case with a new one). The main window, which shows the engines of the
    // session before, is deleted first.
    void startSession();

    // Start-up, run once as the first event of the event loop. When the password is to come from the
    // secret store, the windows open once the store has answered.
    void Event_Open();
    // Shows the error window; the failure counts as handled and the event loop goes on.
    bool Event_UnhandledException(std::exception_ptr error);
    void Event_EnableMenuItems() override;
    bool About_Action() override;
    bool FilePreferences_Action() override;
    bool AppleCheckforVantrelUpdate_Action() override;

    // The preferences file, and the password in the secret store, asked of it by the password keeper:
    // mainpasswd is set when the store answers.
    void loadPreferences();
    // Hands "vantrel.prefs" to its writer and starts putting the password into the secret store, which is
    // done when the store answers; returns at once.
    void savePreferences(QObject* context = nullptr, std::function<void(bool)> done = {}) override;
    // The box of a settings write that failed or did not come within 10 s, at Save or OK and at a quit.
    static QString prefFileFailedText(FileWriter::Outcome outcome, bool atQuit);
    // Hands the settings line to the settings' writer and returns at once: the window's thread never
    // waits on the disk for a change. The result comes as the settings note; false while it says a
    // failure.
    bool writeSettings() override;
    QString settingsWriteFailure() const override;
    QMetaObject::Connection onSettingsWriteChanged(QObject* context, std::function<void()> handler) override;
    // What the status field says about the secret store, then nothing until there is more to say: that
    // the password could not be read at start (taken when the main window opens), and, once per run, that
    // there is no store to keep the password in (found at start or by the first save).
    QString takeSecretStoreNote() override;
    QMetaObject::Connection onSecretStoreNote(QObject* context, std::function<void()> handler) override;

    // Quitting, the only way the event loop ends: closes the windows (the main window's closing writes
    // both files), then ends the event loop with `code` once the secret store has answered the save (the
    // password keeper's "QuitWait" timer bounds that wait), saying first when the password could not be
    // stored. Runs once; later calls do nothing. On a quit the system asked for (a signal, the end of the
    // session), what would be a message box goes to standard error and the quit goes on.
    void quitProgram(int code = 0, QuitOrigin origin = QuitOrigin::User) override;
    bool isQuitting() const override;

    // The window hooks (openAssistant, openPreferences, ...) are set at start-up by installWindowHooks().
    // Ends the event loop; tests replace it so that quitting leaves their own loops alone.
    std::function<void(int code)> exitProgram;

    AppMenuBar& menu() override;

signals:
    // A quit has begun: what runs (a bid, a sync) stops here, before the windows close and both files
    // are written.
    void quitting();
    // The quit's waits are over and what could not be kept has been said: the program ends now.
    void quitSettled();
    // The settings note has come or gone.
    void settingsWriteChanged();

protected:
    // A quit asked of the application object (the end of the desktop session, QCoreApplication::quit())
    // takes the program's own road, so it also waits for the secret store.
    bool event(QEvent* event) override;
    void unhandledException(std::exception_ptr error) override;

private:
    void openWindows();
    void passwordRead(const QString& password);
    // The secret store has answered the quit's save (or the wait ran out).
    void finishQuit();
    // The store has answered and both files are written or given up on: the quit ends here.
    void endQuitWhenSettled();
    // The one writer of the settings: Save and OK show a box when it fails, a change keeps quiet, a quit
    // says it at its end; all keep the main window's note.
    bool writeSettingsAndPassword(bool tellFailure, QObject* context, std::function<void(bool)> done);
    void settingsWritten(bool ok);
    // The settings note: "" for none.
    void setSettingsWriteFailure(const QString& failure);

    std::unique_ptr<AppSession> m_session;
    QPointer<AppMenuBar> m_menu;
};

// The one application object.
VantrelApp& App();

// Sets the window hooks of the application object (app/WindowHooks.cpp).
void installWindowHooks(VantrelApp& app);
// Deletes the open windows other than the main and error windows (at the end, and between tests).
void destroyOtherWindows();
