/*
 * Wraps every event delivery in a catch-all: an exception that escapes a handler is turned into
 * text and reported through failUnhandled instead of propagating out of notify.
 */
#include "support/TestCoreApplication.h"

#include "platform/ExceptionText.h"

#include <QTest>

#include <cstdio>
#include <exception>

TestCoreApplication::TestCoreApplication(int& argc, char** argv) : QCoreApplication(argc, argv) {}

bool TestCoreApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QCoreApplication::notify(receiver, event);
    } catch (...) {
        testsupport::failUnhandled(describeException(std::current_exception()));
        // Tells the dispatcher the event went unhandled after the failure has been reported.
        return false;
    }
}

void testsupport::failUnhandled(const QString& text)
{
    const QByteArray message = "Unhandled exception in an event handler: " + text.toUtf8();
    if (QTest::currentTestFunction())
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    else
        std::fprintf(stderr, "%s\n", message.constData());
}
