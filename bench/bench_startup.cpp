// From a new process to its shown main window: the real program (empty list, 1,000 and 10,000 rows)
// beside a bare Qt window as the floor, with the resident memory at that moment. "Shown" is the first
// flush of the window named "main" to the screen, which Qt's own painting log reports on standard
// error, so the program needs no hook and the measure includes everything up to the first paint.
#include "LocalProcesses.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

const QString PrefsLine = QStringLiteral("me,,,,0,0,0,50,40,641,500,0,0,1,1,1");
const QString PaintingLog = QStringLiteral("qt.widgets.painting=true");

struct Sample
{
    double ms = 0;
    double rssMb = 0;
};

struct Totals
{
    double ms = 0;
    double rssMb = 0;
    int runs = 0;
    void add(const Sample& sample)
    {
        ms += sample.ms;
        rssMb += sample.rssMb;
        ++runs;
    }
    double meanMs() const { return runs > 0 ? ms / runs : 0; }
    double meanRssMb() const { return runs > 0 ? rssMb / runs : 0; }
};

Totals g_floor;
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

// Starts `program` and waits for the first flush of its window named "main"; kills it afterwards
// (a kill, so the program writes nothing back and the next start reads the same files).
bool timeToShown(const QString& program, const QProcessEnvironment& environment, Sample& sample)
{
    static const QRegularExpression shown(
        QStringLiteral("Flushing QRegion\\([^)]*\\) of \\w+\\(0x[0-9a-f]+, name=\"main\"\\)"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QFileInfo(program).path());
    bool seen = false;
    Clock::time_point shownAt;
    QByteArray pending;
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        pending += process.readAllStandardError();
        qsizetype end;
        while (!seen && (end = pending.indexOf('\n')) >= 0) {
            if (shown.match(QString::fromUtf8(pending.left(end))).hasMatch()) {
                shownAt = Clock::now();
                seen = true;
            }
            pending.remove(0, end + 1);
        }
    });
    const auto start = Clock::now();
    process.start(program, QStringList());
    const bool ok = process.waitForStarted() && benchproc::waitUntil([&] { return seen; }, 30000);
    if (ok) {
        sample.ms = std::chrono::duration<double, std::milli>(shownAt - start).count();
        sample.rssMb = benchproc::residentMb(process.processId());
    }
    process.kill();
    process.waitForFinished();
    return ok;
}

void bareWindow(benchmark::State& state)
{
    benchproc::ProgramFolder folder(PrefsLine, {}); // only for its environment
    for (auto _ : state) {
        Sample sample;
        if (!timeToShown(QStringLiteral(BARE_WINDOW_BINARY), folder.environment(PaintingLog), sample)) {
            state.SkipWithError("the bare window was not shown");
            return;
        }
        state.SetIterationTime(sample.ms / 1000);
        g_floor.add(sample);
    }
    state.counters["rss_MB"] = g_floor.meanRssMb();
}

void program(benchmark::State& state)
{
    const int count = int(state.range(0));
    benchproc::ProgramFolder folder(PrefsLine, rows(count));
    if (!folder.ok()) {
        state.SkipWithError("cannot prepare the program's folder");
        return;
    }
    Totals& totals = g_program[count];
    for (auto _ : state) {
        Sample sample;
        if (!timeToShown(folder.program(), folder.environment(PaintingLog), sample)) {
            state.SkipWithError("the program's main window was not shown");
            return;
        }
        state.SetIterationTime(sample.ms / 1000);
        totals.add(sample);
    }
    state.counters["rss_MB"] = totals.meanRssMb();
    state.counters["floor_ms"] = g_floor.meanMs();
    state.counters["ratio"] = g_floor.runs > 0 ? totals.meanMs() / g_floor.meanMs() : 0;
}

} // namespace

BENCHMARK(bareWindow)->Name("startup/bare_qt_window")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(program)
    ->Name("startup/program_rows")
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("start to shown window (mean of every run), floor: bare Qt window %.1f ms, %.1f MB resident\n",
                g_floor.meanMs(), g_floor.meanRssMb());
    for (const auto& [count, totals] : g_program)
        std::printf("  program, %5d rows: %7.1f ms, %6.1f MB resident, %.2fx the floor\n", count, totals.meanMs(),
                    totals.meanRssMb(), g_floor.runs > 0 ? totals.meanMs() / g_floor.meanMs() : 0.0);
    return 0;
}
