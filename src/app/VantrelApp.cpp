#include "app/VantrelApp.h"
#include "app/StoreWaitBox.h"

#include <QAction>
#include <QEventLoop>
#include <QWidget>
#include <optional>
#include <utility>

#include "core/AuctionList.h"
#include "core/FileFormats.h"
#include "core/FileHandling.h"
#include "core/PasswordKeeper.h"
#include "core/Settings.h"
#include "core/engines/Engines.h"
#include "platform/FileWriter.h"
#include "platform/HostTable.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "ui/AppMenuBar.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/windows/ErrorWindow.h"

namespace {

const QString RunningVersion = QStringLiteral("2.02");
const QString CannotSavePrefFile = QStringLiteral("Cannot save pref file.");
// Save and OK let a write this long before saying that the disk does not answer; a quit waits this long
// in all for the list and the settings together.
constexpr int FileWaitMs = 10000;
const QString SettingsWriteFailed =
    QStringLiteral("Cannot save the settings - the settings folder cannot be written. Changes made since the last "
                   "successful save are lost if the program stops before a save succeeds.");
const QString SettingsNotAnswered =
    QStringLiteral("The disk does not answer - the settings are not saved yet: changes made since the last successful "
                   "save are lost if the program stops before they are written.");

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

// What one run keeps, made new by startSession(). A child of the application object, so that the engines
// and the password keeper are found among its descendants.
struct AppSession final : public QObject
{
    explicit AppSession(QObject* parent) : QObject(parent)
    {
        engines = new Engines(auctionList.model(), settings, this);
        keeper = new PasswordKeeper(this);
        // The settings hold the user ID (and an older file's password until it moves to the store): the
        // user's own, also when an older file was readable by all.
        settingsWriter.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ~AppSession() override
    {
        // No timer, request or held page of the engines survives them, nor reaches the list and settings.
        delete engines;
        closeStoreWaitBox();
        // What was handed over lands before the session is gone (and not in the next one), as long as the
        // writer's close deadline allows; its result has nobody left to tell.
        disconnect(&settingsWriter, nullptr, nullptr, nullptr);
    }
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    void closeStoreWaitBox()
    {
        if (!storeWaitBox)
            return;
        // Closed by the program, the box has no choice to report.
        QObject::disconnect(storeWaitBox, &QMessageBox::buttonClicked, nullptr, nullptr);
        storeWaitBox->close();
    }

    Settings settings;
    AuctionList auctionList{this};
    Engines* engines = nullptr; // a child; deleted before the list and settings it uses
    PasswordKeeper* keeper = nullptr;
    // Writes "vantrel.prefs" on a thread of its own; settled() keeps the note.
    FileWriter settingsWriter{this};
    QString settingsWriteFailure;
    // The user ID and password last given to the keeper; none before the first settings write.
    std::optional<std::pair<QString, QString>> passwordHandedOver;
    bool quitting = false;
    QPointer<QMessageBox> storeWaitBox; // the quit asks whether to wait longer for the secret store
    bool quitWithoutPassword = false;   // ... and the user chose not to
    bool openWhenPasswordRead = false;
    bool exitPending = false;
    // The quit's wait for the secret store and for both files; what became of each file.
    bool storeSettled = false;
    int filesPending = 0;
    FileWriter::Outcome listOutcome = FileWriter::Outcome::Written;
    FileWriter::Outcome settingsOutcome = FileWriter::Outcome::Written;
    bool loopEnded = false; // the event loop ended behind quitProgram's back
    int quitCode = 0;
    Shell::QuitOrigin quitOrigin = Shell::QuitOrigin::User;
};

VantrelApp::VantrelApp(int& argc, char** argv) : GuardedApplication(argc, argv)
{
    setAppShell(this);
    exitProgram = [](int code) { QCoreApplication::exit(code); };
    startSession();
    m_menu = new AppMenuBar();
    Event_EnableMenuItems();
    installWindowHooks(*this);
    // The event loop ends only through quitProgram, after the secret store has answered: closing the
    // last window would end it under the save's job, and the password would never reach the store.
    setQuitOnLastWindowClosed(false);
    // A bid under way is stopped before any window closes or file is written, so that every save of the
    // quit has the entry as the stop leaves it (open with a text, or done with one).
    connect(this, &VantrelApp::quitting, this, [this] { m_session->engines->stopForQuit(); });
    connect(this, &QGuiApplication::commitDataRequest, this, [this] { quitProgram(0, QuitOrigin::System); });
    // Last resort for a loop ended behind quitProgram's back: save both files and give the store its
    // bounded wait here, since there is no event loop to come back to.
    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_session->quitting)
            return;
        m_session->loopEnded = true;
        quitProgram(0, QuitOrigin::System);
        if (m_session->exitPending) {
            QEventLoop wait;
            connect(this, &VantrelApp::quitSettled, &wait, &QEventLoop::quit);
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
    m_session.reset();
    delete m_menu.data();
    setAppShell(nullptr);
}

void VantrelApp::startSession()
{
    destroyMainWindow();
    // The session before goes first: its writes land, and its keeper's late answers reach nobody.
    m_session.reset();
    m_session = std::make_unique<AppSession>(this);
    AppSession& session = *m_session;
    connect(&session.settingsWriter, &FileWriter::settled, &session, [this](quint64, bool ok) { settingsWritten(ok); });
    PasswordKeeper* keeper = session.keeper;
    connect(keeper, &PasswordKeeper::readFinished, this, &VantrelApp::passwordRead);
    connect(keeper, &PasswordKeeper::settled, this, &VantrelApp::finishQuit);
    connect(keeper, &PasswordKeeper::notAnsweredYet, this, [this, keeper] {
        m_session->storeWaitBox = showStoreWaitBox([this, keeper](bool waitLonger) {
            if (waitLonger) {
                keeper->waitLonger();
                return;
            }
            m_session->quitWithoutPassword = true;
            keeper->stopWaiting();
        });
    });
}

Settings& VantrelApp::settings()
{
    return m_session->settings;
}

const Settings& VantrelApp::settings() const
{
    return m_session->settings;
}

AuctionList& VantrelApp::auctionList()
{
    return m_session->auctionList;
}

AuctionListModel& VantrelApp::auctionModel()
{
    return m_session->auctionList.model();
}

Engines& VantrelApp::engines()
{
    return *m_session->engines;
}

bool VantrelApp::isQuitting() const
{
    return m_session->quitting;
}

QString VantrelApp::settingsWriteFailure() const
{
    return m_session->settingsWriteFailure;
}

QMetaObject::Connection VantrelApp::onSecretStoreNote(QObject* context, std::function<void()> handler)
{
    return connect(m_session->keeper, &PasswordKeeper::noteAdded, context, std::move(handler));
}

QString VantrelApp::takeSecretStoreNote()
{
    return m_session->keeper->takeNote();
}

VantrelApp& App()
{
    return *static_cast<VantrelApp*>(QCoreApplication::instance());
}

void VantrelApp::Event_Open()
{
    m_session->settings.resetRunSwitches();
    // Until the preferences file says otherwise.
    m_session->settings.idlowercase = true;
    m_session->settings.passwordlowercase = true;

    removeSaveLeftovers();
    loadPreferences();
    // The windows show the password: they open once the secret store has answered.
    if (m_session->keeper->isReading())
        m_session->openWhenPasswordRead = true;
    else
        openWindows();
}

void VantrelApp::openWindows()
{
    if (m_session->settings.wizard == 0 && hooks().openAssistant) {
        hooks().openAssistant();
        m_session->keeper->tellPasswordUnread();
        return;
    }
    MainWindow& window = mainWindow();
    window.show();
    m_session->keeper->tellPasswordUnread();
    if (m_session->settings.winwidth < 1) {
        m_session->settings.wintop = 50;
        m_session->settings.winleft = 40;
        m_session->settings.winwidth = 641;
        m_session->settings.winheight = 500;
        m_session->settings.biddingengine = 0;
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
    applyPrefsRecord(LoadPrefFile(PrefsFileName), m_session->settings);
    m_session->keeper->startReading(m_session->settings.mainlogin, m_session->settings.mainpasswd);
}

void VantrelApp::passwordRead(const QString& password)
{
    if (m_session->settings.mainpasswd.isEmpty())
        m_session->settings.mainpasswd = password;
    if (std::exchange(m_session->openWhenPasswordRead, false) && !m_session->quitting)
        openWindows();
}

void VantrelApp::savePreferences(QObject* context, std::function<void(bool)> done)
{
    writeSettingsAndPassword(true, context, std::move(done));
}

bool VantrelApp::writeSettings()
{
    return writeSettingsAndPassword(false, nullptr, {});
}

bool VantrelApp::writeSettingsAndPassword(bool tellFailure, QObject* context, std::function<void(bool)> done)
{
    const quint64 ticket =
        m_session->settingsWriter.write(prefFilePath(PrefsFileName), {prefsRecord(m_session->settings).toUtf8()});
    // A change of another setting leaves the store alone: a store that asks the user (or refuses) would
    // otherwise be asked again at every tick of a box. Save, OK and quit try again whatever changed.
    const std::pair<QString, QString> password{m_session->settings.mainlogin, m_session->settings.mainpasswd};
    if (tellFailure || password != m_session->passwordHandedOver) {
        m_session->passwordHandedOver = password;
        m_session->keeper->store(password.first, password.second);
    }
    // A quit waits for the file itself, and says what it could not keep.
    if (!tellFailure || m_session->quitting)
        return m_session->settingsWriteFailure.isEmpty();
    // Save and OK go on at once; the box comes when the write fails, or when the disk keeps silent.
    m_session->settingsWriter.whenSettled(ticket, FileWaitMs, m_session.get(),
                                          [this, context = QPointer<QObject>(context), hasContext = context != nullptr,
                                           done = std::move(done)](FileWriter::Outcome outcome) {
                                              // The box says the note is there until the disk answers; the
                                              // write's own end takes it away.
                                              if (outcome == FileWriter::Outcome::NotAnswered)
                                                  setSettingsWriteFailure(SettingsNotAnswered);
                                              if (outcome != FileWriter::Outcome::Written)
                                                  platform::messages().showMessage(prefFileFailedText(outcome, false));
                                              if (done && (!hasContext || context))
                                                  done(outcome == FileWriter::Outcome::Written);
                                          });
    return true;
}

QString VantrelApp::prefFileFailedText(FileWriter::Outcome outcome, bool atQuit)
{
    if (outcome != FileWriter::Outcome::NotAnswered)
        return CannotSavePrefFile;
    if (atQuit)
        return QStringLiteral("Cannot save pref file.  The disk did not answer within 10 seconds: settings changed "
                              "since they were last saved may be lost.");
    return QStringLiteral("Cannot save pref file.  The disk did not answer within 10 seconds: the settings are "
                          "written when it answers.");
}

void VantrelApp::settingsWritten(bool ok)
{
    setSettingsWriteFailure(ok ? QString() : SettingsWriteFailed);
}

void VantrelApp::setSettingsWriteFailure(const QString& failure)
{
    if (failure != std::exchange(m_session->settingsWriteFailure, failure))
        emit settingsWriteChanged();
}

QMetaObject::Connection VantrelApp::onSettingsWriteChanged(QObject* context, std::function<void()> handler)
{
    return connect(this, &VantrelApp::settingsWriteChanged, context, std::move(handler));
}

void VantrelApp::quitProgram(int code, QuitOrigin origin)
{
    if (m_session->quitting)
        return;
    m_session->quitting = true;
    m_session->quitCode = code;
    m_session->quitOrigin = origin;
    // One wait for both files, and no more after it: the writers' own ends keep to the same deadline.
    const QDeadlineTimer files(FileWaitMs);
    m_session->auctionList.closing(files);
    m_session->settingsWriter.setCloseDeadline(files);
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
    m_session->exitPending = true;
    m_session->filesPending = 2;
    const auto fileSettled = [this](FileWriter::Outcome* kept) {
        return [this, kept](FileWriter::Outcome outcome) {
            *kept = outcome;
            --m_session->filesPending;
            endQuitWhenSettled();
        };
    };
    const int left = int(std::max<qint64>(0, files.remainingTime()));
    m_session->auctionList.whenWritten(left, m_session.get(), fileSettled(&m_session->listOutcome));
    m_session->settingsWriter.whenSettled(m_session->settingsWriter.lastIssued(), left, m_session.get(),
                                          fileSettled(&m_session->settingsOutcome));
    // Someone at the screen is asked before the password is given up; nobody may be there on a signal.
    m_session->keeper->waitUntilSettled(origin == QuitOrigin::User);
}

void VantrelApp::finishQuit()
{
    if (!m_session->exitPending)
        return;
    // The store has answered after all: nothing is left to choose.
    m_session->closeStoreWaitBox();
    m_session->storeSettled = true;
    endQuitWhenSettled();
}

void VantrelApp::endQuitWhenSettled()
{
    if (!m_session->exitPending || !m_session->storeSettled || m_session->filesPending > 0)
        return;
    m_session->exitPending = false;
    {
        const MessagesForQuit messages(m_session->quitOrigin);
        // Said while the program is still there: the notes under the window would close with it.
        if (m_session->settingsOutcome != FileWriter::Outcome::Written)
            platform::messages().showMessage(prefFileFailedText(m_session->settingsOutcome, true));
        if (m_session->listOutcome != FileWriter::Outcome::Written)
            platform::messages().showMessage(AuctionList::saveFailedText(m_session->listOutcome, true));
        // A user who chose to quit without waiting for the store has been told by its box; an emptied
        // password that may still be in the store is news.
        if (!m_session->quitWithoutPassword || m_session->keeper->passwordUndeleted())
            m_session->keeper->tellUnsavedAtQuit();
    }
    emit quitSettled();
    // Ending a loop that has already ended would end the next one at once.
    if (!m_session->loopEnded)
        exitProgram(m_session->quitCode);
}

bool VantrelApp::event(QEvent* event)
{
    if (event->type() == QEvent::Quit) {
        quitProgram(0, QuitOrigin::System);
        return true;
    }
    return GuardedApplication::event(event);
}

AppMenuBar& VantrelApp::menu()
{
    if (!m_menu)
        m_menu = new AppMenuBar();
    return *m_menu;
}
