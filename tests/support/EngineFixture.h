#pragma once
// The bid conversation and the scheduler made as the program makes them, with no window: the auction
// list and its file, the settings, the user's fields they read (hours offset, delay, account), the local site behind
// every host and a clock that stands still. What the engines say goes into a record where the window
// would show it: the status text, the TurboBid indicator, the price sync's Mode, the placed bids and the
// pages the debug window would get.
#include "core/AuctionList.h"
#include "core/AuctionListModel.h"
#include "core/Settings.h"
#include "core/Site.h"
#include "core/bidding/BidConversation.h"
#include "core/scheduler/Scheduler.h"
#include "core/TurboState.h"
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

    bidding::BidConversation conversation;
    scheduler::Scheduler scheduler;

    // ---- the record
    QStringList statusTexts; // every status text, in order, from either engine
    // The status text now: the last one said, "" before any.
    QString status() const { return statusTexts.isEmpty() ? QString() : statusTexts.last(); }
    // The indicator: its text, and the state of its colour (set only by a state said with its colour).
    QString turboText = QStringLiteral("-");
    TurboBidState turboColour = TurboBidState::TurboOff;
    // The price sync's Mode as the pauses and resumes leave it (0 off, 2 repeating).
    int priceSyncMode = 0;
    struct Placed
    {
        QString item;
        core::Site site;
        int currency;
    };
    QList<Placed> placed;
    QStringList failedPages;

    // ---- what the window's controls do
    // The price sync interval chosen (0 off, 1 to 5 repeating): kept in the settings, the sync running.
    void chooseSyncInterval(int index);
    // The TurboBid box: on shows the enabled indicator; off lets a held page go and shows TurboBid off.
    void switchTurbo(bool on);
    // The indicator shown as TurboBid itself sets it before a send ("Bid!!!", red).
    void showTurbo(TurboBidState state);
};
