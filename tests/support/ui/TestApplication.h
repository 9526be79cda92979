#pragma once
// The application object of the tests: the program's guard around every handler, but an exception
// that reaches it fails the running test instead of passing unseen.
#include "app/GuardedApplication.h"

#include <QStringList>

class TestApplication final : public GuardedApplication
{
    Q_OBJECT
public:
    TestApplication(int& argc, char** argv);
    static TestApplication* instance();

    // The texts of the exceptions that reached the guard, in order.
    QStringList unhandled;
    // While true an exception reaching the guard is only recorded (for tests of that very path).
    bool expectUnhandled = false;

protected:
    void unhandledException(std::exception_ptr error) override;
};

namespace testsupport {
// Headless by default: sets QT_QPA_PLATFORM=offscreen unless the caller chose a platform.
void prepareTestProcess();
} // namespace testsupport
