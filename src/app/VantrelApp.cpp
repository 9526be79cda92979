#include "app/VantrelApp.h"

#include <QAction>
#include <QWidget>
#include <utility>

#include "app/AppMenuBar.h"
#include "app/FileFormats.h"
#include "app/FileHandling.h"
#include "app/TextUtilities.h"
#include "mainwindow/MainWindow.h"
#include "platform/HostTable.h"
#include "platform/Platform.h"
#include "platform/SecretStore.h"
#include "windows/ErrorWindow.h"

namespace {

const QString RunningVersion = QStringLiteral("2.02");

StoredSettings storedSettingsOf(const VantrelApp& app)
{
    StoredSettings s;
    s.mainlogin = app.mainlogin;
    s.mainpasswd = app.mainpasswd;
    s.mainhours = app.mainhours;
    s.mainseconds = app.mainseconds;
    s.audiowarn = app.audiowarn;
    s.syncindex = app.syncindex;
    s.autobcheck = app.autobcheck;
    s.wintop = app.wintop;
    s.winleft = app.winleft;
    s.winwidth = app.winwidth;
    s.winheight = app.winheight;
    s.biddingengine = app.biddingengine;
    s.country = app.country;
    s.wizard = app.wizard;
    s.idlowercase = app.idlowercase;
    s.passwordlowercase = app.passwordlowercase;
    return s;
}

void takeStoredSettings(VantrelApp& app, const StoredSettings& s)
{
    app.mainlogin = s.mainlogin;
    app.mainpasswd = s.mainpasswd;
    app.mainhours = s.mainhours;
    app.mainseconds = s.mainseconds;
    app.audiowarn = s.audiowarn;
    app.syncindex = s.syncindex;
    app.autobcheck = s.autobcheck;
    app.wintop = s.wintop;
    app.winleft = s.winleft;
    app.winwidth = s.winwidth;
    app.winheight = s.winheight;
    app.biddingengine = s.biddingengine;
    app.country = s.country;
    app.wizard = s.wizard;
    app.idlowercase = s.idlowercase;
    app.passwordlowercase = s.passwordlowercase;
}

} // namespace

VantrelApp::VantrelApp(int& argc, char** argv) : GuardedApplication(argc, argv)
{
    exitProgram = [](int code) { QCoreApplication::exit(code); };
    m_menu = new AppMenuBar();
    Event_EnableMenuItems();
    installWindowHooks(*this);
    // A quit that does not come through quitProgram (the session ending, say) still saves both files.
    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        if (MainWindow* window = existingMainWindow())
            window->Event_Close();
    });
    connect(this, &QGuiApplication::commitDataRequest, this, [this] { quitProgram(0); });
}

VantrelApp::~VantrelApp()
{
    // Windows go before the application object they talk to.
    destroyOtherWindows();
    destroyErrorWindow();
    destroyMainWindow();
    delete m_menu.data();
}

VantrelApp& App()
{
    return *static_cast<VantrelApp*>(QCoreApplication::instance());
}

