#pragma once
// The engines of one run: the bid conversation, the scheduler, the price sync, the reading of the item
// page after a placed bid and the login check, wired to each other. The application object owns them;
// the main window shows what they say and starts them from its controls.
#include <QObject>

#include "core/bidding/BidConversation.h"

class AuctionListModel;
struct Settings;

namespace scheduler {
class Scheduler;
}
namespace statussync {
class LoginCheck;
class PostBidReader;
class PriceSync;
} // namespace statussync

class Engines final : public QObject
{
    Q_OBJECT
public:
    // The engines are children of this object and read and write `list` and `settings`, which must
    // outlive it.
    // The bid conversation's clients keep `stageLimits`; by default, those of every HTTP client.
    Engines(AuctionListModel& list, Settings& settings, QObject* parent = nullptr,
            const bidding::StageLimits& stageLimits = {});

    bidding::BidConversation& conversation() const { return *m_conversation; }
    scheduler::Scheduler& scheduler() const { return *m_scheduler; }
    statussync::PriceSync& priceSync() const { return *m_priceSync; }
    statussync::PostBidReader& postBidReader() const { return *m_postBidReader; }
    statussync::LoginCheck& loginCheck() const { return *m_loginCheck; }

    // The TurboBid box: on is kept in the settings; off lets a held page go, shows TurboBid off and is kept.
    void switchTurbo(bool on);
    // The price sync menu's choice `index`: kept in the settings and set on the price sync.
    void chooseSyncInterval(int index);

    // The first step of every quit, before the list is saved: no tick, price sync or page read runs any
    // more, and a bid under way is stopped with its entry's cells saying what became of it (see
    // BidConversation::stopForQuit and Scheduler::stopForQuit): open with a text when its confirm-bid
    // form had not gone out, so that a restart before the auction's end bids it; done with a text when
    // it had, its reply unread.
    void stopForQuit();

private:
    Settings& m_settings;
    statussync::PriceSync* m_priceSync = nullptr;
    statussync::PostBidReader* m_postBidReader = nullptr;
    statussync::LoginCheck* m_loginCheck = nullptr;
    bidding::BidConversation* m_conversation = nullptr;
    scheduler::Scheduler* m_scheduler = nullptr;
};
