// The main window's Save through the desktop's real secret store (a private one started for the test),
// and an emptied password the store can no longer delete; the password keeper's own cases, the moves
// from older keys among them, are in tests/core.
#include <QTest>
#include <QTimer>

#include <csignal>

#include "app/QuitSignals.h"

#include "core/PasswordKeeper.h"
#include "platform/Platform.h"
#include "support/CapturedStandardError.h"
#include "support/SecretJobs.h"
#include "support/SecretServiceFixture.h"
#include "support/ui/AppTestMain.h"
#include "ui/controls/Controls.h"

class PasswordStoreTest final : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_fixture.start(); }
    void cleanup() { m_fixture.finish(); }
    void passwordRoundTripsThroughTheSecretStore();
    void saveRunsNothingElseUntilTheStoreAnswers();
    // Last: it stops the secret service, which this process cannot use again after that.
    void emptiedPasswordTheStoreCannotDeleteIsTold();

private:
    AppTestFixture m_fixture;
    SecretServiceFixture m_service;
};

void PasswordStoreTest::passwordRoundTripsThroughTheSecretStore()
{
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QString error;
    QVERIFY2(m_service.start(&error), qPrintable(error));
    KeychainSecretStore store(QStringLiteral("VantrelTest"));
    platform::setSecrets(&store);
    auto jobs = std::make_unique<SecretJobCount>();

    const QString password = QStringLiteral("Pass,word \u00E9");
    MainWindow& window = m_fixture.openMainWindow("someone,,1,2,0,0,0,50,40,641,500,0,0,1,1,0");
    window.passwd->setText(password);
    window.passwd2->setText(password);
    window.PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("**Save Successful**"));

    QCOMPARE(m_fixture.prefsFile(), QStringLiteral("someone,,1,2,0,0,0,50,40,641,500,0,0,1,1,0,0"));
    QTRY_COMPARE(jobs->outstanding(), 0);
    SecretResult stored = secretjobs::read(store, QStringLiteral("someone"));
    QVERIFY2(stored.ok, qPrintable(stored.error));
    QCOMPARE(stored.password, password);
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("**Save Successful**"));

    // The next start reads it back.
    destroyMainWindow();
    App().startSession();
    m_fixture.openProgram();
    QCOMPARE(App().settings().mainpasswd, password);
    QCOMPARE(existingMainWindow()->passwd->text(), password);

    stored = secretjobs::remove(store, QStringLiteral("someone"));
    QVERIFY2(stored.ok, qPrintable(stored.error));
    jobs.reset();
    platform::setSecrets(&m_fixture.env->secrets);
}

void PasswordStoreTest::saveRunsNothingElseUntilTheStoreAnswers()
{
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QString error;
    if (!m_service.isRunning())
        QVERIFY2(m_service.start(&error), qPrintable(error));
    KeychainSecretStore store(QStringLiteral("VantrelTest"));
    platform::setSecrets(&store);
    auto jobs = std::make_unique<SecretJobCount>();
    MainWindow& window = m_fixture.openMainWindow("waiter,,1,2,0,0,0,50,40,641,500,0,0,1,1,0");
    window.passwd->setText(QStringLiteral("Pw-waiter"));
    window.passwd2->setText(QStringLiteral("Pw-waiter"));

    // A tick or a reply already queued must not run in the middle of a save.
    bool queuedRan = false;
    QTimer::singleShot(0, this, [&queuedRan] { queuedRan = true; });
    window.PushButton9_Action();
    QVERIFY(!queuedRan);
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("**Save Successful**"));

    // The password is in the store once the job has answered.
    QTRY_VERIFY(queuedRan);
    QTRY_COMPARE(jobs->outstanding(), 0);
    SecretResult stored = secretjobs::read(store, QStringLiteral("waiter"));
    QVERIFY2(stored.ok, qPrintable(stored.error));
    QCOMPARE(stored.password, QStringLiteral("Pw-waiter"));

    stored = secretjobs::remove(store, QStringLiteral("waiter"));
    QVERIFY2(stored.ok, qPrintable(stored.error));
    jobs.reset();
    platform::setSecrets(&m_fixture.env->secrets);
}

// The user empties both password fields, and the secret service is gone by the quit (a signal): the old
// password stays in the store and the next start would sign in and bid with it, so standard error says so.
void PasswordStoreTest::emptiedPasswordTheStoreCannotDeleteIsTold()
{
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QString error;
    if (!m_service.isRunning())
        QVERIFY2(m_service.start(&error), qPrintable(error));
    KeychainSecretStore store(QStringLiteral("VantrelTest"));
    platform::setSecrets(&store);
    const SecretResult written = secretjobs::write(store, QStringLiteral("emptied"), QStringLiteral("old pw"));
    QVERIFY2(written.ok, qPrintable(written.error));
    MainWindow& window = m_fixture.openMainWindow("emptied,,1,2,0,0,0,50,40,641,500,0,0,1,1,0");
    QCOMPARE(window.passwd->text(), QStringLiteral("old pw"));
    window.passwd->setText(QString());
    window.passwd2->setText(QString());
    m_service.stop();

    // Standard error into a file for the quit.
    CapturedStandardError captured;
    QVERIFY(captured.capturing());
    installQuitSignalHandlers();
    std::raise(SIGTERM);
    const bool ended = QTest::qWaitFor([] { return apptest::exits().calls == 1; }, 30000);
    const QByteArray errors = captured.text();
    QVERIFY(ended);
    QVERIFY(apptest::keeper().passwordUndeleted());
    QVERIFY2(errors.contains("vantrel: The emptied password could not be removed from the secret store: the old "
                             "password is still in the secret store and will be used at the next start"),
             errors.constData());
    QVERIFY(!errors.contains("old pw"));
    platform::setSecrets(&m_fixture.env->secrets);
}

VANTREL_APP_TEST_MAIN(PasswordStoreTest)
#include "tst_passwordstore.moc"
