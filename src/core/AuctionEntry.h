#pragma once
// One auction of the list: the ten cells of a list row and of a list file record, in record order.
// The cells keep their text exactly as read, so a list file written back is the file that was read, a
// hand-edited one included; the typed readers give what the program acts on.
#include <QByteArray>
#include <QByteArrayView>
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
bool awaitsBid(QStringView snipeDone);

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
BidTimes bidTimesOf(QStringView endTime, QStringView snipeDone, QStringView leadTime);

// The entry keeps its cells as one piece of UTF-8, as the file holds them, and makes a cell's text when
// it is asked for: a long list opens with one allocation per entry, and the view asks only for the rows
// it shows.
class AuctionEntry
{
public:
    AuctionEntry(); // ten empty cells
    // The cells of a record's bytes (UTF-8, without its carriage return) split at each ",": missing
    // cells empty, what follows the tenth comma dropped.
    static AuctionEntry fromRecordBytes(QByteArrayView record);

    QString itemNumber() const { return cell(ItemNumber); }
    QString title() const { return cell(ItemTitle); }
    QString price() const { return cell(CurrentPrice); } // the last price read, as the item page shows it
    QString endTime() const { return cell(EndTime); }    // "Mon dd yyyy hh:mm:ss" in the site's time, or "Completed"
    QString done() const { return cell(SnipeDone); }     // "Y" once the bid has been started, else "N"
    QString limit() const { return cell(BidLimit); }     // the most the user will pay
    QString leadTime() const { return cell(LeadTimeIndex); } // index into the entry window's lead time menu
    QString result() const { return cell(BidStatus); }       // the bid's outcome as the status field showed it
    QString motors() const { return cell(IsMotors); }        // "true" for an eBay Motors item, else "false"
    QString currency() const { return cell(CurrencyIndex); } // index into the currency menu

    // A cell by its number; "" for a number outside the ten.
    QString cell(int column) const;
    // The UTF-8 of a cell; empty for a number outside the ten.
    QByteArrayView cellBytes(int column) const;
    // Writes a cell by its number; a number outside the ten is ignored.
    void setCell(int column, const QString& text);
    // The ten cells in record order.
    QStringList cells() const;
    // The entry's list file record in UTF-8: each cell as sanitiseCell() leaves it, then ",", then a
    // carriage return.
    QByteArray record() const;

    bool isMotors() const;     // "true" in any case
    int currencyIndex() const; // leading number of the cell, 0 when none
    int leadTimeIndex() const; // leading number of the cell, 0 when none
    double priceValue() const; // leading number of the price, 0 when none
    double limitValue() const; // leading number of the limit, 0 when none
    BidTimes bidTimes() const;

    friend bool operator==(const AuctionEntry&, const AuctionEntry&) = default;

private:
    // Each cell's UTF-8 followed by CellEnd, a byte UTF-8 never holds, so that a cell may hold any text.
    QByteArray m_cells;
};
// One byte array: a list of entries grows by moving its memory, not each entry.
Q_DECLARE_TYPEINFO(AuctionEntry, Q_RELOCATABLE_TYPE);
