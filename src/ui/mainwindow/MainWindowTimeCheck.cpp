// The official-time check of the main window ("Check Time + Delay", "View Official Time") and the
// time-text functions it shares with the other windows.
#include "ui/mainwindow/MainWindow.h"

#include "app/VantrelApp.h"
#include "platform/Clock.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "ui/controls/Controls.h"
#include "core/scheduler/TimeOffset.h"
#include "core/scheduler/TimeTexts.h"

namespace {

// The official-time page of a SiteIndex; "" for any other value.
QString officialTimeAddress(int site)
{
    if (site < 0 || site > 3)
        return QString();
    return QStringLiteral("http://") + platform::hosts().host(site, HostKind::Time) +
           QStringLiteral("/ws/eBayISAPI.dll?EbayTime");
}

} // namespace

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
    const int site = BevelButton6->menuValue();
    QString address;
    if (site >= 0 && site <= 3) {
        App().whattime = site;
        address = officialTimeAddress(site);
    }
    timeDelayStatus->setText(QString());
    httpTime->get(address);
}

void MainWindow::officialTimeButton_Action()
{
    const QString address = officialTimeAddress(App().country);
    if (!address.isEmpty())
        platform::browser().openAddress(address);
}

void MainWindow::httpTime_Connected()
{
    timeDelayStatus->setText(scheduler::TimeSyncProgressText);
}

void MainWindow::httpTime_Error(int code)
{
    Q_UNUSED(code)
    timeDelayStatus->setText(scheduler::TimeSyncErrorText);
}

void MainWindow::httpTime_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                       const QString& content)
{
    Q_UNUSED(address)
    Q_UNUSED(headers)
    const QDateTime firstReading = platform::clock().now();
    httpTime->close();
    const QDateTime secondReading = platform::clock().now();
    // A page that is not the site's time page (an error page, a redirect) proposes nothing.
    const scheduler::TimeCheckResult result =
        scheduler::checkSiteTime(App().whattime, status, content, firstReading, secondReading);
    const scheduler::TimeCheckFields fields =
        scheduler::timeCheckFields(scheduler::MainTimeHeading, result, hours->text(), seconds->text());
    timeDelayStatus->setText(fields.status);
    if (fields.hours != hours->text())
        hours->setText(fields.hours);
    if (fields.seconds != seconds->text())
        seconds->setText(fields.seconds);
}

int MainWindow::ReturnMonth(const QString& text)
{
    return timetext::ReturnMonth(text);
}

int MainWindow::ReturnSeconds(const QString& text)
{
    return timetext::ReturnSeconds(text);
}

QString MainWindow::ConvertTo24hour(const QString& text)
{
    return timetext::ConvertTo24hour(text);
}

QString MainWindow::ReturnUSATime(const QString& text)
{
    return timetext::ReturnUSATime(text);
}

QString MainWindow::ReturnUKTime(const QString& text)
{
    return timetext::ReturnUKTime(text);
}

QString MainWindow::ReturnCanadaTime(const QString& text)
{
    return timetext::ReturnCanadaTime(text);
}

QString MainWindow::ReturnAustraliaTime(const QString& text)
{
    return timetext::ReturnAustraliaTime(text);
}

QString MainWindow::ExtractDate(int site, const QString& text)
{
    return timetext::ExtractDate(site, text);
}

QString MainWindow::ExtractTime(const QString& text)
{
    return timetext::ExtractTime(text);
}
