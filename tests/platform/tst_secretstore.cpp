#include "platform/SecretStore.h"

#include <QTimer>
#include <qt6keychain/keychain.h>

#include "support/PlatformDoubles.h"
#include "support/SecretJobs.h"
#include "support/SecretServiceFixture.h"
#include "support/TestMain.h"

namespace {

const QString service = QStringLiteral("VantrelTest");

} // namespace

// The cases run in this order on purpose: the store library keeps its first working bus connection
// for the life of the process, so the unreachable store is tried before the private one is started.
class TestSecretStore : public QObject
{
    Q_OBJECT
private slots:
    void unreachableStoreFailsPlainly();
    void roundTrip_data();
    void roundTrip();
    void missingEntryReadsEmpty();
    void deleteRemoves();
    void jobAnswersFromTheEventLoop();
    void storeGoneAfterStopFailsPlainly();
    void memoryStore_data();
    void memoryStore();
    void memoryStoreAnswersQueued();
    void memoryStoreCanHang();
    void failuresAreToldForWhatTheyAre_data();
    void failuresAreToldForWhatTheyAre();

private:
    bool startService();
    SecretServiceFixture m_fixture;
};

bool TestSecretStore::startService()
{
    if (m_fixture.isRunning())
        return true;
    QString error;
    if (!m_fixture.start(&error))
        qWarning("Secret service: %s", qPrintable(error));
    return m_fixture.isRunning();
}

void TestSecretStore::unreachableStoreFailsPlainly()
{
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", SecretServiceFixture::deadBusAddress().toLocal8Bit());
    KeychainSecretStore store(service);
    const QString secret = QStringLiteral("s3cret-never-shown");

    // Each said as no store at all, from the texts the store library really gives.
    SecretResult result = secretjobs::write(store, QStringLiteral("alice"), secret);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(!result.error.contains(secret));
    QVERIFY2(result.noStore, qPrintable(result.error));

    result = secretjobs::read(store, QStringLiteral("alice"));
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(result.password, QString());
    QVERIFY2(result.noStore, qPrintable(result.error));

    result = secretjobs::remove(store, QStringLiteral("alice"));
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QVERIFY2(result.noStore, qPrintable(result.error));
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

void TestSecretStore::roundTrip_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << "bob"
                           << "hunter2";
    QTest::newRow("non-ASCII and punctuation") << "bob" << QString::fromUtf8("p\xC3\xA4ss,w\xE2\x82\xAC rd;\"'");
    QTest::newRow("carriage return kept") << "carol"
                                          << "line1\rline2";
    QTest::newRow("empty password") << "dave"
                                    << "";
}

void TestSecretStore::roundTrip()
{
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QVERIFY(startService());
    QFETCH(QString, user);
    QFETCH(QString, password);

    KeychainSecretStore store(service);
    SecretResult result = secretjobs::write(store, user, QStringLiteral("an older password"));
    QVERIFY2(result.ok, qPrintable(result.error));
    result = secretjobs::write(store, user, password);
    QVERIFY2(result.ok, qPrintable(result.error));
    result = secretjobs::read(store, user);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.password, password);
    // Another service's entry of the same user is another secret.
    KeychainSecretStore other(QStringLiteral("VantrelOther"));
    result = secretjobs::read(other, user);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.password, QString());
}

void TestSecretStore::missingEntryReadsEmpty()
{
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QVERIFY(startService());
    KeychainSecretStore store(service);
    const SecretResult result = secretjobs::read(store, QStringLiteral("nobody-stored-this"));
    QVERIFY(result.ok);
    QCOMPARE(result.password, QString());
    QCOMPARE(result.error, QString());
}

void TestSecretStore::deleteRemoves()
{
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QVERIFY(startService());
    KeychainSecretStore store(service);
    SecretResult result = secretjobs::write(store, QStringLiteral("erin"), QStringLiteral("gone soon"));
    QVERIFY2(result.ok, qPrintable(result.error));
    result = secretjobs::remove(store, QStringLiteral("erin"));
    QVERIFY2(result.ok, qPrintable(result.error));
    result = secretjobs::read(store, QStringLiteral("erin"));
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.password, QString());
    // Deleting again leaves the store as asked.
    result = secretjobs::remove(store, QStringLiteral("erin"));
    QVERIFY2(result.ok, qPrintable(result.error));
}

