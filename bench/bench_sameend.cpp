// Auctions ending in the same second: the program itself, automatic bidding on, against the local site
// program answering every request after a fixed delay (as a distant site does). Reports how many
// confirm-bid forms reach the site before the end, the lateness of each from its bid moment, and what
// the saved list says of each entry, on a list of 100 and of 50,000 entries. The floor is what one
// conversation at a time can do at best: five requests of `delay` each, back to back, in the six
// seconds between the moment and the end. Beside it the hand-over: from the site's reply to one
// conversation's confirm-bid form to the next conversation's bid page reaching the site (medians), and
// the same gap of bare back-to-back requests on plain sockets to the same site.
#include "Figures.h"
#include "LocalProcesses.h"

#include <QEventLoop>
#include <QSettings>
#include <QTcpSocket>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// Bare back-to-back requests: each bid page asked for on a plain socket the moment the reply before has
// ended. The gaps as the site logged them, less its own delay.
std::vector<double> bareGaps(benchproc::SiteProcess& site, int count, int delayMs)
{
    QSettings hosts(site.hostsFile(), QSettings::IniFormat);
    const QString bid = hosts.value(QStringLiteral("US/bid")).toString();
    const QString host = bid.section(QLatin1Char(':'), 0, 0);
    const quint16 port = quint16(bid.section(QLatin1Char(':'), 1, 1).toUInt());
    site.clearLog();
    for (int i = 0; i < count; ++i) {
        QTcpSocket socket;
        QEventLoop loop;
        QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] {
            socket.write(QStringLiteral("GET /ws/eBayISAPI.dll?MfcISAPICommand=MakeBid&item=%1&maxbid=25.00 "
                                        "HTTP/1.0\r\nHost: %2\r\n\r\n")
                             .arg(170000000001LL + i)
                             .arg(bid)
                             .toLatin1());
        });
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        socket.connectToHost(host, port);
        loop.exec();
    }
    benchproc::waitUntil([&] { return site.log().size() >= count; }, 5000);
    std::vector<double> gaps;
    const QList<benchproc::Logged> log = site.log();
    for (qsizetype i = 1; i < log.size(); ++i)
        gaps.push_back(double(log.at(i).atMs - log.at(i - 1).atMs - delayMs));
    return gaps;
}

void sameSecond(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const int delayMs = int(state.range(1));
    const int listRows = int(state.range(2));
    benchproc::SiteProcess site;
    if (!site.start(delayMs)) {
        state.SkipWithError("the local site program does not start");
        return;
    }
    int confirmedTotal = 0;
    int runs = 0;
    std::vector<double> handOvers;
    for (auto _ : state) {
        const qint64 end = ((QDateTime::currentMSecsSinceEpoch() + benchproc::extraLeadMs()) / 1000 + 10) * 1000;
        QList<benchproc::Snipe> snipes;
        for (int i = 0; i < entries; ++i) {
            benchproc::Snipe snipe;
            snipe.item = QString::number(160000000001LL + i);
            snipe.endMs = end;
            snipes.append(snipe);
        }
        if (!benchproc::runSnipes(site, snipes, listRows - entries)) {
            state.SkipWithError("the program did not run through");
            return;
        }
        int confirmed = 0;
        std::printf("%d entries ending together in a list of %d, %d ms a request:\n", entries, listRows, delayMs);
        for (const benchproc::Snipe& snipe : snipes) {
            const bool inTime = snipe.confirmMs >= 0 && snipe.confirmMs < snipe.endMs;
            confirmed += inTime ? 1 : 0;
            const QString stage1 = snipe.stage1Ms < 0
                                       ? QStringLiteral("-")
                                       : QString::number(snipe.stage1Ms - double(snipe.momentMs), 'f', 1);
            const QString form = snipe.confirmMs < 0
                                     ? QStringLiteral("-")
                                     : QString::number(snipe.confirmMs - double(snipe.momentMs), 'f', 1);
            std::printf("  %s  bid page %6s ms  confirm-bid %6s ms after the moment%s  list: %s \"%s\"\n",
                        qPrintable(snipe.item), qPrintable(stage1), qPrintable(form),
                        snipe.confirmMs >= 0 && !inTime ? " (after the end)" : "", qPrintable(snipe.doneCell),
                        qPrintable(snipe.statusCell));
        }
        // One conversation at a time: each bid page after the reply to the confirm-bid form before it.
        QList<benchproc::Snipe> byStart = snipes;
        std::sort(byStart.begin(), byStart.end(),
                  [](const benchproc::Snipe& a, const benchproc::Snipe& b) { return a.stage1Ms < b.stage1Ms; });
        for (qsizetype i = 1; i < byStart.size(); ++i) {
            const benchproc::Snipe& before = byStart.at(i - 1);
            const benchproc::Snipe& next = byStart.at(i);
            if (before.confirmMs >= 0 && next.stage1Ms >= 0 && next.stage1Ms > before.confirmMs)
                handOvers.push_back(double(next.stage1Ms - before.confirmMs - delayMs));
        }
        confirmedTotal += confirmed;
        ++runs;
    }
    const std::vector<double> bare = bareGaps(site, entries, delayMs);
    const double handOver = benchfig::median(handOvers);
    const double bareGap = benchfig::median(bare);
    state.counters["hand_over_ms"] = handOver;
    state.counters["hand_over_max_ms"] = handOvers.empty() ? 0 : *std::max_element(handOvers.begin(), handOvers.end());
    state.counters["bare_gap_ms"] = bareGap;
    std::printf("hand-over from a confirm-bid reply to the next bid page: median %.1f ms (max %.1f, %zu), bare "
                "back-to-back requests %.1f ms; target at most %.1f ms\n",
                handOver, handOvers.empty() ? 0.0 : *std::max_element(handOvers.begin(), handOvers.end()),
                handOvers.size(), bareGap, 2 * bareGap + 3);
    const int best = bestCase(entries, delayMs);
    const double confirmed = runs > 0 ? double(confirmedTotal) / runs : 0;
    state.counters["confirmed_before_end"] = confirmed;
    state.counters["best_case"] = best;
    state.counters["ratio"] = best > 0 ? confirmed / best : 0;
    std::printf("confirmed before the end: %.1f of %d (best case one at a time: %d, ratio %.2f)\n", confirmed, entries,
                best, best > 0 ? confirmed / best : 0.0);
}

} // namespace

BENCHMARK(sameSecond)
    ->Name("same_end/entries_delay_ms_rows")
    ->Args({8, 250, 100})
    ->Args({8, 0, 100})
    ->Args({8, 0, 50000})
    ->Args({8, 250, 50000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return benchfig::run(argc, argv);
}
