#include "platform/ProgramLock.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <limits>
#include <unistd.h>

namespace {

// The file name of the program a process runs, as /proc shows it; "" when it cannot be read (the process
// is gone, or belongs to another user).
QString programNameOf(pid_t pid)
{
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t size = ::readlink(link.constData(), target.data(), static_cast<size_t>(target.size()));
    if (size <= 0 || size >= target.size())
        return QString();
    target.truncate(size);
    // A program replaced on disk while it runs.
    const QByteArray deleted = " (deleted)";
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return QFileInfo(QFile::decodeName(target)).fileName();
}

// The machine's and the boot's IDs that QLockFile writes after the process ID, program and host name;
// empty in a lock written without them.
struct LockIds
{
    QByteArray machine;
    QByteArray boot;
};

LockIds idsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    for (int line = 0; line < 3; ++line)
        file.readLine();
    LockIds ids;
    ids.machine = file.readLine().trimmed();
    ids.boot = file.readLine().trimmed();
    return ids;
}

} // namespace

namespace platform {

bool lockIsHeld(const QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString program;
    if (!lock.getLockInfo(&pid, &host, &program) || pid > std::numeric_limits<pid_t>::max())
        return false;
    const LockIds ids = idsOf(lock.fileName());
    bool sameMachine = host.isEmpty() || host == QSysInfo::machineHostName();
    if (const QByteArray ours = QSysInfo::machineUniqueId(); !ids.machine.isEmpty() && !ours.isEmpty())
        sameMachine = ids.machine == ours;
    // Another machine's process cannot be looked at: its lock is never taken over.
    if (!sameMachine)
        return true;
    // Written before the last boot: whatever runs under that process ID now is another process.
    if (!ids.boot.isEmpty() && ids.boot != QSysInfo::bootUniqueId())
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH)
        return false;
    // A process ID of a program that has ended may have been given to another program since.
    const QString running = programNameOf(static_cast<pid_t>(pid));
    return !running.isEmpty() && running == QFileInfo(program).fileName();
}

ProgramLock takeProgramLock(QLockFile& lock)
{
    // Held for the life of the process, however long: only a process that is gone leaves a stale lock.
    lock.setStaleLockTime(0);
    if (lockIsHeld(lock))
        return ProgramLock::Held;
    if (lock.tryLock(0))
        return ProgramLock::Taken;
    return lock.error() == QLockFile::LockFailedError ? ProgramLock::Held : ProgramLock::Unavailable;
}

} // namespace platform