void TestSecretStore::jobAnswersFromTheEventLoop()
{
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QVERIFY(startService());
    KeychainSecretStore store(service);
    // Whatever was queued before the job runs before its answer, and nothing runs inside the call.
    QStringList order;
    QTimer::singleShot(0, this, [&order] { order.append(QStringLiteral("queued before")); });
    store.writePassword(QStringLiteral("gina"), QStringLiteral("pw"), this, [&order](const SecretResult& result) {
        order.append(result.ok ? QStringLiteral("written") : result.error);
    });
    QCOMPARE(order, QStringList());
    QTRY_COMPARE(order, (QStringList{"queued before", "written"}));

    // An answer for a caller that is gone goes nowhere; the job itself is still done.
    bool answered = false;
    {
        QObject caller;
        store.deletePassword(QStringLiteral("gina"), &caller, [&answered](const SecretResult&) { answered = true; });
    }
    QTRY_COMPARE(secretjobs::read(store, QStringLiteral("gina")).password, QString());
    QVERIFY(!answered);
}

void TestSecretStore::storeGoneAfterStopFailsPlainly()
{
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QVERIFY(startService());
    KeychainSecretStore store(service);
    SecretResult result = secretjobs::write(store, QStringLiteral("frank"), QStringLiteral("x"));
    QVERIFY2(result.ok, qPrintable(result.error));
    // The bus going away while the program runs must end in a plain failure, not end the program.
    m_fixture.stop();
    result = secretjobs::read(store, QStringLiteral("frank"));
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(result.password, QString());
    bool loopRan = false;
    QMetaObject::invokeMethod(
        this, [&] { loopRan = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(loopRan);
}

void TestSecretStore::memoryStore_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("noStore"); // what the failed jobs say
    // Told apart by what the program says: no store at all, or a store that is there and fails.
    QTest::newRow("no store at all") << false << true << true;
    QTest::newRow("store that fails") << true << false << false;
}

void TestSecretStore::memoryStore()
{
    QFETCH(bool, running);
    QFETCH(bool, available);
    QFETCH(bool, noStore);
    MemorySecretStore store;
    QVERIFY(secretjobs::write(store, QStringLiteral("u"), QStringLiteral("p")).ok);
    SecretResult result = secretjobs::read(store, QStringLiteral("u"));
    QVERIFY(result.ok);
    QCOMPARE(result.password, QStringLiteral("p"));
    result = secretjobs::read(store, QStringLiteral("other"));
    QVERIFY(result.ok);
    QCOMPARE(result.password, QString());

    store.running = running;
    store.available = available;
    const QList<SecretResult> failed{secretjobs::read(store, QStringLiteral("u")),
                                     secretjobs::write(store, QStringLiteral("u"), QStringLiteral("q")),
                                     secretjobs::remove(store, QStringLiteral("u"))};
    for (const SecretResult& job : failed) {
        QVERIFY(!job.ok);
        QCOMPARE(job.password, QString());
        QVERIFY(!job.error.isEmpty());
        QCOMPARE(job.noStore, noStore);
        QVERIFY(!job.declined && !job.timedOut);
    }
    store.running = true;
    store.available = true;
    result = secretjobs::read(store, QStringLiteral("u"));
    QVERIFY(result.ok);
    QCOMPARE(result.password, QStringLiteral("p"));
}

void TestSecretStore::memoryStoreAnswersQueued()
{
    // As the real store: nothing is answered or changed inside the call, and jobs answer in order.
    MemorySecretStore store;
    QStringList answers;
    store.writePassword(QStringLiteral("u"), QStringLiteral("p"), this,
                        [&answers](const SecretResult& result) { answers.append(result.ok ? "written" : "failed"); });
    store.available = false; // taken as the job starts: the write above still succeeds
    store.deletePassword(QStringLiteral("u"), this,
                         [&answers](const SecretResult& result) { answers.append(result.ok ? "deleted" : "failed"); });
    QCOMPARE(answers, QStringList());
    QVERIFY(store.secrets.isEmpty());
    QTRY_COMPARE(answers, (QStringList{"written", "failed"}));
    QCOMPARE(store.secrets, (QMap<QString, QString>{{"u", "p"}}));
}

void TestSecretStore::memoryStoreCanHang()
{
    MemorySecretStore store;
    store.setHolding(true);
    bool answered = false;
    store.writePassword(QStringLiteral("u"), QStringLiteral("p"), this,
                        [&answered](const SecretResult&) { answered = true; });
    QTest::qWait(0);
    QVERIFY(!answered);
    QCOMPARE(store.heldJobCount(), 1);
    store.answerHeldJobs();
    QTRY_VERIFY(answered);
    QCOMPARE(store.secrets.value("u"), QStringLiteral("p"));
}

void TestSecretStore::failuresAreToldForWhatTheyAre_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");  // QtKeychain's errorString
    QTest::addColumn<bool>("declined"); // the prompt was cancelled or could not be shown
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<bool>("missing"); // no secret store runs at all

    const QString loginGone = QStringLiteral("Object does not exist at path \u201c%1\u201d");
    // Every code a backend gives a prompt dismissed or never shown, and the texts that come with them.
    QTest::newRow("denied by user") << int(QKeychain::AccessDeniedByUser) << "" << true << false << false;
    QTest::newRow("libsecret: locked after a dismissed unlock prompt")
        << int(QKeychain::AccessDenied) << "Cannot create an item in a locked collection" << true << false << false;
    QTest::newRow("KWallet: wallet refused")
        << int(QKeychain::AccessDenied) << "Access to keychain denied" << true << false << false;
    QTest::newRow("GNOME Keyring backend: cancelled")
        << int(QKeychain::OtherError) << "Cancelled" << true << false << false;
    // No keyring yet: the prompt for the new one's password dismissed leaves the write no collection.
    QTest::newRow("libsecret: no keyring after a dismissed create prompt")
        << int(QKeychain::OtherError) << loginGone.arg("/org/freedesktop/secrets/collection/login") << true << false
        << false;
    QTest::newRow("libsecret: another keyring not made")
        << int(QKeychain::OtherError) << loginGone.arg("/org/freedesktop/secrets/collection/kdewallet") << true << false
        << false;
    // And no other.
    QTest::newRow("other error") << int(QKeychain::OtherError) << "No such keyring" << false << false << false;
    QTest::newRow("other error that merely mentions cancelling")
        << int(QKeychain::OtherError) << "Cancelled by the bus" << false << false << false;
    QTest::newRow("missing object that is no collection")
        << int(QKeychain::OtherError) << loginGone.arg("/org/freedesktop/secrets/session/s1") << false << false
        << false;
    QTest::newRow("missing collection in another text")
        << int(QKeychain::OtherError) << "No such object: /org/freedesktop/secrets/collection/login" << false << false
        << false;
    QTest::newRow("missing collection with another code")
        << int(QKeychain::EntryNotFound) << loginGone.arg("/org/freedesktop/secrets/collection/login") << false << false
        << false;
    QTest::newRow("not deleted") << int(QKeychain::CouldNotDeleteEntry) << "Cancelled" << false << false << false;
    QTest::newRow("not found") << int(QKeychain::EntryNotFound) << "Entry not found" << false << false << false;
    // The bus's own timeout: the request went out, its answer did not come in time.
    QTest::newRow("bus timeout") << int(QKeychain::OtherError) << "Timeout was reached" << false << true << false;
    QTest::newRow("timeout text with another code")
        << int(QKeychain::AccessDenied) << "Timeout was reached" << true << false << false;
    // No store to ask: no bus where its address points, no address and no display to start one, a bus on
    // which nobody provides the Secret Service, no backend at all.
    QTest::newRow("no bus at the address")
        << int(QKeychain::OtherError) << "Could not connect: No such file or directory" << false << false << true;
    QTest::newRow("no bus address, no display")
        << int(QKeychain::OtherError) << "Cannot autolaunch D-Bus without X11 $DISPLAY" << false << false << true;
    QTest::newRow("bus without a secret service")
        << int(QKeychain::OtherError) << "The name org.freedesktop.secrets was not provided by any .service files"
        << false << false << true;
    QTest::newRow("no backend") << int(QKeychain::NoBackendAvailable) << "No keychain service available" << false
                                << false << true;
    QTest::newRow("another service not provided")
        << int(QKeychain::OtherError) << "The name org.kde.kwalletd6 was not provided by any .service files" << false
        << false << false;
    QTest::newRow("connect text with another code")
        << int(QKeychain::CouldNotDeleteEntry) << "Could not connect: No such file or directory" << false << false
        << false;
}

void TestSecretStore::failuresAreToldForWhatTheyAre()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QTEST(isDismissedPrompt(code, text), "declined");
    QTEST(!isDismissedPrompt(code, text) && isUnansweredInTime(code, text), "timedOut");
    QTEST(isStoreMissing(code, text), "missing");
}

VANTREL_TEST_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
