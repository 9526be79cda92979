/*
 * Runs the built program as a child process from a temporary copy, with its list file beside it
 * and its settings in a second temporary folder given through XDG_CONFIG_HOME. onConversationSite
 * scripts the local site, prepare copies the binary, useSite writes the hosts file, and only then
 * do start or startAndWaitForOpening launch it. Waits go through QTest::qWaitFor, so the test's
 * event loop keeps serving the site while the program runs.
 */
#include "support/ui/RealProgram.h"
#include "support/ListRows.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>

#include "core/FileFormats.h"
#include "fakesite/FakeSite.h"
#include "platform/Files.h"
#include "support/LocalBidSite.h"
#include "support/TestFiles.h"

namespace apptest {

namespace {

QString binary()
{
    // Empty when ctest did not set it; isAvailable and prepare both treat that as no program.
    return qEnvironmentVariable("VANTREL_BINARY");
}

} // namespace

RealProgram::RealProgram() = default;

RealProgram::~RealProgram()
{
    // Killed in the body, which runs before any member is destroyed, so the program has ended
    // before its temporary folders are removed.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}

bool RealProgram::isAvailable()
{
    return !binary().isEmpty();
}

std::unique_ptr<RealProgram> RealProgram::onConversationSite(fakesite::FakeSite& site)
{
    site.clearRoutes();
    schedtest::scriptConversation(site);
    site.clearRequests();
    auto program = std::make_unique<RealProgram>();
    // The site has already been rescripted when this fails.
    if (!program->prepare())
        return nullptr;
    program->useSite(site);
    return program;
}

bool RealProgram::prepare()
{
    if (!isAvailable() || !m_appDir.isValid() || !m_configDir.isValid())
        return false;
    const QString program = appPath(QStringLiteral("vantrel"));
    // The copy gets the binary's permissions so that it can be run from its own folder.
    return QFile::copy(binary(), program) && QFile::setPermissions(program, QFile::permissions(binary()));
}

QString RealProgram::appPath(const QString& fileName) const
{
    return m_appDir.filePath(fileName);
}

QString RealProgram::configPath(const QString& fileName) const
{
    return m_configDir.filePath(fileName);
}

bool RealProgram::writePrefs(const QString& line) const
{
    return writeWholeFile(configPath(PrefsFileName), line);
}

QString RealProgram::prefs() const
{
    return readWholeFile(configPath(PrefsFileName));
}

bool RealProgram::writeList(const QByteArray& bytes) const
{
    QFile file(appPath(AuctionListFileName));
    // A short write counts as a failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray RealProgram::listBytes() const
{
    QFile file(appPath(AuctionListFileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QStringList> RealProgram::savedRows() const
{
    return testrows::listRows(readWholeFile(appPath(AuctionListFileName)));
}

void RealProgram::useSite(const fakesite::FakeSite& site) const
{
    site.writeHostsFile(m_configDir.path());
}

bool RealProgram::start(const QString& bus)
{
    errors(); // what a run before this one said: a new start drops it
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No screen, the settings folder as the config home, and the chosen bus for the secret store.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_configDir.path());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    process.setProcessEnvironment(environment);
    process.start(appPath(QStringLiteral("vantrel")), QStringList());
    if (process.waitForStarted())
        return true;
    // Qt's reason is kept with the program's own error output.
    m_errors += "cannot start the program: " + process.errorString().toUtf8() + '\n';
    return false;
}

bool RealProgram::startAndWaitForOpening(const QString& bus)
{
    // Example: the list file name with ".KilLed" appended, holding a half row; the program's start
    // removes it.
    const QString leftover = appPath(AuctionListFileName + QStringLiteral(".KilLed"));
    if (!writeWholeFile(leftover, QStringLiteral("1,half,")) || !start(bus))
        return false;
    // A program that ends first has not opened: its own end stops the wait.
    return QTest::qWaitFor([&] { return !QFileInfo::exists(leftover) || process.state() != QProcess::Running; },
                           WaitMs) &&
           !QFileInfo::exists(leftover);
}

bool RealProgram::quitBy(int signal)
{
    // False when nothing is running or the signal cannot be sent.
    if (process.state() == QProcess::NotRunning || ::kill(static_cast<pid_t>(process.processId()), signal) != 0)
        return false;
    return QTest::qWaitFor([this] { return process.state() == QProcess::NotRunning; }, WaitMs);
}

QByteArray RealProgram::errors()
{
    if (process.isOpen())
        m_errors += process.readAllStandardError();
    return m_errors;
}

QDateTime wholeSecond(const QDateTime& time)
{
    // Milliseconds are dropped: 12:34:56.789 becomes 12:34:56 on the same date.
    return QDateTime(time.date(), QTime(time.time().hour(), time.time().minute(), time.time().second()));
}

} // namespace apptest
