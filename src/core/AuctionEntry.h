#pragma once
// One auction of the list: the ten cells of a list row and of a list file record, in record order.
// The cells keep their text exactly as read, so a list file written back is the file that was read, a
// hand-edited one included; the typed readers give what the program acts on.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The ten cells of an auction row, in record order.
enum AuctionCell {
    ItemNumber = 0,
    ItemTitle = 1,
    CurrentPrice = 2,
    EndTime = 3,
    SnipeDone = 4,
    BidLimit = 5,
    LeadTimeIndex = 6,
    BidStatus = 7,
    IsMotors = 8,
    CurrencyIndex = 9
};
inline constexpr int AuctionCellCount = 10;

// SnipeDone "N" (ASCII case ignored): the row's bid has not been started.
bool awaitsBid(const QString& snipeDone);

// Whether two item numbers name the same item: ASCII letters folded, as the program compares texts. The
// rows a bid's result goes to, the rows the file keeps done while it runs and the rows TurboBid aims at
// are all found by this one rule.
bool sameItem(const QString& a, const QString& b);

// What the scheduler reads of a row to know when it is bid.
struct BidTimes
{
    std::optional<qint64> end; // timetext::parseEndTime of EndTime
    int leadSeconds = 0;       // timetext::leadSecondsOf of LeadTimeIndex
    bool awaitsBid = false;    // awaitsBid of SnipeDone

    friend bool operator==(const BidTimes&, const BidTimes&) = default;
};
BidTimes bidTimesOf(const QString& endTime, const QString& snipeDone, const QString& leadTime);

struct AuctionEntry
{
    QString itemNumber;
    QString title;
    QString price;    // the last price read, as the item page shows it
    QString endTime;  // "Mon dd yyyy hh:mm:ss" in the site's time, or "Completed"
    QString done;     // "Y" once the bid has been started, else "N"
    QString limit;    // the most the user will pay
    QString leadTime; // index into the entry window's lead time menu
    QString result;   // the bid's outcome as the status field showed it
    QString motors;   // "true" for an eBay Motors item, else "false"
    QString currency; // index into the currency menu

    // A cell by its number; "" for a number outside the ten.
    QString cell(int column) const;
    // Writes a cell by its number; a number outside the ten is ignored.
    void setCell(int column, const QString& text);
    // The ten cells in record order.
    QStringList cells() const;

    bool isMotors() const;     // "true" in any case
    int currencyIndex() const; // leading number of the cell, 0 when none
    int leadTimeIndex() const; // leading number of the cell, 0 when none
    double priceValue() const; // leading number of the price, 0 when none
    double limitValue() const; // leading number of the limit, 0 when none
    BidTimes bidTimes() const;

    friend bool operator==(const AuctionEntry&, const AuctionEntry&) = default;
};
// Texts only: a list of entries grows by moving its memory, not each entry.
Q_DECLARE_TYPEINFO(AuctionEntry, Q_RELOCATABLE_TYPE);
