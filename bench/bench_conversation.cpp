// The whole five-stage bid conversation through the main window against the local site running as a
// process of its own (the `fakesite` program, so its work is not added to either side), and the same
// five exchanges (the very request bytes the engine sends) over bare sockets. Prints the engine's cost
// over the bare exchanges, warm (later conversations of a process) and cold (the first of a fresh
// process, each side in a new process), and how long a cold and a warm conversation take to reach the
// sign-in page (stage 1.5): the first snipe of a run should get there no slower than later ones. The
// window's list holds 100 or 50,000 entries, the bid's among them, so the list's writes of the bid (its
// entry on disk marked done before the confirm-bid form leaves) lie on its path. Medians.
#include "Figures.h"
#include "LocalProcesses.h"

#include "app/VantrelApp.h"
#include "core/AuctionList.h"
#include "core/bidding/BidConversation.h"
#include "core/engines/Engines.h"
#include "fakesite/FakeSite.h"
#include "platform/FileWriter.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "support/ListRows.h"
#include "support/StageClients.h"
#include "support/TestEnvironment.h"
#include "support/ui/TestApplication.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/MainWindow.h"

#include <QDataStream>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const QString Item = QStringLiteral("110000000001");
// What the program says of the demo set's confirm-bid reply (see writeDemoSetWithoutPlacedBid).
const QString ResultText = QStringLiteral("Possible bid problem - Please review item page");

struct Exchange
{
    QByteArray request;
    bool tls = false;
};
QList<Exchange> g_exchanges;
quint16 g_httpPort = 0;
quint16 g_httpsPort = 0;

struct Times
{
    double totalMs = 0;
    double signInMs = 0; // from the start to the sign-in page's arrival
};

struct Totals
{
    std::vector<double> ms;
    std::vector<double> signInMs;
    void add(const Times& times)
    {
        ms.push_back(times.totalMs);
        signInMs.push_back(times.signInMs);
    }
    int runs() const { return int(ms.size()); }
    double median() const { return benchfig::median(ms); }
    double medianSignIn() const { return benchfig::median(signInMs); }
    void clear()
    {
        ms.clear();
        signInMs.clear();
    }
};
Totals g_warmEngine, g_warmBare, g_coldEngine, g_coldBare;

// Points the hosts at the site process and reads its ports from its hosts file.
bool useSiteProcess(TestEnvironment& environment, const QString& hostsFile)
{
    environment.hosts = HostTable();
    environment.hosts.loadFile(hostsFile);
    g_httpPort = quint16(environment.hosts.host(0, HostKind::Bid).section(':', 1).toUInt());
    g_httpsPort = quint16(environment.hosts.host(0, HostKind::SignIn).section(':', 1).toUInt());
    return g_httpPort != 0 && g_httpsPort != 0 && !environment.hosts.extraCaCertificates().isEmpty();
}

// Runs the loop until `quit` is called or ten seconds pass, so a lost reply cannot hang the run.
void runLoop(QEventLoop& loop)
{
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

bool engineConversation(MainWindow& window, Times& times)
{
    QEventLoop loop;
    bool done = false;
    Clock::time_point signIn;
    bidding::BidConversation& bid = App().engines().conversation();
    QObject::connect(stageClient(bid, "stage15socket"), &HttpClient::PageReceived, &loop,
                     [&] { signIn = Clock::now(); });
    QObject::connect(stageClient(bid, "Stage4Socket"), &HttpClient::PageReceived, &loop, [&] {
        done = true;
        loop.quit();
    });
    for (HttpClient* client :
         {stageClient(bid, "stage1socket"), stageClient(bid, "stage15socket"), stageClient(bid, "Stage2Socket"),
          stageClient(bid, "Stage3Socket"), stageClient(bid, "Stage4Socket")})
        QObject::connect(client, &HttpClient::Error, &loop, &QEventLoop::quit);
    bidding::BidRequest order;
    order.itemNumber = Item;
    order.bidLimit = QStringLiteral("25.5");
    order.site = core::Site::US;
    order.login = window.login->text();
    order.password = window.passwd->text();
    const auto start = Clock::now();
    if (bid.startBid(order) != bidding::StartResult::Started)
        return false;
    runLoop(loop);
    times.totalMs = benchfig::msSince(start);
    times.signInMs = std::chrono::duration<double, std::milli>(signIn - start).count();
    return done && window.editfieldreceive->text() == ResultText;
}

// The five exchanges one after another, each on a new connection, as the engine makes them.
bool bareConversation(const QSslConfiguration& configuration, Times& times)
{
    QEventLoop loop;
    int step = 0;
    bool done = false;
    QByteArray raw;
    std::unique_ptr<QTcpSocket> socket;
    const auto start = Clock::now();
    std::function<void()> next = [&] {
        if (step == 2)
            times.signInMs = benchfig::msSince(start);
        if (step == g_exchanges.size()) {
            done = true;
            loop.quit();
            return;
        }
        const Exchange& exchange = g_exchanges[step];
        raw.clear();
        if (socket)
            socket.release()->deleteLater();
        if (exchange.tls) {
            auto ssl = std::make_unique<QSslSocket>();
            ssl->setSslConfiguration(configuration);
            QObject::connect(ssl.get(), &QSslSocket::encrypted, &loop,
                             [&, s = ssl.get()] { s->write(g_exchanges[step].request); });
            socket = std::move(ssl);
        } else {
            socket = std::make_unique<QTcpSocket>();
            QObject::connect(socket.get(), &QTcpSocket::connected, &loop,
                             [&, s = socket.get()] { s->write(g_exchanges[step].request); });
        }
        QTcpSocket* s = socket.get();
        QObject::connect(s, &QTcpSocket::readyRead, &loop, [&, s] { raw += s->readAll(); });
        QObject::connect(s, &QTcpSocket::disconnected, &loop, [&, s] {
            raw += s->readAll();
            if (parseHttpReply(raw).status == 0) {
                loop.quit();
                return;
            }
            ++step;
            next();
        });
        QObject::connect(s, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::RemoteHostClosedError)
                loop.quit();
        });
        if (exchange.tls)
            static_cast<QSslSocket*>(s)->connectToHostEncrypted(QStringLiteral("127.0.0.1"), g_httpsPort);
        else
            s->connectToHost(QStringLiteral("127.0.0.1"), g_httpPort);
    };
    next();
    runLoop(loop);
    if (socket)
        socket.release()->deleteLater();
    times.totalMs = benchfig::msSince(start);
    return done;
}

