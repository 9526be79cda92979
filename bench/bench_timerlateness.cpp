// How late the program meets a bid moment on the real clock, two ways:
// - the tick alone: the precise single-shot timer armed as the program arms it, to just after the
//   clock's next whole second, from the very first tick on; each moment's lateness is the time from the
//   whole second to the tick that meets it. Its floor is the margin the program adds on purpose.
// - real snipes: the program itself, automatic bidding on, against the local site program (a process
//   of its own), over auctions whose bid moments are seconds apart in a list of 100 and one of 50,000
//   rows (the others ending a year out); the lateness of the bid page (stage 1) and of the confirm-bid
//   form at the site, from each moment, as medians. Their floor is the tick's own lateness measured
//   above, in the same run.
#include "Figures.h"
#include "LocalProcesses.h"

#include "core/scheduler/Scheduler.h"
#include "platform/ModeTimer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using WallClock = std::chrono::system_clock;

constexpr int Moments = 20;
constexpr int Snipes = 4;

using benchfig::median;

double worst(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

std::vector<double> g_tick;
// By list length.
std::map<int, std::vector<double>> g_stage1;
std::map<int, std::vector<double>> g_confirm;

// Rows that only lengthen the list: open, ending a year out.
QList<QStringList> laterRows(int count)
{
    QList<QStringList> rows;
    rows.reserve(count);
    const QString end = testrows::endTimeText(QDateTime::currentDateTime().addDays(365));
    for (int i = 0; i < count; ++i)
        rows.append(testrows::row(QString::number(160000000001LL + i), end, QStringLiteral("2")));
    return rows;
}

int msIntoSecond(WallClock::time_point now)
{
    return int(
        std::chrono::duration_cast<std::chrono::milliseconds>(now - std::chrono::floor<std::chrono::seconds>(now))
            .count());
}

std::vector<double> tickLateness(int moments)
{
    std::vector<double> late;
    ModeTimer timer;
    timer.setPrecise(true);
    QEventLoop loop;
    auto moment = std::chrono::ceil<std::chrono::seconds>(WallClock::now());
    QObject::connect(&timer, &ModeTimer::Action, &loop, [&] {
        const auto now = WallClock::now();
        if (now >= moment) {
            late.push_back(std::chrono::duration<double, std::milli>(now - moment).count());
            moment = std::chrono::floor<std::chrono::seconds>(now) + std::chrono::seconds(1);
        }
        if (int(late.size()) >= moments) {
            loop.quit();
            return;
        }
        timer.setPeriod(scheduler::msUntilNextTick(msIntoSecond(now)));
        timer.setMode(1);
    });
    // The first tick is aligned as every later one, as the program arms its first.
    timer.setPeriod(scheduler::msUntilNextTick(msIntoSecond(WallClock::now())));
    timer.setMode(1);
    loop.exec();
    return late;
}

void tick(benchmark::State& state)
{
    std::vector<double> late;
    for (auto _ : state)
        late = tickLateness(Moments);
    g_tick.insert(g_tick.end(), late.begin(), late.end());
    state.counters["median_ms"] = median(late);
    state.counters["worst_ms"] = worst(late);
    state.counters["floor_ms"] = scheduler::TickMarginMs;
    state.counters["ratio"] = median(late) / scheduler::TickMarginMs;
}

void realSnipes(benchmark::State& state)
{
    benchproc::SiteProcess site;
    if (!site.start()) {
        state.SkipWithError("the local site program does not start");
        return;
    }
    const int listRows = int(state.range(0));
    const QList<QStringList> others = laterRows(listRows - Snipes);
    std::vector<double> stage1;
    std::vector<double> confirm;
    for (auto _ : state) {
        // Whole-second ends four seconds apart, the first ten seconds out: each moment meets an idle program.
        const qint64 first = (QDateTime::currentMSecsSinceEpoch() / 1000 + 10) * 1000;
        QList<benchproc::Snipe> snipes;
        for (int i = 0; i < Snipes; ++i) {
            benchproc::Snipe snipe;
            snipe.item = QString::number(150000000001LL + i);
            snipe.endMs = first + i * 4000;
            snipes.append(snipe);
        }
        if (!benchproc::runSnipes(site, snipes, 0, others)) {
            state.SkipWithError("the program did not run through");
            return;
        }
        for (const benchproc::Snipe& snipe : snipes) {
            if (snipe.stage1Ms < 0 || snipe.confirmMs < 0) {
                state.SkipWithError("an auction was not bid");
                return;
            }
            stage1.push_back(double(snipe.stage1Ms - snipe.momentMs));
            confirm.push_back(double(snipe.confirmMs - snipe.momentMs));
        }
    }
    g_stage1[listRows].insert(g_stage1[listRows].end(), stage1.begin(), stage1.end());
    g_confirm[listRows].insert(g_confirm[listRows].end(), confirm.begin(), confirm.end());
    const double floor = median(g_tick);
    state.counters["stage1_median_ms"] = median(stage1);
    state.counters["stage1_worst_ms"] = worst(stage1);
    state.counters["confirm_median_ms"] = median(confirm);
    state.counters["confirm_worst_ms"] = worst(confirm);
    state.counters["tick_floor_ms"] = floor;
    state.counters["ratio"] = floor > 0 ? median(stage1) / floor : 0;
}

} // namespace

BENCHMARK(tick)->Name("lateness/aligned_tick")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(realSnipes)->Name("lateness/real_snipes_rows")->Arg(100)->Arg(50000)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!benchfig::initialize(argc, argv))
        return 1;
    benchfig::runAll();
    std::printf("aligned tick past %zu moments: median %.3f ms, worst %.3f ms (floor: the %d ms margin)\n",
                g_tick.size(), median(g_tick), worst(g_tick), scheduler::TickMarginMs);
    for (const auto& [rows, stage1] : g_stage1) {
        const std::vector<double>& confirm = g_confirm[rows];
        std::printf("real snipes, %d rows (%zu): bid page median %.0f ms, worst %.0f ms; confirm-bid form median "
                    "%.0f ms, worst %.0f ms after the moment; %.1fx the tick's median\n",
                    rows, stage1.size(), median(stage1), worst(stage1), median(confirm), worst(confirm),
                    median(g_tick) > 0 ? median(stage1) / median(g_tick) : 0.0);
    }
    return 0;
}
