#pragma once
// The application object: the settings every window shares, start-up, the application commands of
// the menu bar and the last resort for failures no handler caught.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "app/GuardedApplication.h"
#include "core/AuctionList.h"
#include "core/Settings.h"
#include "ui/Shell.h"

class ModeTimer;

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

    // The preferences file and the password in the secret store. The password is asked of the store, and
    // mainpasswd set when it answers.
    void loadPreferences();
    // Writes "vantrel.prefs" and starts putting the password into the secret store, which is done when
    // the store answers. Returns false when the file could not be written (the message has been shown).
    bool savePreferences() override;
    // Jobs that change the secret store have not all answered yet.
    bool secretStoreBusy() const { return m_storeChanges > 0; }
    // What the status field says about the secret store, then nothing until there is more to say: that
    // the password could not be read at start (taken when the main window opens), and, once per run, that
    // the first save found no store to keep the password in.
    QString takeSecretStoreNote() override;
    QMetaObject::Connection onSecretStoreNote(QObject* context, std::function<void()> handler) override;
    // The key of a user ID's password in the secret store: the ID as the preferences file holds it, so
    // that the next start finds the password under the ID it reads back.
    static QString secretKeyOf(const QString& login);

    // Quitting: closes the windows (the main window's closing writes both files), then ends the event
    // loop with `code` once the secret store has answered the save (the "QuitWait" timer bounds that
    // wait). Runs once; later calls do nothing. On a quit the system asked for, what would be a message
    // box (a failed save) goes to standard error and the quit goes on.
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
    // There is a note for the status field (takeSecretStoreNote()): a save's answer from the store.
    void secretStoreNoteAdded();

protected:
    void unhandledException(std::exception_ptr error) override;

private:
    Settings m_settings;
    AuctionList m_auctionList;
    Engines* m_engines = nullptr; // a child; deleted before the list and settings it uses
    void openWindows();
    void storePassword();
    // The password of a user ID that an older version filed under the ID as typed (with "," where the
    // preferences file has a blank), tried in `older`'s order: moved under the clean key.
    void readOlderKeys(const QString& key, QStringList older, int round);
    void moveOlderPassword(const QString& key, const QString& older, const QString& password, int round);
    // The start-up read has its answer: `read` false when the store failed.
    void finishPasswordRead(const QString& key, bool read, const QString& password);
    // Writes `password` under `user`, or deletes the entry when there is none; `then` gets whether the
    // store did it. A quit waits for these.
    void changeStoredPassword(const QString& user, const std::optional<QString>& password,
                              std::function<void(bool stored)> then);
    void storeSettled();
    // The message box saying the password must be typed again, when the start could not read it.
    void tellPasswordUnread();
    void addSecretStoreNote(const QString& sentence);

    QPointer<AppMenuBar> m_menu;
    bool m_quitting = false;
    // What the secret store holds for us as far as this run knows, to skip rewriting the same secret.
    bool m_secretKnown = false;
    QString m_secretUser;
    QString m_secretPassword;
    // The user ID whose password the start could not read: what the store holds for it is unknown, so it
    // is left alone until the user types a password for it.
    QString m_secretUnreadUser;
    bool m_passwordUnread = false;
    bool m_secretNoteGiven = false;
    QString m_secretNote;
    // Answers from an earlier start (tests start over with resetState()) are not ours any more.
    int m_readRound = 0;
    int m_storeRound = 0;
    bool m_passwordReading = false;
    bool m_openWhenPasswordRead = false;
    int m_storeChanges = 0;
    // A quit waiting for the secret store before it ends the event loop.
    ModeTimer* m_quitWait = nullptr;
    bool m_exitPending = false;
    int m_quitCode = 0;
};

// The one application object.
VantrelApp& App();

// Sets the window hooks of the application object (app/WindowHooks.cpp).
void installWindowHooks(VantrelApp& app);
// Deletes the open windows other than the main and error windows (at the end, and between tests).
void destroyOtherWindows();
