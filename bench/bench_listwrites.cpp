// What keeping the list on disk costs a bid. The tick and the bid conversation, as the program wires
// them, bid the last entry of a list of 100, 10,000 and 50,000 entries against the local site program (a
// process of its own, so its work is not added to ours), on the auction list that writes its file (the
// entry marked done before its confirm-bid form goes out, the result as it arrives) and on a bare list
// that writes nothing; all six take turns in each round. Reported for each request: the time from the
// tick's start to the request leaving (all its bytes handed to the system), the median of each, the
// ratio of writes to none, and of each size with writes to 100 entries with writes. A tick that fires a
// due entry, and the TurboBid send of a held page (the form goes out in the tick that marks the entry),
// each with the site answering at once and after 100 ms (a distant site); and what one write of the list
// costs by itself: the window's thread and the disk, the first of a run too, beside the floor of the
// same bytes written on the spot.
#include "Figures.h"
#include "LocalProcesses.h"

#include "core/AuctionList.h"
#include "core/AuctionListFile.h"
#include "core/AuctionListModel.h"
#include "core/Settings.h"
#include "core/bidding/BidConversation.h"
#include "core/scheduler/Scheduler.h"
#include "platform/FileWriter.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "support/ListRows.h"
#include "support/StageClients.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/Timers.h"

#include <QEventLoop>
#include <QFile>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Stages = 5;
const char* const StageNames[Stages] = {"bid page", "sign-in page", "sign-in form", "confirmation page",
                                        "confirm-bid form"};
const QString DueItem = QStringLiteral("110000000001");
constexpr int DistantDelayMs = 100;
constexpr int SettleMs = 100;

// Every entry but the last is done; the last, ending 18:30:20 with 15 s before the end and the delay
// "2", is due from 18:30:03, aimed at by TurboBid at 18:29 and sent from 18:30:17.
QList<QStringList> listOf(int rows)
{
    QList<QStringList> list;
    list.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const bool last = i == rows - 1;
        list.append(testrows::row({.item = last ? DueItem : QString::number(120000000000LL + i),
                                   .title = QStringLiteral("Vintage brass desk lamp with green shade %1").arg(i),
                                   .price = QStringLiteral("%1.50").arg(i % 500),
                                   .done = last ? QStringLiteral("N") : QStringLiteral("Y"),
                                   .status = last ? QString() : QStringLiteral("Bid Placed")}));
    }
    return list;
}

// The bid conversation and the scheduler on a list of `rows` entries: the auction list that keeps its
// file, or a bare list that writes nothing.
class Rig final
{
public:
    Rig(int rows, bool writes)
    {
        if (writes) {
            m_auctions = std::make_unique<AuctionList>();
            m_list = &m_auctions->model();
        } else {
            m_bare = std::make_unique<AuctionListModel>();
            m_list = m_bare.get();
        }
        // Made as the program opens its file: every cell a piece of the file's one decoded text.
        m_list->append(parseAuctionEntries(testrows::listText(listOf(rows))));
        // As the window does once it has painted.
        if (m_auctions)
            m_auctions->prepareRecords();
        m_settings.syncindex = QStringLiteral("0");
        conversation = std::make_unique<bidding::BidConversation>(*m_list, m_settings, bidding::StageLimits{});
        conversation->setHoursReader([] { return QString(); });
        newScheduler();
    }
    ~Rig()
    {
        scheduler.reset();
        conversation.reset();
    }

    // The due entry open again, TurboBid as `turbo` says and nothing aimed.
    void reset(bool turbo)
    {
        const int last = m_list->rowCount() - 1;
        m_list->setCell(last, SnipeDone, QStringLiteral("N"));
        m_list->setCell(last, BidStatus, QString());
        m_settings.tbid = turbo;
        m_settings.tbidstatus = false;
        newScheduler(); // nothing aimed
        // The program's scheduler has ticked every second long before a bid: its order of the rows is
        // made by then. A tick half an hour before the entry's moment makes it here.
        tick(testrows::at(18, 0, 0));
    }
    void tick(const QDateTime& local)
    {
        m_clock->setNow(local);
        ModeTimer& timer = testtimers::timerNamed(*scheduler, "autobidtimer");
        timer.setMode(1);
        testtimers::fire(timer);
        timer.setMode(0);
        m_settings.autobid = false;
    }
    void useClock(FixedClock& clock) { m_clock = &clock; }
    // What earlier bids handed to the list's writer is on disk.
    void flush()
    {
        // The list's own writer, waited for: no write of its own, as a Save would make.
        if (m_auctions)
            m_auctions->findChild<FileWriter*>()->flush(10000);
    }

