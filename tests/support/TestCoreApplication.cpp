#include "support/TestCoreApplication.h"

#include <QTest>

#include <cstdio>

TestCoreApplication::TestCoreApplication(int& argc, char** argv) : QCoreApplication(argc, argv) {}

bool TestCoreApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QCoreApplication::notify(receiver, event);
    } catch (...) {
        testsupport::failUnhandled(testsupport::exceptionText(std::current_exception()));
        return false;
    }
}

QString testsupport::exceptionText(std::exception_ptr error)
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

void testsupport::failUnhandled(const QString& text)
{
    const QByteArray message = "Unhandled exception in an event handler: " + text.toUtf8();
    if (QTest::currentTestFunction())
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    else
        std::fprintf(stderr, "%s\n", message.constData());
}
