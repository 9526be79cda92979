#pragma once
// The engines as the program makes and wires them (its own Engines object), with no window: the auction
// list and its file, the settings, the user's fields they read (hours offset, delay, account), the local
// site behind every host and a clock that stands still. What the engines say goes into a record where the
// window would show it: the status text, the TurboBid indicator, the placed bids and the pages the debug
// window would get. The price sync's own interval timer shows whether it runs.
#include "core/AuctionList.h"
#include "core/AuctionListModel.h"
#include "core/Settings.h"
#include "core/Site.h"
#include "core/TurboState.h"
#include "core/bidding/BidConversation.h"
#include "core/engines/Engines.h"
#include "core/scheduler/Scheduler.h"
#include "core/sync/PriceSync.h"
#include "platform/ModeTimer.h"
#include "support/TestEnvironment.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fakesite {
class FakeSite;
}

class EngineFixture final
{
public:
    explicit EngineFixture(const fakesite::FakeSite& site);
    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    TestEnvironment env;
    AuctionList auctions; // the list and its file in the environment's application folder
    AuctionListModel& list = auctions.model();
    Settings settings;

    // The fields as the user has typed them.
    QString hours;
    QString delay;
    QString login = QStringLiteral("jo");
    QString password = QStringLiteral("pw");

    // The program's own engines, wired to each other as in the program.
    Engines wired{list, settings};
    bidding::BidConversation& conversation = wired.conversation();
    scheduler::Scheduler& scheduler = wired.scheduler();
    statussync::PriceSync& priceSync = wired.priceSync();
    // syncropricetimer: mode 0 while the price sync is off or paused, 2 while it repeats.
    ModeTimer& syncTimer() const { return *priceSync.intervalTimer(); }

    // ---- the record
    QStringList statusTexts; // every status text, in order, from either engine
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
};
