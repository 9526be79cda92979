// Every way of quitting keeps the password, with the desktop's real secret store (a private D-Bus
// session and gnome-keyring): the program's own objects with the real event loop and the real exit, and
// the real program quit by signals. A store that refuses is told before the program is gone, and the
// next start with automatic bidding on says that the password is missing.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>

#include "app/QuitSignals.h"
#include "core/FileFormats.h"
#include "core/PasswordKeeper.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "support/SecretJobCount.h"
#include "support/SecretJobs.h"
#include "support/SecretServiceFixture.h"
#include "support/Timers.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/RealProgram.h"
#include "support/ui/Widgets.h"
#include "ui/AppMenuBar.h"
#include "ui/controls/Controls.h"

using apptest::RealProgram;

namespace {

const QString UnsavedAtQuit =
    QStringLiteral("The password could not be saved in the secret store: type it again at the next start");
const QString DeclinedAtQuit =
    QStringLiteral("The secret store's prompt was cancelled or could not be shown, so the password was not saved: "
                   "type it again at the next start");
// The quit's box while the store has not answered: it promises nothing of what the store does with the
// request already sent.
const QString StoreNotAnswered =
    QStringLiteral("The secret store has not answered yet, so whether it has saved the password is not known. It may "
                   "be waiting for you to unlock or create a keyring in a window of its own.\n\nWait Longer to let it "
                   "answer, or Quit Without Waiting: what the secret store does with the request already sent is then "
                   "not known. If the next start does not find the password, type it again then.");
const QString NoPasswordNote =
    QStringLiteral("No password - automatic bids will be refused until it is typed in both password fields");

// A settings line for `login` with `password` in field 2 (only an older version wrote one there) and
// automatic bidding on or off; the assistant is done and passwords are sent as typed.
QString prefsLine(const QString& login, const QString& password, bool autoBid)
{
    return QStringLiteral("%1,%2,,,0,0,%3,50,40,641,500,0,0,1,1,0").arg(login, password, autoBid ? "1" : "0");
}

// The fields of a saved settings line that prefsLine() gives; a save adds the clock's UTC offset, which
// depends on the machine's time zone (and would make a next start on the test's clock say the zone moved).
QString savedFields(const QString& saved)
{
    return saved.section(QLatin1Char(','), 0, 15);
}

enum class Way { QuitButton, MenuQuit, CloseBox, SessionEnd, Sigterm, LoopEnded };

// What the user does about the store that has not answered the quit's save in time.
enum class Choice { WaitThenPromptDone, WaitThenPromptCancelled, QuitWithoutWaiting };

QMessageBox* storeWaitBox()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("storeWaitBox") && window->isVisible())
            return qobject_cast<QMessageBox*>(window);
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Choice)

class QuitKeepsPasswordTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyQuitOfTheProgramKeepsThePassword_data();
    void everyQuitOfTheProgramKeepsThePassword();
    void signalsToTheRealProgramKeepThePassword_data();
    void signalsToTheRealProgramKeepThePassword();
    void refusedPasswordIsSaidByAQuitFromTheWindow();
    void storeThatAsksIsGivenTime_data();
    void storeThatAsksIsGivenTime();
    void refusedPasswordIsSaidBySignalAndAtTheNextStart_data();
    void refusedPasswordIsSaidBySignalAndAtTheNextStart();

private:
    // Runs the program's event loop until it ends by itself; `quit` runs from inside it. The loop's code.
    int runUntilQuit(const std::function<void()>& quit);
    // The next start, in this process: the main window once the secret store has answered.
    MainWindow& startAgain(const QString& prefs);
    void forget(const QString& login);

    AppTestFixture m_fixture;
    SecretServiceFixture m_service;
    KeychainSecretStore m_store;            // the program's own service name
    std::unique_ptr<SecretJobCount> m_jobs; // in front of m_store
};

void QuitKeepsPasswordTest::initTestCase()
{
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QString error;
    QVERIFY2(m_service.start(&error), qPrintable(error));
}

void QuitKeepsPasswordTest::init()
{
    m_fixture.start();
    platform::setSecrets(&m_store);
    m_jobs = std::make_unique<SecretJobCount>();
}

