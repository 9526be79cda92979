// The stored settings written as the user changes them, and the note that stays on the window while the
// list or the settings cannot be written.
#include "ui/mainwindow/MainWindow.h"

#include <QStatusBar>

#include "core/AuctionList.h"
#include "core/Settings.h"
#include "ui/Shell.h"
#include "ui/controls/Controls.h"

void MainWindow::createWriteFailureNote()
{
    // A line of its own under the form: the status field's next text must not cover it, and it is seen
    // whichever tab is open.
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("writeFailureBar"));
    bar->setSizeGripEnabled(false);
    writeFailureNote = new StaticText(QStringLiteral("writeFailureNote"), bar);
    writeFailureNote->setMultiline(true);
    writeFailureNote->setTextColor(QColor(176, 0, 0));
    bar->addWidget(writeFailureNote, 1);
    setStatusBar(bar);
    bar->hide();

    AuctionList& list = AppShell().auctionList();
    connect(&list, &AuctionList::writeFailed, this, [this](const QString& text) {
        m_listWriteFailure = text;
        showWriteFailures();
    });
    connect(&list, &AuctionList::writeSucceeded, this, [this] {
        m_listWriteFailure.clear();
        showWriteFailures();
    });
    AppShell().onSettingsWriteChanged(this, [this] { showWriteFailures(); });
    showWriteFailures();
}

void MainWindow::showWriteFailures()
{
    QStringList failures{m_listWriteFailure, AppShell().settingsWriteFailure()};
    failures.removeAll(QString());
    writeFailureNote->setText(failures.join(QLatin1Char('\n')));
    statusBar()->setVisible(!failures.isEmpty());
}

void MainWindow::settingsChanged()
{
    // The restore at opening changes nothing, and the quit's own save follows.
    if (!m_opened || m_closed || AppShell().isQuitting())
        return;
    AppShell().writeSettings();
}

void MainWindow::keepSetting(QString& setting, const QString& text)
{
    if (setting == text)
        return;
    setting = text;
    settingsChanged();
}

void MainWindow::hours_LostFocus()
{
    keepSetting(AppShell().settings().mainhours, hours->text());
}

void MainWindow::seconds_LostFocus()
{
    keepSetting(AppShell().settings().mainseconds, seconds->text());
}

void MainWindow::login_LostFocus()
{
    keepSetting(AppShell().settings().mainlogin, login->text());
}

void MainWindow::passwd_LostFocus()
{
    // Only a password typed the same in both fields is the user's; the other field's turn comes next.
    if (passwd->text() == passwd2->text())
        keepSetting(AppShell().settings().mainpasswd, passwd->text());
}
