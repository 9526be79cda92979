#include "app/VantrelApp.h"
#include "ui/DesktopServices.h"

#include <QAction>
#include <QWidget>
#include <cstdio>
#include <optional>
#include <utility>

#include "core/engines/Engines.h"
#include "core/FileFormats.h"
#include "core/FileHandling.h"
#include "platform/HostTable.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "platform/SecretStore.h"
#include "platform/Services.h"
#include "ui/AppMenuBar.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/windows/ErrorWindow.h"

namespace {

const QString RunningVersion = QStringLiteral("2.02");

// How long a quit waits for the secret store to answer the save: a service that hangs must not hold
// the quit for good.
constexpr int QuitWaitMs = 10000;

const QString PasswordUnreadNote = QStringLiteral("The password could not be read from the secret store and must be "
                                                  "typed again in both password fields. The stored password is left "
                                                  "unchanged until then.");

// Message boxes go to standard error for the life of this object.
class MessagesToStandardError final
{
public:
    MessagesToStandardError() : m_previous(platform::setMessages(&m_service)) {}
    ~MessagesToStandardError() { platform::setMessages(m_previous); }
    MessagesToStandardError(const MessagesToStandardError&) = delete;
    MessagesToStandardError& operator=(const MessagesToStandardError&) = delete;

private:
    StandardErrorMessageService m_service;
    MessageService* m_previous = nullptr;
};

// The keys an older version may have filed the password under: the ID as typed, where a "," became the
// blank the preferences file holds. Past four blanks only the ID with every blank a "," is tried, to keep
// the start quick.
QStringList olderSecretKeysOf(const QString& key)
{
    QList<qsizetype> blanks;
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (key.at(i) == QLatin1Char(' '))
            blanks.append(i);
    }
    if (blanks.isEmpty())
        return {};
    const int count = blanks.size() > 4 ? 1 : static_cast<int>(blanks.size());
    QStringList keys;
    QString allCommas = key;
    allCommas.replace(QLatin1Char(' '), QLatin1Char(','));
    keys.append(allCommas); // the likely one first
    for (int mask = (1 << count) - 2; mask >= 1; --mask) {
        QString candidate = key;
        for (int b = 0; b < count; ++b) {
            if (mask & (1 << b))
                candidate[blanks.at(b)] = QLatin1Char(',');
        }
        keys.append(candidate);
    }
    return keys;
}

} // namespace

VantrelApp::VantrelApp(int& argc, char** argv) : GuardedApplication(argc, argv)
{
    setAppShell(this);
    exitProgram = [](int code) { QCoreApplication::exit(code); };
    registerDesktopServices();
    m_engines = new Engines(m_auctionList.model(), m_settings, this);
    m_quitWait = new ModeTimer(this);
    m_quitWait->setObjectName(QStringLiteral("QuitWait"));
    m_quitWait->setPeriod(QuitWaitMs);
    connect(m_quitWait, &ModeTimer::Action, this, [this] {
        if (std::exchange(m_exitPending, false))
            exitProgram(m_quitCode);
    });
    m_menu = new AppMenuBar();
    Event_EnableMenuItems();
    installWindowHooks(*this);
    // A quit that does not come through quitProgram (the session ending, say) still saves both files.
    connect(this, &QCoreApplication::aboutToQuit, this, [] {
        if (MainWindow* window = existingMainWindow()) {
            const MessagesToStandardError unattended;
            window->Event_Close();
        }
    });
    connect(this, &QGuiApplication::commitDataRequest, this, [this] { quitProgram(0, QuitOrigin::System); });
}

VantrelApp::~VantrelApp()
{
    // Windows go before the application object they talk to.
    destroyOtherWindows();
    destroyErrorWindow();
    destroyMainWindow();
    delete m_engines;
    delete m_menu.data();
    setAppShell(nullptr);
}

QMetaObject::Connection VantrelApp::onSecretStoreNote(QObject* context, std::function<void()> handler)
{
    return connect(this, &VantrelApp::secretStoreNoteAdded, context, std::move(handler));
}

VantrelApp& App()
{
    return *static_cast<VantrelApp*>(QCoreApplication::instance());
}