void QuitKeepsPasswordTest::cleanup()
{
    m_jobs.reset();
    m_fixture.finish(); // puts the secret store back as it was
}

int QuitKeepsPasswordTest::runUntilQuit(const std::function<void()>& quit)
{
    // A quit that never ends would hold the suite: a code of its own says so.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &guard, [] { QCoreApplication::exit(99); });
    guard.start(RealProgram::WaitMs);
    QTimer::singleShot(0, &App(), quit);
    return App().exec();
}

MainWindow& QuitKeepsPasswordTest::startAgain(const QString& prefs)
{
    destroyOtherWindows();
    destroyMainWindow();
    App().startSession();
    return m_fixture.openMainWindow(prefs);
}

void QuitKeepsPasswordTest::forget(const QString& login)
{
    const SecretResult removed = secretjobs::remove(m_store, login);
    QVERIFY2(removed.ok, qPrintable(removed.error));
}

void QuitKeepsPasswordTest::everyQuitOfTheProgramKeepsThePassword_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("typed"); // typed into the Login tab, else from an older settings file's field 2

    QTest::newRow("Quit button, typed") << Way::QuitButton << true;
    QTest::newRow("Quit button, older settings file") << Way::QuitButton << false;
    QTest::newRow("menu Quit, typed") << Way::MenuQuit << true;
    QTest::newRow("window closed, typed") << Way::CloseBox << true;
    QTest::newRow("session's end, typed") << Way::SessionEnd << true;
    QTest::newRow("SIGTERM, typed") << Way::Sigterm << true;
    QTest::newRow("SIGTERM, older settings file") << Way::Sigterm << false;
    QTest::newRow("event loop ended from outside, typed") << Way::LoopEnded << true;
}

void QuitKeepsPasswordTest::everyQuitOfTheProgramKeepsThePassword()
{
    QFETCH(Way, way);
    QFETCH(bool, typed);
    static int row = 0;
    const QString login = QStringLiteral("quitter%1").arg(++row);
    // No "," in it: an older settings file could not have held one in its field.
    const QString password = QStringLiteral("Pw ") + QString::fromLatin1(QTest::currentDataTag()).remove(',');

    MainWindow& window = m_fixture.openMainWindow(prefsLine(login, typed ? QString() : password, false));
    if (typed) {
        QTest::keyClicks(testsupport::lineEditOf(*window.passwd), password);
        QTest::keyClicks(testsupport::lineEditOf(*window.passwd2), password);
    }
    QCOMPARE(window.passwd->text(), password);
    installQuitSignalHandlers();

    const int code = runUntilQuit([&window, way] {
        switch (way) {
        case Way::QuitButton:
            QTest::mouseClick(window.PushButton8, Qt::LeftButton);
            break;
        case Way::MenuQuit:
            App().menu().item(QStringLiteral("FileQuit"))->trigger();
            break;
        case Way::CloseBox:
            window.close();
            break;
        case Way::SessionEnd:
            QCoreApplication::quit(); // what the session manager's end asks of the application
            break;
        case Way::Sigterm:
            std::raise(SIGTERM);
            break;
        case Way::LoopEnded:
            QCoreApplication::exit(0);
            break;
        }
    });
    QCOMPARE(code, 0);
    // The store had answered before the loop ended (a job still under way would die with the program).
    QCOMPARE(m_jobs->outstanding(), 0);
    // Nothing for a quit to say of the password.
    const qsizetype told = m_fixture.env->messages.messages.size();
    apptest::keeper().tellUnsavedAtQuit();
    QCOMPARE(m_fixture.env->messages.messages.size(), told);

    // It holds the password; the settings file does not.
    SecretResult stored = secretjobs::read(m_store, login);
    QVERIFY2(stored.ok, qPrintable(stored.error));
    QCOMPARE(stored.password, password);
    const QString saved = m_fixture.prefsFile();
    QCOMPARE(savedFields(saved), prefsLine(login, QString(), false));
    QCOMPARE(m_fixture.env->messages.messages, QStringList());

    // The next start reads it back into the Login tab.
    MainWindow& next = startAgain(saved);
    QCOMPARE(next.passwd->text(), password);
    QCOMPARE(next.passwd2->text(), password);
    QCOMPARE(next.editfieldreceive->text(), QString());
    forget(login);
}

