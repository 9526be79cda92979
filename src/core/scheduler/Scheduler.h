#pragma once
// The scheduler: its tick timer `autobidtimer` (a child found by that name, switched by setAutomatic) and
// what it keeps from one tick to the next (the item TurboBid aimed at, whether its held page has gone
// out, the due rows no tick could start yet, the rows whose ended state is settled, the rows ordered by
// their moment). Each tick walks the rows that can act with walkTick and starts, aims or sends through
// the bid conversation; the TurboBid indicator and the status text are said through signals.
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <limits>

#include "core/AuctionListModel.h"
#include "core/TurboState.h"
#include "core/scheduler/BidMoment.h"

class ModeTimer;
struct Settings;

namespace bidding {
class BidConversation;
enum class QuitStop;
} // namespace bidding

namespace scheduler {

class ClockWatch;
class DueRows;

// The result text of a row that fell due but ended while another bid held the one conversation.
inline constexpr QLatin1String NotBidBusy("Not bid - another bid was under way");
// The result text of any other open row found ended with no bid started for it and nothing said in its
// result cell: the program was closed at its moment, the clock was off, or its moment was never met.
inline constexpr QLatin1String NotBidEnded("Not bid - the auction ended before its bid could start");

// The result text of a row without a bid limit (the entry window's "0.00" for an empty bid) at its moment:
// it is marked done and nothing is sent.
inline constexpr QLatin1String NotBidNoLimit("Not bid - no bid limit was set");

// What identifies a waiting row from one tick to the next: its item and its end.
QString waitingKey(const QString& itemNumber, const QString& endTime);

// How long the tick's single shot waits when the clock stands `msIntoSecond` ms into its second: up to
// just after the next whole second, when the site clock turns and a bid moment can be met. A tick so
// lands a few ms after every second instead of anywhere in it, which would make a snipe up to a
// second late. Never more than a second and a margin.
inline constexpr int TickMarginMs = 5;
constexpr int msUntilNextTick(int msIntoSecond)
{
    return 1000 - (msIntoSecond < 0 || msIntoSecond > 999 ? 0 : msIntoSecond) + TickMarginMs;
}

// The wait msUntilNextTick gives for the clock now; the plain second when the clock cannot be read, so that
// the tick runs on whatever the clock does.
int nextTickWait() noexcept;

class Scheduler final : public QObject
{
    Q_OBJECT
public:
    // What the tick reads from the user's fields each time it runs: the hours offset of the site clock,
    // the delay before the end, and the account the bids sign in with.
    struct Fields
    {
        QString hours;
        QString delay;
        QString login;
        QString password;
    };

    Scheduler(AuctionListModel& list, Settings& settings, bidding::BidConversation& conversation,
              QObject* parent = nullptr);

    // The watch over the local clock's offset from UTC; what it says comes out as statusText.
    ClockWatch& clockWatch() const { return *m_clockWatch; }

    void setFieldsReader(std::function<Fields()> reader) { m_fields = std::move(reader); }

    // The tick: one walk over the list, then the timer again for just after the next whole second.
    void autobidtimer_Action();
    // The tick's walk without its timer, run as soon as the bid conversation is free again (or a page is
    // held), so that a due row does not wait for the next whole-second tick. Does nothing while
    // automatic bidding is off; the tick's own countdown is left as it runs.
    void lookForDueRow();
    // Switches the tick on for just after the next whole second, unless it is already pending:
    // restarting a pending single shot would put the next tick, and a snipe due at it, off by up to a
    // second. For the replies of a bid, which come at any point of the tick's countdown.
    void rearmTick();

    // Automatic bidding switched on or off ("Enable Auto-bid").
    void setAutomatic(bool on);
    // While automatic bidding is on: the order of due rows made for the clock and the fields now (some
    // 75 ms at 50,000 rows), so that the next tick, which may come a few ms later with a moment due,
    // finds it made. At the switch, and once an opened list is on the screen.
    void prepareOrder();
    // TurboBid switched off: a page held for the aim is let go and the indicator set back, so that the
    // aimed row, still open, is bid the normal way instead of twice.
    void turboSwitchedOff();
    // "Place Bid Now" over a held TurboBid page: the page is let go (its row, still open, is bid at its own
    // moment). False when nothing was held.
    bool letGoHeldPage();

    // The TurboBid state as the settings, the bid conversation and the state above show it. A held page
    // counts as armed whatever else says so: only its send or its release ends it.
    TurboBidState currentTurboState() const;
    // Shows `state` on the indicator and sets `tbidstatus` to match.
    void showTurboState(TurboBidState state);

    // The program quits, its conversation stopped as `stop` says: no tick runs any more, and an entry
    // this scheduler marked done for a bid that did not go out is open again, to be bid after a restart.
    void stopForQuit(bidding::QuitStop stop);

signals:
    void statusText(const QString& text);
    // The TurboBid indicator: text and colour of `state` (the conversation's signal has the same form).
    void turboIndicator(TurboBidState state, bool withColour);
    // A row's bid is about to start: the price sync stops before anything of it goes on the wire.
    void priceSyncPauseWanted();

private:
    void runTick();
    void conversationHeld();
    void noteWaitingRows(const TickWalk& walk, const TickInput& input, int startedRow);
    void rowsChanged(int first, int last);
    void lookAtEveryRow();
    bool heldPageOutdated(const CellReader& cell);
    Fields fields() const { return m_fields ? m_fields() : Fields{}; }

    ModeTimer* autobidtimer = nullptr;
    QString aimedItem; // ItemNumber of the last aim made; rows of that item are not aimed again
    bool sent = false; // the page held for the aim has been sent and its reply is awaited
    // Rows (waitingKey) found due while automatic bidding was on that no tick could start yet: when
    // one of them ends still open, its result cell says why, once. Every other open row that a tick finds
    // ended with an empty result cell is told NotBidEnded; it stays "N" and nothing is sent.
    QSet<QString> waiting;
    // The site clock's reading at the last walk that looked at ended rows: a row that had ended by then has
    // its text; the lowest value makes the next walk look at every row.
    qint64 m_walkedAt = std::numeric_limits<qint64>::min();
    // Rows (as the list now stands) whose cells changed since that walk; past this many, every row is
    // looked at again instead.
    static constexpr int ChangedRowsKept = 1024;
    QList<int> m_changedRows;

    AuctionListModel& m_list;
    Settings& m_settings;
    bidding::BidConversation& m_conversation;
    std::function<Fields()> m_fields;
    bool m_automatic = false;
    ClockWatch* m_clockWatch = nullptr;
    DueRows* m_dueRows = nullptr; // the rows a tick looks at
    // The entry marked done for the conversation under way, until it ends.
    AuctionEntryId m_bidEntry = AuctionEntryId::None;
    bool m_stopped = false;
};

} // namespace scheduler
