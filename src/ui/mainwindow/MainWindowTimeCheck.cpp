// The main window's "Check Time + Delay" and "View Official Time", shown through its time check.
#include "ui/mainwindow/MainWindow.h"

#include <utility>

#include "core/Settings.h"
#include "core/scheduler/ClockWatch.h"
#include "core/scheduler/Scheduler.h"
#include "core/scheduler/TimeCheck.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "ui/Shell.h"
#include "ui/controls/Controls.h"

using scheduler::TimeCheck;

void MainWindow::createTimeCheck()
{
    m_timeCheck = new TimeCheck(TimeCheck::PageKind::Official, QStringLiteral("httpTime"), this);
    // The entered offset and delay are read as the page arrives, whatever was typed meanwhile.
    m_timeCheck->setEntriesReader([this] { return TimeCheck::Entries{std::nullopt, hours->text(), seconds->text()}; });
    connect(m_timeCheck, &TimeCheck::statusChanged, timeDelayStatus, &EditField::setText);
    // What the check fills in is kept at once, as a typed value is when the field is left: the hours and
    // the delay in one write (the delay comes right after the hours), so that a kill never keeps one alone.
    connect(m_timeCheck, &TimeCheck::hoursProposed, this, [this](const QString& text) {
        hours->setText(text);
        Settings& settings = AppShell().settings();
        m_hoursProposedChanged = settings.mainhours != text;
        settings.mainhours = text;
    });
    connect(m_timeCheck, &TimeCheck::delayProposed, this, [this](const QString& text) {
        seconds->setText(text);
        Settings& settings = AppShell().settings();
        const bool changed = std::exchange(m_hoursProposedChanged, false) || settings.mainseconds != text;
        settings.mainseconds = text;
        if (changed)
            settingsChanged();
    });
    // Hours the check finds right hold under the clock's offset now, though their text is unchanged.
    connect(m_timeCheck, &TimeCheck::hoursConfirmed, this, [this](const QString& text) {
        m_scheduler->clockWatch().hoursConfirmed(text);
        settingsChanged();
    });
}

void MainWindow::BevelButton6_Open()
{
    BevelButton6->deleteAllMenuRows();
    BevelButton6->addMenuRow(QStringLiteral("USA"));
    BevelButton6->addMenuRow(QStringLiteral("British Standard Time"));
    BevelButton6->addMenuRow(QStringLiteral("Canadian Eastern Standard Time"));
    BevelButton6->addMenuRow(QStringLiteral("Australian Standard Time"));
}

void MainWindow::BevelButton6_Action()
{
    m_timeCheck->start(BevelButton6->menuValue());
}

void MainWindow::officialTimeButton_Action()
{
    const QString address = TimeCheck::pageAddress(TimeCheck::PageKind::Official, AppShell().settings().country);
    if (!address.isEmpty())
        platform::browser().openAddress(address);
}
