// A price-sync pass against the local site as the program runs it: the window shown, the step timer
// pacing the rows 100 ms apart. "own_us_per_row" is the program's own time per row (the step handler,
// the Connected handler and the page handler with its parser); the pass's time per row is set beside
// its floor, the 100 ms pacing alone, as "ratio". Every repetition builds its own timed handlers and
// hands the window its own back at the end, so no handler outlives its run.
#include "app/VantrelApp.h"
#include "core/AuctionListModel.h"
#include "core/FileFormats.h"
#include "core/sync/PriceSync.h"
#include "fakesite/FakeSite.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "support/ui/TestApplication.h"
#include "support/TestEnvironment.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/MainWindow.h"

#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// Enough rows for a steady figure while a pass, paced at 100 ms a row, still takes only seconds.
constexpr int rowCount = 50;
constexpr double pacingMs = 100;

using Clock = std::chrono::steady_clock;

fakesite::FakeSite* g_site = nullptr;

// The recorder keeps every request; each pass starts it empty.
fakesite::FakeSite& site()
{
    return *g_site;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QByteArray savedPage(const char* name)
{
    QFile file(QStringLiteral(VANTREL_TEST_DATA_DIR "/sync/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", name);
    return file.readAll();
}

void fillList(MainWindow& window)
{
    window.auctionModel()->clear();
    QList<QStringList> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        const QString item = QString::number(100000 + i);
        rows << QStringList{item,
                            QStringLiteral("Title ") + item,
                            QStringLiteral("1.00"),
                            QStringLiteral("Mar 10 2026 14:05:09"),
                            QStringLiteral("N"),
                            QStringLiteral("5000.00"),
                            QStringLiteral("3"),
                            QString(),
                            QStringLiteral("false"),
                            QStringLiteral("0")};
    }
    window.auctionModel()->appendRows(rows);
}

// The sync's step, Connected and PageReceived handlers run from here, timed, instead of straight from
// the timer's and the client's signals; the sync gets its own connections back on destruction. What the
// sync reports still reaches the window, so the figure includes showing it.
class TimedHandlers final
{
public:
    explicit TimedHandlers(MainWindow& window) : w(window), sync(*window.priceSync())
    {
        using statussync::PriceSync;
        QObject::disconnect(sync.stepTimer(), &ModeTimer::Action, &sync, &PriceSync::step);
        QObject::disconnect(sync.client(), &HttpClient::Connected, &sync, &PriceSync::httpSyncPrice_Connected);
        QObject::disconnect(sync.client(), &HttpClient::PageReceived, &sync, &PriceSync::httpSyncPrice_PageReceived);
        // The connections live with `m_context`, so they end with this object.
        QObject::connect(sync.stepTimer(), &ModeTimer::Action, &m_context, [this] {
            const auto start = Clock::now();
            sync.step();
            own += secondsSince(start);
            if (sync.position() > rowCount && sync.stepTimer()->mode() == 0)
                finished = true;
        });
        QObject::connect(sync.client(), &HttpClient::Connected, &m_context, [this] {
            const auto start = Clock::now();
            sync.httpSyncPrice_Connected();
            own += secondsSince(start);
        });
        QObject::connect(sync.client(), &HttpClient::PageReceived, &m_context,
                         [this](const QString& address, int status, const HttpHeaders& headers, const QString& page) {
                             const auto start = Clock::now();
                             sync.httpSyncPrice_PageReceived(address, status, headers, page);
                             own += secondsSince(start);
                             ++pages;
                         });
        QObject::connect(sync.client(), &HttpClient::Error, &m_context, [this] { failed = true; });
    }
    ~TimedHandlers()
    {
        using statussync::PriceSync;
        QObject::connect(sync.stepTimer(), &ModeTimer::Action, &sync, &PriceSync::step);
        QObject::connect(sync.client(), &HttpClient::Connected, &sync, &PriceSync::httpSyncPrice_Connected);
        QObject::connect(sync.client(), &HttpClient::PageReceived, &sync, &PriceSync::httpSyncPrice_PageReceived);
    }
    TimedHandlers(const TimedHandlers&) = delete;
    TimedHandlers& operator=(const TimedHandlers&) = delete;

    MainWindow& w;
    statussync::PriceSync& sync;
    double own = 0;
    int pages = 0;
    bool finished = false;
    bool failed = false;

private:
    QObject m_context;
};

double g_passMsPerRow = 0;
double g_ownUsPerRow = 0;
int g_passes = 0;

void syncPass(benchmark::State& state)
{
    MainWindow& w = mainWindow();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) {
        state.SkipWithError("the main window was not shown");
        return;
    }
    double passMsPerRow = 0;
    double ownUsPerRow = 0;
    int passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fillList(w);
        site().clearRequests();
        state.ResumeTiming();

        TimedHandlers handlers(w);
        const auto passStart = Clock::now();
        w.BevelButton5_Action();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (handlers.finished || handlers.failed)
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(rowCount * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double passSeconds = secondsSince(passStart);

        state.PauseTiming();
        if (handlers.failed || !handlers.finished || handlers.pages != rowCount ||
            w.auctionModel()->cell(rowCount - 1, CurrentPrice) != QLatin1String("1234.50") ||
            site().requests().size() != rowCount) {
            state.SkipWithError("the pass did not read every row exactly once");
            return;
        }
        state.ResumeTiming();
        passMsPerRow += passSeconds * 1000 / rowCount;
        ownUsPerRow += handlers.own * 1e6 / rowCount;
        ++passes;
    }
    g_passMsPerRow += passMsPerRow;
    g_ownUsPerRow += ownUsPerRow;
    g_passes += passes;
    state.counters["own_us_per_row"] = ownUsPerRow / passes;
    state.counters["pass_ms_per_row"] = passMsPerRow / passes;
    state.counters["floor_ms_per_row"] = pacingMs;
    state.counters["ratio"] = passMsPerRow / passes / pacingMs;
}
BENCHMARK(syncPass)->Unit(benchmark::kMillisecond)->Iterations(1);

// The page handler's reading and writing alone, row after row, without the network.
void syncParse(benchmark::State& state)
{
    MainWindow& w = mainWindow();
    fillList(w);
    const QString page = QString::fromUtf8(savedPage("us_current.html"));
    statussync::PriceSync& sync = *w.priceSync();
    int row = 0;
    for (auto _ : state) {
        sync.setPosition(row + 1);
        sync.setCurrentItem(w.auctionModel()->cell(row, ItemNumber));
        sync.readUniversalPage(0, page);
        row = (row + 1) % rowCount;
    }
    sync.stepTimer()->setMode(0);
}
BENCHMARK(syncParse)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    testsupport::prepareTestProcess();
    VantrelApp app(argc, argv);
    fakesite::FakeSite localSite;
    if (!localSite.start())
        qFatal("the local site does not start");
    localSite.route("GET", "/itm/*", fakesite::Reply::html(savedPage("us_current.html")));
    g_site = &localSite;
    {
        TestEnvironment environment(localSite);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        destroyMainWindow();
    }
    if (g_passes > 0)
        std::printf("price sync, window shown: %.2f ms a row against the 100 ms pacing alone (ratio %.3f), "
                    "program's own time %.1f us a row\n",
                    g_passMsPerRow / g_passes, g_passMsPerRow / g_passes / pacingMs, g_ownUsPerRow / g_passes);
    return 0;
}
