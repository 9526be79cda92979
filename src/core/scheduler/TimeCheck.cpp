#include "core/scheduler/TimeCheck.h"

#include <QDateTime>

#include "core/scheduler/OfficialTimePage.h"
#include "platform/Clock.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"

namespace scheduler {

TimeCheck::TimeCheck(PageKind kind, const QString& clientName, QObject* parent)
    : QObject(parent), m_kind(kind), m_client(new HttpClient(HttpClient::Kind::Plain, this))
{
    m_client->setObjectName(clientName);
    connect(m_client, &HttpClient::Connected, this, &TimeCheck::onConnected);
    connect(m_client, &HttpClient::Error, this, &TimeCheck::onError);
    connect(m_client, &HttpClient::PageReceived, this, &TimeCheck::onPageReceived);
}

QString TimeCheck::pageAddress(PageKind kind, int site)
{
    if (kind == PageKind::Assistant) {
        // The United States has no time page of this kind: its choice reads the Canada site's page
        // (which also carries the Pacific time that the United States cut looks for).
        const int pageSite = site == 0 ? 2 : site;
        return QStringLiteral("http://") + platform::hosts().host(pageSite, HostKind::AssistantTime) +
               QStringLiteral("/aw-cgi/eBayISAPI.dll?TimeShow");
    }
    if (site < 0 || site > 3)
        return QString();
    return QStringLiteral("http://") + platform::hosts().host(site, HostKind::Time) +
           QStringLiteral("/ws/eBayISAPI.dll?EbayTime");
}

void TimeCheck::start(int site)
{
    m_site = site;
    emit statusChanged(QString());
    if (m_kind == PageKind::Assistant && site < 0)
        return;
    // An empty address ends in the client's queued error, which shows as a failed check.
    m_client->get(pageAddress(m_kind, site));
}

void TimeCheck::onConnected()
{
    emit statusChanged(TimeSyncProgressText);
}

void TimeCheck::onError(int code)
{
    Q_UNUSED(code)
    fail();
}

void TimeCheck::fail()
{
    emit statusChanged(TimeSyncErrorText);
    emit failed();
}

void TimeCheck::onPageReceived(const QString& address, int status, const HttpHeaders& headers, const QString& content)
{
    Q_UNUSED(address)
    Q_UNUSED(headers)
    const QDateTime firstReading = platform::clock().now();
    m_client->close();
    const Entries entries = m_readEntries ? m_readEntries() : Entries{};
    const int site = entries.site.value_or(m_site);
    if (site < 0 || site > 3) {
        fail();
        return;
    }
    const QDateTime secondReading = platform::clock().now();
    // A page that is not the site's time page (an error page, a redirect) proposes nothing.
    const TimeCheckResult result = checkSiteTime(site, status, content, firstReading, secondReading);
    if (!result.ok) {
        fail();
        return;
    }
    const QString& heading = m_kind == PageKind::Official ? MainTimeHeading : AssistantTimeHeading;
    const TimeCheckFields fields = timeCheckFields(heading, result, entries.hours, entries.delay);
    emit checked(site);
    emit statusChanged(fields.status);
    emit hoursProposed(fields.hours);
    emit delayProposed(fields.seconds);
    if (fields.hours == result.offsetText)
        emit hoursConfirmed(fields.hours);
}

} // namespace scheduler
