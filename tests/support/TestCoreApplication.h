#pragma once
// The application object of the windowless tests: a QCoreApplication that guards every handler as the
// program's application object does, but an exception that reaches the guard fails the running test
// instead of passing unseen.
#include <QCoreApplication>
#include <QString>

#include <exception>

class TestCoreApplication final : public QCoreApplication
{
    Q_OBJECT
public:
    TestCoreApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

namespace testsupport {
// The text of an exception ("Unknown error" for one that is not a standard exception).
QString exceptionText(std::exception_ptr error);
// Fails the running test function with `text`; outside one, writes it to standard error.
void failUnhandled(const QString& text);
} // namespace testsupport
