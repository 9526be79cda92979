#include "app/VantrelApp.h"
#include "app/StoreWaitBox.h"

#include <QAction>
#include <QEventLoop>
#include <QWidget>
#include <utility>

#include "core/FileFormats.h"
#include "core/FileHandling.h"
#include "core/PasswordKeeper.h"
#include "core/engines/Engines.h"
#include "platform/HostTable.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "ui/AppMenuBar.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/windows/ErrorWindow.h"

namespace {

const QString RunningVersion = QStringLiteral("2.02");
const QString SettingsWriteFailed =
    QStringLiteral("Cannot save the settings - the settings folder cannot be written. Changes made since the last "
                   "successful save are lost if the program stops before a save succeeds.");

// On a quit the system asked for (nobody may be at the screen), message boxes go to standard error for
// the life of this object; on the user's own quit they stay boxes.
class MessagesForQuit final
{
public:
    explicit MessagesForQuit(Shell::QuitOrigin origin) : m_unattended(origin == Shell::QuitOrigin::System)
    {
        if (m_unattended)
            m_previous = platform::setMessages(&m_service);
    }
    ~MessagesForQuit()
    {
        if (m_unattended)
            platform::setMessages(m_previous);
    }
    MessagesForQuit(const MessagesForQuit&) = delete;
    MessagesForQuit& operator=(const MessagesForQuit&) = delete;

private:
    const bool m_unattended;
    StandardErrorMessageService m_service;
    MessageService* m_previous = nullptr;
};

} // namespace

VantrelApp::VantrelApp(int& argc, char** argv) : GuardedApplication(argc, argv)
{
    setAppShell(this);
    exitProgram = [](int code) { QCoreApplication::exit(code); };
    m_engines = new Engines(m_auctionList.model(), m_settings, this);
    m_keeper = new PasswordKeeper(this);
    connect(&m_settingsWriter, &FileWriter::settled, this, [this](quint64, bool ok) { settingsWritten(ok); });
    connect(m_keeper, &PasswordKeeper::readFinished, this, &VantrelApp::passwordRead);
    connect(m_keeper, &PasswordKeeper::settled, this, &VantrelApp::finishQuit);
    connect(m_keeper, &PasswordKeeper::notAnsweredYet, this, [this] {
        m_storeWaitBox = showStoreWaitBox([this](bool waitLonger) {
            if (waitLonger) {
                m_keeper->waitLonger();
                return;
            }
            m_quitWithoutPassword = true;
            m_keeper->stopWaiting();
        });
    });
    m_menu = new AppMenuBar();
    Event_EnableMenuItems();
    installWindowHooks(*this);
    // The event loop ends only through quitProgram, after the secret store has answered: closing the
    // last window would end it under the save's job, and the password would never reach the store.
    setQuitOnLastWindowClosed(false);
    // A bid under way is stopped before any window closes or file is written, so that every save of the
    // quit has the entry as the stop leaves it (open with a text, or done with one).
    connect(this, &VantrelApp::quitting, this, [this] { m_engines->stopForQuit(); });
    connect(this, &QGuiApplication::commitDataRequest, this, [this] { quitProgram(0, QuitOrigin::System); });
    // Last resort for a loop ended behind quitProgram's back: save both files and give the store its
    // bounded wait here, since there is no event loop to come back to.
    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_quitting)
            return;
        m_loopEnded = true;
        quitProgram(0, QuitOrigin::System);
        if (m_exitPending) {
            QEventLoop wait;
            connect(m_keeper, &PasswordKeeper::settled, &wait, &QEventLoop::quit);
            wait.exec();
        }
    });
}

VantrelApp::~VantrelApp()
{
    // Windows go before the application object they talk to.
    destroyOtherWindows();
    destroyErrorWindow();
    destroyMainWindow();
    delete m_engines;
    delete m_menu.data();
    // The last results are told while the note they keep is still there.
    m_settingsWriter.flush(10000);
    disconnect(&m_settingsWriter, nullptr, this, nullptr);
    setAppShell(nullptr);
}