void VantrelApp::Event_Open()
{
    m_settings.enabledebug = false;
    m_settings.autobid = false;
    m_settings.idlowercase = true;
    m_settings.passwordlowercase = true;
    m_settings.webencoded = false;
    m_settings.tbid = false;
    m_settings.tbidstatus = false;

    removeSaveLeftovers();
    loadPreferences();
    // The windows show the password: they open once the secret store has answered.
    if (m_passwordReading)
        m_openWhenPasswordRead = true;
    else
        openWindows();
}

void VantrelApp::openWindows()
{
    if (m_settings.wizard == 0 && openAssistant) {
        openAssistant();
        tellPasswordUnread();
        return;
    }
    MainWindow& window = mainWindow();
    window.show();
    tellPasswordUnread();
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
    if (openAbout)
        openAbout();
    return false;
}

bool VantrelApp::FilePreferences_Action()
{
    if (openPreferences)
        openPreferences();
    return false;
}

bool VantrelApp::AppleCheckforVantrelUpdate_Action()
{
    const QString server = QStringLiteral("http://") + platform::hosts().maker(MakerKind::Server);
    if (checkForUpdate)
        checkForUpdate(server + QStringLiteral("/OSVN.txt"), RunningVersion, server + QStringLiteral("/index.html"));
    return false;
}

void VantrelApp::loadPreferences()
{
    const QString content = LoadPrefFile(PrefsFileName);
    applyPrefsRecord(content, m_settings);
    m_secretKnown = false;
    m_secretUnreadUser.clear();
    m_passwordUnread = false;
    m_passwordReading = false;
    const int round = ++m_readRound;
    // No file yet, no user ID to file a password under, or a password from an older file (the next save
    // moves it to the store).
    if (content.isEmpty() || m_settings.mainlogin.isEmpty() || !m_settings.mainpasswd.isEmpty())
        return;
    const QString key = secretKeyOf(m_settings.mainlogin);
    // Until the store answers, what it holds for this ID is unknown: a save leaves it alone.
    m_secretUnreadUser = key;
    m_passwordReading = true;
    platform::secrets().readPassword(key, this, [this, key, round](const SecretResult& result) {
        if (round != m_readRound)
            return;
        if (result.ok && result.password.isEmpty())
            readOlderKeys(key, olderSecretKeysOf(key), round);
        else
            finishPasswordRead(key, result.ok, result.password);
    });
}

void VantrelApp::readOlderKeys(const QString& key, QStringList older, int round)
{
    if (older.isEmpty()) {
        finishPasswordRead(key, true, QString());
        return;
    }
    const QString candidate = older.takeFirst();
    platform::secrets().readPassword(candidate, this, [this, key, older, candidate, round](const SecretResult& result) {
        if (round != m_readRound)
            return;
        if (!result.ok)
            finishPasswordRead(key, false, QString());
        else if (result.password.isEmpty())
            readOlderKeys(key, older, round);
        else
            moveOlderPassword(key, candidate, result.password, round);
    });
}

void VantrelApp::moveOlderPassword(const QString& key, const QString& older, const QString& password, int round)
{
    // Moved only once it is safe under the clean key; until then the old entry is all there is.
    changeStoredPassword(key, password, [this, key, older, password, round](bool stored) {
        if (round != m_readRound)
            return;
        if (stored) {
            changeStoredPassword(older, std::nullopt, {});
        } else {
            m_secretKnown = true; // the next save tries again: the clean key does not hold it yet
            m_secretUser = older;
            m_secretPassword.clear();
        }
        finishPasswordRead(key, true, password);
    });
}

void VantrelApp::finishPasswordRead(const QString& key, bool read, const QString& password)
{
    m_passwordReading = false;
    if (read) {
        if (m_settings.mainpasswd.isEmpty())
            m_settings.mainpasswd = password;
        if (!m_secretKnown) {
            m_secretKnown = true;
            m_secretUser = key;
            m_secretPassword = password;
        }
        if (m_secretUnreadUser == key)
            m_secretUnreadUser.clear();
    } else {
        m_passwordUnread = true;
        addSecretStoreNote(PasswordUnreadNote);
    }
    if (std::exchange(m_openWhenPasswordRead, false) && !m_quitting)
        openWindows();
}

void VantrelApp::tellPasswordUnread()
{
    // Said once at start, beside the status field's note: an empty password field is otherwise taken for
    // the stored one, and every bid then fails to sign in.
    if (std::exchange(m_passwordUnread, false))
        platform::messages().showMessage(PasswordUnreadNote);
}

