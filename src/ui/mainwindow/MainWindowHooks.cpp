// What the other windows show in the main window: they reach it through the shell's hooks, never its
// controls.
#include "ui/mainwindow/MainWindow.h"

#include <QTimer>

#include "core/Settings.h"
#include "ui/Shell.h"
#include "ui/controls/Controls.h"

void MainWindow::showStatus(const QString& text)
{
    editfieldreceive->setText(text);
}

void MainWindow::addStatusLine(const QString& line)
{
    const QString shown = editfieldreceive->text();
    editfieldreceive->setText(shown.isEmpty() ? line : shown + QLatin1Char('\r') + line);
}

void MainWindow::showAssistantAnswers(int site)
{
    const Shell& app = AppShell();
    login->setText(app.settings().mainlogin);
    passwd->setText(app.settings().mainpasswd);
    passwd2->setText(app.settings().mainpasswd);
    hours->setText(app.settings().mainhours);
    seconds->setText(app.settings().mainseconds);
    if (site >= 0)
        currencypopup->setListIndex(site);
    if (app.isQuitting())
        return; // made only for its save to keep the answers
    show();
    raise();
    // As at a start without the assistant: the frame the user gives the window from now on is kept.
    if (!frameTracking())
        QTimer::singleShot(0, this, [this] { startFrameTracking(); });
}

void installMainWindowHooks(Shell& app)
{
    app.setHook(&WindowHooks::showStatus, [](const QString& text) { mainWindow().showStatus(text); });
    app.setHook(&WindowHooks::addStatusLine, [](const QString& line) { mainWindow().addStatusLine(line); });
    app.setHook(&WindowHooks::showAssistantAnswers, [](int site) { mainWindow().showAssistantAnswers(site); });
}
