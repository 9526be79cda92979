/*
 * Backs the test application object: each exception that reaches the guard is described and
 * recorded, and it fails the test unless expectUnhandled is set. The process defaults to the
 * offscreen platform.
 */
#include "support/ui/TestApplication.h"

#include "support/TestCoreApplication.h"

TestApplication::TestApplication(int& argc, char** argv) : GuardedApplication(argc, argv) {}

TestApplication* TestApplication::instance()
{
    return qobject_cast<TestApplication*>(QCoreApplication::instance());
}

void TestApplication::unhandledException(std::exception_ptr error)
{
    const QString text = describeException(error);
    unhandled << text;
    if (!expectUnhandled)
        testsupport::failUnhandled(text);
}

void testsupport::prepareTestProcess()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
