// The outside seams as tests install them: a test environment puts its recording services in place
// and gives back, when it goes, what was installed before it, so that environments nest.
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void environmentInstallsAndRestores();
};

void TestPlatform::environmentInstallsAndRestores()
{
    Clock* realClock = &platform::clock();
    {
        TestEnvironment outer;
        QCOMPARE(&platform::clock(), &outer.clock);
        {
            TestEnvironment inner;
            QCOMPARE(&platform::messages(), &inner.messages);
            QCOMPARE(&platform::secrets(), &inner.secrets);
            QCOMPARE(platform::folders().preferencesFolder(), inner.preferencesDir.path());
            QVERIFY(inner.preferencesDir.path() != outer.preferencesDir.path());
            platform::messages().showCaution(QStringLiteral("x"));
            QCOMPARE(inner.messages.cautions, QStringList{QStringLiteral("x")});
        }
        QCOMPARE(&platform::clock(), &outer.clock);
        QCOMPARE(&platform::browser(), &outer.browser);
        QCOMPARE(&platform::beeper(), &outer.beeper);
        QCOMPARE(&platform::hosts(), &outer.hosts);
    }
    QCOMPARE(&platform::clock(), realClock);
}

VANTREL_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