    std::unique_ptr<bidding::BidConversation> conversation;
    std::unique_ptr<scheduler::Scheduler> scheduler;

private:
    void newScheduler()
    {
        scheduler.reset();
        scheduler = std::make_unique<scheduler::Scheduler>(*m_list, m_settings, *conversation);
        scheduler->setFieldsReader([] {
            return scheduler::Scheduler::Fields{QString(), QStringLiteral("2"), QStringLiteral("jo"),
                                                QStringLiteral("pw")};
        });
    }

    std::unique_ptr<AuctionList> m_auctions;
    std::unique_ptr<AuctionListModel> m_bare;
    AuctionListModel* m_list = nullptr;
    Settings m_settings;
    FixedClock* m_clock = nullptr;
};

// Runs the loop until the conversation ends or holds a page (or ten seconds pass).
bool waitForEnd(bidding::BidConversation& conversation)
{
    QEventLoop loop;
    QObject::connect(&conversation, &bidding::BidConversation::ended, &loop, &QEventLoop::quit);
    QObject::connect(&conversation, &bidding::BidConversation::held, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    // What the end queued (the result's write) is done before anything is measured again.
    QCoreApplication::sendPostedEvents();
    return !conversation.running();
}

using Times = std::array<double, Stages>; // ms from the tick's start; -1: the request did not leave

// One bid: a tick at the due entry's moment, or (TurboBid) the aim, then the tick that sends the held
// page. Times are taken from the tick that marks the entry done.
bool runBid(Rig& rig, bool turbo, Times& times)
{
    times.fill(-1);
    rig.reset(turbo);
    bidding::BidConversation& bid = *rig.conversation;
    if (turbo) {
        rig.tick(testrows::at(18, 29, 0));
        if (!waitForEnd(bid) || !bid.holding())
            return false;
    }
    QObject context;
    Clock::time_point start;
    HttpClient* const clients[Stages] = {stageClient(bid, "stage1socket"), stageClient(bid, "stage15socket"),
                                         stageClient(bid, "Stage2Socket"), stageClient(bid, "Stage3Socket"),
                                         stageClient(bid, "Stage4Socket")};
    // The moment the last byte of each request is handed to the system, taken on its socket ahead of
    // the client's own handlers (which write what the list keeps right then).
    for (int stage = 0; stage < Stages; ++stage) {
        HttpClient* const client = clients[stage];
        QObject::connect(client, &HttpClient::Connected, &context, [&times, &start, &context, client, stage] {
            QTcpSocket* const socket = client->findChild<QTcpSocket*>();
            if (!socket)
                return;
            const auto note = [&times, &start, socket, stage] {
                const auto* tls = qobject_cast<QSslSocket*>(socket);
                if (times[size_t(stage)] < 0 && socket->bytesToWrite() == 0 &&
                    (!tls || tls->encryptedBytesToWrite() == 0))
                    times[size_t(stage)] = benchfig::msSince(start);
            };
            if (auto* tls = qobject_cast<QSslSocket*>(socket))
                QObject::connect(tls, &QSslSocket::encryptedBytesWritten, &context, note);
            else
                QObject::connect(socket, &QTcpSocket::bytesWritten, &context, note);
        });
    }
    rig.flush();
    // In the program the tick that starts a bid comes seconds after the list's last write (the last
    // bid's result; for TurboBid the aim, in the minute before): what the system still does for that
    // write (its journal, the old file's blocks given back) is done by then.
    QThread::msleep(SettleMs);
    start = Clock::now();
    rig.tick(turbo ? testrows::at(18, 30, 17) : testrows::at(18, 30, 3));
    return waitForEnd(bid) && times[Stages - 1] >= 0;
}

struct Side
{
    std::array<std::vector<double>, Stages> times;
    void add(const Times& run)
    {
        for (int stage = 0; stage < Stages; ++stage) {
            if (run[size_t(stage)] >= 0)
                times[size_t(stage)].push_back(run[size_t(stage)]);
        }
    }
};

constexpr std::array<int, 3> Sizes = {100, 10000, 50000};

struct Case
{
    int delayMs = 0;
    bool turbo = false;
    std::array<Side, Sizes.size()> withWrites;
    std::array<Side, Sizes.size()> without;
};
std::vector<std::unique_ptr<Case>> g_cases;

// The local site programs, by their reply delay, and the environment the engines run in.
std::map<int, std::unique_ptr<benchproc::SiteProcess>> g_sites;
TestEnvironment* g_environment = nullptr;

bool useSite(int delayMs)
{
    g_environment->hosts = HostTable();
    g_environment->hosts.loadFile(g_sites.at(delayMs)->hostsFile());
    // As the program does after its first paint, with the hosts table it reads at start: the trust
    // store the bids use is made before the first of them.
    platform::prepareTls();
    return !g_environment->hosts.extraCaCertificates().isEmpty();
}

// Every list size, with writes and without, bids in each round, in an order that turns by one each
// round: a change of load on the machine falls on all of them alike, and the sizes compare within the
// same run. The figure for the bench's own time is the confirm-bid form at 50,000 rows with writes.
void listWrites(benchmark::State& state, Case* c)
{
    if (!useSite(c->delayMs)) {
        state.SkipWithError("the local site's hosts file cannot be read");
        return;
    }
    struct Entry
    {
        std::unique_ptr<Rig> rig;
        Side* side;
    };
    std::vector<Entry> rigs;
    for (std::size_t size = 0; size < Sizes.size(); ++size) {
        for (const bool writes : {true, false}) {
            auto rig = std::make_unique<Rig>(Sizes[size], writes);
            rig->useClock(g_environment->clock);
            rigs.push_back({std::move(rig), writes ? &c->withWrites[size] : &c->without[size]});
        }
    }
    std::size_t round = 0;
    for (auto _ : state) {
        double measured = 0;
        for (std::size_t i = 0; i < rigs.size(); ++i) {
            Entry& entry = rigs[(round + i) % rigs.size()];
            // What the other rigs' bids left with their writers is on disk before this one's tick: no
            // bid shares the disk or the memory bus with another's write.
            for (Entry& other : rigs)
                other.rig->flush();
            Times times;
            if (!runBid(*entry.rig, c->turbo, times)) {
                state.SkipWithError("a bid did not go through");
                return;
            }
            entry.side->add(times);
            if (entry.side == &c->withWrites.back())
                measured = times[Stages - 1];
        }
        ++round;
        state.SetIterationTime(measured / 1000);
    }
    const double with = benchfig::median(c->withWrites.back().times[Stages - 1]);
    const double small = benchfig::median(c->withWrites.front().times[Stages - 1]);
    state.counters["form_50k_ms"] = with;
    state.counters["form_100_ms"] = small;
    state.counters["ratio_50k_to_100"] = small > 0 ? with / small : 0;
}

// One write of the list as a bid makes it (an entry's cell changed, then handed to the writer): how long
// the window's thread is held by it, timed around the change and the hand-over on the calling thread,
// and beside it how long the writer takes to have it on disk (synced and renamed). `first` opens the
// list from its file for every write, its records made as the window makes them after its first paint,
// so that each write is the first of a run.
// The writer puts the list file in place with a rename: the new file is on disk once the name stands for
// another inode.
ino_t inodeOf(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

void oneWrite(benchmark::State& state, bool first)
{
    const QString path = g_environment->applicationPath(AuctionListFileName);
    const int rows = int(state.range(0));
    auto auctions = std::make_unique<AuctionList>();
    auctions->model().append(testrows::entriesOf(listOf(rows)));
    auctions->save();
    auctions->findChild<FileWriter*>()->flush(10000);
    std::vector<double> held;
    std::vector<double> onDisk;
    bool done = false;
    for (auto _ : state) {
        if (first) {
            auctions = std::make_unique<AuctionList>();
            auctions->open();
            auctions->prepareRecords();
        }
        // Writes of a bid are seconds apart: the writer has given back what the last one replaced.
        QThread::msleep(20);
        const int last = auctions->model().rowCount() - 1;
        done = !done;
        const ino_t before = inodeOf(path);
        const Clock::time_point start = Clock::now();
        auctions->model().setCell(last, SnipeDone, done ? QStringLiteral("Y") : QStringLiteral("N"));
        auctions->model().keep(AuctionListModel::Keeping::Changed);
        auctions->model().keep(AuctionListModel::Keeping::WriteNow);
        const double heldMs = benchfig::msSince(start);
        while (inodeOf(path) == before)
            QThread::yieldCurrentThread();
        onDisk.push_back(benchfig::msSince(start));
        held.push_back(heldMs);
        state.SetIterationTime(heldMs / 1000);
    }
    QCoreApplication::sendPostedEvents();
    state.counters["thread_held_ms"] = benchfig::median(held);
    state.counters["thread_held_max_ms"] = held.empty() ? 0 : *std::max_element(held.begin(), held.end());
    state.counters["on_disk_ms"] = benchfig::median(onDisk);
}

// The floor of a write: the same bytes written, synced and renamed by writeWholeFile on this thread.
void bareWrite(benchmark::State& state)
{
    const QString text = testrows::listText(listOf(int(state.range(0))));
    const QString path = g_environment->applicationPath(QStringLiteral("floor.data"));
    std::vector<double> times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        writeWholeFile(path, text);
        times.push_back(benchfig::msSince(start));
        state.SetIterationTime(times.back() / 1000);
    }
    state.counters["write_ms"] = benchfig::median(times);
}

void report()
{
    for (const auto& c : g_cases) {
        if (c->without.front().times[Stages - 1].empty())
            continue;
        std::printf("\n%s, the site answering %s (median ms from the tick's start, %zu runs each):\n",
                    c->turbo ? "TurboBid send of the held page" : "tick firing the due entry",
                    c->delayMs > 0 ? "after 100 ms" : "at once", c->without.front().times[Stages - 1].size());
        std::printf("  %-18s %7s %14s %14s %7s %16s\n", "request", "entries", "without writes", "with writes", "ratio",
                    "with, vs 100");
        for (int stage = c->turbo ? Stages - 1 : 0; stage < Stages; ++stage) {
            const double small = benchfig::median(c->withWrites.front().times[size_t(stage)]);
            for (std::size_t size = 0; size < Sizes.size(); ++size) {
                const double base = benchfig::median(c->without[size].times[size_t(stage)]);
                const double with = benchfig::median(c->withWrites[size].times[size_t(stage)]);
                std::printf("  %-18s %7d %14.3f %14.3f %7.2f %16.2f\n", size == 0 ? StageNames[stage] : "", Sizes[size],
                            base, with, base > 0 ? with / base : 0, small > 0 ? with / small : 0);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!benchfig::initialize(argc, argv))
        return 1;

    QTemporaryDir work;
    const QString demoDir = work.filePath(QStringLiteral("demo"));
    if (!benchproc::writeDemoSetWithoutPlacedBid(demoDir)) {
        std::fprintf(stderr, "the demo set cannot be written\n");
        return 1;
    }
    for (const int delay : {0, DistantDelayMs}) {
        auto site = std::make_unique<benchproc::SiteProcess>();
        if (!site->start(delay, demoDir)) {
            std::fprintf(stderr, "the local site program does not start\n");
            return 1;
        }
        g_sites[delay] = std::move(site);
    }
    TestEnvironment environment;
    g_environment = &environment;

    for (const bool first : {false, true}) {
        benchmark::RegisterBenchmark(first ? "list_writes/first_write" : "list_writes/one_write",
                                     [first](benchmark::State& state) { oneWrite(state, first); })
            ->Arg(100)
            ->Arg(10000)
            ->Arg(50000)
            ->UseManualTime()
            ->Iterations(first ? 10 : 30)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("list_writes/floor_write", bareWrite)
        ->Arg(100)
        ->Arg(10000)
        ->Arg(50000)
        ->UseManualTime()
        ->Iterations(30)
        ->Unit(benchmark::kMillisecond);
    for (const bool turbo : {false, true}) {
        for (const int delay : {0, DistantDelayMs}) {
            auto c = std::make_unique<Case>();
            c->delayMs = delay;
            c->turbo = turbo;
            const QString name = QStringLiteral("list_writes/%1/site_delay_ms:%2")
                                     .arg(turbo ? QStringLiteral("turbo_send") : QStringLiteral("tick"))
                                     .arg(delay);
            benchmark::RegisterBenchmark(name.toStdString().c_str(), listWrites, c.get())
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(delay > 0 ? 15 : 40);
            g_cases.push_back(std::move(c));
        }
    }
    benchfig::runAll();
    report();
    g_environment = nullptr;
    return 0;
}
