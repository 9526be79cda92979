#pragma once
// The application class: an exception escaping any handler must not end the program. notify()
// catches it and hands it to unhandledException(); the event loop goes on.
#include <QApplication>
#include <exception>

#include "platform/ExceptionText.h"

class GuardedApplication : public QApplication
{
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Writes the exception's text to standard error, then hands it to the running application's
    // unhandledException() when a GuardedApplication exists.
    static void reportUnhandled(std::exception_ptr error);

protected:
    // Default: nothing more than the line on standard error. The application object overrides it to
    // open the error window.
    virtual void unhandledException(std::exception_ptr error);
};
