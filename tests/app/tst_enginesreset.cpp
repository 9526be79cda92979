// The application object's engines replaced by a new session, and the main window showing the new ones.
#include <QPointer>
#include <QTest>

#include "core/bidding/BidConversation.h"
#include "core/engines/Engines.h"
#include "core/scheduler/Scheduler.h"
#include "core/statussync/PriceSync.h"
#include "platform/ModeTimer.h"
#include "support/SyncTimers.h"
#include "support/Timers.h"
#include "support/ui/AppTestMain.h"
#include "ui/controls/Controls.h"

class EnginesResetTest final : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_fixture.start(); }
    void cleanup() { m_fixture.finish(); }

    void resetGivesNewEngines();

private:
    AppTestFixture m_fixture;
};

// Each test case starts a new session: nothing of the engines before may run on into it, and a new main
// window shows the new ones.
void EnginesResetTest::resetGivesNewEngines()
{
    Engines* before = &App().engines();
    testtimers::timerNamed(before->scheduler(), "autobidtimer").setMode(1);
    syncIntervalTimer(before->priceSync()).setMode(2);
    QPointer<Engines> watch(before);

    App().startSession();
    QVERIFY(watch.isNull());
    QCOMPARE(testtimers::timerNamed(App().engines().scheduler(), "autobidtimer").mode(), 0);
    QCOMPARE(syncIntervalTimer(App().engines().priceSync()).mode(), 0);
    // What the new engines say shows in the new window.
    MainWindow& window = mainWindow();
    App().engines().conversation().refuse(QStringLiteral("1"), QStringLiteral("said by the new conversation"));
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("said by the new conversation"));
    window.lastsyncfield->setText(QString());
    App().engines().priceSync().step();
    QVERIFY(!window.lastsyncfield->text().isEmpty());
}

VANTREL_APP_TEST_MAIN(EnginesResetTest)
#include "tst_enginesreset.moc"
