/*
 * Checks that the guarded application hands exceptions thrown from event handlers, queued slots
 * and timer actions to its unhandledException override, and that the event loop keeps running
 * afterwards. RecordingApplication collects each failure's description; Thrower throws when it
 * receives one of two custom event types. main builds the RecordingApplication before running the
 * tests, so every case reaches it through QCoreApplication::instance(), and init clears its state
 * before each case.
 */
#include "app/GuardedApplication.h"

#include "platform/ModeTimer.h"
#include "support/CapturedStandardError.h"
#include "support/ui/TestApplication.h"

#include <QTest>

#include <stdexcept>

// The application object of this test: records what reaches the guard instead of printing it.
class RecordingApplication final : public GuardedApplication
{
    Q_OBJECT
public:
    using GuardedApplication::GuardedApplication;
    // Descriptions in the order the failures arrived; init empties the list before each case.
    QStringList reports;
    // When set, the override throws after recording, which checks that a report that fails in turn
    // does not end the loop.
    bool throwWhileReporting = false;

protected:
    void unhandledException(std::exception_ptr error) override
    {
        // Recorded before any throw, so the report is counted even when the override then fails.
        reports << describeException(error);
        if (throwWhileReporting)
            throw std::logic_error("the report failed too");
    }
};

class Thrower final : public QObject
{
    Q_OBJECT
public:
    // The first type throws a std::exception carrying text; the second throws an int, which has no
    // text and so is reported as "Unknown error".
    static constexpr QEvent::Type standardFailure = QEvent::User;
    static constexpr QEvent::Type otherFailure = QEvent::Type(QEvent::User + 1);

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == standardFailure)
            throw std::runtime_error("boom in handler");
        if (event->type() == otherFailure)
            throw 42;
        // Every other event goes to the base class, so the object behaves normally for those.
        return QObject::event(event);
    }
};

class TestGuard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void exceptionInHandlerReachesOverrideAndLoopGoesOn_data();
    void exceptionInHandlerReachesOverrideAndLoopGoesOn();
    void exceptionInQueuedSlot();
    void exceptionInTimerAction();
    void failingReportDoesNotEndTheLoop();
    void failureTextGoesToStandardError();
    void describeException_data();
    void describeException();

private:
    // The static_cast holds only because main creates a RecordingApplication as the process's
    // application object.
    RecordingApplication* app() const { return static_cast<RecordingApplication*>(QCoreApplication::instance()); }
};

void TestGuard::init()
{
    app()->reports.clear();
    app()->throwWhileReporting = false;
}

void TestGuard::exceptionInHandlerReachesOverrideAndLoopGoesOn_data()
{
    QTest::addColumn<int>("eventType");
    QTest::addColumn<QString>("report");
    QTest::newRow("standard exception") << int(Thrower::standardFailure) << "boom in handler";
    QTest::newRow("anything else") << int(Thrower::otherFailure) << "Unknown error";
}

void TestGuard::exceptionInHandlerReachesOverrideAndLoopGoesOn()
{
    QFETCH(int, eventType);
    QFETCH(QString, report);
    Thrower thrower;
    bool laterEventRan = false;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::Type(eventType)));
    // This call is queued after the failing event, so it can only run once that event was
    // delivered and the loop went on past the exception.
    QMetaObject::invokeMethod(
        this, [&] { laterEventRan = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(laterEventRan);
    // Exactly one entry: the failure was reported once, and the later event added nothing.
    QCOMPARE(app()->reports, QStringList{report});
}

void TestGuard::exceptionInQueuedSlot()
{
    QMetaObject::invokeMethod(
        this, [] { throw std::out_of_range("row 12 is out of range"); }, Qt::QueuedConnection);
    QTRY_COMPARE(app()->reports, QStringList{QStringLiteral("row 12 is out of range")});
}

void TestGuard::exceptionInTimerAction()
{
    ModeTimer timer;
    timer.setPeriod(1);
    int actions = 0;
    connect(&timer, &ModeTimer::Action, this, [&] {
        ++actions;
        throw std::runtime_error("tick failed");
    });
    timer.setMode(2);
    // Two or more actions show the timer keeps firing even though every Action throws.
    QTRY_VERIFY(actions >= 2); // the timer goes on firing after a failed Action
    QVERIFY(app()->reports.size() >= 2);
    QCOMPARE(app()->reports.first(), QStringLiteral("tick failed"));
}

void TestGuard::failingReportDoesNotEndTheLoop()
{
    app()->throwWhileReporting = true;
    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(Thrower::standardFailure));
    bool laterEventRan = false;
    QMetaObject::invokeMethod(
        this, [&] { laterEventRan = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(laterEventRan);
    // Only the handler's failure is listed; the logic_error thrown by the override itself is not
    // recorded.
    QCOMPARE(app()->reports, QStringList{QStringLiteral("boom in handler")});
}

// The application's own report (the error window) shows nothing of the failure: its text is on standard
// error all the same, and so is that of a report that failed in turn.
void TestGuard::failureTextGoesToStandardError()
{
    CapturedStandardError captured;
    QVERIFY(captured.capturing());
    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(Thrower::standardFailure));
    QTRY_COMPARE(app()->reports.size(), 1);
    // Only this second failure has a failing report, which adds the third "While reporting it"
    // line expected below.
    app()->throwWhileReporting = true;
    QMetaObject::invokeMethod(
        this, [] { throw std::out_of_range("row 12 is out of range"); }, Qt::QueuedConnection);
    QTRY_COMPARE(app()->reports.size(), 2);
    QCOMPARE(captured.text(), QByteArray("Unhandled exception: boom in handler\n"
                                         "Unhandled exception: row 12 is out of range\n"
                                         "While reporting it: the report failed too\n"));
}

void TestGuard::describeException_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("text");
    // With which 0 nothing is thrown, so error stays a null exception_ptr.
    QTest::newRow("none") << 0 << "Unknown error";
    QTest::newRow("standard") << 1 << "disk full";
    // A standard exception whose what() is empty falls back to the same text as a non-standard
    // one.
    QTest::newRow("standard without text") << 2 << "Unknown error";
    QTest::newRow("not standard") << 3 << "Unknown error";
}

void TestGuard::describeException()
{
    QFETCH(int, which);
    QFETCH(QString, text);
    std::exception_ptr error;
    try {
        if (which == 1)
            throw std::runtime_error("disk full");
        if (which == 2)
            throw std::runtime_error("");
        if (which == 3)
            throw 3.5;
    } catch (...) {
        error = std::current_exception();
    }
    QCOMPARE(::describeException(error), text);
}

int main(int argc, char* argv[])
{
    testsupport::prepareTestProcess();
    // It must exist before qExec and outlive it, because the tests post events and run the loop
    // through it.
    RecordingApplication app(argc, argv);
    TestGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guard.moc"
