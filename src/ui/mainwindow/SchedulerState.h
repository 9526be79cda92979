#pragma once
// What the scheduler keeps from one tick to the next beside the list, the settings and the bid
// conversation: the item TurboBid aimed at and whether its held page has gone out. A child of the
// main window, found by its name, so that the window's own fields stay as the form made them.
#include <QLatin1String>
#include <QObject>
#include <QSet>
#include <QString>

#include "core/scheduler/TurboState.h"

class MainWindow;

namespace scheduler {

class SchedulerState final : public QObject
{
    Q_OBJECT
public:
    explicit SchedulerState(QObject* parent);

    QString aimedItem; // ItemNumber of the last aim made; rows of that item are not aimed again
    bool sent = false; // the page held for the aim has been sent and its reply is awaited
    // Rows (waitingKey) found due while automatic bidding was on that no tick could start yet: when
    // one of them ends still open, its result cell says why, once.
    QSet<QString> waiting;
};

// The result text of a row that fell due but ended while another bid held the one conversation.
inline constexpr QLatin1String NotBidBusy("Not bid - another bid was under way");

// What identifies a waiting row from one tick to the next: its item and its end.
QString waitingKey(const QString& itemNumber, const QString& endTime);

// The tick's walk without its timer, run as soon as the bid conversation is free again (or a page is
// held), so that a due row does not wait for the next whole-second tick. Does nothing while automatic
// bidding is off; the tick's own countdown is left as it runs.
void lookForDueRow(MainWindow& window);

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

// Switches the tick on for just after the next whole second, unless it is already pending: restarting a
// pending single shot would put the next tick, and a snipe due at it, off by up to a second. For the
// replies of a bid, which come at any point of the tick's countdown.
void rearmTick(MainWindow& window);

// The main window's scheduler state (made on first use, a child named "schedulerState").
SchedulerState& schedulerState(MainWindow& window);

// The TurboBid state as the settings, the bid conversation and the state above show it. A held page
// counts as armed whatever else says so: only its send or its release ends it.
TurboBidState currentTurboState(MainWindow& window);

// Shows `state` on the indicator (text and colour, repainted at once) and sets `tbidstatus` to match.
void showTurboState(MainWindow& window, TurboBidState state);

} // namespace scheduler
