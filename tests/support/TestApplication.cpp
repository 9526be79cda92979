/*
 * A test application built on GuardedApplication. Every exception its guard reports is added to
 * unhandled, and unless expectUnhandled is set it also fails the running test or goes to standard
 * error.
 */
#include "support/TestApplication.h"

#include <QTest>

#include <cstdio>

TestApplication::TestApplication(int& argc, char** argv) : GuardedApplication(argc, argv) {}

TestApplication* TestApplication::instance()
{
    return qobject_cast<TestApplication*>(QCoreApplication::instance());
}

void TestApplication::unhandledException(std::exception_ptr error)
{
    const QString text = describeException(error);
    unhandled << text;
    if (expectUnhandled)
        return;
    const QByteArray message = "Unhandled exception in an event handler: " + text.toUtf8();
    if (QTest::currentTestFunction())
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    else
        std::fprintf(stderr, "%s\n", message.constData());
}

void testsupport::prepareTestProcess()
{
    // Uses the offscreen platform when the environment names none, so window tests need no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
