// The password round trip through the desktop's real secret store (a private one started for the test).
#include <QTest>

#include "platform/Platform.h"
#include "platform/controls/Controls.h"
#include "support/AppTestMain.h"
#include "support/SecretServiceFixture.h"

class PasswordStoreTest final : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_fixture.start(); }
    void cleanup() { m_fixture.finish(); }
    void passwordRoundTripsThroughTheSecretStore();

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

    const QString password = QStringLiteral("Pass,word \u00E9");
    m_fixture.writePrefs("someone,,1,2,0,0,0,50,40,641,500,0,0,1,1,0");
    App().Event_Open();
    existingMainWindow()->passwd->setText(password);
    existingMainWindow()->passwd2->setText(password);
    existingMainWindow()->PushButton9_Action();
    QCOMPARE(existingMainWindow()->editfieldreceive->text(), QStringLiteral("**Save Successful**"));

    const QString prefs = readWholeFile(m_fixture.env->preferencesPath("vantrel.prefs"));
    QCOMPARE(prefs, QStringLiteral("someone,,1,2,0,0,0,50,40,641,500,0,0,1,1,0"));
    QString stored;
    QVERIFY2(store.readPassword(QStringLiteral("someone"), &stored, &error), qPrintable(error));
    QCOMPARE(stored, password);

    // The next start reads it back.
    destroyMainWindow();
    App().resetState();
    App().Event_Open();
    QCOMPARE(App().mainpasswd, password);
    QCOMPARE(existingMainWindow()->passwd->text(), password);

    QVERIFY2(store.deletePassword(QStringLiteral("someone"), &error), qPrintable(error));
    platform::setSecrets(&m_fixture.env->secrets);
}

VANTREL_APP_TEST_MAIN(PasswordStoreTest)
#include "tst_passwordstore.moc"
