#include "app/GuardedApplication.h"

#include <cstdio>
#include <stdexcept>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportUnhandled(std::current_exception());
        return false;
    }
}

void GuardedApplication::reportUnhandled(std::exception_ptr error)
{
    // The error window says nothing of the failure: its text is kept on standard error, where a report of
    // the fault can find it.
    std::fprintf(stderr, "Unhandled exception: %s\n", qUtf8Printable(describeException(error)));
    auto* app = qobject_cast<GuardedApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // The report itself must not throw back into the event loop.
    try {
        app->unhandledException(error);
    } catch (...) {
        std::fprintf(stderr, "While reporting it: %s\n", qUtf8Printable(describeException(std::current_exception())));
    }
}

void GuardedApplication::unhandledException(std::exception_ptr error)
{
    Q_UNUSED(error) // on standard error already
}
