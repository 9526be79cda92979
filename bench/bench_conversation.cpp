// The whole five-stage bid conversation through the main window against the local site, and the same
// five exchanges (the very request bytes the engine sent) over bare sockets, in one run; prints how much
// the engine costs over the bare exchanges (target: within 1.3x).
#include "app/VantrelApp.h"
#include "bidding/BidConversation.h"
#include "fakesite/FakeSite.h"
#include "mainwindow/MainWindow.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/controls/Controls.h"
#include "support/TestApplication.h"
#include "support/TestEnvironment.h"

#include <QEventLoop>
#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using fakesite::Reply;

const QString Item = QStringLiteral("110000000001");
// A reply that is no placed bid, so no post-bid request runs into the next conversation.
const QByteArray ResultPage = "<p>Your bid is being processed</p>";
const QString ResultText = QStringLiteral("Possible bid problem - Please review item page");

struct Totals
{
    double seconds = 0;
    qint64 runs = 0;
    double mean() const { return runs > 0 ? seconds / static_cast<double>(runs) : 0; }
};
Totals g_engine;
Totals g_bare;

struct Exchange
{
    QByteArray request;
    bool tls = false;
    quint16 port = 0;
};
QList<Exchange> g_exchanges;

QByteArray dataFile(const QString& name)
{
    QFile file(QStringLiteral(VANTREL_TEST_DATA_DIR "/bidding/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void scriptSite(fakesite::FakeSite& site)
{
    const QByteArray signIn = "https://" + site.httpsHost().toUtf8() + "/ws/eBayISAPI.dll?SignIn&ru=makebid";
    site.route("GET", "/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid*",
               Reply::redirect(signIn).withCookie("nonsession=AQ1; path=/").withCookie("s=BB2; path=/"));
    site.route("GET", "/ws/eBayISAPI.dll?SignIn*",
               Reply::html(dataFile(QStringLiteral("signin_page.html"))).withCookie("s=CC3; path=/"));
    const Reply signedIn = Reply::html("<p>Welcome back</p>").withCookie("secses=DD4; path=/");
    const Reply result = Reply::html(ResultPage).withHeader("Content-Length", QByteArray::number(ResultPage.size()));
    site.route("POST", "*",
               [signedIn, result](const fakesite::Request& request) { return request.tls ? signedIn : result; });
    site.route("GET", "/ws/eBayISAPI.dll?MakeBid&item=*",
               Reply::html(dataFile(QStringLiteral("confirm_us.html"))).withCookie("cid=EE5; path=/"));
}

// Runs the loop until `quit` is called or ten seconds pass, so a lost reply cannot hang the run.
void runLoop(QEventLoop& loop)
{
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

bool engineConversation(MainWindow& window)
{
    QEventLoop loop;
    bool done = false;
    QObject::connect(window.Stage4Socket, &HttpClient::PageReceived, &loop, [&] {
        done = true;
        loop.quit();
    });
    for (HttpClient* client :
         {window.stage1socket, window.stage15socket, window.Stage2Socket, window.Stage3Socket, window.Stage4Socket})
        QObject::connect(client, &HttpClient::Error, &loop, &QEventLoop::quit);
    App().gitemnumber = Item;
    App().gitemprice = QStringLiteral("25.5");
    if (bidding::conversation(window).startBid(window, bidding::BidSite::USA, false) != bidding::StartResult::Started)
        return false;
    runLoop(loop);
    return done && window.editfieldreceive->text() == ResultText;
}

// The five exchanges one after another, each on a new connection, as the engine makes them.
bool bareConversation(const QSslConfiguration& configuration)
{
    QEventLoop loop;
    int step = 0;
    bool done = false;
    QByteArray raw;
    std::unique_ptr<QTcpSocket> socket;
    std::function<void()> next = [&] {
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
            static_cast<QSslSocket*>(s)->connectToHostEncrypted(QStringLiteral("127.0.0.1"), exchange.port);
        else
            s->connectToHost(QStringLiteral("127.0.0.1"), exchange.port);
    };
    next();
    runLoop(loop);
    if (socket)
        socket.release()->deleteLater();
    return done;
}

// Engine and bare sockets take turns, so a change of load on the machine falls on both alike.
void alternating(benchmark::State& state)
{
    MainWindow& window = mainWindow();
    // The same trust the client sets up: the system's CAs and the test CA.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() +
                                    platform::hosts().extraCaCertificates());
    const auto timed = [](Totals& totals, const std::function<bool()>& converse) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = converse();
        totals.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++totals.runs;
        return ok;
    };
    for (auto _ : state) {
        if (!timed(g_engine, [&] { return engineConversation(window); }) ||
            !timed(g_bare, [&] { return bareConversation(configuration); })) {
            state.SkipWithError("a conversation did not end with its result");
            return;
        }
    }
    state.counters["engine_ms"] = g_engine.mean() * 1000;
    state.counters["bare_ms"] = g_bare.mean() * 1000;
    state.counters["ratio"] = g_engine.mean() / g_bare.mean();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    testsupport::prepareTestProcess();
    VantrelApp app(argc, argv);

    fakesite::FakeSite site;
    if (!site.start())
        return 1;
    int result = 0;
    {
        TestEnvironment environment(site);
        scriptSite(site);
        MainWindow& window = mainWindow();
        window.login->setText(QStringLiteral("jo.buyer"));
        window.passwd->setText(QStringLiteral("s3cret pw"));

        // One conversation first: its five requests, byte for byte, are what the bare sockets send.
        if (!engineConversation(window) || site.requests().size() != 5) {
            std::fprintf(stderr, "the scripted conversation did not complete\n");
            result = 1;
        } else {
            for (const fakesite::Request& request : site.requests())
                g_exchanges.append({request.raw, request.tls, request.tls ? site.httpsPort() : site.httpPort()});
            site.clearRequests();

            benchmark::RegisterBenchmark("conversation/engine_then_bare_sockets", alternating)->UseRealTime();
            benchmark::RunSpecifiedBenchmarks();
            if (g_engine.runs > 0 && g_bare.runs > 0)
                std::printf(
                    "five-stage conversation: engine %.3f ms, bare sockets %.3f ms, ratio %.2f (target <= 1.30)\n",
                    g_engine.mean() * 1000, g_bare.mean() * 1000, g_engine.mean() / g_bare.mean());
        }
        destroyMainWindow();
    }
    benchmark::Shutdown();
    return result;
}
