// The auction list file of 50,000 rows opened and saved as the program does it, with the main window
// made and its list box showing the list: the opening is the list's own open() into an empty list
// (target: at most 2.5 times its floor; beside it, the same with the file records the window makes once
// it has painted), the saving the main window's save. Medians. The floors are the file alone: its bytes
// read and decoded into text, and the same text encoded and written with an atomic replace.
#include "Figures.h"
#include "support/ListRows.h"

#include "app/VantrelApp.h"
#include "core/AuctionList.h"
#include "core/AuctionListFile.h"
#include "core/AuctionListModel.h"
#include "platform/FileWriter.h"
#include "platform/Files.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/mainwindow/MainWindow.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <malloc.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string label(const char* what, const benchmark::State& state)
{
    return std::string(what) + ", " + std::to_string(state.range(0)) + " rows";
}

// Cells as the program writes them: most rows open, some done with a result, a few Motors items.
QList<QStringList> sampleRows(int count)
{
    QList<QStringList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        rows.append({QString::number(110000000000LL + i),
                     QStringLiteral("Vintage brass desk lamp with green shade %1").arg(i),
                     QStringLiteral("%1.50").arg(i % 500),
                     QStringLiteral("Mar %1 2026 14:%2:09").arg(1 + i % 28).arg(i % 60, 2, 10, QLatin1Char('0')),
                     i % 3 ? QStringLiteral("N") : QStringLiteral("Y"), QStringLiteral("120.00"),
                     QString::number(i % 10), i % 7 ? QString() : QStringLiteral("Bid Placed"),
                     i % 11 ? QStringLiteral("false") : QStringLiteral("true"), QString::number(i % 4)});
    }
    return rows;
}

// Each iteration `prepare`, untimed, then `open` timed alone; the median in ms. What opens first in a run
// starts on a heap that holds nothing yet: its memory comes new from the system. Both sides are timed
// so, each run after the memory of the one before went back.
double medianOpenMs(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& open)
{
    std::vector<double> times;
    for (auto _ : state) {
        prepare();
        malloc_trim(0);
        const auto start = std::chrono::steady_clock::now();
        open();
        times.push_back(benchfig::msSince(start));
        state.SetIterationTime(times.back() / 1000);
    }
    return benchfig::median(times);
}

void openFloor(benchmark::State& state)
{
    const TestEnvironment environment;
    const QString path = environment.applicationPath(AuctionListFileName);
    writeWholeFile(path, testrows::listText(sampleRows(int(state.range(0)))));
    const double mean = medianOpenMs(
        state, [] {}, [&] { benchmark::DoNotOptimize(readWholeFile(path).size()); });
    benchfig::setFloor(label("list open", state), mean, "ms");
}

// The program's opening; with `records`, also the file records the window has the list make once it
// has painted (the window's thread is busy with them before it is idle).
void openList(benchmark::State& state, bool records)
{
    const TestEnvironment environment;
    const int count = int(state.range(0));
    const QString path = environment.applicationPath(AuctionListFileName);
    const QString aside = path + QStringLiteral(".aside");
    writeWholeFile(aside, testrows::listText(sampleRows(count)));
    // The program opens into an empty list, shown by the list box as it fills: a new session each time,
    // whose window opens without the file, so that the timed open has no list of its own to drop first.
    const double median = medianOpenMs(
        state,
        [&] {
            QFile::rename(path, aside);
            App().startSession();
            mainWindow();
            QFile::rename(aside, path);
        },
        [&] {
            AuctionList& list = App().auctionList();
            list.open();
            if (records)
                list.prepareRecords();
        });
    const bool whole = App().auctionList().model().rowCount() == count;
    App().startSession();
    if (!whole) {
        state.SkipWithError("the list did not open whole");
        return;
    }
    if (!records) {
        benchfig::setProgram(state, label("list open", state), median, "ms");
        return;
    }
    const double floor = benchfig::figures().at(label("list open", state)).floor;
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = floor > 0 ? median / floor : 0;
}

void openProgram(benchmark::State& state)
{
    openList(state, false);
}

void openWithRecords(benchmark::State& state)
{
    openList(state, true);
}

void saveFloor(benchmark::State& state)
{
    const TestEnvironment environment;
    const QString path = environment.applicationPath(AuctionListFileName);
    const QString text = testrows::listText(sampleRows(int(state.range(0))));
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(writeWholeFile(path, text));
        times.push_back(benchfig::msSince(start));
    }
    benchfig::setFloor(label("list save", state), benchfig::median(times), "ms");
}

void saveProgram(benchmark::State& state)
{
    const TestEnvironment environment;
    MainWindow& window = mainWindow();
    window.auctionModel()->append(testrows::entriesOf(sampleRows(int(state.range(0)))));
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Until on disk, as a save was measured before it went beside the window.
        App().auctionList().save();
        benchmark::DoNotOptimize(App().auctionList().findChild<FileWriter*>()->flush(30000));
        times.push_back(benchfig::msSince(start));
    }
    const double mean = benchfig::median(times);
    App().startSession();
    benchfig::setProgram(state, label("list save", state), mean, "ms");
}

} // namespace

BENCHMARK(openFloor)->Name("open/floor_rows")->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(openProgram)->Name("open/program_rows")->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(openWithRecords)
    ->Name("open/program_with_records_rows")
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(saveFloor)->Name("save/floor_rows")->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(saveProgram)->Name("save/program_rows")->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VantrelApp app(argc, argv);
    return benchfig::run(argc, argv);
}
