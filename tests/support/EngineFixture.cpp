/*
 * Builds the program's auction list and engines with no window and records what they say into the
 * fixture's public fields. build() makes the list first, then Engines on the list's model, then
 * connects the engines' signals to small lambdas that append to statusTexts, writeFailures, placed
 * and failedPages or set the TurboBid fields. The constructor and restart() both go through
 * build(); teardown always destroys the engines before the list. A restart keeps the settings and
 * folders, rebuilds everything and reads the list back from its file.
 */
#include "support/EngineFixture.h"
#include "support/ListRows.h"
#include "support/SavedNow.h"

#include "core/FileFormats.h"
#include "core/statussync/PostBidReader.h"
#include "platform/Files.h"
#include "support/Ticks.h"

EngineFixture::EngineFixture(const fakesite::FakeSite& site, const bidding::StageLimits& stageLimits)
    : env(site), m_stageLimits(stageLimits)
{
    settings.syncindex = QStringLiteral("0"); // "Manually", as a new preferences file has it
    build();
}

EngineFixture::~EngineFixture()
{
    // The engines go before the list they write.
    m_engines.reset();
    m_auctions.reset();
}

void EngineFixture::build()
{
    // The list comes first because the engines are built on its model.
    m_auctions = std::make_unique<AuctionList>();
    // m_stageLimits is kept as a member so that a restart builds the new engines with the same
    // limits.
    m_engines = std::make_unique<Engines>(m_auctions->model(), settings, nullptr, m_stageLimits);
    Engines* const engines = m_engines.get();
    // The readers capture `this` and read the fields at each call, so a test may change hours,
    // delay or the account after construction and the engines see the new text.
    conversation().setHoursReader([this] { return hours; });
    scheduler().setFieldsReader([this] { return scheduler::Scheduler::Fields{hours, delay, login, password}; });

    // One lambda serves all three senders, so statusTexts keeps every text in the order it was
    // said.
    const auto noteStatus = [this](const QString& text) { statusTexts.append(text); };
    // The text always follows the state; the colour changes only when withColour is set, so a
    // state said without colour leaves the last coloured state in place.
    const auto noteTurbo = [this](TurboBidState state, bool withColour) {
        turboText = ::turboText(state);
        if (withColour)
            turboColour = state;
    };
    // With the engines as context, every connection goes when the engines are destroyed, so after
    // a restart the old engines record nothing and nothing is recorded twice.
    QObject::connect(&conversation(), &bidding::BidConversation::statusText, engines, noteStatus);
    QObject::connect(&scheduler(), &scheduler::Scheduler::statusText, engines, noteStatus);
    QObject::connect(&engines->postBidReader(), &statussync::PostBidReader::statusChanged, engines, noteStatus);
    // The window shows a failed write in a note of its own, not in the status field.
    QObject::connect(m_auctions.get(), &AuctionList::writeFailed, engines,
                     [this](const QString& text) { writeFailures.append(text); });
    QObject::connect(&conversation(), &bidding::BidConversation::turboIndicator, engines, noteTurbo);
    QObject::connect(&scheduler(), &scheduler::Scheduler::turboIndicator, engines, noteTurbo);
    QObject::connect(&conversation(), &bidding::BidConversation::bidPlaced, engines,
                     [this](const QString& item, core::Site site, int currency) {
                         placed.append({item, site, currency});
                     });
    QObject::connect(&conversation(), &bidding::BidConversation::failedPage, engines,
                     [this](const QString& page) { failedPages.append(page); });
}

void EngineFixture::chooseSyncInterval(int index)
{
    engines().chooseSyncInterval(index);
}

void EngineFixture::switchTurbo(bool on)
{
    engines().switchTurbo(on);
    // The window paints the enabled colour itself as the box goes on.
    if (on)
        turboColour = TurboBidState::TurboEnabled;
}

void EngineFixture::showTurbo(TurboBidState state)
{
    // Unlike the signal path, this sets the text and the colour together.
    turboText = ::turboText(state);
    turboColour = state;
}

int EngineFixture::tickAt(const QDateTime& local)
{
    // The clock is set before the tick so that the scheduler reads `local` as now.
    env.clock.setNow(local);
    const int mode = testticks::tickOnce(scheduler());
    // Cleared after the tick so that the setting does not carry into the test's later steps.
    settings.autobid = false;
    return mode;
}

bool EngineFixture::quit()
{
    // Stopped before the save, so no engine changes the list while it is written.
    m_engines->stopForQuit();
    return testsupport::savedNow(*m_auctions);
}

QList<QStringList> EngineFixture::savedRows() const
{
    // Reads the file on disk rather than the model, so it shows what was actually written.
    return testrows::listRows(readWholeFile(env.applicationPath(AuctionListFileName)));
}

void EngineFixture::restart()
{
    // What a start sets afresh; the stored settings stay as the run left them.
    settings.resetRunSwitches();
    // Same order as the destructor: the engines before the list they write.
    m_engines.reset();
    m_auctions.reset();
    build();
    // The list is read only after build() has connected writeFailed, so a failure while opening is
    // recorded too.
    m_auctions->open();
}
