#pragma once
// What the windows need of the program around them: the shared settings, the auction list, the engines,
// quitting, the secret-store note, the menu bar and its application commands, the windows that other
// parts of the program build, and what the other windows show in the main window. The application
// object implements it and registers itself at start, so the windows never depend on the application
// object itself.
#include <QMetaObject>
#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

class AppMenuBar;
class AuctionList;
class AuctionListModel;
class Engines;
class QObject;
struct Settings;

// The windows' ways to one another, set at start-up by the part that builds each window, so that no
// window depends on another window's files: windows that other parts of the program build, and what the
// main window shows for the windows around it. An unset hook does nothing.
struct WindowHooks
{
    std::function<void()> openAssistant;   // first start: the setup assistant, which shows the main window
    std::function<void()> openPreferences; // the preferences window
    std::function<void()> openAbout;       // the about window
    // The update-check window's CheckVersion: version file address, running version, download page.
    std::function<void(const QString&, const QString&, const QString&)> checkForUpdate;
    // The entry window opened on a list row for editing (the row is valid).
    std::function<void(int row)> openEntryForRow;
    // The entry window opened for a new entry (typed or dropped in the main window): the item number,
    // the bid limit, eBay Motors or not, and the currency index; it fetches the item when there is one.
    std::function<void(const QString& item, const QString& bid, bool motors, int currency)> openNewEntry;
    std::function<void()> openTips;                         // the tips window
    std::function<void(const QString& page)> showDebugPage; // a failed page, shown while debugging is on

    // The main window's, for the windows around it; each makes the main window if there is none yet.
    // Its status field's text replaced, or a line added to it (after a carriage return when it holds text).
    std::function<void(const QString& text)> showStatus;
    std::function<void(const QString& line)> addStatusLine;
    // The setup assistant's answers, already in the settings, shown in the main window's fields (the
    // home site `site`, when one was chosen, in the currency menu); unless the program is quitting the
    // window then comes to the front.
    std::function<void(int site)> showAssistantAnswers;
};

class Shell
{
public:
    virtual ~Shell() = default;

    // The shared settings, stored and run-time.
    virtual Settings& settings() = 0;
    virtual const Settings& settings() const = 0;
    // The auction list and its file; the main window shows its model.
    virtual AuctionList& auctionList() = 0;
    virtual AuctionListModel& auctionModel() = 0;
    // The engines of this run, which the main window shows and starts.
    virtual Engines& engines() = 0;

    // Hands the preferences file to its writer and starts storing the password (a quit waits for the
    // store), and returns at once: the window's thread never waits on the disk. `done` (when given, while
    // `context` lives) hears whether the file was written. A write that failed, or was not made within
    // 10 s, shows its box then, and the settings note says it until the write ends (a write made late takes
    // it away); during a quit the quit says it. The main window's Save and quit, the setup
    // assistant's Finish and the preferences window's OK call it.
    virtual void savePreferences(QObject* context = nullptr, std::function<void(bool)> done = {}) = 0;
    // The same write after a change of a stored setting, so that a crash or a power cut does not lose it:
    // the settings file handed to its writer now (it does not wait for the disk), and the password to the
    // secret store when it changed. Nothing is shown; a failure is kept as the settings note until a write
    // of the settings succeeds. False while the note says a failure.
    virtual bool writeSettings() = 0;
    // What the main window says while the settings cannot be written, or while a write of Save or OK has
    // gone unanswered for 10 s ("" once a write has succeeded), and
    // a call of `handler` (while `context` lives) each time that changes.
    virtual QString settingsWriteFailure() const = 0;
    virtual QMetaObject::Connection onSettingsWriteChanged(QObject* context, std::function<void()> handler) = 0;

    // Who asked for a quit. Nobody may be at the screen when the system asks (a signal, the end of the
    // desktop session), so a message box there would hold the quit for good.
    enum class QuitOrigin { User, System };
    // Closes the windows (the main window's closing writes both files) and ends the program with `code`
    // once the secret store has answered; runs once, later calls do nothing.
    virtual void quitProgram(int code = 0, QuitOrigin origin = QuitOrigin::User) = 0;
    virtual bool isQuitting() const = 0;

    // What the status field says about the secret store, then nothing until there is more to say.
    virtual QString takeSecretStoreNote() = 0;
    // Calls `handler` (while `context` lives) each time there is a new note to take.
    virtual QMetaObject::Connection onSecretStoreNote(QObject* context, std::function<void()> handler) = 0;

    // The menu bar and the application commands behind its items.
    virtual AppMenuBar& menu() = 0;
    virtual void Event_EnableMenuItems() = 0;
    virtual bool About_Action() = 0;
    virtual bool FilePreferences_Action() = 0;
    virtual bool AppleCheckforVantrelUpdate_Action() = 0;

    // The window hooks as set now.
    const WindowHooks& hooks() const { return m_hooks; }
    // Sets one hook (&WindowHooks::openTips, ...) and returns the one it replaces.
    template <typename Hook> Hook setHook(Hook WindowHooks::*hook, std::type_identity_t<Hook> value)
    {
        return std::exchange(m_hooks.*hook, std::move(value));
    }

private:
    WindowHooks m_hooks;
};

// The shell the windows talk to; set by the application object for as long as it lives.
Shell& AppShell();
void setAppShell(Shell* shell);
