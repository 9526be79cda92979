// Loading and saving an auction list of 10,000 rows (target: under 50 ms each): the list file read into
// the main window's entries, and the list written back through the record writer with an atomic replace.
#include <benchmark/benchmark.h>

#include "core/FileFormats.h"
#include "core/FileHandling.h"
#include "app/VantrelApp.h"
#include "ui/mainwindow/MainWindow.h"
#include "platform/Files.h"
#include "ui/controls/ListBox.h"
#include "core/AuctionListModel.h"
#include "support/TestEnvironment.h"

namespace {

constexpr int Rows = 10000;

QList<QStringList> sampleRows()
{
    QList<QStringList> rows;
    rows.reserve(Rows);
    for (int i = 0; i < Rows; ++i) {
        rows.append({QString::number(110000000000LL + i),
                     QStringLiteral("Vintage brass desk lamp with green shade %1").arg(i),
                     QStringLiteral("%1.50").arg(i % 500), QStringLiteral("Mar 10 2026 14:05:09"),
                     i % 3 ? QStringLiteral("N") : QStringLiteral("Y"), QStringLiteral("120.00"),
                     QString::number(i % 10), i % 7 ? QString() : QStringLiteral("Bid Placed"),
                     i % 11 ? QStringLiteral("false") : QStringLiteral("true"), QString::number(i % 4)});
    }
    return rows;
}

void loadListIntoWindow(benchmark::State& state)
{
    TestEnvironment env;
    writeWholeFile(env.applicationPath(AuctionListFileName), writeAuctionList(sampleRows()));
    MainWindow& window = mainWindow();
    for (auto _ : state) {
        window.auctionModel()->clear();
        window.auctionModel()->appendRows(parseAuctionList(LoadLocalFile(AuctionListFileName)));
        benchmark::DoNotOptimize(window.auctionModel()->rowCount());
    }
    destroyMainWindow();
}

void saveListFromWindow(benchmark::State& state)
{
    TestEnvironment env;
    MainWindow& window = mainWindow();
    window.auctionModel()->appendRows(sampleRows());
    for (auto _ : state)
        benchmark::DoNotOptimize(window.SaveAuctionList());
    destroyMainWindow();
}

void parseList(benchmark::State& state)
{
    const QString text = writeAuctionList(sampleRows());
    for (auto _ : state)
        benchmark::DoNotOptimize(parseAuctionList(text).size());
}

void writeList(benchmark::State& state)
{
    const QList<QStringList> rows = sampleRows();
    for (auto _ : state)
        benchmark::DoNotOptimize(writeAuctionList(rows).size());
}

} // namespace

BENCHMARK(loadListIntoWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(saveListFromWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(parseList)->Unit(benchmark::kMillisecond);
BENCHMARK(writeList)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VantrelApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