// The same trust the client sets up: the system's CAs and the site's CA.
QSslConfiguration bareConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() +
                                    platform::hosts().extraCaCertificates());
    return configuration;
}

MainWindow& signedInWindow(int rows = 0)
{
    MainWindow& window = mainWindow();
    window.login->setText(QStringLiteral("jo.buyer"));
    window.passwd->setText(QStringLiteral("s3cret pw"));
    if (rows > 0) {
        // Entries bid long ago, then the bid's own.
        QList<QStringList> list;
        list.reserve(rows);
        for (int i = 0; i < rows - 1; ++i)
            list.append(testrows::row({.item = QString::number(130000000000LL + i),
                                       .title = QStringLiteral("Vintage brass desk lamp with green shade %1").arg(i),
                                       .done = QStringLiteral("Y"),
                                       .status = QStringLiteral("Bid Placed")}));
        list.append(testrows::row({.item = Item}));
        AuctionList& auctions = App().auctionList();
        auctions.model().clear();
        auctions.model().append(testrows::entriesOf(list));
        auctions.prepareRecords(); // as the window has it done once it has painted
        auctions.save();
        auctions.findChild<FileWriter*>()->flush(10000);
    }
    return window;
}

// What the conversation before handed to the list's writer is on disk, as it is long before a next bid:
// the writer waited for (without a write of its own, as a Save would make), and a moment for the system
// to be done with the file it replaced.
void settleList()
{
    QCoreApplication::sendPostedEvents();
    App().auctionList().findChild<FileWriter*>()->flush(10000);
    QThread::msleep(100);
}

// Engine and bare sockets take turns, so a change of load on the machine falls on both alike.
void warm(benchmark::State& state)
{
    g_warmEngine.clear();
    g_warmBare.clear();
    MainWindow& window = signedInWindow(int(state.range(0)));
    const QSslConfiguration configuration = bareConfiguration();
    for (auto _ : state) {
        Times engine;
        Times bare;
        // Each side starts with the disk quiet: the bare exchanges do not share it with the engine's
        // last result write, nor the engine with a write of its own conversation before.
        settleList();
        const bool engineDone = engineConversation(window, engine);
        settleList();
        if (!engineDone || !bareConversation(configuration, bare)) {
            state.SkipWithError("a conversation did not end with its result");
            return;
        }
        g_warmEngine.add(engine);
        g_warmBare.add(bare);
        state.SetIterationTime(engine.totalMs / 1000);
    }
    state.counters["engine_ms"] = g_warmEngine.median();
    state.counters["bare_ms"] = g_warmBare.median();
    state.counters["ratio"] = g_warmEngine.median() / g_warmBare.median();
    state.counters["signin_ms"] = g_warmEngine.medianSignIn();
    std::printf("warm five-stage conversation, %d entries: engine %.3f ms, bare sockets %.3f ms, ratio %.2f\n",
                int(state.range(0)), g_warmEngine.median(), g_warmBare.median(),
                g_warmEngine.median() / g_warmBare.median());
    App().auctionList().model().clear();
    settleList();
}

QString g_hostsFile;
QString g_exchangesFile;

