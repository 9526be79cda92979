// One scheduler tick over a long list: every row is open and none is due, so the tick reads and
// works out every row's bid moment (the most work a tick ever does). Target: well under 2 ms.
#include "core/scheduler/BidMoment.h"
#include "core/SiteClock.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

QList<QStringList> openRows(int count)
{
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QList<QStringList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString end = QStringLiteral("%1 %2 2027 %3:%4:%5")
                                .arg(QLatin1String(months[i % 12]))
                                .arg(1 + i % 28)
                                .arg(i % 24, 2, 10, QLatin1Char('0'))
                                .arg(i % 60, 2, 10, QLatin1Char('0'))
                                .arg((i * 7) % 60, 2, 10, QLatin1Char('0'));
        rows.append({QString::number(100000000 + i), QStringLiteral("Item %1").arg(i), QStringLiteral("12.50"), end,
                     QStringLiteral("N"), QStringLiteral("40.00"), QString::number(i % 10), QString(),
                     QStringLiteral("false"), QStringLiteral("0")});
    }
    return rows;
}

scheduler::TickInput inputAt(TurboBidState turbo)
{
    scheduler::TickInput input;
    input.siteNow = scheduler::calendarSeconds(QDateTime(QDate(2026, 6, 1), QTime(12, 0, 0)));
    input.delayText = QStringLiteral("2");
    input.turbo = turbo;
    return input;
}

void tickOverOpenRows(benchmark::State& state)
{
    const QList<QStringList> rows = openRows(int(state.range(0)));
    const scheduler::TickInput input = inputAt(TurboBidState::TurboOff);
    for (auto _ : state) {
        const scheduler::TickPlan plan = scheduler::planTick(rows, input);
        benchmark::DoNotOptimize(plan);
        if (plan.action != scheduler::TickAction::None)
            state.SkipWithError("a row fell due");
    }
}

void turboTickOverOpenRows(benchmark::State& state)
{
    const QList<QStringList> rows = openRows(int(state.range(0)));
    const scheduler::TickInput input = inputAt(TurboBidState::TurboEnabled);
    for (auto _ : state) {
        const scheduler::TickPlan plan = scheduler::planTick(rows, input);
        benchmark::DoNotOptimize(plan);
    }
}

// The handler's way: every cell read by value through an accessor, as the list control gives them.
void tickThroughCellReader(benchmark::State& state)
{
    const QList<QStringList> rows = openRows(int(state.range(0)));
    const scheduler::CellReader cell = [&rows](int row, int column) { return rows.at(row).at(column); };
    const scheduler::TickInput input = inputAt(TurboBidState::TurboOff);
    for (auto _ : state) {
        const scheduler::TickPlan plan = scheduler::planTick(int(rows.size()), cell, input);
        benchmark::DoNotOptimize(plan);
    }
}

} // namespace

BENCHMARK(tickOverOpenRows)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(turboTickOverOpenRows)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(tickThroughCellReader)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
