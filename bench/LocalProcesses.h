#pragma once
// The local site and the program as processes of their own, for benchmarks that must not add their
// work to the side they measure. Header only: each benchmark is one translation unit.
#include "app/FileFormats.h"
#include "platform/Files.h"
#include "support/SecretServiceFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace benchproc {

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
    qint64 atMs = 0;
};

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
                m_log.append({words[0], words[1] == QLatin1String("https"), words[2], words[3],
                              words[4].mid(3).toLongLong()});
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
        m_ok = m_appDir.isValid() && m_configDir.isValid() &&
               QFile::copy(QStringLiteral(VANTREL_BINARY), program()) &&
               QFile::setPermissions(program(), QFile::permissions(QStringLiteral(VANTREL_BINARY))) &&
               writeWholeFile(m_configDir.filePath(PrefsFileName), prefsLine) && writeList(rows);
    }
    bool ok() const { return m_ok; }
    bool writeList(const QList<QStringList>& rows)
    {
        return writeWholeFile(listFile(), rows.isEmpty() ? QString() : writeAuctionList(rows));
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

} // namespace benchproc
