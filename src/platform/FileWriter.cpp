#include "platform/FileWriter.h"

#include "platform/ModeTimer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QSaveFile>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

struct Job
{
    quint64 ticket = 0;
    QString path;
    QList<QByteArray> parts;
    bool remove = false;
    FileWriter::Step before;
    QFileDevice::Permissions permissions = {}; // none: QSaveFile's own rule
};

QString failure(const QString& path, const QString& reason)
{
    return QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

// The file a write replaces, held open until the write has been told and no other write waits: the
// rename then only unlinks its name, and giving back a long file's blocks (some 2 ms for 5 MB) comes
// after the word that the new one is in place, not before it or before the next write.
class Replaced final
{
public:
    Replaced() = default;
    explicit Replaced(const QString& path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    Replaced(const Replaced&) = delete;
    Replaced& operator=(const Replaced&) = delete;
    Replaced(Replaced&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Replaced& operator=(Replaced&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~Replaced()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd = -1;
};

// Every part, in order, straight from the caller's bytes (no joined copy of a long file): false with
// errno set when the system took less than all of them (a full disk).
bool writeParts(int fd, const QList<QByteArray>& parts)
{
    std::vector<iovec> pieces;
    pieces.reserve(std::size_t(parts.size()));
    for (const QByteArray& part : parts) {
        if (!part.isEmpty())
            pieces.push_back(iovec{const_cast<char*>(part.constData()), std::size_t(part.size())});
    }
    std::size_t next = 0;
    while (next < pieces.size()) {
        const int count = int(std::min<std::size_t>(pieces.size() - next, IOV_MAX));
        const ssize_t written = ::writev(fd, pieces.data() + next, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        // Past the pieces written whole; the one cut short goes on from where it stopped.
        std::size_t left = std::size_t(written);
        while (next < pieces.size() && left >= pieces[next].iov_len)
            left -= pieces[next++].iov_len;
        if (left > 0) {
            pieces[next].iov_base = static_cast<char*>(pieces[next].iov_base) + left;
            pieces[next].iov_len -= left;
        }
    }
    return true;
}

bool perform(const Job& job, const FileWriter::Step& beforeEach, Replaced& replaced, QString* error)
{
    if ((beforeEach && !beforeEach()) || (job.before && !job.before())) {
        *error = failure(job.path, QStringLiteral("it could not be prepared"));
        return false;
    }
    if (job.remove) {
        if (QFile::exists(job.path) && !QFile::remove(job.path)) {
            *error = failure(job.path, QStringLiteral("it could not be removed"));
            return false;
        }
        return true;
    }
    const QString folder = QFileInfo(job.path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = failure(job.path, QStringLiteral("the folder %1 cannot be created").arg(folder));
        return false;
    }
    // Unbuffered and written on its own descriptor, so a write cut short (disk full) is seen instead of
    // being committed as a truncated file; commit() syncs before the rename.
    QSaveFile file(job.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = failure(job.path, file.errorString());
        return false;
    }
    // Set on the temporary file, so the file is never seen under its name with a wider mode.
    if (job.permissions && !file.setPermissions(job.permissions)) {
        *error = failure(job.path, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!writeParts(file.handle(), job.parts)) {
        *error = failure(job.path, qt_error_string(errno));
        file.cancelWriting();
        return false;
    }
    replaced = Replaced(job.path);
    if (!file.commit()) {
        *error = failure(job.path, file.errorString());
        return false;
    }
    return true;
}

// How long the writer's end waits for an idle thread to read its quit, past the close deadline too: an
// idle thread ends at once, and one left running could outlive what it uses (the program's statics).
constexpr int IdleJoinMs = 1000;

} // namespace

struct FileWriter::Shared
{
    QMutex mutex;
    QWaitCondition idle;
    QList<Job> jobs;
    FileWriter::Step beforeEach;
    bool working = false;
    bool drainAsked = false;
};

// Until nothing waits and nothing is being written: whether that came before the deadline.
bool FileWriter::waitIdle(Shared& shared, QDeadlineTimer deadline)
{
    QMutexLocker lock(&shared.mutex);
    const auto busy = [&shared] { return !shared.jobs.isEmpty() || shared.working || shared.drainAsked; };
    while (busy()) {
        if (!shared.idle.wait(&shared.mutex, deadline))
            break;
    }
    return !busy();
}

// The writers whose end left writes to their threads.
struct FileWriter::LeftWriters
{
    QMutex mutex;
    QList<std::shared_ptr<FileWriter::Shared>> left;
};

FileWriter::LeftWriters& FileWriter::leftWriters()
{
    // Never destroyed: a thread left writing may outlive the program's statics.
    static auto* const writers = new LeftWriters;
    return *writers;
}

class FileWriter::Worker final : public QObject
{
    Q_OBJECT
public:
    explicit Worker(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    void drain()
    {
        for (;;) {
            Job job;
            FileWriter::Step beforeEach;
            {
                QMutexLocker lock(&m_shared->mutex);
                m_shared->drainAsked = false;
                if (m_shared->jobs.isEmpty() && m_replaced.empty()) {
                    m_shared->working = false;
                    m_shared->idle.wakeAll();
                    return;
                }
                m_shared->working = true;
                if (!m_shared->jobs.isEmpty())
                    job = m_shared->jobs.takeFirst();
                beforeEach = m_shared->beforeEach;
            }
            if (job.ticket == 0) {
                // Nothing waits: the replaced files go now.
                m_replaced.clear();
                continue;
            }
            QString error;
            Replaced replaced;
            const bool ok = perform(job, beforeEach, replaced, &error);
            job.parts.clear(); // the bytes go with the job, on this thread
            emit done(job.ticket, ok, error);
            // Closed once no write waits: a done mark asked for meanwhile is not held up by it.
            m_replaced.push_back(std::move(replaced));
        }
    }

signals:
    void done(quint64 ticket, bool ok, const QString& error);

private:
    std::shared_ptr<Shared> m_shared;
    std::vector<Replaced> m_replaced;
};

struct FileWriter::Waiter
{
    quint64 ticket = 0;
    QPointer<QObject> context;
    std::function<void(Outcome)> then;
    ModeTimer* timer = nullptr;
};

FileWriter::FileWriter(QObject* parent) : QObject(parent), m_shared(std::make_shared<Shared>())
{
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("fileWriter"));
    m_worker = new Worker(m_shared);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &Worker::done, this, &FileWriter::deliver, Qt::QueuedConnection);
    m_thread->start();
}

FileWriter::~FileWriter()
{
    // Whoever owns the writer is being destroyed: no result reaches it any more.
    disconnect(m_worker, nullptr, this, nullptr);
    m_waiters.clear();
    const QDeadlineTimer deadline = m_closeDeadline.value_or(QDeadlineTimer(10000));
    const bool idle = waitIdle(*m_shared, deadline);
    // Behind any drain still queued, so that what waits is written before the thread ends.
    QMetaObject::invokeMethod(
        m_worker, [thread = m_thread] { thread->quit(); }, Qt::QueuedConnection);
    // Not in a write, the thread has only the quit left: joined even when the close deadline has passed.
    const QDeadlineTimer joinBy =
        deadline.isForever() || deadline.remainingTime() >= IdleJoinMs ? deadline : QDeadlineTimer(IdleJoinMs);
    if (idle && m_thread->wait(joinBy))
        return;
    // The disk does not answer: the thread makes what it holds when it does, then ends and goes by itself
    // (also when it has ended since the wait). Destroying it while it runs would abort the program.
    m_thread->setParent(nullptr);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    if (m_thread->isFinished())
        m_thread->deleteLater();
    const QMutexLocker lock(&leftWriters().mutex);
    leftWriters().left.append(m_shared);
}

bool FileWriter::finishLeftWrites(QDeadlineTimer deadline)
{
    QList<std::shared_ptr<Shared>> left;
    {
        const QMutexLocker lock(&leftWriters().mutex);
        left = leftWriters().left;
    }
    bool finished = true;
    for (const std::shared_ptr<Shared>& shared : std::as_const(left)) {
        if (!waitIdle(*shared, deadline)) {
            finished = false;
            continue;
        }
        const QMutexLocker lock(&leftWriters().mutex);
        leftWriters().left.removeOne(shared);
    }
    return finished;
}

void FileWriter::setBeforeEachWrite(Step step)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->beforeEach = std::move(step);
}

quint64 FileWriter::write(const QString& path, QList<QByteArray> parts, Step before)
{
    return enqueue(path, std::move(parts), false, std::move(before));
}

quint64 FileWriter::remove(const QString& path, Step before)
{
    return enqueue(path, {}, true, std::move(before));
}

quint64 FileWriter::enqueue(const QString& path, QList<QByteArray> parts, bool remove, Step before)
{
    const quint64 ticket = ++m_issued;
    bool ask = false;
    {
        QMutexLocker lock(&m_shared->mutex);
        // Only the last waiting write is replaced, so that tickets are made in increasing order.
        if (!m_shared->jobs.isEmpty() && m_shared->jobs.constLast().path == path)
            m_shared->jobs.last() = Job{ticket, path, std::move(parts), remove, std::move(before)};
        else
            m_shared->jobs.append(Job{ticket, path, std::move(parts), remove, std::move(before)});
        m_shared->jobs.last().permissions = m_permissions;
        ask = !std::exchange(m_shared->drainAsked, true);
    }
    if (ask)
        QMetaObject::invokeMethod(m_worker, &Worker::drain, Qt::QueuedConnection);
    return ticket;
}

bool FileWriter::flush(int timeoutMs)
{
    const bool finished = waitIdle(*m_shared, QDeadlineTimer(timeoutMs));
    // The results already made wait in this thread's queue: emitted now, before the caller goes on.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return finished && m_settled == m_issued;
}

void FileWriter::whenSettled(quint64 ticket, int timeoutMs, QObject* context, std::function<void(Outcome)> then)
{
    if (ticket <= m_settled) {
        then(ticket == 0 || m_lastOk ? Outcome::Written : Outcome::Failed);
        return;
    }
    auto waiter = std::make_shared<Waiter>(Waiter{ticket, context, std::move(then), new ModeTimer(this)});
    waiter->timer->setObjectName(QStringLiteral("writeWaitTimer"));
    waiter->timer->setPrecise(true); // a bid's form may be waiting on it
    waiter->timer->setPeriod(std::max(0, timeoutMs));
    connect(waiter->timer, &ModeTimer::Action, this, [this, weak = std::weak_ptr<Waiter>(waiter)] {
        if (const std::shared_ptr<Waiter> waiter = weak.lock())
            giveUp(waiter);
    });
    waiter->timer->setMode(1);
    m_waiters.append(std::move(waiter));
}

void FileWriter::giveUp(const std::shared_ptr<Waiter>& waiter)
{
    if (!m_waiters.removeOne(waiter))
        return;
    waiter->timer->deleteLater();
    if (waiter->context)
        waiter->then(Outcome::NotAnswered);
}

void FileWriter::deliver(quint64 ticket, bool ok, const QString& error)
{
    if (ticket <= m_settled)
        return;
    m_settled = ticket;
    m_lastOk = ok;
    emit settled(ticket, ok, error);
    QList<std::shared_ptr<Waiter>> due;
    for (qsizetype i = 0; i < m_waiters.size();) {
        if (m_waiters.at(i)->ticket <= ticket)
            due.append(m_waiters.takeAt(i));
        else
            ++i;
    }
    for (const std::shared_ptr<Waiter>& waiter : std::as_const(due)) {
        waiter->timer->deleteLater();
        if (waiter->context)
            waiter->then(ok ? Outcome::Written : Outcome::Failed);
    }
}

#include "FileWriter.moc"
