#include "platform/FileWriter.h"

#include "platform/ModeTimer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// How long the writer's end waits for an idle thread to end, past the close deadline too: an idle thread
// ends at once, and one left running could outlive what it uses (the program's statics).
constexpr int IdleJoinMs = 1000;

} // namespace

struct FileWriter::Shared
{
    QMutex mutex;
    QWaitCondition idle;
    QWaitCondition jobsCame; // a job was queued, or the writer ended
    QList<Job> jobs;
    FileWriter::Step beforeEach;
    bool working = false;
    bool ended = false; // the writer is gone: the thread ends once nothing is left
};

// Until nothing waits and nothing is being written: whether that came before the deadline.
bool FileWriter::waitIdle(Shared& shared, QDeadlineTimer deadline)
{
    QMutexLocker lock(&shared.mutex);
    const auto busy = [&shared] { return !shared.jobs.isEmpty() || shared.working; };
    while (busy()) {
        if (!shared.idle.wait(&shared.mutex, deadline))
            break;
    }
    return !busy();
}

// The writers whose end left writes to their threads.
struct FileWriter::LeftWriters
{
    struct Left
    {
        std::shared_ptr<FileWriter::Shared> shared;
        QPointer<QThread> thread; // gone once it has ended while events were still delivered
    };
    QMutex mutex;
    QList<Left> left;
};

FileWriter::LeftWriters& FileWriter::leftWriters()
{
    // Never destroyed: a thread left writing may outlive the program's statics.
    static auto* const writers = new LeftWriters;
    return *writers;
}

// The writer's thread. It waits for jobs on a condition, not for events: a thread left to finish its
// writes at the end of the process goes on after the application object, which takes event delivery
// with it, is gone.
class FileWriter::Worker final : public QThread
{
    Q_OBJECT
public:
    explicit Worker(std::shared_ptr<Shared> shared, QObject* parent) : QThread(parent), m_shared(std::move(shared)) {}

signals:
    void done(quint64 ticket, bool ok, const QString& error);

protected:
    void run() override
    {
        for (;;) {
            Job job;
            FileWriter::Step beforeEach;
            {
                QMutexLocker lock(&m_shared->mutex);
                if (m_shared->jobs.isEmpty() && m_replaced.empty()) {
                    m_shared->working = false;
                    m_shared->idle.wakeAll();
                    while (m_shared->jobs.isEmpty() && !m_shared->ended)
                        m_shared->jobsCame.wait(&m_shared->mutex);
                    if (m_shared->jobs.isEmpty())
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

private:
    std::shared_ptr<Shared> m_shared;
    std::vector<Replaced> m_replaced;
};

struct FileWriter::Waiter
{
    quint64 number = 0;
    quint64 ticket = 0;
    QPointer<QObject> context;
    std::function<void(Outcome)> then;
    ModeTimer* timer = nullptr;
};

FileWriter::FileWriter(QObject* parent) : QObject(parent), m_shared(std::make_shared<Shared>())
{
    m_worker = new Worker(m_shared, this);
    m_worker->setObjectName(QStringLiteral("fileWriter"));
    connect(m_worker, &Worker::done, this, &FileWriter::deliver, Qt::QueuedConnection);
    m_worker->start();
}

FileWriter::~FileWriter()
{
    // Whoever owns the writer is being destroyed: no result reaches it any more.
    disconnect(m_worker, nullptr, this, nullptr);
    m_waiters.clear();
    const QDeadlineTimer deadline = m_closeDeadline.value_or(QDeadlineTimer(10000));
    const bool idle = waitIdle(*m_shared, deadline);
    {
        // The thread ends once it has made what waits, with no event to deliver.
        const QMutexLocker lock(&m_shared->mutex);
        m_shared->ended = true;
        m_shared->jobsCame.wakeAll();
    }
    // Not in a write, the thread has only its end left: joined even when the close deadline has passed.
    const QDeadlineTimer joinBy =
        deadline.isForever() || deadline.remainingTime() >= IdleJoinMs ? deadline : QDeadlineTimer(IdleJoinMs);
    if (idle && m_worker->wait(joinBy))
        return;
    // The disk does not answer: the thread makes what it holds when it does, then ends and goes by itself
    // (also when it has ended since the wait). Destroying it while it runs would abort the program.
    m_worker->setParent(nullptr);
    connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
    if (m_worker->isFinished())
        m_worker->deleteLater();
    const QMutexLocker lock(&leftWriters().mutex);
    leftWriters().left.append({m_shared, m_worker});
}

bool FileWriter::finishLeftWrites(QDeadlineTimer deadline)
{
    QList<LeftWriters::Left> left;
    {
        const QMutexLocker lock(&leftWriters().mutex);
        left = leftWriters().left;
    }
    bool finished = true;
    for (const LeftWriters::Left& writer : std::as_const(left)) {
        // Idle, the thread ends at once: joined, so that nothing of it runs while the process ends.
        if (!waitIdle(*writer.shared, deadline) || (writer.thread && !writer.thread->wait(deadline))) {
            finished = false;
            continue;
        }
        const QMutexLocker lock(&leftWriters().mutex);
        leftWriters().left.removeIf(
            [&writer](const LeftWriters::Left& other) { return other.shared == writer.shared; });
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
    {
        QMutexLocker lock(&m_shared->mutex);
        // Only the last waiting write is replaced, so that tickets are made in increasing order.
        if (!m_shared->jobs.isEmpty() && m_shared->jobs.constLast().path == path)
            m_shared->jobs.last() = Job{ticket, path, std::move(parts), remove, std::move(before)};
        else
            m_shared->jobs.append(Job{ticket, path, std::move(parts), remove, std::move(before)});
        m_shared->jobs.last().permissions = m_permissions;
        m_shared->jobsCame.wakeOne();
    }
    return ticket;
}

bool FileWriter::flush(int timeoutMs)
{
    const bool finished = waitIdle(*m_shared, QDeadlineTimer(timeoutMs));
    // The results already made wait in this thread's queue: emitted now, before the caller goes on.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return finished && m_settled == m_issued;
}

quint64 FileWriter::whenSettled(quint64 ticket, int timeoutMs, QObject* context, std::function<void(Outcome)> then)
{
    if (ticket <= m_settled) {
        then(ticket == 0 || m_lastOk ? Outcome::Written : Outcome::Failed);
        return 0;
    }
    const quint64 number = ++m_waitsGiven;
    auto waiter = std::make_shared<Waiter>(Waiter{number, ticket, context, std::move(then), new ModeTimer(this)});
    waiter->timer->setObjectName(QStringLiteral("writeWaitTimer"));
    waiter->timer->setPrecise(true); // a bid's form may be waiting on it
    waiter->timer->setPeriod(std::max(0, timeoutMs));
    connect(waiter->timer, &ModeTimer::Action, this, [this, weak = std::weak_ptr<Waiter>(waiter)] {
        if (const std::shared_ptr<Waiter> waiter = weak.lock())
            giveUp(waiter);
    });
    waiter->timer->setMode(1);
    m_waiters.append(std::move(waiter));
    return number;
}

void FileWriter::giveUpNow(quint64 wait)
{
    const auto found = std::find_if(m_waiters.cbegin(), m_waiters.cend(),
                                    [wait](const std::shared_ptr<Waiter>& waiter) { return waiter->number == wait; });
    if (wait == 0 || found == m_waiters.cend())
        return;
    const std::shared_ptr<Waiter> waiter = *found; // a copy: giveUp() takes it out of the list
    giveUp(waiter);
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
