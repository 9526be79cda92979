#include "platform/SecretStore.h"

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
    void storeGoneAfterStopFailsPlainly();
    void memoryStore();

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

    QString error;
    QVERIFY(!store.writePassword(QStringLiteral("alice"), secret, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!error.contains(secret));

    QString password = QStringLiteral("stale");
    error.clear();
    QVERIFY(!store.readPassword(QStringLiteral("alice"), &password, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(password, QString());

    error.clear();
    QVERIFY(!store.deletePassword(QStringLiteral("alice"), &error));
    QVERIFY(!error.isEmpty());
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
    QString error;
    QVERIFY2(store.writePassword(user, QStringLiteral("an older password"), &error), qPrintable(error));
    QVERIFY2(store.writePassword(user, password, &error), qPrintable(error));
    QString read = QStringLiteral("stale");
    QVERIFY2(store.readPassword(user, &read, &error), qPrintable(error));
    QCOMPARE(read, password);
    // Another service's entry of the same user is another secret.
    QVERIFY2(KeychainSecretStore(QStringLiteral("VantrelOther")).readPassword(user, &read, &error), qPrintable(error));
    QCOMPARE(read, QString());
}

void TestSecretStore::missingEntryReadsEmpty()
{
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QVERIFY(startService());
    KeychainSecretStore store(service);
    QString read = QStringLiteral("stale");
    QString error = QStringLiteral("stale");
    QVERIFY(store.readPassword(QStringLiteral("nobody-stored-this"), &read, &error));
    QCOMPARE(read, QString());
    QCOMPARE(error, QString());
}

void TestSecretStore::deleteRemoves()
{
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QVERIFY(startService());
    KeychainSecretStore store(service);
    QString error;
    QVERIFY2(store.writePassword(QStringLiteral("erin"), QStringLiteral("gone soon"), &error), qPrintable(error));
    QVERIFY2(store.deletePassword(QStringLiteral("erin"), &error), qPrintable(error));
    QString read = QStringLiteral("stale");
    QVERIFY2(store.readPassword(QStringLiteral("erin"), &read, &error), qPrintable(error));
    QCOMPARE(read, QString());
    // Deleting again leaves the store as asked.
    QVERIFY2(store.deletePassword(QStringLiteral("erin"), &error), qPrintable(error));
}

void TestSecretStore::storeGoneAfterStopFailsPlainly()
{
    if (!SecretServiceFixture::isInstalled())
        QSKIP("gnome-keyring-daemon is not installed");
    QVERIFY(startService());
    KeychainSecretStore store(service);
    QString error;
    QVERIFY2(store.writePassword(QStringLiteral("frank"), QStringLiteral("x"), &error), qPrintable(error));
    // The bus going away while the program runs must end in a plain failure, not end the program.
    m_fixture.stop();
    QString read = QStringLiteral("stale");
    QVERIFY(!store.readPassword(QStringLiteral("frank"), &read, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(read, QString());
    bool loopRan = false;
    QMetaObject::invokeMethod(
        this, [&] { loopRan = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(loopRan);
}

void TestSecretStore::memoryStore()
{
    MemorySecretStore store;
    QString read;
    QVERIFY(store.writePassword(QStringLiteral("u"), QStringLiteral("p")));
    QVERIFY(store.readPassword(QStringLiteral("u"), &read));
    QCOMPARE(read, QStringLiteral("p"));
    QVERIFY(store.readPassword(QStringLiteral("other"), &read));
    QCOMPARE(read, QString());

    store.available = false;
    QString error;
    read = QStringLiteral("stale");
    QVERIFY(!store.readPassword(QStringLiteral("u"), &read, &error));
    QCOMPARE(read, QString());
    QVERIFY(!error.isEmpty());
    QVERIFY(!store.writePassword(QStringLiteral("u"), QStringLiteral("q"), &error));
    QVERIFY(!store.deletePassword(QStringLiteral("u"), &error));
    store.available = true;
    QVERIFY(store.readPassword(QStringLiteral("u"), &read));
    QCOMPARE(read, QStringLiteral("p"));
}

VANTREL_TEST_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