QMetaObject::Connection VantrelApp::onSecretStoreNote(QObject* context, std::function<void()> handler)
{
    return connect(m_keeper, &PasswordKeeper::noteAdded, context, std::move(handler));
}

QString VantrelApp::takeSecretStoreNote()
{
    return m_keeper->takeNote();
}

VantrelApp& App()
{
    return *static_cast<VantrelApp*>(QCoreApplication::instance());
}

void VantrelApp::Event_Open()
{
    m_settings.resetRunSwitches();
    // Until the preferences file says otherwise.
    m_settings.idlowercase = true;
    m_settings.passwordlowercase = true;

    removeSaveLeftovers();
    loadPreferences();
    // The windows show the password: they open once the secret store has answered.
    if (m_keeper->isReading())
        m_openWhenPasswordRead = true;
    else
        openWindows();
}

void VantrelApp::openWindows()
{
    if (m_settings.wizard == 0 && hooks().openAssistant) {
        hooks().openAssistant();
        m_keeper->tellPasswordUnread();
        return;
    }
    MainWindow& window = mainWindow();
    window.show();
    m_keeper->tellPasswordUnread();
    if (m_settings.winwidth < 1) {
        m_settings.wintop = 50;
        m_settings.winleft = 40;
        m_settings.winwidth = 641;
        m_settings.winheight = 500;
        m_settings.biddingengine = 0;
    }
}

bool VantrelApp::Event_UnhandledException(std::exception_ptr error)
{
    Q_UNUSED(error) // nothing of the failure is shown or kept
    ErrorWindowDialog& window = ErrorWindow();
    window.show();
    window.raise();
    window.activateWindow();
    return true;
}

void VantrelApp::unhandledException(std::exception_ptr error)
{
    Event_UnhandledException(error);
}

void VantrelApp::Event_EnableMenuItems()
{
    for (const char* name : {"About", "FilePreferences", "AppleCheckforVantrelUpdate"}) {
        if (QAction* item = menu().item(QString::fromLatin1(name)))
            item->setEnabled(true);
    }
}

bool VantrelApp::About_Action()
{
    if (hooks().openAbout)
        hooks().openAbout();
    return false;
}

bool VantrelApp::FilePreferences_Action()
{
    if (hooks().openPreferences)
        hooks().openPreferences();
    return false;
}

bool VantrelApp::AppleCheckforVantrelUpdate_Action()
{
    const QString server = QStringLiteral("http://") + platform::hosts().maker(MakerKind::Server);
    if (hooks().checkForUpdate)
        hooks().checkForUpdate(server + QStringLiteral("/OSVN.txt"), RunningVersion,
                               server + QStringLiteral("/index.html"));
    return false;
}

void VantrelApp::loadPreferences()
{
    applyPrefsRecord(LoadPrefFile(PrefsFileName), m_settings);
    m_keeper->startReading(m_settings.mainlogin, m_settings.mainpasswd);
}

void VantrelApp::passwordRead(const QString& password)
{
    if (m_settings.mainpasswd.isEmpty())
        m_settings.mainpasswd = password;
    if (std::exchange(m_openWhenPasswordRead, false) && !m_quitting)
        openWindows();
}

bool VantrelApp::savePreferences()
{
    return writeSettingsAndPassword(true);
}

bool VantrelApp::writeSettings()
{
    return writeSettingsAndPassword(false);
}

bool VantrelApp::writeSettingsAndPassword(bool tellFailure)
{
    const quint64 ticket = m_settingsWriter.write(prefFilePath(PrefsFileName), {prefsRecord(m_settings).toUtf8()});
    // A change of another setting leaves the store alone: a store that asks the user (or refuses) would
    // otherwise be asked again at every tick of a box. Save, OK and quit try again whatever changed.
    const std::pair<QString, QString> password{m_settings.mainlogin, m_settings.mainpasswd};
    if (tellFailure || password != m_passwordHandedOver) {
        m_passwordHandedOver = password;
        m_keeper->store(password.first, password.second);
    }
    if (!tellFailure)
        return m_settingsWriteFailure.isEmpty();
    // Save, OK and quit go on with the settings on disk; flush() tells the result before it returns.
    const bool flushed = m_settingsWriter.flush(10000);
    if (flushed && m_settingsWriter.lastSettled() >= ticket && m_lastSettingsWriteOk)
        return true;
    platform::messages().showMessage(QStringLiteral("Cannot save pref file."));
    return false;
}

