// The program's lock: one that names a running process is refused from reading it alone, one that names a
// process that is gone (or a process ID another program has since) is taken over, none is taken, and a folder
// that cannot be locked in is said as such.
//
// The last case puts the lock on a file system frozen with fsfreeze, as a disk that stops answering writes
// behaves: it needs a mount point it may freeze (as root), named by VANTREL_FREEZABLE_DIR, and skips without.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <unistd.h>

#include "platform/ProgramLock.h"
#include "support/FrozenDisk.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

using platform::ProgramLock;

namespace {

// The lock's lines as QLockFile writes them: process ID, program, host, machine ID, boot ID.
QByteArray lockText(qint64 pid, const QString& program, const QString& host = QSysInfo::machineHostName(),
                    const QByteArray& machine = QSysInfo::machineUniqueId(),
                    const QByteArray& boot = QSysInfo::bootUniqueId())
{
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + '\n' + machine + '\n' + boot +
           '\n';
}

QString thisProgram()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// The ID of a process that has ended.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted())
        return 0;
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

} // namespace

class ProgramLockTest final : public QObject
{
    Q_OBJECT
private slots:
    void noLockIsTaken();
    void heldLockIsLeftAsItIs_data();
    void heldLockIsLeftAsItIs();
    void staleLockIsTakenOver_data();
    void staleLockIsTakenOver();
    void folderThatCannotBeLockedIn();
    void heldLockOnAFrozenDiskIsRefusedAtOnce();
};

void ProgramLockTest::noLockIsTaken()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vantrel.lock"));
    {
        QLockFile lock(path);
        QCOMPARE(platform::takeProgramLock(lock), ProgramLock::Taken);
        QVERIFY(lock.isLocked());
        QCOMPARE(lock.staleLockTime(), 0);
        qint64 pid = 0;
        QVERIFY(QLockFile(path).getLockInfo(&pid, nullptr, nullptr));
        QCOMPARE(pid, QCoreApplication::applicationPid());
        // Now held by this process: a second look refuses it without touching it.
        QLockFile second(path);
        QVERIFY(platform::lockIsHeld(second));
        QCOMPARE(platform::takeProgramLock(second), ProgramLock::Held);
    }
    QVERIFY(!QFile::exists(path));
}

void ProgramLockTest::heldLockIsLeftAsItIs_data()
{
    QTest::addColumn<QByteArray>("text"); // empty: written by a QLockFile this process holds
    QTest::newRow("this process, as QLockFile writes it") << QByteArray();
    QTest::newRow("this process, by hand") << lockText(QCoreApplication::applicationPid(), thisProgram());
    QTest::newRow("this process, without machine and boot IDs")
        << QByteArray::number(QCoreApplication::applicationPid()) + '\n' + thisProgram().toUtf8() + '\n' +
               QSysInfo::machineHostName().toUtf8() + '\n';
    // Nothing can be known of another machine's processes: its lock stands.
    QTest::newRow("another machine") << lockText(1, QStringLiteral("vantrel"), QStringLiteral("elsewhere.invalid"),
                                                 "00000000000000000000000000000001", "elsewhere-boot");
}

void ProgramLockTest::heldLockIsLeftAsItIs()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vantrel.lock"));
    QLockFile holder(path);
    if (text.isEmpty())
        QVERIFY(holder.tryLock(0));
    else
        QVERIFY(writeWholeFile(path, QString::fromUtf8(text)));
    const QByteArray before = readBytes(path);
    const QDateTime modified = QFileInfo(path).lastModified();

    QLockFile lock(path);
    QVERIFY(platform::lockIsHeld(lock));
    QCOMPARE(platform::takeProgramLock(lock), ProgramLock::Held);
    QVERIFY(!lock.isLocked());
    // Neither the lock nor anything beside it was written.
    QCOMPARE(readBytes(path), before);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("vantrel.lock")});
}

void ProgramLockTest::staleLockIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("text");
    const qint64 ended = endedProcessId();
    QVERIFY(ended > 0);
    QTest::newRow("a process that has ended") << lockText(ended, thisProgram());
    QTest::newRow("a process that has ended, without machine and boot IDs")
        << QByteArray::number(ended) + '\n' + thisProgram().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() +
               '\n';
    // The process ID is this process's now, but this is another program: the one that wrote the lock has ended.
    QTest::newRow("process ID given to another program")
        << lockText(QCoreApplication::applicationPid(), QStringLiteral("vantrel-that-ended"));
    // Before the last boot: whatever has that process ID now is another process, even one of the same program.
    QTest::newRow("written before the last boot")
        << lockText(QCoreApplication::applicationPid(), thisProgram(), QSysInfo::machineHostName(),
                    QSysInfo::machineUniqueId(), "an-earlier-boot");
}

void ProgramLockTest::staleLockIsTakenOver()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vantrel.lock"));
    QVERIFY(writeWholeFile(path, QString::fromUtf8(text)));

    QLockFile lock(path);
    QVERIFY(!platform::lockIsHeld(lock));
    QCOMPARE(platform::takeProgramLock(lock), ProgramLock::Taken);
    QVERIFY(lock.isLocked());
    qint64 pid = 0;
    QVERIFY(QLockFile(path).getLockInfo(&pid, nullptr, nullptr));
    QCOMPARE(pid, QCoreApplication::applicationPid());
    lock.unlock();
    QVERIFY(!QFile::exists(path));
}

// No lock can be made there: the program starts all the same, so this is no copy that runs.
void ProgramLockTest::folderThatCannotBeLockedIn()
{
    QTemporaryDir dir;
    QLockFile lock(dir.filePath(QStringLiteral("no such folder/vantrel.lock")));
    QVERIFY(!platform::lockIsHeld(lock));
    QCOMPARE(platform::takeProgramLock(lock), ProgramLock::Unavailable);
    QVERIFY(!lock.isLocked());
}

// The first copy holds the lock and its disk stops answering writes: a second look still answers, from
// reading alone. Creating the lock would wait in the kernel until the disk answers.
void ProgramLockTest::heldLockOnAFrozenDiskIsRefusedAtOnce()
{
    const QString mountPoint = freezableMountPoint();
    if (mountPoint.isEmpty())
        QSKIP("VANTREL_FREEZABLE_DIR names no mount point the test may freeze, or the test does not run as root");
    QTemporaryDir dir(QDir(mountPoint).filePath(QStringLiteral("programlock-XXXXXX")));
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("vantrel.lock"));
    QLockFile holder(path);
    QVERIFY(holder.tryLock(0));
    QLockFile lock(path);
    std::atomic<int> answer = -1;
    // Declared before the disk, so that the disk answers again before the look is waited for.
    std::jthread look;
    FrozenDisk disk(mountPoint);
    QVERIFY(disk.frozen());
    look = std::jthread([&lock, &answer] { answer = int(platform::takeProgramLock(lock)); });
    QTRY_VERIFY_WITH_TIMEOUT(answer != -1, 30000);
    QCOMPARE(ProgramLock(answer.load()), ProgramLock::Held);
}

VANTREL_TEST_MAIN(ProgramLockTest)
#include "tst_programlock.moc"
