// A price-sync pass over 1,000 rows against the local site. The steps are driven by calling the step
// handler as soon as the page before has been parsed, so the 100 ms spacing of the step timer is left
// out; "own_us_per_row" is the program's own time per row (the step handler, the Connected handler and
// the page handler with its parser), "step_us_per_row" adds the local round trip.
#include "app/FileFormats.h"
#include "app/VantrelApp.h"
#include "fakesite/FakeSite.h"
#include "mainwindow/MainWindow.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "platform/controls/Controls.h"
#include "support/TestApplication.h"
#include "support/TestEnvironment.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int rowCount = 1000;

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
    window.auctionlist->deleteAllRows();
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
    window.auctionlist->addRows(rows);
}

// The window's Connected and PageReceived handlers run from here, timed, instead of straight from the
// client's signals.
struct TimedHandlers
{
    explicit TimedHandlers(MainWindow& window) : w(window)
    {
        QObject::disconnect(w.httpSyncPrice, &HttpClient::Connected, &w, &MainWindow::httpSyncPrice_Connected);
        QObject::disconnect(w.httpSyncPrice, &HttpClient::PageReceived, &w, &MainWindow::httpSyncPrice_PageReceived);
        QObject::connect(w.httpSyncPrice, &HttpClient::Connected, &w, [this] {
            const auto start = Clock::now();
            w.httpSyncPrice_Connected();
            own += secondsSince(start);
        });
        QObject::connect(w.httpSyncPrice, &HttpClient::PageReceived, &w,
                         [this](const QString& address, int status, const HttpHeaders& headers, const QString& page) {
                             const auto start = Clock::now();
                             w.httpSyncPrice_PageReceived(address, status, headers, page);
                             own += secondsSince(start);
                             if (loop)
                                 loop->quit();
                         });
        QObject::connect(w.httpSyncPrice, &HttpClient::Error, &w, [this] {
            failed = true;
            if (loop)
                loop->quit();
        });
    }

    MainWindow& w;
    QEventLoop* loop = nullptr;
    double own = 0;
    bool failed = false;
};

void syncPass(benchmark::State& state)
{
    MainWindow& w = mainWindow();
    TimedHandlers handlers(w);
    double ownTotal = 0;
    double stepTotal = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fillList(w);
        site().clearRequests();
        handlers.own = 0;
        state.ResumeTiming();

        const auto passStart = Clock::now();
        w.BevelButton5_Action();
        while (w.Timer2->mode() == 1 && w.gcount <= w.auctionlist->rowCount()) {
            QEventLoop loop;
            handlers.loop = &loop;
            const auto start = Clock::now();
            w.Timer2_Action();
            handlers.own += secondsSince(start);
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
            handlers.loop = nullptr;
            if (handlers.failed) {
                state.SkipWithError("a sync request failed");
                return;
            }
        }
        stepTotal += secondsSince(passStart);
        ownTotal += handlers.own;
        rows += rowCount;

        state.PauseTiming();
        if (w.gcount != rowCount + 1 || w.auctionlist->cell(rowCount - 1, CurrentPrice) != QLatin1String("1234.50")) {
            state.SkipWithError("the pass did not reach every row");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["own_us_per_row"] = rows > 0 ? ownTotal / double(rows) * 1e6 : 0;
    state.counters["step_us_per_row"] = rows > 0 ? stepTotal / double(rows) * 1e6 : 0;
    state.counters["rows"] = double(rows);
}
BENCHMARK(syncPass)->Unit(benchmark::kMillisecond)->Iterations(3);

// The page handler's reading and writing alone, row after row, without the network.
void syncParse(benchmark::State& state)
{
    MainWindow& w = mainWindow();
    fillList(w);
    const QString page = QString::fromUtf8(savedPage("us_current.html"));
    int row = 0;
    for (auto _ : state) {
        w.gcount = row + 1;
        w.gitem = w.auctionlist->cell(row, ItemNumber);
        w.SyncPriceUniversal(0, page);
        row = (row + 1) % rowCount;
    }
    w.Timer2->setMode(0);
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
    return 0;
}
