// A price-sync pass against the local site as the program runs it: the main window shown (offscreen),
// the step timer pacing the rows 100 ms apart, each reply read and written into the list, which the
// list box then repaints. The program's figure is the process's CPU time a row over the whole pass,
// handlers, repaints and all. Its floor is the same pages fetched alone at the same pace with the same
// window shown and left alone: the wire without the program. The local site is the `fakesite` program,
// a process of its own, so its work weighs on neither side. The two passes take turns, so that a busy
// machine weighs on both alike; the figures are medians over the passes.
#include "Figures.h"
#include "LocalProcesses.h"
#include "support/ListRows.h"

#include "app/VantrelApp.h"
#include "core/AuctionListModel.h"
#include "core/engines/Engines.h"
#include "core/statussync/PriceSync.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "support/SavedPages.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/Timers.h"
#include "support/ui/ListBoxes.h"
#include "support/ui/TestApplication.h"
#include "ui/controls/ListBox.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Enough rows for a steady figure while a pass, paced at 100 ms a row, still takes only seconds.
constexpr int rowCount = 50;
constexpr int pacingMs = 100;

using Clock = std::chrono::steady_clock;

benchproc::SiteProcess* g_site = nullptr;
QString g_itemHost; // the site's "/itm/" host

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QString itemOf(int row)
{
    return QString::number(100000 + row);
}

void fillList(MainWindow& window)
{
    window.auctionModel()->clear();
    QList<QStringList> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        rows << QStringList{itemOf(i),
                            QStringLiteral("Title ") + itemOf(i),
                            QStringLiteral("1.00"),
                            QStringLiteral("Mar 10 2026 14:05:09"),
                            QStringLiteral("N"),
                            QStringLiteral("5000.00"),
                            QStringLiteral("3"),
                            QString(),
                            QStringLiteral("false"),
                            QStringLiteral("0")};
    }
    window.auctionModel()->append(testrows::entriesOf(rows));
}

// Counts the paintings of a widget.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override { m_widget->removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QWidget* m_widget;
};

struct Pass
{
    double wallMs = 0;
    double cpuMs = 0;
    int paints = 0;
    bool ok = false;
    void add(const Pass& other)
    {
        wallMs += other.wallMs;
        cpuMs += other.cpuMs;
        paints += other.paints;
    }
};

// Runs the event loop from `begin` until `done` holds (or a pass's worth of time is long gone). `done` is
// looked at each time the loop has handled what came and is about to wait, not by a timer: a timer's
// wakeups would be counted in both passes' CPU time and hide the program's share.
Pass timePass(QWidget* listView, const std::function<void()>& begin, const std::function<bool()>& done)
{
    PaintCounter counter(listView);
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(rowCount * pacingMs * 10, &loop, &QEventLoop::quit);
    Pass pass;
    const auto wallStart = Clock::now();
    const double cpuStart = cpuMs();
    begin();
    loop.exec();
    pass.cpuMs = cpuMs() - cpuStart;
    pass.wallMs = benchfig::msSince(wallStart);
    pass.paints = counter.paints;
    pass.ok = done();
    return pass;
}

// The floor: a plain client fetches each row's item page from the same site, one every 100 ms.
Pass fetchAlone(QWidget* listView)
{
    HttpClient client(HttpClient::Kind::Plain);
    ModeTimer pacing;
    pacing.setPeriod(pacingMs);
    int sent = 0;
    int pages = 0;
    QObject::connect(&pacing, &ModeTimer::Action, &client, [&] {
        if (sent == rowCount) {
            pacing.setMode(0);
            return;
        }
        client.get(QStringLiteral("http://%1/itm/%2").arg(g_itemHost, itemOf(sent++)));
    });
    QObject::connect(&client, &HttpClient::PageReceived, &client, [&] { ++pages; });
    return timePass(
        listView, [&] { pacing.setMode(2); }, [&] { return pages == rowCount && pacing.mode() == 0; });
}

// The program's pass, started as the sync button starts it.
Pass syncAsTheProgram(MainWindow& window, QWidget* listView)
{
    statussync::PriceSync& sync = App().engines().priceSync();
    int pages = 0;
    int steps = 0;
    QObject counting;
    QObject::connect(sync.findChild<HttpClient*>(QStringLiteral("httpSyncPrice")), &HttpClient::PageReceived, &counting,
                     [&] { ++pages; });
    // Every step writes the "Last Price Sync:" text; the one after the last row ends the pass.
    QObject::connect(&sync, &statussync::PriceSync::lastSyncChanged, &counting, [&] { ++steps; });
    Pass pass = timePass(
        listView, [&] { window.BevelButton5_Action(); },
        [&] { return pages == rowCount && steps > rowCount && testtimers::timerNamed(sync, "Timer2").mode() == 0; });
    pass.ok = pass.ok && window.auctionModel()->cell(rowCount - 1, CurrentPrice) == QLatin1String("1234.50");
    return pass;
}

