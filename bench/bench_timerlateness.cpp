// How late the scheduler's tick meets a bid moment on the real clock: the precise single-shot timer,
// re-armed after every tick the way the tick re-arms it (to just after the clock's next whole second),
// runs past 100 moments, one whole second each; each moment's lateness is the time from the moment to
// the first tick at or after it. Prints the median and the worst. Runs about 100 seconds.
#include "platform/ModeTimer.h"
#include "scheduler/SchedulerState.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using WallClock = std::chrono::system_clock;

constexpr int Moments = 100;

struct Lateness
{
    double medianMs = 0;
    double worstMs = 0;
};

Lateness measure(int moments)
{
    std::vector<double> late;
    late.reserve(std::size_t(moments));
    ModeTimer timer;
    timer.setPrecise(true);
    QEventLoop loop;
    // The first moment is the next whole second after the start.
    auto moment = std::chrono::ceil<std::chrono::seconds>(WallClock::now());
    QObject::connect(&timer, &ModeTimer::Action, &loop, [&] {
        const auto now = WallClock::now();
        if (now >= moment) {
            late.push_back(std::chrono::duration<double, std::milli>(now - moment).count());
            moment = std::chrono::ceil<std::chrono::seconds>(now);
            if (moment == now)
                moment += std::chrono::seconds(1);
        }
        if (int(late.size()) >= moments) {
            loop.quit();
            return;
        }
        const auto intoSecond =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - std::chrono::floor<std::chrono::seconds>(now));
        timer.setPeriod(scheduler::msUntilNextTick(int(intoSecond.count())));
        timer.setMode(1);
    });
    timer.setPeriod(1000);
    timer.setMode(1);
    loop.exec();

    std::sort(late.begin(), late.end());
    return {late[late.size() / 2], late.back()};
}

void tickLatenessPastBidMoments(benchmark::State& state)
{
    for (auto _ : state) {
        const Lateness lateness = measure(Moments);
        state.counters["median_ms"] = lateness.medianMs;
        state.counters["worst_ms"] = lateness.worstMs;
        std::printf("tick lateness past %d bid moments: median %.3f ms, worst %.3f ms\n", Moments, lateness.medianMs,
                    lateness.worstMs);
    }
}

} // namespace

BENCHMARK(tickLatenessPastBidMoments)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