// One conversation in a fresh process of this program: "engine" or "bare". Its output line is
// "total_ms signin_ms".
bool coldChild(const QString& side, int rows, Times& times)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--cold"), side, g_hostsFile, g_exchangesFile, QString::number(rows)});
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return false;
    const QStringList words = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(' ');
    if (words.size() != 2)
        return false;
    times = {words[0].toDouble(), words[1].toDouble()};
    return true;
}

void cold(benchmark::State& state)
{
    g_coldEngine.clear();
    g_coldBare.clear();
    const int rows = int(state.range(0));
    for (auto _ : state) {
        Times engine;
        Times bare;
        if (!coldChild(QStringLiteral("engine"), rows, engine) || !coldChild(QStringLiteral("bare"), rows, bare)) {
            state.SkipWithError("a first conversation of a fresh process did not end with its result");
            return;
        }
        g_coldEngine.add(engine);
        g_coldBare.add(bare);
        state.SetIterationTime(engine.totalMs / 1000);
    }
    state.counters["engine_ms"] = g_coldEngine.median();
    state.counters["bare_ms"] = g_coldBare.median();
    state.counters["ratio"] = g_coldEngine.median() / g_coldBare.median();
    state.counters["signin_ms"] = g_coldEngine.medianSignIn();
    std::printf("cold five-stage conversation, %d entries: engine %.3f ms, bare sockets %.3f ms, ratio %.2f; "
                "to the sign-in page %.3f ms\n",
                rows, g_coldEngine.median(), g_coldBare.median(), g_coldEngine.median() / g_coldBare.median(),
                g_coldEngine.medianSignIn());
}

bool saveExchanges(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    for (const Exchange& exchange : g_exchanges)
        out << exchange.tls << exchange.request;
    return true;
}

bool loadExchanges(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    while (!in.atEnd()) {
        Exchange exchange;
        in >> exchange.tls >> exchange.request;
        g_exchanges.append(exchange);
    }
    return g_exchanges.size() == 5;
}

int runColdChild(int argc, char** argv)
{
    testsupport::prepareTestProcess();
    VantrelApp app(argc, argv);
    const QString side = QString::fromLocal8Bit(argv[2]);
    TestEnvironment environment;
    if (!useSiteProcess(environment, QString::fromLocal8Bit(argv[3])) ||
        !loadExchanges(QString::fromLocal8Bit(argv[4])))
        return 2;
    // As the program does at start, long before its first bid.
    platform::prepareTls();
    Times times;
    bool ok = false;
    if (side == QLatin1String("engine")) {
        // The window has painted its list, as it has long before the first bid of a run.
        MainWindow& window = signedInWindow(QString::fromLocal8Bit(argv[5]).toInt());
        benchmark::DoNotOptimize(window.grab());
        QCoreApplication::processEvents();
        settleList();
        ok = engineConversation(window, times);
        App().auctionList().model().clear();
        settleList();
        destroyMainWindow();
    } else {
        ok = bareConversation(bareConfiguration(), times);
    }
    if (!ok)
        return 1;
    std::printf("%.3f %.3f\n", times.totalMs, times.signInMs);
    return 0;
}

// The engine's requests, byte for byte, taken from one conversation with a twin of the site in this
// process that serves the same set (the twin is gone before anything is measured).
bool recordExchanges(TestEnvironment& environment, const QString& demoDir)
{
    fakesite::FakeSite twin;
    if (!twin.start() || !fakesite::loadDemoRoutes(twin, demoDir))
        return false;
    environment.useSite(twin);
    Times times;
    const bool ok = engineConversation(signedInWindow(), times) && twin.requests().size() == 5;
    for (const fakesite::Request& request : twin.requests())
        g_exchanges.append({request.raw, request.tls});
    destroyMainWindow();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--cold") == 0)
        return runColdChild(argc, argv);

    if (!benchfig::initialize(argc, argv))
        return 1;
    testsupport::prepareTestProcess();
    VantrelApp app(argc, argv);

    QTemporaryDir work;
    const QString demoDir = work.filePath(QStringLiteral("demo"));
    g_exchangesFile = work.filePath(QStringLiteral("exchanges"));
    benchproc::SiteProcess site;
    {
        TestEnvironment environment;
        if (!benchproc::writeDemoSetWithoutPlacedBid(demoDir) || !recordExchanges(environment, demoDir) ||
            !saveExchanges(g_exchangesFile) || !site.start(0, demoDir) ||
            !useSiteProcess(environment, site.hostsFile())) {
            std::fprintf(stderr, "the scripted conversation did not complete\n");
            return 1;
        }
        g_hostsFile = site.hostsFile();

        benchmark::RegisterBenchmark("conversation/warm_engine_then_bare", warm)
            ->Arg(100)
            ->Arg(50000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(30);
        benchmark::RegisterBenchmark("conversation/cold_first_of_a_process", cold)
            ->Arg(100)
            ->Arg(50000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchfig::runAll();
        destroyMainWindow();
    }
    return 0;
}
