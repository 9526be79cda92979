// The setup assistant's answers: filled from the settings when it opens, the time check that proposes
// the hours offset and the delay, and the handing over to the settings and the main window at its close.
#include "ui/windows/AssistantWindow.h"

#include "core/Settings.h"
#include "core/scheduler/TimeCheck.h"
#include "ui/Shell.h"
#include "ui/controls/Controls.h"

using scheduler::TimeCheck;

void AssistantWindow::createTimeCheck()
{
    m_timeCheck = new TimeCheck(TimeCheck::PageKind::Assistant, QStringLiteral("http2Time"), this);
    // The country buttons are read as the page arrives, not when the check was started: the page is
    // cut for the site chosen then.
    m_timeCheck->setEntriesReader([this] { return TimeCheck::Entries{checkedSite(), ahours->text(), adelay->text()}; });
    connect(m_timeCheck, &TimeCheck::checked, this, &AssistantWindow::http2Time_Checked);
    connect(m_timeCheck, &TimeCheck::statusChanged, astatus, &EditField::setText);
    connect(m_timeCheck, &TimeCheck::hoursProposed, ahours, &EditField::setText);
    connect(m_timeCheck, &TimeCheck::delayProposed, adelay, &EditField::setText);
}

void AssistantWindow::Event_Open()
{
    const Shell& app = AppShell();
    ausername->setText(app.settings().mainlogin);
    apassword->setText(app.settings().mainpasswd);
    ahours->setText(app.settings().mainhours);
    adelay->setText(app.settings().mainseconds);
    RadioButton* buttons[] = {cradio1, cradio2, cradio3, cradio4};
    if (app.settings().country >= 0 && app.settings().country < 4)
        buttons[app.settings().country]->setValue(true);
}

void AssistantWindow::countrybutton_Action()
{
    m_timeCheck->start(checkedSite());
}

void AssistantWindow::http2Time_Checked(int site)
{
    AppShell().settings().country = site;
}

void AssistantWindow::Event_Close()
{
    Shell& app = AppShell();
    // The answers reach the settings before the main window is made, so that its opening sees them. The
    // password goes no further than the settings, the main window's fields and the secret store, never
    // into the preferences file.
    app.settings().mainlogin = ausername->text();
    app.settings().mainpasswd = apassword->text();
    app.settings().mainhours = ahours->text();
    app.settings().mainseconds = adelay->text();
    // A quit is no Finish: the answers are kept, and the next start asks again for the rest.
    if (!app.isQuitting())
        app.settings().wizard = 1;
    const int site = checkedSite();
    if (site >= 0)
        app.settings().country = site;
    // The main window shows them (made, when quitting, only to save them) and comes to the front.
    if (app.hooks().showAssistantAnswers)
        app.hooks().showAssistantAnswers(site);
    // Finished: the answers are on disk and the password in the store now, not at the next save (a quit
    // saves them itself).
    if (!app.isQuitting())
        app.savePreferences();
}
