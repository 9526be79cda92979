// From a new process to its shown main window: the real program (empty list, 1,000, 10,000 and 50,000
// rows) and, in turns with it, its floor, a bare Qt window of the same size, so that a busy machine
// weighs on both alike; with the resident memory at that moment. "Shown" is the first flush of the
// window named "main" to the screen, which Qt's own painting log reports on standard error, so the
// program needs no hook and the measure includes everything up to the first paint. Beside it, the time
// until the window's thread is idle: the last moment its run time on the processor (the kernel's
// schedstat of the main thread) grew before it stayed still for 150 ms, which takes in the work queued
// for after the first paint (TLS, the list's file records). Medians.
//
// The program starts as a returning user's does: a user ID in its settings and that ID's password in
// the desktop's secret store, here a private one (its own D-Bus session and keyring). It must show no
// other window than the main one: a run in which it does (a message box, say) counts as a failure.
#include "Figures.h"
#include "LocalProcesses.h"

#include "platform/SecretStore.h"
#include "support/SecretJobs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include <QThread>

namespace {

using Clock = std::chrono::steady_clock;

// A user ID whose password is in the store, the assistant done, the window's frame (see FileFormats).
const QString PrefsLine = QStringLiteral("me,,,,0,0,0,50,40,641,500,0,0,1,1,1");
// Without a store to hold the password: no user ID, so that nothing is read from the store.
const QString PrefsLineWithoutStore = QStringLiteral(",,,,0,0,0,50,40,641,500,0,0,1,1,1");
const QString PaintingLog = QStringLiteral("qt.widgets.painting=true");
// After the main window's first flush, how long another window still counts as shown during start.
constexpr int OtherWindowGraceMs = 300;

SecretServiceFixture* g_store = nullptr; // running, with the password filed; null when it could not be

struct Sample
{
    double ms = 0;
    double idleMs = 0; // until the window's thread was idle
    double rssMb = 0;
    QString otherWindow; // the first other window flushed, "" when none
};

struct Totals
{
    std::vector<double> ms;
    std::vector<double> idleMs;
    std::vector<double> rssMb;
    int runs = 0;
    void add(const Sample& sample)
    {
        ms.push_back(sample.ms);
        idleMs.push_back(sample.idleMs);
        rssMb.push_back(sample.rssMb);
        ++runs;
    }
    double meanMs() const { return benchfig::median(ms); } // medians, under their old names
    double medianIdleMs() const { return benchfig::median(idleMs); }
    double meanRssMb() const { return benchfig::median(rssMb); }
};

// The main thread's time on the processor so far, in ns; -1 when it cannot be read.
qint64 mainThreadRunNs(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toLongLong();
}

// From `start`, the last moment the main thread ran before it stayed still for `quietMs`.
double msUntilIdle(qint64 pid, Clock::time_point start, int quietMs)
{
    qint64 last = mainThreadRunNs(pid);
    Clock::time_point lastChange = Clock::now();
    const Clock::time_point giveUp = lastChange + std::chrono::seconds(10);
    while (Clock::now() < giveUp && Clock::now() - lastChange < std::chrono::milliseconds(quietMs)) {
        QThread::usleep(500);
        const qint64 now = mainThreadRunNs(pid);
        if (now != last) {
            last = now;
            lastChange = Clock::now();
        }
    }
    return std::chrono::duration<double, std::milli>(lastChange - start).count();
}

std::map<int, Totals> g_floor;
std::map<int, Totals> g_program;

QList<QStringList> rows(int count)
{
    QList<QStringList> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append({QString::number(220000000000LL + i), QStringLiteral("Camera body and lens %1").arg(i),
                     QStringLiteral("45.00"), QStringLiteral("Mar 11 2026 09:00:00"), QStringLiteral("N"),
                     QStringLiteral("40.00"), QStringLiteral("4"), QString(), QStringLiteral("false"),
                     QStringLiteral("1")});
    return list;
}

// Starts `program` and waits for the first flush of its window named "main"; kills it afterwards (a
// kill, so the program writes nothing back and the next start reads the same files), once it has had a
// moment to show any other window of its start.
bool timeToShown(const QString& program, const QProcessEnvironment& environment, Sample& sample)
{
    static const QRegularExpression flushed(
        QStringLiteral("Flushing QRegion\\([^)]*\\) of (\\w+)\\(0x[0-9a-f]+(?:, name=\"([^\"]*)\")?\\)"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QFileInfo(program).path());
    bool seen = false;
    Clock::time_point shownAt;
    QByteArray pending;
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        pending += process.readAllStandardError();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QRegularExpressionMatch match = flushed.match(QString::fromUtf8(pending.left(end)));
            pending.remove(0, end + 1);
            if (!match.hasMatch())
                continue;
            if (match.captured(2) != QLatin1String("main")) {
                if (sample.otherWindow.isEmpty())
                    sample.otherWindow = match.captured(1) + QLatin1Char(' ') + match.captured(2);
            } else if (!seen) {
                shownAt = Clock::now();
                seen = true;
            }
        }
    });
    const auto start = Clock::now();
    process.start(program, QStringList());
    const bool ok = process.waitForStarted() && benchproc::waitUntil([&] { return seen; }, 30000);
    if (ok) {
        sample.ms = std::chrono::duration<double, std::milli>(shownAt - start).count();
        sample.rssMb = benchproc::residentMb(process.processId());
        sample.idleMs = msUntilIdle(process.processId(), start, 150);
        benchproc::waitUntil([&] { return !sample.otherWindow.isEmpty(); }, OtherWindowGraceMs);
    }
    process.kill();
    process.waitForFinished();
    return ok;
}

