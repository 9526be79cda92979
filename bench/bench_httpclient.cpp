// A 200 KB page from the local site, fetched by the HTTP client and by a bare socket exchange of the same
// request bytes; prints how much the client costs over the bare exchange (target: within 1.2x).
#include "Figures.h"

#include "fakesite/FakeSite.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int pageBytes = 200 * 1024;

fakesite::FakeSite* g_site = nullptr;

QString hostOf(bool tls)
{
    return tls ? g_site->httpsHost() : g_site->httpHost();
}

// Runs the loop until `quit` is called or ten seconds pass, so a lost reply cannot hang the run.
void runLoop(QEventLoop& loop)
{
    // A timer of our own rather than QTimer::singleShot, whose pending timers would pile up run after run.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(10000);
    loop.exec();
}

qsizetype fetchWithClient(HttpClient& client, bool tls)
{
    QEventLoop loop;
    qsizetype received = 0;
    // The page is ASCII: its text is as long as its bytes.
    const auto connection = QObject::connect(&client, &HttpClient::PageReceived, &loop,
                                             [&](const QString&, int, const HttpHeaders&, const QString& content) {
                                                 received = content.size();
                                                 loop.quit();
                                             });
    QObject::connect(&client, &HttpClient::Error, &loop, &QEventLoop::quit);
    client.get(hostOf(tls) + QStringLiteral("/page"));
    runLoop(loop);
    QObject::disconnect(connection);
    return received;
}

qsizetype fetchBare(const QByteArray& request, bool tls, const QSslConfiguration& configuration)
{
    QEventLoop loop;
    QByteArray reply;
    std::unique_ptr<QTcpSocket> socket;
    if (tls) {
        auto ssl = std::make_unique<QSslSocket>();
        ssl->setSslConfiguration(configuration);
        QSslSocket* raw = ssl.get();
        QObject::connect(raw, &QSslSocket::encrypted, &loop, [raw, &request] { raw->write(request); });
        socket = std::move(ssl);
    } else {
        socket = std::make_unique<QTcpSocket>();
        QObject::connect(socket.get(), &QTcpSocket::connected, &loop, [&] { socket->write(request); });
    }
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &loop, [&] { reply += socket->readAll(); });
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &loop, [&] {
        reply += socket->readAll();
        loop.quit();
    });
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError)
            loop.quit();
    });
    const quint16 port = tls ? g_site->httpsPort() : g_site->httpPort();
    if (tls)
        static_cast<QSslSocket*>(socket.get())->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    else
        socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    runLoop(loop);
    return parseHttpReply(reply).content.size();
}

// What both sides of a comparison need: a client object, and for the bare socket the very bytes the client
// writes and the same trust (the system's CAs and the test CA).
struct Contestants
{
    explicit Contestants(bool withTls) : tls(withTls), client(withTls ? HttpClient::Kind::Tls : HttpClient::Kind::Plain)
    {
        HttpRequestHeaders headers{{QStringLiteral("Accept"), QStringLiteral("*/*")},
                                   {QStringLiteral("Accept-Language"), QStringLiteral("en")}};
        request = buildHttpRequest("GET", splitHttpAddress(hostOf(tls) + QStringLiteral("/page"), tls ? 443 : 80),
                                   headers, {});
        configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() +
                                        platform::hosts().extraCaCertificates());
        // Warm-up: certificates loaded, connections made once, outside any timing.
        clientFetch();
        bareFetch();
    }
    // The site's request log is emptied each time so that it does not grow through the run.
    qsizetype clientFetch()
    {
        g_site->clearRequests();
        return fetchWithClient(client, tls);
    }
    qsizetype bareFetch()
    {
        g_site->clearRequests();
        return fetchBare(request, tls, configuration);
    }

    bool tls;
    HttpClient client;
    QByteArray request;
    QSslConfiguration configuration;
};

void timeRun(benchmark::State& state, const std::function<qsizetype()>& fetch)
{
    for (auto _ : state) {
        if (fetch() != pageBytes) {
            state.SkipWithError("the page did not arrive whole");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * pageBytes);
}

void benchClient(benchmark::State& state, bool tls)
{
    Contestants contestants(tls);
    timeRun(state, [&] { return contestants.clientFetch(); });
}

void benchBare(benchmark::State& state, bool tls)
{
    Contestants contestants(tls);
    timeRun(state, [&] { return contestants.bareFetch(); });
}

double secondsOf(const std::function<qsizetype()>& fetch)
{
    const auto start = std::chrono::steady_clock::now();
    fetch();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The ratio from fetches taken in alternation, by medians: a busy machine slows both sides alike.
void printRatio(bool tls, int pairs)
{
    Contestants contestants(tls);
    std::vector<double> client;
    std::vector<double> bare;
    for (int i = 0; i < pairs; ++i) {
        if (i % 2 == 0) {
            client.push_back(secondsOf([&] { return contestants.clientFetch(); }));
            bare.push_back(secondsOf([&] { return contestants.bareFetch(); }));
        } else {
            bare.push_back(secondsOf([&] { return contestants.bareFetch(); }));
            client.push_back(secondsOf([&] { return contestants.clientFetch(); }));
        }
    }
    const double clientMedian = benchfig::median(client);
    const double bareMedian = benchfig::median(bare);
    std::printf("%s, %d alternating pairs: client %.3f ms, bare socket %.3f ms, ratio %.2f (target <= 1.20)\n",
                tls ? "https" : "http", pairs, clientMedian * 1000, bareMedian * 1000,
                bareMedian > 0 ? clientMedian / bareMedian : 0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!benchfig::initialize(argc, argv))
        return 1;

    fakesite::FakeSite site;
    if (!site.start())
        return 1;
    g_site = &site;
    QByteArray page = QByteArray("<tr><td>item</td><td>12.50</td></tr>\n").repeated(pageBytes / 37 + 1);
    page.truncate(pageBytes);
    site.route("GET", "/page", fakesite::Reply::html(page));

    HostTable hosts;
    // The local site's test CA, trusted as a hosts file's [tls] cafile is.
    if (!hosts.applyIni(QStringLiteral("[tls]\ncafile=") + fakesite::FakeSite::caCertificatePath()) ||
        !hosts.loadCaCertificates()) {
        std::fprintf(stderr, "cannot trust the local site's CA\n");
        return 1;
    }
    platform::setHosts(&hosts);

    benchmark::RegisterBenchmark("http/client", benchClient, false)->UseRealTime();
    benchmark::RegisterBenchmark("http/bare_socket", benchBare, false)->UseRealTime();
    benchmark::RegisterBenchmark("https/client", benchClient, true)->UseRealTime();
    benchmark::RegisterBenchmark("https/bare_socket", benchBare, true)->UseRealTime();
    benchfig::runAll();

    printRatio(false, 1000);
    printRatio(true, 200);
    platform::setHosts(nullptr);
    return 0;
}
