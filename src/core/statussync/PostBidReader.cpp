/*
 * Fetches the item page after a bid on one plain HTTP client and writes what it reads. request()
 * stores the bid's order and starts the get, and onPageReceived hands every reply body to
 * readPage(). readPage() reads the body by the stored order, then updates the status field, the
 * item's result cells and the read signal.
 */
#include "core/statussync/PostBidReader.h"

#include "core/AuctionListFile.h"
#include "core/AuctionListModel.h"
#include "core/bidding/BidOrder.h"
#include "core/statussync/SyncTexts.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"

namespace statussync {

PostBidReader::PostBidReader(AuctionListModel& list, QObject* parent)
    : QObject(parent), m_list(list), m_httpUpdatebidUSA(new HttpClient(HttpClient::Kind::Plain, this))
{
    m_httpUpdatebidUSA->setObjectName(QStringLiteral("httpUpdatebidUSA"));
    connect(m_httpUpdatebidUSA, &HttpClient::Error, this, &PostBidReader::onError);
    connect(m_httpUpdatebidUSA, &HttpClient::Connected, this, &PostBidReader::onConnected);
    connect(m_httpUpdatebidUSA, &HttpClient::PageReceived, this, &PostBidReader::onPageReceived);
}

void PostBidReader::request(core::Site site, const QString& item, int currency)
{
    // The order is stored before the get, so the reply is read by this bid's Motors flag and
    // currency.
    m_order = PostBidOrder{item, core::motorsText(site), currency};
    m_httpUpdatebidUSA->get(postBidItemAddress(site, bidding::bidHostsFrom(platform::hosts()), item));
}

void PostBidReader::stop()
{
    m_httpUpdatebidUSA->close();
}

void PostBidReader::onConnected()
{
    emit statusAppended(QLatin1Char('\n') + QString(texts::UpdatingStatus) + order().itemNumber);
}

void PostBidReader::onError(int code)
{
    Q_UNUSED(code)
    emit statusChanged(texts::PostBidError);
    emit failed();
}

void PostBidReader::onPageReceived(const QString& address, int status, const HttpHeaders& headers,
                                   const QString& content)
{
    // Status and headers are ignored; readPostBidPage alone decides whether the page yields a
    // text.
    Q_UNUSED(address)
    Q_UNUSED(status)
    Q_UNUSED(headers)
    readPage(content);
}

void PostBidReader::readPage(const QString& page)
{
    const PostBidOrder& bid = m_order;
    const std::optional<QString> text = readPostBidPage(page, bid);
    // Neither failed nor statusChanged is emitted here, so the bid's own result stays untouched.
    if (!text)
        return;
    emit statusChanged(*text);
    // The cells are written through the list file's rule: no "," or line end can split a record.
    m_list.setResultOf(bid.itemNumber, sanitiseCell(BidStatus, *text));
    m_list.keep();
    emit read(bid.itemNumber, *text);
}

} // namespace statussync