void startup(benchmark::State& state)
{
    const int count = int(state.range(0));
    benchproc::ProgramFolder folder(g_store ? PrefsLine : PrefsLineWithoutStore, rows(count));
    if (!folder.ok()) {
        state.SkipWithError("cannot prepare the program's folder");
        return;
    }
    QProcessEnvironment environment = folder.environment(PaintingLog);
    if (g_store)
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), g_store->busAddress());
    Totals& floor = g_floor[count];
    Totals& program = g_program[count];
    for (auto _ : state) {
        Sample bare;
        if (!timeToShown(QStringLiteral(BARE_WINDOW_BINARY), environment, bare)) {
            state.SkipWithError("the bare window was not shown");
            return;
        }
        Sample sample;
        if (!timeToShown(folder.program(), environment, sample)) {
            state.SkipWithError("the program's main window was not shown");
            return;
        }
        if (!sample.otherWindow.isEmpty()) {
            const QByteArray which = ("the program showed another window at start: " + sample.otherWindow).toUtf8();
            state.SkipWithError(which.constData());
            return;
        }
        state.SetIterationTime(sample.ms / 1000);
        floor.add(bare);
        program.add(sample);
    }
    state.counters["rss_MB"] = program.meanRssMb();
    state.counters["idle_ms"] = program.medianIdleMs();
    state.counters["floor_idle_ms"] = floor.medianIdleMs();
    state.counters["floor_ms"] = floor.meanMs();
    state.counters["ratio"] = floor.runs > 0 ? program.meanMs() / floor.meanMs() : 0;
}

// Files the settings' user's password in the private store, as the program itself would have.
bool filePassword()
{
    KeychainSecretStore store;
    return secretjobs::write(store, QStringLiteral("me"), QStringLiteral("Secret1")).ok;
}

} // namespace

BENCHMARK(startup)
    ->Name("startup/program_rows")
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!benchfig::initialize(argc, argv))
        return 1;
    SecretServiceFixture store;
    QString why;
    if (store.start(&why) && filePassword())
        g_store = &store;
    else
        std::printf("no private secret store (%s): the program starts without a user ID, reading nothing from "
                    "a store\n",
                    why.isEmpty() ? "the password could not be filed" : qPrintable(why));
    benchfig::runAll();
    std::printf("start to shown window (median of every run, in turns with the floor, a bare Qt window), %s:\n",
                g_store ? "password read from the secret store" : "no user ID");
    for (const auto& [count, totals] : g_program) {
        const Totals& floor = g_floor[count];
        std::printf("  %5d rows: floor %6.1f ms (idle %6.1f), %5.1f MB resident; program %7.1f ms (idle %7.1f), "
                    "%6.1f MB resident; ratio %.2fx (idle %.2fx)\n",
                    count, floor.meanMs(), floor.medianIdleMs(), floor.meanRssMb(), totals.meanMs(),
                    totals.medianIdleMs(), totals.meanRssMb(), floor.runs > 0 ? totals.meanMs() / floor.meanMs() : 0.0,
                    floor.medianIdleMs() > 0 ? totals.medianIdleMs() / floor.medianIdleMs() : 0.0);
    }
    return 0;
}