void VantrelApp::settingsWritten(bool ok)
{
    m_lastSettingsWriteOk = ok;
    const QString failure = ok ? QString() : SettingsWriteFailed;
    if (failure != std::exchange(m_settingsWriteFailure, failure))
        emit settingsWriteChanged();
}

QMetaObject::Connection VantrelApp::onSettingsWriteChanged(QObject* context, std::function<void()> handler)
{
    return connect(this, &VantrelApp::settingsWriteChanged, context, std::move(handler));
}

void VantrelApp::quitProgram(int code, QuitOrigin origin)
{
    if (m_quitting)
        return;
    m_quitting = true;
    m_quitCode = code;
    m_quitOrigin = origin;
    {
        const MessagesForQuit messages(origin);
        // Whatever runs is stopped first, so that the list is saved as the stop leaves it.
        emit quitting();
        const MainWindow* before = existingMainWindow();
        // The other windows close first, so that what their closing hands over is in the main window's save.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != before && window->isVisible() && window->isWindow())
                window->close();
        }
        // Closing the setup assistant at a first start makes the main window: look for it again.
        if (MainWindow* main = existingMainWindow()) {
            main->Event_Close();
            main->close();
        }
    }
    // The event loop must not end under the save's job: the password would not reach the store.
    m_exitPending = true;
    // Someone at the screen is asked before the password is given up; nobody may be there on a signal.
    m_keeper->waitUntilSettled(origin == QuitOrigin::User);
}

void VantrelApp::finishQuit()
{
    if (!std::exchange(m_exitPending, false))
        return;
    // The store has answered after all: nothing is left to choose.
    closeStoreWaitBox();
    {
        const MessagesForQuit messages(m_quitOrigin);
        // Said while the program is still there: the note of a status field would close with its window.
        // A user who chose to quit without saving the password has been told already; an emptied one
        // still in the store is news.
        if (!m_quitWithoutPassword || m_keeper->passwordUndeleted())
            m_keeper->tellUnsavedAtQuit();
    }
    // Ending a loop that has already ended would end the next one at once.
    if (!m_loopEnded)
        exitProgram(m_quitCode);
}

void VantrelApp::closeStoreWaitBox()
{
    if (!m_storeWaitBox)
        return;
    // Closed by the program, the box has no choice to report.
    QObject::disconnect(m_storeWaitBox, &QMessageBox::buttonClicked, nullptr, nullptr);
    m_storeWaitBox->close();
}

bool VantrelApp::event(QEvent* event)
{
    if (event->type() == QEvent::Quit) {
        quitProgram(0, QuitOrigin::System);
        return true;
    }
    return GuardedApplication::event(event);
}

void VantrelApp::resetState()
{
    destroyMainWindow();
    // No timer, request or held page of the engines before survives.
    delete m_engines;
    m_settings = Settings();
    m_auctionList.reset();
    m_engines = new Engines(m_auctionList.model(), m_settings, this);
    m_keeper->reset();
    // What the last case handed over lands before its note is cleared, not in the next case.
    m_settingsWriter.flush(10000);
    m_lastSettingsWriteOk = true;
    m_settingsWriteFailure.clear();
    m_quitting = false;
    m_openWhenPasswordRead = false;
    m_exitPending = false;
    m_loopEnded = false;
    closeStoreWaitBox();
    m_quitWithoutPassword = false;
    m_passwordHandedOver.reset();
    m_quitCode = 0;
    m_quitOrigin = QuitOrigin::User;
}

AppMenuBar& VantrelApp::menu()
{
    if (!m_menu)
        m_menu = new AppMenuBar();
    return *m_menu;
}