void QuitKeepsPasswordTest::signalsToTheRealProgramKeepThePassword_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void QuitKeepsPasswordTest::signalsToTheRealProgramKeepThePassword()
{
    QFETCH(int, signal);
    const QString login = QStringLiteral("signalled%1").arg(signal);
    const QString password = QStringLiteral("Older file's pw %1").arg(signal);
    RealProgram real;
    if (!real.prepare())
        QSKIP("VANTREL_BINARY is not set (ctest sets it)");
    QVERIFY(real.writePrefs(prefsLine(login, password, true)));
    QVERIFY2(real.startAndWaitForOpening(m_service.busAddress()), real.errors().constData());
    QVERIFY2(real.quitBy(signal), real.errors().constData());
    const QByteArray errors = real.errors();
    QCOMPARE(real.process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(real.process.exitCode() == 0, errors.constData());
    QVERIFY2(!errors.contains("password"), errors.constData());

    SecretResult stored = secretjobs::read(m_store, login);
    QVERIFY2(stored.ok, qPrintable(stored.error));
    QCOMPARE(stored.password, password);
    QCOMPARE(savedFields(real.prefs()), prefsLine(login, QString(), true));

    // The next start (with automatic bidding on) has it, and has nothing to say about it.
    MainWindow& next = startAgain(savedFields(real.prefs()));
    QCOMPARE(next.passwd->text(), password);
    QCOMPARE(next.editfieldreceive->text(), QString());
    forget(login);
}

void QuitKeepsPasswordTest::refusedPasswordIsSaidByAQuitFromTheWindow()
{
    // The recording store, up at start but refusing by the quit: the box is shown before the loop ends.
    platform::setSecrets(&m_fixture.env->secrets);
    MainWindow& window = m_fixture.openMainWindow(prefsLine(QStringLiteral("refused"), QString(), true));
    QCOMPARE(window.editfieldreceive->text(), NoPasswordNote);
    m_fixture.env->secrets.available = false;
    QTest::keyClicks(testsupport::lineEditOf(*window.passwd), QStringLiteral("pw"));
    QStringList shownBeforeTheEnd;
    connect(
        &App(), &QCoreApplication::aboutToQuit, this, [&] { shownBeforeTheEnd = m_fixture.env->messages.messages; },
        Qt::SingleShotConnection);
    // The store takes its time to refuse, as a real one on the bus does.
    m_fixture.env->secrets.setHolding(true);
    QTimer::singleShot(100, this, [this] { m_fixture.env->secrets.answerHeldJobs(); });
    QCOMPARE(runUntilQuit([&window] { QTest::mouseClick(window.PushButton8, Qt::LeftButton); }), 0);
    QCOMPARE(shownBeforeTheEnd, QStringList{UnsavedAtQuit});
    QCOMPARE(m_fixture.env->messages.messages, QStringList{UnsavedAtQuit});
    QVERIFY(m_fixture.env->secrets.secrets.isEmpty());
}

void QuitKeepsPasswordTest::storeThatAsksIsGivenTime_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<QStringList>("told"); // the boxes after the choice
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("storedLate"); // once the store has carried out what was sent, after the end

    QTest::newRow("Wait Longer, the prompt is finished") << Choice::WaitThenPromptDone << QStringList() << true << true;
    QTest::newRow("Wait Longer, the prompt is cancelled")
        << Choice::WaitThenPromptCancelled << QStringList{DeclinedAtQuit} << false << false;
    // The request had gone out: the store may still carry it out, as the box says it may.
    QTest::newRow("Quit Without Waiting") << Choice::QuitWithoutWaiting << QStringList() << false << true;
}

