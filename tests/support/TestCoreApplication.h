#pragma once
// The application object of the windowless tests: a QCoreApplication that guards every handler as the
// program's application object does, but an exception that reaches the guard fails the running test
// instead of passing unseen.
#include <QCoreApplication>
#include <QString>

class TestCoreApplication final : public QCoreApplication
{
    Q_OBJECT
public:
    TestCoreApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

namespace testsupport {
// Fails the running test function with `text`; outside one, writes it to standard error.
void failUnhandled(const QString& text);
} // namespace testsupport
