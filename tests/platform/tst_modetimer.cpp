/*
 * Tests a timer whose mode decides how it fires: 0 is off, 1 fires Action once and then switches
 * itself off, 2 fires Action repeatedly, and any other value switches it off. A handler connected
 * to Action reads the mode the timer has while that Action runs, so several cases record it inside
 * a lambda. testtimers::fire runs a firing directly, without waiting for the period.
 * resumeRepeating starts repeating from a given remaining time before the full period takes over.
 */
#include "platform/ModeTimer.h"

#include "support/TestMain.h"
#include "support/Timers.h"

#include <QSignalSpy>

class TestModeTimer : public QObject
{
    Q_OBJECT
private slots:
    void singleShotFiresOnceAndReadsOff();
    void singleShotCanRestartFromItsOwnAction();
    void repeatingKeepsFiring();
    void modeZeroStops();
    void unknownModeSwitchesOff_data();
    void unknownModeSwitchesOff();
    void newPeriodAppliesToRunningTimer();
    void fireRunsActionAsTheTimerWould_data();
    void fireRunsActionAsTheTimerWould();
    void resumedCountdownThenRepeatsWithItsPeriod();
};

void TestModeTimer::singleShotFiresOnceAndReadsOff()
{
    ModeTimer timer;
    timer.setPeriod(5);
    QList<int> modesSeen;
    // A single shot already reads 0 inside its own Action, which is what lets a handler start it
    // again.
    connect(&timer, &ModeTimer::Action, this, [&] { modesSeen << timer.mode(); });
    QSignalSpy spy(&timer, &ModeTimer::Action);
    timer.setMode(1);
    QCOMPARE(timer.mode(), 1);
    QVERIFY(spy.wait(5000));
    QCOMPARE(modesSeen, QList<int>{0});
    QCOMPARE(timer.mode(), 0);
    QVERIFY(!timer.isActive());
}

void TestModeTimer::singleShotCanRestartFromItsOwnAction()
{
    ModeTimer timer;
    timer.setPeriod(1);
    int actions = 0;
    connect(&timer, &ModeTimer::Action, this, [&] {
        // Since the mode is already 0 here, setMode(1) starts a fresh shot; the third Action does
        // not restart, so exactly three arrive and the timer ends off.
        if (++actions < 3)
            timer.setMode(1);
    });
    timer.setMode(1);
    QTRY_COMPARE(actions, 3);
    QCOMPARE(timer.mode(), 0);
    QVERIFY(!timer.isActive());
}

void TestModeTimer::repeatingKeepsFiring()
{
    ModeTimer timer;
    timer.setPeriod(1);
    QSignalSpy spy(&timer, &ModeTimer::Action);
    timer.setMode(2);
    // At least three firings at 1 ms apart show that the timer restarts itself, not just that it
    // fired once.
    QTRY_VERIFY(spy.count() >= 3);
    QCOMPARE(timer.mode(), 2);
    QVERIFY(timer.isActive());
}

void TestModeTimer::modeZeroStops()
{
    ModeTimer timer;
    timer.setPeriod(1);
    QSignalSpy spy(&timer, &ModeTimer::Action);
    timer.setMode(2);
    QVERIFY(spy.wait(5000));
    timer.setMode(0);
    QCOMPARE(timer.mode(), 0);
    QVERIFY(!timer.isActive());
}

void TestModeTimer::unknownModeSwitchesOff_data()
{
    QTest::addColumn<int>("mode");
    // One value above the known modes and one below them.
    QTest::newRow("3") << 3;
    QTest::newRow("-1") << -1;
}

void TestModeTimer::unknownModeSwitchesOff()
{
    QFETCH(int, mode);
    ModeTimer timer;
    // The timer is started first, so the row checks that an unknown mode stops a running timer and
    // not just that an idle timer stays idle.
    timer.setMode(2);
    timer.setMode(mode);
    QCOMPARE(timer.mode(), 0);
    QVERIFY(!timer.isActive());
}

void TestModeTimer::newPeriodAppliesToRunningTimer()
{
    ModeTimer timer;
    // A one-day period never elapses in the test, so the Action within 5 s can only come from the
    // 1 ms period reaching the countdown that is already running.
    timer.setPeriod(24 * 3600 * 1000);
    QSignalSpy spy(&timer, &ModeTimer::Action);
    timer.setMode(1);
    timer.setPeriod(1);
    QCOMPARE(testtimers::periodOf(timer), 1);
    QVERIFY(spy.wait(5000));
    QCOMPARE(timer.mode(), 0);
}

void TestModeTimer::fireRunsActionAsTheTimerWould_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("actions");
    QTest::addColumn<int>("modeInAction");
    QTest::addColumn<int>("modeAfter");
    QTest::addColumn<bool>("activeAfter");

    QTest::newRow("single shot") << 1 << 1 << 0 << 0 << false;
    QTest::newRow("repeating") << 2 << 1 << 2 << 2 << true;
    // An off timer emits nothing when fired, so seen keeps its starting -1.
    QTest::newRow("off: nothing") << 0 << 0 << -1 << 0 << false;
}

void TestModeTimer::fireRunsActionAsTheTimerWould()
{
    QFETCH(int, mode);
    QFETCH(int, actions);
    QFETCH(int, modeInAction);
    QFETCH(int, modeAfter);
    QFETCH(bool, activeAfter);

    ModeTimer timer;
    timer.setPeriod(24 * 3600 * 1000); // never fires by itself during the test
    int seen = -1;
    int count = 0;
    connect(&timer, &ModeTimer::Action, this, [&] {
        seen = timer.mode();
        ++count;
    });
    timer.setMode(mode);
    testtimers::fire(timer);
    QCOMPARE(count, actions);
    QCOMPARE(seen, modeInAction);
    QCOMPARE(timer.mode(), modeAfter);
    QCOMPARE(timer.isActive(), activeAfter);
}

// A held countdown resumed with what was left: the first Action comes after that, every later one after a
// whole period, and the timer reads repeating throughout.
void TestModeTimer::resumedCountdownThenRepeatsWithItsPeriod()
{
    constexpr int Day = 24 * 3600 * 1000;
    ModeTimer timer;
    timer.setPeriod(Day);
    QSignalSpy spy(&timer, &ModeTimer::Action);
    // This starts with 1 ms left while the period stays one day, so the first Action comes at once
    // and the next only after a full day.
    timer.resumeRepeating(1);
    QCOMPARE(timer.mode(), 2);
    QVERIFY(timer.remaining() <= 1);
    QVERIFY(spy.wait(5000));
    QCOMPARE(timer.mode(), 2);
    QVERIFY(timer.isActive());
    QCOMPARE(testtimers::periodOf(timer), Day);
    // Right after the first Action the countdown restarts from the whole period, so it reads
    // within a minute of one day.
    QVERIFY(timer.remaining() > Day - 60000);
    timer.setMode(0);
    // Once the timer is switched off, remaining reads -1.
    QCOMPARE(timer.remaining(), -1);
}

VANTREL_TEST_MAIN(TestModeTimer)
#include "tst_modetimer.moc"
