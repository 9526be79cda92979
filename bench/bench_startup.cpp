// The program's start to a shown main window holding an auction list of 10,000 rows: the preferences
// file read, the window built and opened, the list file loaded, the window shown and painted.
#include <benchmark/benchmark.h>

#include <QTest>

#include "app/FileFormats.h"
#include "app/VantrelApp.h"
#include "mainwindow/MainWindow.h"
#include "platform/Files.h"
#include "platform/controls/ListBox.h"
#include "support/TestEnvironment.h"

namespace {

void startToShownWindow(benchmark::State& state)
{
    TestEnvironment env;
    writeWholeFile(env.preferencesPath(PrefsFileName), QStringLiteral("me,,-3,2,0,2,0,50,40,641,500,0,0,1,1,1"));
    QList<QStringList> rows;
    for (int i = 0; i < 10000; ++i)
        rows.append({QString::number(220000000000LL + i), QStringLiteral("Camera body and lens %1").arg(i),
                     QStringLiteral("45.00"), QStringLiteral("Mar 11 2026 09:00:00"), QStringLiteral("N"),
                     QStringLiteral("40.00"), QStringLiteral("4"), QString(), QStringLiteral("false"),
                     QStringLiteral("1")});
    writeWholeFile(env.applicationPath(AuctionListFileName), writeAuctionList(rows));
    for (auto _ : state) {
        App().resetState();
        App().Event_Open();
        MainWindow* window = existingMainWindow();
        if (!window || !QTest::qWaitForWindowExposed(window) || window->auctionlist->rowCount() != 10000) {
            state.SkipWithError("the main window did not show the list");
            break;
        }
        window->repaint();
        state.PauseTiming();
        destroyMainWindow();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(startToShownWindow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VantrelApp app(argc, argv);
    app.exitProgram = [](int) {};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
