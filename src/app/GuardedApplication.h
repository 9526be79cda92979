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

    // Sends the exception to the running application's unhandledException(), or to standard error
    // when no GuardedApplication exists.
    static void reportUnhandled(std::exception_ptr error);

protected:
    // Default: writes the exception's text to standard error. The application object overrides it
    // to open the error window.
    virtual void unhandledException(std::exception_ptr error);
};
