#pragma once
// The engines as the program builds and wires them (Engines: the bid conversation, the scheduler, the
// price sync, the reading of the item page after a placed bid, the login check), with no window, on an
// auction list whose file lives in the environment's application folder; the local site behind every
// host and a clock that stands still. What the window would show goes into a record. A restart is a new
// run on the same folders: the list read back from its file, new engines.
#include "core/AuctionList.h"
#include "core/Settings.h"
#include "core/engines/Engines.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace bidding {
class BidConversation;
}
namespace scheduler {
class Scheduler;
}
namespace fakesite {
class FakeSite;
}

class WiredEngines final
{
public:
    explicit WiredEngines(const fakesite::FakeSite& site);
    ~WiredEngines();
    WiredEngines(const WiredEngines&) = delete;
    WiredEngines& operator=(const WiredEngines&) = delete;

    TestEnvironment env;
    Settings settings;
    // The fields as the user has typed them.
    QString hours;
    QString delay = QStringLiteral("2");
    QString login = QStringLiteral("jo");
    QString password = QStringLiteral("pw");

    AuctionList& auctions() { return *m_auctions; }
    AuctionListModel& list() { return m_auctions->model(); }
    Engines& engines() { return *m_engines; }
    bidding::BidConversation& conversation();
    scheduler::Scheduler& scheduler();

    // ---- the record: the status field's texts, from the engines and the list's failed writes, in order
    QStringList statusTexts;
    QStringList writeFailures;

    // One tick at `local`, automatic bidding on; no real tick follows behind the test's back, nor does
    // the end of a bid start another row.
    void tickAt(const QDateTime& local);
    // A quit as every way of quitting runs it in the main window: the engines stopped, the list saved.
    bool quit();
    // The rows of the list file on disk now.
    QList<QStringList> savedRows() const;
    // A new run on the same folders and settings: the list read from its file and new engines.
    void restart();

private:
    void build();

    std::unique_ptr<AuctionList> m_auctions;
    std::unique_ptr<Engines> m_engines;
};
