#pragma once
// The engines as the program makes and wires them (its own Engines: the bid conversation, the scheduler,
// the price sync, the reading of the item page after a placed bid, the login check), with no window: the
// auction list and its file in the environment's application folder, the settings, the user's fields
// they read (hours offset, delay, account), the local site behind every host and a clock that stands
// still. What the engines say goes into a record where the window would show it: the status texts, the
// TurboBid indicator, the placed bids and the pages the debug window would get. The price sync's own
// interval timer shows whether it runs. A restart is a new run on the same folders: the list read back
// from its file, new engines.
#include "core/AuctionList.h"
#include "core/AuctionListModel.h"
#include "core/Settings.h"
#include "core/Site.h"
#include "core/TurboState.h"
#include "core/bidding/BidConversation.h"
#include "core/engines/Engines.h"
#include "core/scheduler/Scheduler.h"
#include "core/statussync/PriceSync.h"
#include "platform/ModeTimer.h"
#include "support/SyncTimers.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace fakesite {
class FakeSite;
}

class EngineFixture final
{
public:
    // `stageLimits` bound the bid conversation's clients, in this run and after a restart.
    explicit EngineFixture(const fakesite::FakeSite& site, const bidding::StageLimits& stageLimits = {});
    ~EngineFixture();
    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    TestEnvironment env;
    Settings settings;

    // The fields as the user has typed them.
    QString hours;
    QString delay;
    QString login = QStringLiteral("jo");
    QString password = QStringLiteral("pw");

    // The list and its file, and the program's own engines wired to each other as in the program; a
    // restart replaces them.
    AuctionList& auctions() const { return *m_auctions; }
    AuctionListModel& list() const { return m_auctions->model(); }
    Engines& engines() const { return *m_engines; }
    bidding::BidConversation& conversation() const { return m_engines->conversation(); }
    scheduler::Scheduler& scheduler() const { return m_engines->scheduler(); }
    statussync::PriceSync& priceSync() const { return m_engines->priceSync(); }
    // syncropricetimer: mode 0 while the price sync is off or paused, 2 while it repeats.
    ModeTimer& syncTimer() const { return syncIntervalTimer(priceSync()); }

    // ---- the record
    // Every text of the status field, in order: from the engines and the reading after a placed bid.
    QStringList statusTexts;
    QStringList writeFailures; // the list's failed writes alone
    // The status text now: the last one said, "" before any.
    QString status() const { return statusTexts.isEmpty() ? QString() : statusTexts.last(); }
    // The indicator: its text, and the state of its colour (set only by a state said with its colour).
    QString turboText = QStringLiteral("-");
    TurboBidState turboColour = TurboBidState::TurboOff;
    struct Placed
    {
        QString item;
        core::Site site;
        int currency;
    };
    QList<Placed> placed;
    QStringList failedPages;

    // ---- what the window's controls do
    // The price sync menu's choice `index`, as the menu sets it: kept in the settings, set on the price sync.
    void chooseSyncInterval(int index);
    // The TurboBid box: on shows the enabled indicator; off lets a held page go and shows TurboBid off.
    void switchTurbo(bool on);
    // The indicator shown as TurboBid itself sets it before a send ("Bid!!!", red).
    void showTurbo(TurboBidState state);

    // ---- a run
    // One tick at `local`, automatic bidding on; no real tick follows behind the test's back, nor does
    // the end of a bid start another row. Returns the mode the tick left its timer in: 1, as every tick
    // must leave it.
    int tickAt(const QDateTime& local);
    // A quit as every way of quitting runs it in the main window: the engines stopped, the list saved.
    bool quit();
    // The rows of the list file on disk now.
    QList<QStringList> savedRows() const;
    // A new run on the same folders and settings: the list read from its file and new engines.
    void restart();

private:
    void build();

    bidding::StageLimits m_stageLimits;
    std::unique_ptr<AuctionList> m_auctions;
    std::unique_ptr<Engines> m_engines;
};
