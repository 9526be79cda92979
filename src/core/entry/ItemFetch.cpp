#include "core/entry/ItemFetch.h"

#include "core/TimeTexts.h"
#include "core/entry/ItemAddresses.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Services.h"

namespace entry {

namespace {

// Read as the tick reads it: an open entry whose end it cannot read would be passed over for good.
bool endTimeUnreadable(const QString& ends)
{
    return !timetext::isCompletedEnd(ends) && !timetext::parseEndTime(ends);
}

} // namespace

ItemFetch::ItemFetch(const QString& clientName, QObject* parent)
    : QObject(parent), m_client(new HttpClient(HttpClient::Kind::Plain, this))
{
    m_client->setObjectName(clientName);
    connect(m_client, &HttpClient::Connected, this, &ItemFetch::onConnected);
    connect(m_client, &HttpClient::Error, this, &ItemFetch::onError);
    connect(m_client, &HttpClient::PageReceived, this, &ItemFetch::onPageReceived);
}

ItemFetch::Shown ItemFetch::shown() const
{
    return m_readShown ? m_readShown() : m_started;
}

void ItemFetch::start(std::optional<core::Site> site, const QString& itemText, int currency)
{
    emit statusChanged(QString());
    // A new fetch gives up the one before, also when it sends nothing itself.
    abandon();
    m_started = Shown{itemText, currency};
    if (!site)
        return;
    QString digits;
    if (!cleanItemNumber(itemText, &digits)) {
        platform::messages().showMessage(ItemNumberDigitsOnly);
        return;
    }
    const ItemPageRequest request = itemPageRequest(*site, digits);
    // The reader goes with the request: changing the site buttons while it runs cannot make another
    // site's reader read this page.
    m_pendingSite = site;
    m_pendingItem = digits;
    m_client->get(QStringLiteral("http://") + platform::hosts().host(request.hostSite, request.hostKind) +
                  request.path);
}

void ItemFetch::abandon()
{
    m_client->close();
    m_pendingSite.reset();
    m_pendingItem.clear();
}

void ItemFetch::onConnected()
{
    emit statusChanged(QStringLiteral("Updating Item:") + shown().itemText);
}

void ItemFetch::onError(int code)
{
    Q_UNUSED(code)
    fail();
}

void ItemFetch::fail()
{
    m_pendingSite.reset();
    m_pendingItem.clear();
    // A failed request read no page: the status field is emptied.
    emit statusChanged(QString());
    platform::messages().showMessage(ItemUpdateErrorText);
}

void ItemFetch::onPageReceived(const QString& address, int status, const HttpHeaders& headers, const QString& content)
{
    Q_UNUSED(address)
    Q_UNUSED(headers)
    const std::optional<core::Site> site = m_pendingSite;
    const QString requested = m_pendingItem;
    m_pendingSite.reset();
    m_pendingItem.clear();
    const Shown now = shown();
    // The item number was changed while the page came: that page belongs to no entry shown.
    QString digits;
    if (!cleanItemNumber(now.itemText, &digits) || digits != requested)
        return;
    // An error page or a redirect holds no item: the fields keep what they showed.
    if (status < 200 || status > 299) {
        fail();
        return;
    }
    if (!site)
        return;
    const ItemInfo info = scrapeItemPage(*site, content, now.currency);
    emit itemRead(info.title, info.price, info.ends);
    emit statusLineAdded(endTimeUnreadable(info.ends) ? EndTimeUnreadable : ItemUpdatedText);
    if (info.price.isEmpty())
        platform::messages().showMessage(PossibleProblemText);
}

} // namespace entry
