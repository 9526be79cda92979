#pragma once
// The local site and the program as processes of their own, for benchmarks that must not add their
// work to the side they measure. Header only: each benchmark is one translation unit.
#include "core/FileFormats.h"
#include "fakesite/DemoSet.h"
#include "platform/Files.h"
#include "support/ListRows.h"
#include "support/SecretServiceFixture.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace benchproc {

// More seconds before the snipes end when the program runs under a tool (see runSnipes).
inline qint64 extraLeadMs()
{
    return qEnvironmentVariableIntValue("VANTREL_BENCH_EXTRA_S") * qint64(1000);
}

// Runs the event loop until `done` holds or `timeoutMs` passes; true when `done` holds.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// Resident memory of a running process, in MB (0 when it cannot be read).
inline double residentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    const QRegularExpressionMatch match = rss.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : 0;
}

// One request the site logged: its site, scheme, method, path and arrival (ms since 1970).
struct Logged
{
    QString site;
    bool tls = false;
    QString method;
    QString path;
    double atMs = 0; // to the microsecond
};

// The committed demo set in `folder` (made if missing) with a confirm-bid reply that is no placed bid,
// so that no post-bid page is read into the next conversation.
inline bool writeDemoSetWithoutPlacedBid(const QString& folder)
{
    const QDir demo(fakesite::demoFolder());
    const QDir into(folder);
    if (!into.mkpath(QStringLiteral(".")))
        return false;
    for (const QString& name : demo.entryList(QDir::Files)) {
        if (!QFile::copy(demo.filePath(name), into.filePath(name)))
            return false;
    }
    const QString routesPath = into.filePath(QStringLiteral("routes.ini"));
    QString routes = readWholeFile(routesPath);
    routes.replace(QStringLiteral("= bid-placed.http"), QStringLiteral("= processing.http"));
    QFile::remove(routesPath); // a copy keeps the committed file's mode, which may be read-only
    return writeWholeFile(routesPath, routes) &&
           writeWholeFile(into.filePath(QStringLiteral("processing.http")),
                          QStringLiteral("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: 34\r\n\r\n"
                                         "<p>Your bid is being processed</p>"));
}

// The `fakesite` program with a hosts file in a folder of its own and its request log read as it comes.
class SiteProcess final
{
public:
    // `delayMs` > 0 answers every request after that delay.
    bool start(int delayMs = 0, const QString& demoDir = QString())
    {
        if (!m_hostsDir.isValid())
            return false;
        QStringList arguments{QStringLiteral("--hosts-dir"), m_hostsDir.path(), QStringLiteral("--times"),
                              QStringLiteral("--delay"), QString::number(delayMs)};
        if (!demoDir.isEmpty())
            arguments << QStringLiteral("--demo-dir") << demoDir;
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        m_process.start(QStringLiteral(FAKESITE_BINARY), arguments);
        return m_process.waitForStarted() && waitUntil([this] { return m_ready; }, 10000);
    }
    ~SiteProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    QString hostsDir() const { return m_hostsDir.path(); }
    QString hostsFile() const { return m_hostsDir.filePath(QStringLiteral("vantrel.hosts")); }
    const QList<Logged>& log() const { return m_log; }
    void clearLog() { m_log.clear(); }
    // The first logged request whose path contains `part`, or null.
    const Logged* first(const QString& part, const QString& method = QString()) const
    {
        for (const Logged& logged : m_log) {
            if (logged.path.contains(part) && (method.isEmpty() || logged.method == method))
                return &logged;
        }
        return nullptr;
    }

private:
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            if (line == QLatin1String("ready")) {
                m_ready = true;
                continue;
            }
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.size() == 5 && words[4].startsWith(QLatin1String("at=")))
                m_log.append(
                    {words[0], words[1] == QLatin1String("https"), words[2], words[3], words[4].mid(3).toDouble()});
        }
    }

    QTemporaryDir m_hostsDir;
    QProcess m_process;
    QList<Logged> m_log;
    bool m_ready = false;
};

// The program itself, copied into a folder of its own (its list file lives beside it), started headless
// with a settings line, a list and no secret store.
class ProgramFolder final
{
public:
    ProgramFolder(const QString& prefsLine, const QList<QStringList>& rows)
    {
        m_ok = m_appDir.isValid() && m_configDir.isValid() && QFile::copy(QStringLiteral(VANTREL_BINARY), program()) &&
               QFile::setPermissions(program(), QFile::permissions(QStringLiteral(VANTREL_BINARY))) &&
               writeWholeFile(m_configDir.filePath(PrefsFileName), prefsLine) && writeList(rows);
    }
    bool ok() const { return m_ok; }
    bool writeList(const QList<QStringList>& rows)
    {
        return writeWholeFile(listFile(), rows.isEmpty() ? QString() : testrows::listText(rows));
    }
    QString program() const { return m_appDir.filePath(QStringLiteral("vantrel")); }
    QString listFile() const { return m_appDir.filePath(AuctionListFileName); }
    QString configDir() const { return m_configDir.path(); }
    // Uses the hosts file of a running site.
    bool useHostsOf(const SiteProcess& site)
    {
        QFile::remove(m_configDir.filePath(QStringLiteral("vantrel.hosts")));
        return QFile::copy(site.hostsFile(), m_configDir.filePath(QStringLiteral("vantrel.hosts")));
    }
    QProcessEnvironment environment(const QString& loggingRules = QString()) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_configDir.path());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), SecretServiceFixture::deadBusAddress());
        if (!loggingRules.isEmpty())
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
        return environment;
    }

