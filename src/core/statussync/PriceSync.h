#pragma once
// The price sync: the pass that walks the list and writes each row's price and ended state, its two
// timers and its client, and the rules it goes by (the item page each row is fetched from, the row a
// reply belongs to, the "Last Price Sync:" text). Free of widgets.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/AuctionListModel.h"

class DateValue;
class HostTable;
class HttpClient;
class HttpHeaders;
class ModeTimer;
struct Settings;

namespace statussync {

struct PriceReading;

// The item page of a row: "/itm/" on the home site's web host, or for a Motors row (United States home
// site only) the Motors "ViewItem" page on the United States item-page host. `isMotors` is the row's
// IsMotors cell ("true"/"false", ASCII case ignored). No address for a Motors row on another home site,
// an IsMotors cell that is neither, a home site outside 0..3, or an item number that is not digits
// (blanks dropped): it goes into the request line.
std::optional<QString> syncAddress(const QString& itemNumber, const QString& isMotors, int country,
                                   const HostTable& hosts);

// The row a sync reply is written into: `requestedRow` (0-based) while it still holds `itemNumber`,
// else the first row that holds it, else -1 (the reply is written nowhere). `itemNumbers` are the
// ItemNumber cells of the list as it stands when the reply arrives.
int syncTargetRow(const QStringList& itemNumbers, int requestedRow, const QString& itemNumber);

// "Last Price Sync:" text: the long date, two blanks, the time as HH:MM:SS on a 24-hour clock.
QString lastSyncText(const DateValue& now);

// The price sync: a pass walks the list one row at a time, paced by Timer2 (100 ms between a reply and
// the next request), fetches each row's item page on httpSyncPrice and writes the price and the ended
// state into that row. syncropricetimer starts a pass at the chosen interval. Entries are read and
// written through the list by identity, so rows added or removed while a page is on its way do not get
// another row's reply.
class PriceSync final : public QObject
{
    Q_OBJECT
public:
    // The timers and the client are children of the sync and carry their names as object names.
    PriceSync(AuctionListModel& list, Settings& settings, QObject* parent = nullptr);

    // The interval of the sync menu's choice `index` (core/SyncIntervals.h): "Manually" switches the
    // timer off with its period unchanged, the intervals set the period and repeat; an index outside the
    // menu changes nothing.
    void setInterval(int index);

public slots:
    // A pass from the first row; a request of the pass before is dropped, so its late page cannot
    // advance the new pass past its first row.
    void start();
    // One step: the row the pass stands at is fetched, or the pass ends.
    void step();
    // The interval timer stops while a bid runs; returns the mode it had. Its countdown is held on the
    // clock: the pass stays due when it would have come without the bid.
    int pause();
    // Back to the settings' priceSyncMode(); a timer already in that mode keeps its countdown. A held
    // countdown goes on where it stood, and a pass that fell due during the pause runs now.
    void resume();
    // The program quits: no pass, step or page request runs any more.
    void stop();

signals:
    // The status field's text is replaced by `text`.
    void statusChanged(const QString& text);
    // `text` is appended to the status field.
    void statusAppended(const QString& text);
    // The "Last Price Sync:" text, at every step.
    void lastSyncChanged(const QString& text);
    // A step fetches `row`, which is selected in place of the user's choice; its reading deselects it.
    void rowFetched(int row);
    void rowRead(int row);
    // A page of the sync arrived, before it is read (a TurboBid that holds no page is set back then).
    void pageArrived();

private:
    // httpSyncPrice's handlers, connected in the constructor.
    void httpSyncPrice_Connected();
    void httpSyncPrice_Error(int code);
    void httpSyncPrice_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                    const QString& content);
    void finishStep(const PriceReading& reading);
    void clearRequest();

    AuctionListModel& m_list;
    Settings& m_settings;
    HttpClient* m_httpSyncPrice = nullptr;
    ModeTimer* m_timer2 = nullptr;
    ModeTimer* m_syncropricetimer = nullptr;
    // When the next pass is due by the clock, held through a pause; none when no countdown was running.
    std::optional<QDateTime> m_heldDue;

    int m_gcount = 0; // 1-based number of the row the next step fetches; 0 before the first pass
    // The row one step fetches and its request, replaced whole at every step and dropped with the request:
    // nothing of one row's step is read for the next.
    struct Step
    {
        QString item;         // ItemNumber of the row
        QString isMotors;     // its IsMotors
        int currency = 0;     // its CurrencyIndex
        bool pending = false; // a request is on its way for the entry below
        AuctionEntryId entry = AuctionEntryId::None;
    };
    Step m_step;
};

} // namespace statussync