void VantrelApp::Event_Open()
{
    enabledebug = false;
    autobid = false;
    idlowercase = true;
    passwordlowercase = true;
    webencoded = false;
    tbid = false;
    tbidstatus = false;

    loadPreferences();

    if (wizard == 0 && openAssistant) {
        openAssistant();
        return;
    }
    MainWindow& window = mainWindow();
    window.show();
    if (winwidth < 1) {
        wintop = 50;
        winleft = 40;
        winwidth = 641;
        winheight = 500;
        biddingengine = 0;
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

QString VantrelApp::Cleantext(const QString& text) const
{
    return ::Cleantext(text);
}

QString VantrelApp::CleanResponse(const QString& text) const
{
    return ::CleanResponse(text);
}

QString VantrelApp::CleanAll(const QString& text) const
{
    return ::CleanAll(text);
}

QString VantrelApp::Cleantext2(const QString& text) const
{
    return ::Cleantext2(text);
}

QString VantrelApp::RemoveTag(const QString& text) const
{
    return ::RemoveTag(text);
}

void VantrelApp::loadPreferences()
{
    const QString content = LoadPrefFile(PrefsFileName);
    StoredSettings settings = storedSettingsOf(*this);
    applyPrefsRecord(content, settings);
    takeStoredSettings(*this, settings);
    m_secretKnown = false;
    m_secretUnreadUser.clear();
    // No file yet, no user ID to file a password under, or a password from an older file (the next save
    // moves it to the store).
    if (content.isEmpty() || mainlogin.isEmpty() || !mainpasswd.isEmpty())
        return;
    QString stored;
    if (platform::secrets().readPassword(mainlogin, &stored)) {
        mainpasswd = stored;
        m_secretKnown = true;
        m_secretUser = mainlogin;
        m_secretPassword = stored;
        return;
    }
    m_secretUnreadUser = mainlogin;
    addSecretStoreNote(QStringLiteral("The password could not be read from the secret store. The stored password is "
                                      "left unchanged; type it in to use it now."));
}

bool VantrelApp::savePreferences()
{
    const bool written = SavePrefFile(PrefsFileName, prefsRecord(storedSettingsOf(*this)));
    storePassword();
    return written;
}

void VantrelApp::storePassword()
{
    if (mainlogin.isEmpty() || (m_secretKnown && m_secretUser == mainlogin && m_secretPassword == mainpasswd))
        return;
    // Still the empty password of a failed read, not one the user cleared: the stored one must survive.
    if (mainlogin == m_secretUnreadUser && mainpasswd.isEmpty())
        return;
    SecretStore& store = platform::secrets();
    // An emptied password must not come back from the store at the next start.
    const bool stored =
        mainpasswd.isEmpty() ? store.deletePassword(mainlogin) : store.writePassword(mainlogin, mainpasswd);
    if (stored) {
        if (m_secretKnown && m_secretUser != mainlogin)
            store.deletePassword(m_secretUser); // the old user ID's password is no longer ours to keep
        m_secretKnown = true;
        m_secretUser = mainlogin;
        m_secretPassword = mainpasswd;
        if (mainlogin == m_secretUnreadUser)
            m_secretUnreadUser.clear();
        return;
    }
    if (!m_secretNoteGiven && !mainpasswd.isEmpty()) {
        m_secretNoteGiven = true;
        addSecretStoreNote(QStringLiteral("No secret store available - the password is kept for this session only"));
    }
}

void VantrelApp::addSecretStoreNote(const QString& sentence)
{
    if (!m_secretNote.isEmpty())
        m_secretNote += QLatin1Char('\r');
    m_secretNote += sentence;
}

QString VantrelApp::takeSecretStoreNote()
{
    return std::exchange(m_secretNote, QString());
}

void VantrelApp::quitProgram(int code)
{
    if (m_quitting)
        return;
    m_quitting = true;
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
    exitProgram(code);
}

void VantrelApp::resetState()
{
    gitemnumber.clear();
    mainlogin.clear();
    mainpasswd.clear();
    mainhours.clear();
    mainseconds.clear();
    autobid = false;
    pricetimer = 0;
    audiowarn.clear();
    syncindex.clear();
    autobcheck.clear();
    whatrecord = 0;
    whattype.clear();
    whatdollar = 0;
    whattime = 0;
    gitemprice.clear();
    biddingengine = 0;
    wintop = winleft = winheight = winwidth = 0;
    wizard = 0;
    country = 0;
    idlowercase = passwordlowercase = enabledebug = webencoded = tbid = tbidstatus = false;
    listFileUnread = false;
    m_quitting = false;
    m_secretKnown = false;
    m_secretUser.clear();
    m_secretPassword.clear();
    m_secretUnreadUser.clear();
    m_secretNoteGiven = false;
    m_secretNote.clear();
}

AppMenuBar& VantrelApp::menu()
{
    if (!m_menu)
        m_menu = new AppMenuBar();
    return *m_menu;
}