private:
    QTemporaryDir m_appDir;
    QTemporaryDir m_configDir;
    bool m_ok = false;
};

// One auction of a snipe run and what became of it (times in ms since 1970; -1 when it never came).
struct Snipe
{
    QString item;
    qint64 endMs = 0;
    qint64 momentMs = 0;   // the bid moment: lead "0" is six seconds before the end
    double stage1Ms = -1;  // the bid page's request reached the site
    double confirmMs = -1; // the confirm-bid form reached the site
    QString doneCell;      // the list file's cells after the run
    QString statusCell;
};

// Starts the program with automatic bidding on over `snipes` (their item and end set; lead "0", bid
// limit 25.00) against the running `site`, waits until every end has passed, quits it the normal way
// and fills in what the site's log and the saved list say. False when the program did not run through.
// `fillerRows` entries bid long ago (done, a result, ending a year after the snipes) come first, so that
// the program works on a long list; `otherRows` follow the snipes.
inline bool runSnipes(SiteProcess& site, QList<Snipe>& snipes, int fillerRows = 0,
                      const QList<QStringList>& otherRows = {})
{
    QList<QStringList> rows;
    rows.reserve(fillerRows + snipes.size() + otherRows.size());
    const QString fillerEnd = testrows::endTimeText(QDateTime::currentDateTime().addYears(1));
    for (int i = 0; i < fillerRows; ++i) {
        rows.append(testrows::row({.item = QString::number(130000000000LL + i),
                                   .title = QStringLiteral("Vintage brass desk lamp with green shade %1").arg(i),
                                   .end = fillerEnd,
                                   .done = QStringLiteral("Y"),
                                   .status = QStringLiteral("Bid Placed")}));
    }
    for (Snipe& snipe : snipes) {
        snipe.momentMs = snipe.endMs - 6000;
        rows.append(testrows::row(snipe.item, testrows::endTimeText(QDateTime::fromMSecsSinceEpoch(snipe.endMs)),
                                  QStringLiteral("0")));
    }
    rows += otherRows;
    // Assistant done, automatic bidding on, no hours offset (site time = local time), no delay.
    ProgramFolder folder(QStringLiteral("bidder,secret,,0,0,0,1,50,40,641,500,0,0,1,1,1"), rows);
    if (!folder.ok() || !folder.useHostsOf(site))
        return false;
    site.clearLog();
    QProcess program;
    program.setProcessEnvironment(folder.environment());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // VANTREL_BENCH_WRAP runs the program under a tool (a profiler: "valgrind --tool=callgrind"), with
    // VANTREL_BENCH_EXTRA_S more seconds before the ends for its slower start.
    QStringList wrap = qEnvironmentVariable("VANTREL_BENCH_WRAP").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (wrap.isEmpty())
        program.start(folder.program(), QStringList());
    else
        program.start(wrap.takeFirst(), wrap << folder.program());
    if (!program.waitForStarted())
        return false;
    qint64 lastEnd = 0;
    for (const Snipe& snipe : snipes)
        lastEnd = std::max(lastEnd, snipe.endMs);
    waitUntil([&] { return QDateTime::currentMSecsSinceEpoch() > lastEnd + 3000; },
              int(lastEnd + 5000 - QDateTime::currentMSecsSinceEpoch()));
    program.terminate(); // the program quits the normal way and saves its list
    if (!program.waitForFinished(wrap.isEmpty() ? 10000 : 120000) || program.exitCode() != 0)
        return false;

    // One conversation at a time: a confirm-bid form belongs to the bid page before it.
    static const QRegularExpression itemOf(QStringLiteral("[?&]item=(\\d+)"));
    Snipe* current = nullptr;
    for (const Logged& logged : site.log()) {
        if (logged.path.contains(QLatin1String("MfcISAPICommand=MakeBid"))) {
            current = nullptr;
            const QString item = itemOf.match(logged.path).captured(1);
            for (Snipe& snipe : snipes) {
                if (snipe.item == item && snipe.stage1Ms < 0) {
                    snipe.stage1Ms = logged.atMs;
                    current = &snipe;
                }
            }
        } else if (current && logged.method == QLatin1String("POST") && !logged.tls &&
                   logged.path == QLatin1String("/ws/eBayISAPI.dll")) {
            current->confirmMs = logged.atMs;
            current = nullptr;
        }
    }
    for (const QStringList& row : testrows::listRows(readWholeFile(folder.listFile()))) {
        for (Snipe& snipe : snipes) {
            if (row.value(ItemNumber) == snipe.item) {
                snipe.doneCell = row.value(SnipeDone);
                snipe.statusCell = row.value(BidStatus);
            }
        }
    }
    return true;
}

} // namespace benchproc
