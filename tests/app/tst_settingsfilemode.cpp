// The settings file holds the user ID (and an older file's password until it moves to the store): the
// real program, quit as a user's session quits it, leaves it readable by its owner only, a new file as
// well as one that was readable by all before.
#include <QFile>
#include <QTest>

#include <csignal>

#include <sys/stat.h>

#include "core/FileFormats.h"
#include "support/TestMain.h"
#include "support/ui/RealProgram.h"

using apptest::RealProgram;

namespace {

// An older version's settings, the password in them: the windows open without waiting for the store.
const QString OlderSettings = QStringLiteral("me,old pw,,,0,0,0,50,40,641,500,0,0,1,1,1");

// The file's mode bits, -1 when it cannot be read.
int modeOf(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

} // namespace

class SettingsFileModeTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void quitLeavesTheSettingsToTheirOwner_data();
    void quitLeavesTheSettingsToTheirOwner();
};

void SettingsFileModeTest::initTestCase()
{
    if (!RealProgram::isAvailable())
        QSKIP("VANTREL_BINARY is not set (ctest sets it)");
}

void SettingsFileModeTest::quitLeavesTheSettingsToTheirOwner_data()
{
    QTest::addColumn<int>("modeBefore"); // -1: no settings file yet (a first start)
    QTest::addColumn<int>("signal");

    QTest::newRow("first start, SIGTERM") << -1 << int(SIGTERM);
    QTest::newRow("file readable by all, SIGTERM") << 0644 << int(SIGTERM);
    QTest::newRow("file readable by all, SIGHUP") << 0644 << int(SIGHUP);
}

void SettingsFileModeTest::quitLeavesTheSettingsToTheirOwner()
{
    QFETCH(int, modeBefore);
    QFETCH(int, signal);
    RealProgram program;
    QVERIFY(program.prepare());
    const QString settings = program.configPath(PrefsFileName);
    if (modeBefore >= 0) {
        QVERIFY(program.writePrefs(OlderSettings));
        QVERIFY(::chmod(QFile::encodeName(settings).constData(), mode_t(modeBefore)) == 0);
        QCOMPARE(modeOf(settings), modeBefore);
    }

    QVERIFY2(program.startAndWaitForOpening(), program.errors().constData());
    QVERIFY2(program.quitBy(signal), program.errors().constData());
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    // Written by the quit: a save adds fields an older file lacks.
    QVERIFY(!program.prefs().isEmpty());
    QVERIFY(program.prefs() != OlderSettings);
    QCOMPARE(modeOf(settings), 0600);
}

VANTREL_TEST_MAIN(SettingsFileModeTest)
#include "tst_settingsfilemode.moc"
