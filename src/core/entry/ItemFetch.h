#pragma once
// The item page fetch of the entry window: asks the home site (or eBay Motors) for one item's page and
// reads its title, price and end time with the reader chosen when the request was sent. What it finds
// and what the status field is to say come out as signals; the messages go through the message seam.
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "core/Site.h"
#include "core/entry/ItemPageScrapers.h"

class HttpClient;
class HttpHeaders;

namespace entry {

// The status line of a fetch whose end text the scheduler cannot read.
inline const QString EndTimeUnreadable =
    QStringLiteral("Item updated, but its end time could not be read: the entry will not be bid until it can.");
inline const QString ItemUpdatedText = QStringLiteral("Item updated successfully");
inline const QString ItemUpdateErrorText = QStringLiteral("item update error");
inline const QString PossibleProblemText = QStringLiteral(
    "Possible problem- Please make sure you have choosen the correct currency and whether the auction is eBay Auto");

class ItemFetch final : public QObject
{
    Q_OBJECT
public:
    // What the fetch reads as its events arrive, not when it was started: the item number as it is
    // shown now (a page for another number fills nothing) and the currency chosen now (it picks the
    // price marker).
    struct Shown
    {
        QString itemText;
        int currency = 0;
    };
    using ShownReader = std::function<Shown()>;

    // The client is a child of the fetch and carries `clientName` as its object name.
    explicit ItemFetch(const QString& clientName, QObject* parent = nullptr);

    // Without a reader the fetch reads what it was started with.
    void setShownReader(ShownReader reader) { m_readShown = std::move(reader); }

    // Clears the status, gives up the request before, and asks for the page of `itemText` on `site`.
    // No site asks nothing; an item number that is not digits and blanks is refused with a message.
    void start(std::optional<core::Site> site, const QString& itemText, int currency);
    // Drops the request in flight without a word.
    void abandon();

signals:
    // The status field's new text.
    void statusChanged(const QString& text);
    // A line the status field gets after what it shows (a carriage return between).
    void statusLineAdded(const QString& line);
    // The texts for the title, price and end fields (ItemInfo), from an item page of the shown number.
    void itemRead(const QString& title, const QString& price, const QString& ends);

private:
    void onConnected();
    void onError(int code);
    void onPageReceived(const QString& address, int status, const HttpHeaders& headers, const QString& content);
    void fail();
    Shown shown() const;

    HttpClient* m_client = nullptr;
    ShownReader m_readShown;
    Shown m_started;
    std::optional<core::Site> m_pendingSite; // the reader chosen for the request in flight
    QString m_pendingItem;                   // the item number (digits) the request in flight asked for
};

} // namespace entry
