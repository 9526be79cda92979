#pragma once
// The object that fetches the item page after a placed bid: it requests it on httpUpdatebidUSA, reads
// it (PostBidPage.h) by the reader of the bid's Motors flag and currency, and writes what it read as the
// bid's result into the status field and the item's result cells.
#include <QObject>
#include <QString>

#include "core/Site.h"
#include "core/statussync/PostBidPage.h"

class AuctionListModel;
class HttpClient;
class HttpHeaders;

namespace statussync {

class PostBidReader final : public QObject
{
    Q_OBJECT
public:
    // The client is a child of the reader and carries httpUpdatebidUSA as its object name.
    explicit PostBidReader(AuctionListModel& list, QObject* parent = nullptr);

    // Asks for the item page of the bid on `item` placed on `site` in `currency` (CurrencyIndex). The
    // page is read for this bid even when another one has started by the time it arrives.
    void request(core::Site site, const QString& item, int currency);

    // The bid the page on its way (or the last one) is read for; an empty order before any request.
    PostBidOrder order() const { return m_order; }
    // The program quits: a page on its way is dropped unread, and nothing is said of it.
    void stop();

signals:
    // The status field's text is replaced by `text` / `text` is appended to it.
    void statusChanged(const QString& text);
    void statusAppended(const QString& text);
    // The page has been read as `text`, which is now in the result cells of every entry of `item`.
    void read(const QString& item, const QString& text);
    // No page came: the bid's own result stays.
    void failed();

private:
    void onConnected();
    void onError(int code);
    void onPageReceived(const QString& address, int status, const HttpHeaders& headers, const QString& content);
    // Reads `page` as the item page of order()'s bid; a bid no reader fits drops the page.
    void readPage(const QString& page);

    AuctionListModel& m_list;
    HttpClient* m_httpUpdatebidUSA = nullptr;
    PostBidOrder m_order; // set by request()
};

} // namespace statussync
