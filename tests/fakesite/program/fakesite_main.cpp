// The local auction site as a program, for trying Vantrel by hand: serves the demo set on 127.0.0.1,
// prints its hosts, writes a matching vantrel.hosts and runs until killed.
//
// Its output is one "key=value" line per fact, so a script can read it; "ready" comes last:
//   US http=127.0.0.1:40001 https=127.0.0.1:40002
//   ...
//   hosts=/home/me/.config/vantrel.hosts
//   ready
// then one line per request as it arrives ("US https GET /path"; with --times followed by
// " at=MS", the arrival in milliseconds since 1970 to the microsecond, so a timing script needs no clock of
// its own and sees gaps shorter than a millisecond).
#include "fakesite/DemoSet.h"
#include "fakesite/FakeSite.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <cstdio>

namespace {

const char* const siteNames[] = {"US", "UK", "Canada", "Australia", "Maker"};

void say(const QString& line)
{
    std::fputs(qPrintable(line + '\n'), stdout);
    std::fflush(stdout);
}

// Now, in milliseconds since 1970 with three decimals.
QString arrivalMs()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return QString::number(double(std::chrono::duration_cast<std::chrono::microseconds>(since).count()) / 1000.0, 'f',
                           3);
}

QString preferencesFolder()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    return configured.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : configured;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fakesite"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The local auction site: serves the demo set on 127.0.0.1 and writes a matching vantrel.hosts."));
    parser.addHelpOption();
    const QCommandLineOption hostsDir(
        QStringLiteral("hosts-dir"),
        QStringLiteral("Write vantrel.hosts into DIR (default: $XDG_CONFIG_HOME or ~/.config)."),
        QStringLiteral("DIR"));
    const QCommandLineOption demoDir(QStringLiteral("demo-dir"),
                                     QStringLiteral("Serve the demo set of DIR (routes.ini and its pages)."),
                                     QStringLiteral("DIR"), fakesite::demoFolder());
    const QCommandLineOption untrusted(QStringLiteral("untrusted"),
                                       QStringLiteral("Serve HTTPS with a certificate that the test CA did not sign."));
    const QCommandLineOption delay(
        QStringLiteral("delay"),
        QStringLiteral("Answer every request MS milliseconds after it arrived, as a distant site does."),
        QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption times(
        QStringLiteral("times"),
        QStringLiteral("End each request line with the arrival time, \" at=MS\" since 1970 (to the microsecond)."));
    parser.addOptions({hostsDir, demoDir, untrusted, delay, times});
    parser.process(app);

    fakesite::FakeSite site;
    site.setUntrustedCertificate(parser.isSet(untrusted));
    site.setReplyDelay(parser.value(delay).toInt());
    if (!site.start()) {
        std::fputs("fakesite: cannot start the servers\n", stderr);
        return 1;
    }
    QString error;
    if (!fakesite::loadDemoRoutes(site, parser.value(demoDir), &error)) {
        std::fprintf(stderr, "fakesite: %s\n", qPrintable(error));
        return 1;
    }
    const QString hostsPath =
        site.writeHostsFile(parser.isSet(hostsDir) ? parser.value(hostsDir) : preferencesFolder());
    if (hostsPath.isEmpty())
        return 1;

    for (int i = 0; i < 5; ++i) {
        const auto which = static_cast<fakesite::Site>(i);
        say(QStringLiteral("%1 http=%2 https=%3")
                .arg(QLatin1String(siteNames[i]), site.httpHost(which), site.httpsHost(which)));
    }
    say(QStringLiteral("hosts=") + hostsPath);
    say(QStringLiteral("ready"));

    const bool withTimes = parser.isSet(times);
    QObject::connect(&site, &fakesite::FakeSite::requestReceived, &site, [withTimes](const fakesite::Request& request) {
        const QString line = QStringLiteral("%1 %2 %3 %4")
                                 .arg(QLatin1String(siteNames[static_cast<int>(request.site)]),
                                      QLatin1String(request.tls ? "https" : "http"),
                                      QString::fromLatin1(request.method), QString::fromLatin1(request.path));
        say(withTimes ? line + QStringLiteral(" at=") + arrivalMs() : line);
    });
    return QCoreApplication::exec();
}