// Each pass's figures, in turns with the floor's.
struct Passes
{
    std::vector<double> floorCpuPerRow;
    std::vector<double> programCpuPerRow;
    std::vector<double> paints;
    std::vector<double> wallMsPerRow;
    void add(const Pass& floorPass, const Pass& programPass)
    {
        floorCpuPerRow.push_back(floorPass.cpuMs / rowCount);
        programCpuPerRow.push_back(programPass.cpuMs / rowCount);
        paints.push_back(programPass.paints);
        wallMsPerRow.push_back(programPass.wallMs / rowCount);
    }
    int count() const { return int(programCpuPerRow.size()); }
    double ratio() const { return benchfig::median(programCpuPerRow) / benchfig::median(floorCpuPerRow); }
};
Passes g_passes;

// The site saw each row's page asked for once in the pass just run.
bool siteSawEveryRow()
{
    return benchproc::waitUntil([] { return g_site->log().size() >= rowCount; }, 5000) &&
           g_site->log().size() == rowCount;
}

void syncPass(benchmark::State& state)
{
    MainWindow& window = mainWindow();
    window.show();
    auto* const list = window.findChild<ListBox*>(QStringLiteral("auctionlist"));
    if (!QTest::qWaitForWindowExposed(&window) || !list) {
        state.SkipWithError("the main window was not shown");
        return;
    }
    QWidget* const listView = testsupport::listView(*list)->viewport();
    for (auto _ : state) {
        fillList(window);
        QTest::qWait(50); // the filled list painted before either pass
        g_site->clearLog();
        const Pass floor = fetchAlone(listView);
        const bool floorSeen = siteSawEveryRow();
        fillList(window);
        QTest::qWait(50);
        g_site->clearLog();
        const Pass program = syncAsTheProgram(window, listView);
        if (!floor.ok || !program.ok || !floorSeen || !siteSawEveryRow()) {
            state.SkipWithError("a pass did not read every row exactly once");
            return;
        }
        state.SetIterationTime(program.wallMs / 1000);
        g_passes.add(floor, program);
    }
    state.counters["cpu_ms_per_row"] = benchfig::median(g_passes.programCpuPerRow);
    state.counters["floor_cpu_ms_per_row"] = benchfig::median(g_passes.floorCpuPerRow);
    state.counters["ratio"] = g_passes.ratio();
    state.counters["list_paints_per_pass"] = benchfig::median(g_passes.paints);
    state.counters["wall_ms_per_row"] = benchfig::median(g_passes.wallMsPerRow);
}
BENCHMARK(syncPass)->Name("sync/pass_window_shown")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    testsupport::prepareTestProcess();
    VantrelApp app(argc, argv);
    // The site's one page: every "/itm/" address gets the saved item page.
    QTemporaryDir demo;
    if (!demo.isValid() ||
        !writeWholeFile(demo.filePath(QStringLiteral("routes.ini")), QStringLiteral("GET /itm/* = item.html\n")))
        qFatal("the site's pages cannot be written");
    QFile page(demo.filePath(QStringLiteral("item.html")));
    if (!page.open(QIODevice::WriteOnly) ||
        page.write(testpages::savedPage(QStringLiteral("sync/us_current.html"))) < 0)
        qFatal("the site's pages cannot be written");
    page.close();
    benchproc::SiteProcess site;
    if (!site.start(0, demo.path()))
        qFatal("the local site program does not start");
    g_site = &site;
    {
        TestEnvironment environment;
        environment.hosts.loadFile(site.hostsFile());
        g_itemHost = environment.hosts.host(0, HostKind::Web);
        if (!benchfig::initialize(argc, argv))
            return 1;
        benchfig::runAll();
        destroyMainWindow();
    }
    if (g_passes.count() > 0)
        std::printf("price sync, window shown, site in a process of its own (%d passes in turns with the floor, "
                    "medians): floor %.3f ms CPU a row (the pages fetched alone), program %.3f ms CPU a row with "
                    "%.0f list paints a pass, ratio %.2fx; %.1f ms a row against the 100 ms pacing\n",
                    g_passes.count(), benchfig::median(g_passes.floorCpuPerRow),
                    benchfig::median(g_passes.programCpuPerRow), benchfig::median(g_passes.paints), g_passes.ratio(),
                    benchfig::median(g_passes.wallMsPerRow));
    return 0;
}
