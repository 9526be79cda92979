// The scheduler's tick over a long list as the program runs it each second: the tick timer's handler
// over the auction list the windows show, with the engines wired as the program wires them. Two lists of
// each length: one where every row is still to come (none due), and one where two rows in three have
// ended, left open with their "Not bid" text, as a list kept for months looks. The floor is the same
// decision made over bid moments and ends worked out ahead: two comparisons a row; the tick itself looks
// only at the rows its order by moment names, so it can come in under that floor, and should cost the
// same at any length. Medians of single ticks. Targets: at most 0.3 ms at 10,000 rows; with two thirds
// ended, at most 1.5x the tick with none.
#include "Figures.h"

#include "core/AuctionListModel.h"
#include "core/Settings.h"
#include "core/TimeTexts.h"
#include "core/bidding/BidConversation.h"
#include "core/engines/Engines.h"
#include "core/scheduler/BidMoment.h"
#include "core/scheduler/Scheduler.h"
#include "core/scheduler/SiteClock.h"
#include "platform/ModeTimer.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The share of rows ended, in thirds: 0 or 2.
enum Ended { NoneEnded = 0, TwoThirdsEnded = 2 };

// Rows still to come end over 2027, a year after the environment's clock; ended rows over 2025.
QList<AuctionEntry> entries(int count, int endedThirds)
{
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QList<AuctionEntry> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        const bool ended = i % 3 < endedThirds;
        AuctionEntry entry;
        entry.setCell(ItemNumber, QString::number(100000000 + i));
        entry.setCell(ItemTitle, QStringLiteral("Item %1").arg(i));
        entry.setCell(CurrentPrice, QStringLiteral("12.50"));
        entry.setCell(EndTime, QStringLiteral("%1 %2 %3 %4:%5:%6")
                                   .arg(QLatin1String(months[i % 12]))
                                   .arg(1 + i % 28)
                                   .arg(ended ? 2025 : 2027)
                                   .arg(i % 24, 2, 10, QLatin1Char('0'))
                                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                                   .arg((i * 7) % 60, 2, 10, QLatin1Char('0')));
        entry.setCell(SnipeDone, QStringLiteral("N"));
        entry.setCell(BidLimit, QStringLiteral("40.00"));
        entry.setCell(LeadTimeIndex, QString::number(i % 10));
        entry.setCell(IsMotors, QStringLiteral("false"));
        entry.setCell(CurrencyIndex, QStringLiteral("0"));
        list.append(entry);
    }
    return list;
}

std::string label(const benchmark::State& state)
{
    return "tick, " + std::to_string(state.range(0)) + " rows, " +
           (state.range(1) == TwoThirdsEnded ? "two thirds ended" : "none ended");
}

// Median ticks of the program by list, for the ratio of ended to none ended.
std::map<std::pair<long, long>, double> g_program;

// The floor: each row's end and bid moment already numbers, the tick's two comparisons made for every
// row (due: at or past the moment; ended: at or past the end).
void floorTick(benchmark::State& state)
{
    const TestEnvironment environment;
    const QList<AuctionEntry> rows = entries(int(state.range(0)), int(state.range(1)));
    std::vector<qint64> ends;
    std::vector<qint64> moments;
    for (const AuctionEntry& entry : rows) {
        ends.push_back(timetext::parseEndTime(entry.endTime()).value_or(0));
        moments.push_back(ends.back() - timetext::leadSecondsOf(entry.leadTime()) - 2);
    }
    const qint64 now = scheduler::calendarSeconds(environment.clock.now());
    std::vector<double> ticks;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(now); // read anew each time: the walk is not hoisted out of the loop
        int due = 0;
        for (std::size_t row = 0; row < ends.size(); ++row)
            due += (now >= moments[row] && now < ends[row]) || now >= ends[row];
        benchmark::DoNotOptimize(due);
        ticks.push_back(benchfig::msSince(start) * 1000);
    }
    benchfig::setFloor(label(state), benchfig::median(ticks), "us");
}

void programTick(benchmark::State& state)
{
    const TestEnvironment environment;
    AuctionListModel list;
    Settings settings;
    Engines engines(list, settings);
    scheduler::Scheduler& scheduler = engines.scheduler();
    scheduler.setFieldsReader([] { return scheduler::Scheduler::Fields{QString(), QStringLiteral("2"), {}, {}}; });
    list.append(entries(int(state.range(0)), int(state.range(1))));
    // The first tick reads what the list has not read before and says "Not bid" in every ended row.
    scheduler.autobidtimer_Action();

    std::vector<double> ticks;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scheduler.autobidtimer_Action();
        ticks.push_back(benchfig::msSince(start) * 1000);
    }
    scheduler.setAutomatic(false);
    const int firstOpen = state.range(1) == TwoThirdsEnded ? 2 : 0;
    if (list.cell(firstOpen, SnipeDone) != QLatin1String("N") || engines.conversation().running()) {
        state.SkipWithError("a row fell due");
        return;
    }
    if (state.range(1) == TwoThirdsEnded && list.cell(0, BidStatus) != QLatin1String(scheduler::NotBidEnded)) {
        state.SkipWithError("an ended row was not told");
        return;
    }
    const double median = benchfig::median(ticks);
    g_program[{state.range(0), state.range(1)}] = median;
    benchfig::setProgram(state, label(state), median, "us");
}

void lists(benchmark::internal::Benchmark* bench)
{
    for (const int rows : {10000, 50000}) {
        bench->Args({rows, NoneEnded});
        bench->Args({rows, TwoThirdsEnded});
    }
}

} // namespace

BENCHMARK(floorTick)->Name("tick/floor")->Apply(lists)->Unit(benchmark::kMicrosecond);
BENCHMARK(programTick)->Name("tick/program")->Apply(lists)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!benchfig::initialize(argc, argv))
        return 1;
    benchfig::runAll();
    for (const long rows : {10000L, 50000L}) {
        const auto none = g_program.find({rows, long(NoneEnded)});
        const auto ended = g_program.find({rows, long(TwoThirdsEnded)});
        if (none != g_program.end() && ended != g_program.end() && none->second > 0)
            std::printf("tick, %ld rows: two thirds ended %.3f us, none ended %.3f us, ratio %.2fx (target 1.5x)\n",
                        rows, ended->second, none->second, ended->second / none->second);
    }
    return 0;
}
