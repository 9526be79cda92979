#pragma once
// The application object: the settings every window shares, start-up, the application commands of
// the menu bar and the last resort for failures no handler caught.
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "app/GuardedApplication.h"
#include "core/AuctionList.h"
#include "core/Settings.h"
#include "platform/FileWriter.h"
#include "ui/Shell.h"

class PasswordKeeper;

class VantrelApp final : public GuardedApplication, public Shell
{
    Q_OBJECT
public:
    VantrelApp(int& argc, char** argv);
    ~VantrelApp() override;

    // The shared settings, stored and run-time.
    Settings& settings() override { return m_settings; }
    const Settings& settings() const override { return m_settings; }
    // The auction list and its file; the main window shows its model.
    AuctionList& auctionList() override { return m_auctionList; }
    AuctionListModel& auctionModel() override { return m_auctionList.model(); }

    // The bid conversation, the scheduler, the price sync, the post-bid reader and the login check,
    // wired to each other; the main window shows them. resetState() replaces them with new ones.
    Engines& engines() override { return *m_engines; }

    // Start-up, run once as the first event of the event loop. When the password is to come from the
    // secret store, the windows open once the store has answered (isOpening() until then).
    void Event_Open();
    bool isOpening() const { return m_openWhenPasswordRead; }
    // Shows the error window; the failure counts as handled and the event loop goes on.
    bool Event_UnhandledException(std::exception_ptr error);
    void Event_EnableMenuItems() override;
    bool About_Action() override;
    bool FilePreferences_Action() override;
    bool AppleCheckforVantrelUpdate_Action() override;

    // The preferences file, and the password in the secret store, asked of it by the password keeper:
    // mainpasswd is set when the store answers.
    void loadPreferences();
    // Writes "vantrel.prefs" and waits for it (a bounded wait), and starts putting the password into the
    // secret store, which is done when the store answers. Returns false when the file could not be written
    // (the message has been shown).
    bool savePreferences() override;
    // Hands the settings line to the settings' writer and returns at once: the window's thread never
    // waits on the disk for a change. The result comes as the settings note; false while it says a
    // failure.
    bool writeSettings() override;
    // A settings write handed over has not been made yet.
    bool settingsWritePending() const { return m_settingsWriter.lastSettled() < m_settingsWriter.lastIssued(); }
    QString settingsWriteFailure() const override { return m_settingsWriteFailure; }
    QMetaObject::Connection onSettingsWriteChanged(QObject* context, std::function<void()> handler) override;
    // What the status field says about the secret store, then nothing until there is more to say: that
    // the password could not be read at start (taken when the main window opens), and, once per run, that
    // the first save found no store to keep the password in.
    QString takeSecretStoreNote() override;
    QMetaObject::Connection onSecretStoreNote(QObject* context, std::function<void()> handler) override;

    // Quitting, the only way the event loop ends: closes the windows (the main window's closing writes
    // both files), then ends the event loop with `code` once the secret store has answered the save (the
    // password keeper's "QuitWait" timer bounds that wait), saying first when the password could not be
    // stored. Runs once; later calls do nothing. On a quit the system asked for (a signal, the end of the
    // session), what would be a message box goes to standard error and the quit goes on.
    void quitProgram(int code = 0, QuitOrigin origin = QuitOrigin::User) override;
    bool isQuitting() const override { return m_quitting; }

    // Every field and switch back to how the application object is made, and new engines (tests start
    // each case here). The main window, which shows the engines, is deleted first.
    void resetState();

    // The window hooks (openAssistant, openPreferences, ...) are set at start-up by installWindowHooks().
    // Ends the event loop; tests replace it so that quitting leaves their own loops alone.
    std::function<void(int code)> exitProgram;

    AppMenuBar& menu() override;

signals:
    // A quit has begun: what runs (a bid, a sync) stops here, before the windows close and both files
    // are written.
    void quitting();
    // The settings note has come or gone.
    void settingsWriteChanged();

protected:
    // A quit asked of the application object (the end of the desktop session, QCoreApplication::quit())
    // takes the program's own road, so it also waits for the secret store.
    bool event(QEvent* event) override;
    void unhandledException(std::exception_ptr error) override;

private:
    Settings m_settings;
    AuctionList m_auctionList;
    Engines* m_engines = nullptr; // a child; deleted before the list and settings it uses
    void openWindows();
    void passwordRead(const QString& password);
    // The secret store has answered the quit's save (or the wait ran out): the quit ends here.
    void finishQuit();
    // The one writer of the settings: Save, OK and quit show a box when it fails, a change keeps quiet;
    // both keep the main window's note.
    bool writeSettingsAndPassword(bool tellFailure);
    void closeStoreWaitBox();
    void settingsWritten(bool ok);

    PasswordKeeper* m_keeper = nullptr;
    // Writes "vantrel.prefs" on a thread of its own; settled() keeps the note.
    FileWriter m_settingsWriter;
    bool m_lastSettingsWriteOk = true;
    QString m_settingsWriteFailure;
    // The user ID and password last given to the keeper; none before the first settings write.
    std::optional<std::pair<QString, QString>> m_passwordHandedOver;
    QPointer<AppMenuBar> m_menu;
    bool m_quitting = false;
    QPointer<QMessageBox> m_storeWaitBox; // the quit asks whether to wait longer for the secret store
    bool m_quitWithoutPassword = false;   // ... and the user chose not to
    bool m_openWhenPasswordRead = false;
    bool m_exitPending = false;
    bool m_loopEnded = false; // the event loop ended behind quitProgram's back
    int m_quitCode = 0;
    QuitOrigin m_quitOrigin = QuitOrigin::User;
};

// The one application object.
VantrelApp& App();

// Sets the window hooks of the application object (app/WindowHooks.cpp).
void installWindowHooks(VantrelApp& app);
// Deletes the open windows other than the main and error windows (at the end, and between tests).
void destroyOtherWindows();
