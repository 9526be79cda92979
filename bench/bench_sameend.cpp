// Auctions ending in the same second: the program itself, automatic bidding on, against the local site
// program answering every request after a fixed delay (as a distant site does). Reports how many
// confirm-bid forms reach the site before the end, the lateness of each from its bid moment, and what
// the saved list says of each entry. The floor is what one conversation at a time can do at best: five
// requests of `delay` each, back to back, in the six seconds between the moment and the end.
#include "Figures.h"
#include "LocalProcesses.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr qint64 MomentToEndMs = 6000;
constexpr int RequestsPerConversation = 5;

// Conversations that can confirm before the end when each starts the moment the one before ends: the
// k-th sends its confirm-bid form after (k-1) whole conversations and four replies.
int bestCase(int entries, int delayMs)
{
    const qint64 conversation = qint64(RequestsPerConversation) * delayMs;
    const qint64 confirmAt = qint64(RequestsPerConversation - 1) * delayMs;
    int best = 0;
    while (best < entries && qint64(best) * conversation + confirmAt < MomentToEndMs)
        ++best;
    return best;
}

void sameSecond(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const int delayMs = int(state.range(1));
    benchproc::SiteProcess site;
    if (!site.start(delayMs)) {
        state.SkipWithError("the local site program does not start");
        return;
    }
    int confirmedTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        const qint64 end = (QDateTime::currentMSecsSinceEpoch() / 1000 + 10) * 1000;
        QList<benchproc::Snipe> snipes;
        for (int i = 0; i < entries; ++i) {
            benchproc::Snipe snipe;
            snipe.item = QString::number(160000000001LL + i);
            snipe.endMs = end;
            snipes.append(snipe);
        }
        if (!benchproc::runSnipes(site, snipes)) {
            state.SkipWithError("the program did not run through");
            return;
        }
        int confirmed = 0;
        std::printf("%d entries ending together, %d ms a request:\n", entries, delayMs);
        for (const benchproc::Snipe& snipe : snipes) {
            const bool inTime = snipe.confirmMs >= 0 && snipe.confirmMs < snipe.endMs;
            confirmed += inTime ? 1 : 0;
            const QString stage1 =
                snipe.stage1Ms < 0 ? QStringLiteral("-") : QString::number(snipe.stage1Ms - snipe.momentMs);
            const QString form =
                snipe.confirmMs < 0 ? QStringLiteral("-") : QString::number(snipe.confirmMs - snipe.momentMs);
            std::printf("  %s  bid page %6s ms  confirm-bid %6s ms after the moment%s  list: %s \"%s\"\n",
                        qPrintable(snipe.item), qPrintable(stage1), qPrintable(form),
                        snipe.confirmMs >= 0 && !inTime ? " (after the end)" : "", qPrintable(snipe.doneCell),
                        qPrintable(snipe.statusCell));
        }
        confirmedTotal += confirmed;
        ++runs;
    }
    const int best = bestCase(entries, delayMs);
    const double confirmed = runs > 0 ? double(confirmedTotal) / runs : 0;
    state.counters["confirmed_before_end"] = confirmed;
    state.counters["best_case"] = best;
    state.counters["ratio"] = best > 0 ? confirmed / best : 0;
    std::printf("confirmed before the end: %.1f of %d (best case one at a time: %d, ratio %.2f)\n", confirmed, entries,
                best, best > 0 ? confirmed / best : 0.0);
}

} // namespace

BENCHMARK(sameSecond)->Name("same_end/entries_delay_ms")->Args({8, 250})->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return benchfig::run(argc, argv);
}
