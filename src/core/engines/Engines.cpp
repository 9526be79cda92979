#include "core/engines/Engines.h"

#include "core/Settings.h"
#include "core/bidding/BidConversation.h"
#include "core/scheduler/Scheduler.h"
#include "core/statussync/LoginCheck.h"
#include "core/statussync/PostBidReader.h"
#include "core/statussync/PriceSync.h"
#include "platform/HttpClient.h"

Engines::Engines(AuctionListModel& list, Settings& settings, QObject* parent, const bidding::StageLimits& stageLimits)
    : QObject(parent), m_settings(settings), m_priceSync(new statussync::PriceSync(list, settings, this)),
      m_postBidReader(new statussync::PostBidReader(list, this)), m_loginCheck(new statussync::LoginCheck(this)),
      m_conversation(new bidding::BidConversation(list, settings, stageLimits, this)),
      m_scheduler(new scheduler::Scheduler(list, settings, *m_conversation, this))
{
    using bidding::BidConversation;
    using statussync::PostBidReader;
    using statussync::PriceSync;

    // The price sync stays off while a bid is on the wire, from the tick's start of a row on. Its resume
    // returns to the Mode the settings hold, and keeps a countdown that is already in that Mode.
    connect(m_scheduler, &scheduler::Scheduler::priceSyncPauseWanted, m_priceSync, &PriceSync::pause);
    connect(m_conversation, &BidConversation::priceSyncPauseWanted, m_priceSync, &PriceSync::pause);
    connect(m_conversation, &BidConversation::priceSyncResumeWanted, m_priceSync, &PriceSync::resume);
    // A page of the sync sets TurboBid's indicator back, unless a held page is still to be sent.
    connect(m_priceSync, &PriceSync::pageArrived, m_conversation, [this] {
        if (!m_conversation->holding())
            m_conversation->resetTurboIndicator();
    });

    // A placed bid's item page is read for that bid, whatever has started by the time it comes.
    connect(
        m_conversation, &BidConversation::bidPlaced, m_postBidReader,
        [this](const QString& item, core::Site site, int currency) { m_postBidReader->request(site, item, currency); });
    // A failed read gives the price sync back only when no bid has started since: a bid under way (or a
    // page held for TurboBid) keeps it paused until its own end resumes it.
    connect(m_postBidReader, &PostBidReader::failed, m_priceSync, [this] {
        if (!m_conversation->busy())
            m_priceSync->resume();
    });
    connect(m_postBidReader, &PostBidReader::read, m_scheduler, [this, &settings] {
        if (settings.autobid)
            m_scheduler->rearmTick();
    });
}

void Engines::stopForQuit()
{
    m_priceSync->stop();
    m_postBidReader->stop();
    m_loginCheck->stop();
    m_scheduler->stopForQuit(m_conversation->stopForQuit());
}

void Engines::switchTurbo(bool on)
{
    if (!on)
        m_scheduler->turboSwitchedOff();
    m_settings.tbid = on;
}

void Engines::chooseSyncInterval(int index)
{
    m_settings.syncindex = QString::number(index);
    m_priceSync->setInterval(index);
}