// A store that asks the user (to unlock or create a keyring) outlasts the quit's wait: the quit asks in a
// box that stays in front of the store's prompt, instead of calling the password lost, and ends as the
// user chooses or as the store answers.
void QuitKeepsPasswordTest::storeThatAsksIsGivenTime()
{
    QFETCH(Choice, choice);
    MemorySecretStore& store = m_fixture.env->secrets;
    platform::setSecrets(&store);
    MainWindow& window = m_fixture.openMainWindow(prefsLine(QStringLiteral("asker"), QString(), false));
    QTest::keyClicks(testsupport::lineEditOf(*window.passwd), QStringLiteral("pw"));
    QTest::keyClicks(testsupport::lineEditOf(*window.passwd2), QStringLiteral("pw"));
    store.setHolding(true);
    store.declining = choice == Choice::WaitThenPromptCancelled;
    auto* wait = &testtimers::timerNamed(apptest::keeper(), "QuitWait");
    QVERIFY(wait);

    QString asked;
    bool inFront = false;
    int waitAfterChoice = -1;
    QStringList toldBeforeTheChoice;
    const int code = runUntilQuit([&] {
        QTest::mouseClick(window.PushButton8, Qt::LeftButton);
        testtimers::fire(*wait); // the store's prompt is still up when the wait runs out
        QMessageBox* box = storeWaitBox();
        if (!box)
            return; // the quit has ended without asking
        asked = box->text();
        inFront = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        toldBeforeTheChoice = m_fixture.env->messages.messages;
        const bool waitLonger = choice != Choice::QuitWithoutWaiting;
        QTest::mouseClick(box->findChild<QPushButton*>(waitLonger ? "waitLonger" : "quitWithoutWaiting"),
                          Qt::LeftButton);
        waitAfterChoice = wait->mode();
        if (waitLonger)
            store.answerHeldJobs(); // the prompt ends
    });
    QCOMPARE(code, 0);
    QCOMPARE(asked, StoreNotAnswered);
    QVERIFY(inFront);
    QCOMPARE(toldBeforeTheChoice, QStringList());
    QCOMPARE(waitAfterChoice, choice == Choice::QuitWithoutWaiting ? 0 : 1);
    QVERIFY(!storeWaitBox());
    QTEST(m_fixture.env->messages.messages, "told");
    QFETCH(bool, stored);
    using Secrets = QMap<QString, QString>;
    const Secrets expected = stored ? Secrets{{QStringLiteral("asker"), QStringLiteral("pw")}} : Secrets();
    QCOMPARE(store.secrets, expected);

    QFETCH(bool, storedLate);
    store.answerHeldJobs();
    QTRY_COMPARE(store.secrets.value(QStringLiteral("asker")), storedLate ? QStringLiteral("pw") : QString());
    QCOMPARE(store.heldJobCount(), 0);
}

void QuitKeepsPasswordTest::refusedPasswordIsSaidBySignalAndAtTheNextStart_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void QuitKeepsPasswordTest::refusedPasswordIsSaidBySignalAndAtTheNextStart()
{
    QFETCH(int, signal);
    const QString login = QStringLiteral("unreachable%1").arg(signal);
    RealProgram real;
    if (!real.prepare())
        QSKIP("VANTREL_BINARY is not set (ctest sets it)");
    QVERIFY(real.writePrefs(prefsLine(login, QStringLiteral("older pw"), true)));
    // No secret service at this address: every job of the store fails.
    QVERIFY2(real.startAndWaitForOpening(SecretServiceFixture::deadBusAddress()), real.errors().constData());
    QVERIFY2(real.quitBy(signal), real.errors().constData());
    const QByteArray errors = real.errors();
    QCOMPARE(real.process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(real.process.exitCode() == 0, errors.constData());
    QVERIFY2(errors.contains(UnsavedAtQuit.toLocal8Bit()), errors.constData());
    QVERIFY(!errors.contains("older pw"));
    QCOMPARE(savedFields(real.prefs()), prefsLine(login, QString(), true));

    // The next start, with a store that answers but holds nothing for it: said at once.
    MainWindow& next = startAgain(savedFields(real.prefs()));
    QCOMPARE(next.passwd->text(), QString());
    QCOMPARE(next.editfieldreceive->text(), NoPasswordNote);
    QVERIFY(next.enableauto->value());
}

int main(int argc, char* argv[])
{
    testsupport::prepareTestProcess();
    // The program's own application object with its own exit: QCoreApplication::exit ends the loop.
    VantrelApp app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QuitKeepsPasswordTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quitkeepspassword.moc"
