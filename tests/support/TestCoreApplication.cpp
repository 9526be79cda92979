#include "support/TestCoreApplication.h"

#include <QTest>

#include <cstdio>
#include <exception>

namespace {

// The text of an exception ("Unknown error" for one that is not a standard exception).
QString exceptionText(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        if (!text.isEmpty())
            return text;
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

} // namespace

TestCoreApplication::TestCoreApplication(int& argc, char** argv) : QCoreApplication(argc, argv) {}

bool TestCoreApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QCoreApplication::notify(receiver, event);
    } catch (...) {
        testsupport::failUnhandled(exceptionText(std::current_exception()));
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