QString VantrelApp::secretKeyOf(const QString& login)
{
    return sanitiseSetting(login);
}

bool VantrelApp::savePreferences()
{
    const bool written = SavePrefFile(PrefsFileName, prefsRecord(m_settings));
    storePassword();
    return written;
}

void VantrelApp::storePassword()
{
    // Filed under the ID as the preferences file keeps it, so that the next start finds it.
    const QString key = secretKeyOf(m_settings.mainlogin);
    if (key.isEmpty() || (m_secretKnown && m_secretUser == key && m_secretPassword == m_settings.mainpasswd))
        return;
    // Still the empty password of a failed read, not one the user cleared: the stored one must survive.
    if (key == m_secretUnreadUser && m_settings.mainpasswd.isEmpty())
        return;
    const QString password = m_settings.mainpasswd;
    // An emptied password must not come back from the store at the next start.
    const std::optional<QString> kept = password.isEmpty() ? std::nullopt : std::optional<QString>(password);
    changeStoredPassword(key, kept, [this, key, password](bool stored) {
        if (stored) {
            if (m_secretKnown && m_secretUser != key)
                changeStoredPassword(m_secretUser, std::nullopt, {}); // the old user ID's password is no longer ours
            m_secretKnown = true;
            m_secretUser = key;
            m_secretPassword = password;
            if (key == m_secretUnreadUser)
                m_secretUnreadUser.clear();
            return;
        }
        if (!m_secretNoteGiven && !password.isEmpty()) {
            m_secretNoteGiven = true;
            addSecretStoreNote(
                QStringLiteral("No secret store available - the password is kept for this session only"));
        }
    });
}

void VantrelApp::changeStoredPassword(const QString& user, const std::optional<QString>& password,
                                      std::function<void(bool stored)> then)
{
    ++m_storeChanges;
    auto done = [this, round = m_storeRound, then = std::move(then)](const SecretResult& result) {
        if (round != m_storeRound)
            return;
        if (then)
            then(result.ok); // may start the next change before this one counts as done
        if (--m_storeChanges == 0)
            storeSettled();
    };
    if (password)
        platform::secrets().writePassword(user, *password, this, std::move(done));
    else
        platform::secrets().deletePassword(user, this, std::move(done));
}

void VantrelApp::storeSettled()
{
    if (!std::exchange(m_exitPending, false))
        return;
    m_quitWait->setMode(0);
    exitProgram(m_quitCode);
}

void VantrelApp::addSecretStoreNote(const QString& sentence)
{
    if (!m_secretNote.isEmpty())
        m_secretNote += QLatin1Char('\r');
    m_secretNote += sentence;
    emit secretStoreNoteAdded();
}

QString VantrelApp::takeSecretStoreNote()
{
    return std::exchange(m_secretNote, QString());
}

void VantrelApp::quitProgram(int code, QuitOrigin origin)
{
    if (m_quitting)
        return;
    m_quitting = true;
    std::optional<MessagesToStandardError> unattended;
    if (origin == QuitOrigin::System)
        unattended.emplace();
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
    // The event loop must not end under the save's job: the password would not reach the store.
    if (m_storeChanges > 0) {
        m_quitCode = code;
        m_exitPending = true;
        m_quitWait->setMode(1);
        return;
    }
    exitProgram(code);
}

void VantrelApp::resetState()
{
    destroyMainWindow();
    // No timer, request or held page of the engines before survives.
    delete m_engines;
    m_settings = Settings();
    m_auctionList.reset();
    m_engines = new Engines(m_auctionList.model(), m_settings, this);
    m_quitting = false;
    m_secretKnown = false;
    m_secretUser.clear();
    m_secretPassword.clear();
    m_secretUnreadUser.clear();
    m_passwordUnread = false;
    m_secretNoteGiven = false;
    m_secretNote.clear();
    ++m_readRound;
    ++m_storeRound;
    m_passwordReading = false;
    m_openWhenPasswordRead = false;
    m_storeChanges = 0;
    m_exitPending = false;
    m_quitWait->setMode(0);
}

AppMenuBar& VantrelApp::menu()
{
    if (!m_menu)
        m_menu = new AppMenuBar();
    return *m_menu;
}
