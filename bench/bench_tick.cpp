// The scheduler's tick over a long list as the program runs it each second: the tick timer's handler
// over the auction list the windows show, with the engines wired as the program wires them. Every row
// is open and none is due, so the tick reads every row (the most work a tick ever does). Its floor is
// the same decision made over bid moments and ends worked out ahead: two comparisons a row.
// Target: at most 0.3 ms at 10,000 rows.
#include "Figures.h"

#include "core/AuctionListModel.h"
#include "core/Settings.h"
#include "core/SiteClock.h"
#include "core/TimeTexts.h"
#include "core/bidding/BidConversation.h"
#include "core/engines/Engines.h"
#include "core/scheduler/BidMoment.h"
#include "core/scheduler/Scheduler.h"
#include "platform/ModeTimer.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QList>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Ends spread over 2027, a year after the environment's clock: open, and none due.
QList<AuctionEntry> openEntries(int count)
{
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QList<AuctionEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        AuctionEntry entry;
        entry.itemNumber = QString::number(100000000 + i);
        entry.title = QStringLiteral("Item %1").arg(i);
        entry.price = QStringLiteral("12.50");
        entry.endTime = QStringLiteral("%1 %2 2027 %3:%4:%5")
                            .arg(QLatin1String(months[i % 12]))
                            .arg(1 + i % 28)
                            .arg(i % 24, 2, 10, QLatin1Char('0'))
                            .arg(i % 60, 2, 10, QLatin1Char('0'))
                            .arg((i * 7) % 60, 2, 10, QLatin1Char('0'));
        entry.done = QStringLiteral("N");
        entry.limit = QStringLiteral("40.00");
        entry.leadTime = QString::number(i % 10);
        entry.motors = QStringLiteral("false");
        entry.currency = QStringLiteral("0");
        entries.append(entry);
    }
    return entries;
}

std::string label(const benchmark::State& state)
{
    return "tick, " + std::to_string(state.range(0)) + " rows";
}

// The floor: each row's end and bid moment already numbers, the tick's two comparisons made for every
// row (due: at or past the moment; ended: at or past the end).
void floorTick(benchmark::State& state)
{
    const TestEnvironment environment;
    const QList<AuctionEntry> entries = openEntries(int(state.range(0)));
    std::vector<qint64> ends;
    std::vector<qint64> moments;
    for (const AuctionEntry& entry : entries) {
        ends.push_back(timetext::parseEndTime(entry.endTime).value_or(0));
        moments.push_back(ends.back() - timetext::leadSecondsOf(entry.leadTime) - 2);
    }
    const qint64 now = scheduler::calendarSeconds(environment.clock.now());
    const benchfig::LoopTimer timer(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(now); // read anew each time: the walk is not hoisted out of the loop
        int due = 0;
        for (std::size_t row = 0; row < ends.size(); ++row)
            due += (now >= moments[row] && now < ends[row]) || now >= ends[row];
        benchmark::DoNotOptimize(due);
    }
    benchfig::setFloor(label(state), timer.mean(1e-6), "us");
}

void programTick(benchmark::State& state)
{
    const TestEnvironment environment;
    AuctionListModel list;
    Settings settings;
    Engines engines(list, settings);
    scheduler::Scheduler& scheduler = engines.scheduler();
    scheduler.setFieldsReader([] { return scheduler::Scheduler::Fields{QString(), QStringLiteral("2"), {}, {}}; });
    list.append(openEntries(int(state.range(0))));
    scheduler.autobidtimer_Action(); // the first tick reads what the list has not read before

    const benchfig::LoopTimer timer(state);
    for (auto _ : state)
        scheduler.autobidtimer_Action();
    const double mean = timer.mean(1e-6);
    scheduler.autobidtimer->setMode(0);
    if (list.cell(0, SnipeDone) != QLatin1String("N") || engines.conversation().running()) {
        state.SkipWithError("a row fell due");
        return;
    }
    benchfig::setProgram(state, label(state), mean, "us");
}

} // namespace

BENCHMARK(floorTick)->Name("tick/floor_rows")->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(programTick)->Name("tick/program_rows")->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return benchfig::run(argc, argv);
}
