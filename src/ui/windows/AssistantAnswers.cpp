// The setup assistant's answers: filled from the settings when it opens, the time check that proposes
// the hours offset and the delay, and the handing over to the settings and the main window at its close.
#include "ui/windows/AssistantWindow.h"

#include <QTimer>

#include "app/VantrelApp.h"
#include "ui/mainwindow/MainWindow.h"
#include "platform/Clock.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "ui/controls/Controls.h"
#include "core/scheduler/TimeOffset.h"

namespace {

// The United States has no time page of this kind: its choice reads the Canada site's page (which
// also carries the Pacific time that the United States cut looks for).
QString timePageAddress(int site)
{
    const int pageSite = site == 0 ? 2 : site;
    return QStringLiteral("http://") + platform::hosts().host(pageSite, HostKind::AssistantTime) +
           QStringLiteral("/aw-cgi/eBayISAPI.dll?TimeShow");
}

} // namespace

void AssistantWindow::Event_Open()
{
    const VantrelApp& app = App();
    ausername->setText(app.mainlogin);
    apassword->setText(app.mainpasswd);
    ahours->setText(app.mainhours);
    adelay->setText(app.mainseconds);
    RadioButton* buttons[] = {cradio1, cradio2, cradio3, cradio4};
    if (app.country >= 0 && app.country < 4)
        buttons[app.country]->setValue(true);
}

void AssistantWindow::countrybutton_Action()
{
    const int site = checkedSite();
    astatus->setText(QString());
    // With no home site chosen there is no page to ask for.
    if (site < 0)
        return;
    http2Time->get(timePageAddress(site));
}

void AssistantWindow::http2Time_Connected()
{
    astatus->setText(scheduler::TimeSyncProgressText);
}

void AssistantWindow::http2Time_Error(int code)
{
    Q_UNUSED(code)
    astatus->setText(scheduler::TimeSyncErrorText);
}

void AssistantWindow::http2Time_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                             const QString& content)
{
    Q_UNUSED(address)
    Q_UNUSED(headers)
    const QDateTime firstReading = platform::clock().now();
    // The buttons are read now, not when the check was started: the page is cut for the site chosen now.
    const int site = checkedSite();
    if (site < 0) {
        astatus->setText(scheduler::TimeSyncErrorText);
        return;
    }
    const QDateTime secondReading = platform::clock().now();
    const scheduler::TimeCheckResult result =
        scheduler::checkSiteTime(site, status, content, firstReading, secondReading);
    if (!result.ok) {
        // No readable site time: nothing is proposed and the home site stays as it was.
        astatus->setText(scheduler::TimeSyncErrorText);
        return;
    }
    App().country = site;
    const scheduler::TimeCheckFields fields =
        scheduler::timeCheckFields(scheduler::AssistantTimeHeading, result, ahours->text(), adelay->text());
    astatus->setText(fields.status);
    ahours->setText(fields.hours);
    adelay->setText(fields.seconds);
}

void AssistantWindow::Event_Close()
{
    VantrelApp& app = App();
    MainWindow& main = mainWindow();
    app.mainlogin = ausername->text();
    main.login->setText(app.mainlogin);
    // The password goes no further than the settings and the main window's fields here: the main
    // window's save puts it into the secret store, never into the preferences file.
    app.mainpasswd = apassword->text();
    main.passwd->setText(app.mainpasswd);
    main.passwd2->setText(app.mainpasswd);
    app.mainhours = ahours->text();
    main.hours->setText(app.mainhours);
    app.mainseconds = adelay->text();
    main.seconds->setText(app.mainseconds);
    // A quit is no Finish: the answers are kept, and the next start asks again for the rest.
    if (!app.isQuitting())
        app.wizard = 1;
    const int site = checkedSite();
    if (site >= 0) {
        app.country = site;
        main.currencypopup->setListIndex(site);
    }
    if (app.isQuitting())
        return; // the main window is made only to save the answers
    main.show();
    main.raise();
    // As at a start without the assistant: the frame the user gives the window from now on is kept.
    if (!main.frameTracking())
        QTimer::singleShot(0, &main, [window = &main] { window->startFrameTracking(); });
}
