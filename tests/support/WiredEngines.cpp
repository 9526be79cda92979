/*
 * Builds an auction list and the engines over its model, points the engines' readers at the test's
 * typed fields, and routes every status text into the record. build() runs once on construction
 * and again on each restart, each time after both owners are gone, so the readers and connections
 * always belong to the current engines.
 */
#include "support/WiredEngines.h"

#include "core/FileFormats.h"
#include "core/bidding/BidConversation.h"
#include "core/scheduler/Scheduler.h"
#include "core/sync/PostBidReader.h"
#include "platform/Files.h"
#include "platform/ModeTimer.h"

WiredEngines::WiredEngines(const fakesite::FakeSite& site) : env(site)
{
    settings.syncindex = QStringLiteral("0"); // no price sync pass of its own
    build();
}

WiredEngines::~WiredEngines()
{
    // The engines go before the list they write.
    m_engines.reset();
    m_auctions.reset();
}

bidding::BidConversation& WiredEngines::conversation()
{
    return m_engines->conversation();
}

scheduler::Scheduler& WiredEngines::scheduler()
{
    return m_engines->scheduler();
}

void WiredEngines::build()
{
    m_auctions = std::make_unique<AuctionList>();
    // The engines take the list's model, so the list is made first and is released after them,
    // both here in reverse and in the destructor.
    m_engines = std::make_unique<Engines>(m_auctions->model(), settings);
    // The readers capture this, so each call sees the fields as the test has set them at that
    // moment, not as they were at build time.
    conversation().setHoursReader([this] { return hours; });
    scheduler().setFieldsReader([this] { return scheduler::Scheduler::Fields{hours, delay, login, password}; });
    const auto note = [this](const QString& text) { statusTexts.append(text); };
    // The engines are the context of each connection, so a reset ends them and a rebuilt run does
    // not record every text twice.
    QObject::connect(&conversation(), &bidding::BidConversation::statusText, m_engines.get(), note);
    QObject::connect(&scheduler(), &scheduler::Scheduler::statusText, m_engines.get(), note);
    QObject::connect(&m_engines->postBidReader(), &statussync::PostBidReader::statusChanged, m_engines.get(), note);
    QObject::connect(m_auctions.get(), &AuctionList::writeFailed, m_engines.get(), [this](const QString& text) {
        statusTexts.append(text);
        writeFailures.append(text);
    });
}

void WiredEngines::tickAt(const QDateTime& local)
{
    env.clock.setNow(local);
    ModeTimer& timer = *scheduler().autobidtimer;
    timer.setMode(1);
    timer.fire();
    timer.setMode(0);
    settings.autobid = false;
}

bool WiredEngines::quit()
{
    m_engines->stopForQuit();
    return m_auctions->save();
}

QList<QStringList> WiredEngines::savedRows() const
{
    return parseAuctionList(readWholeFile(env.applicationPath(AuctionListFileName)));
}

void WiredEngines::restart()
{
    // What a start sets afresh; the rest of the settings stay as the run left them.
    settings.autobid = false;
    settings.tbid = false;
    settings.tbidstatus = false;
    m_engines.reset();
    m_auctions.reset();
    build();
    m_auctions->open();
}
