#pragma once
// Whole files written on a thread of their own, so that the thread that asks never waits on the disk.
// Each write is atomic: a temporary file, synced and renamed over the old one, so a
// failed write leaves the old file as it was.
//
// Writes are made in the order they are asked for. A write asked for while the last one waiting is for
// the same file replaces it: the file needs only its newest content. Every write gets a ticket, larger
// than all before it; settled() says on the asking thread when a ticket's write (or the one that
// replaced it) has been made or has failed, tickets in increasing order.
//
// A disk may stop answering (a frozen or failing drive, a network folder): nothing here waits for it
// without a bound. whenSettled() gives up on a write at a deadline, and the writer's end waits no longer
// than its close deadline; the thread is then left to make the write under way and those behind it, and
// ends by itself. A process that ends must first let it: finishLeftWrites().
#include <QByteArray>
#include <QDeadlineTimer>
#include <QFileDevice>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FileWriter final : public QObject
{
    Q_OBJECT
public:
    // Runs on the writer's thread before a write: false fails the write without touching the file.
    using Step = std::function<bool()>;

    // What became of a write waited for with whenSettled().
    enum class Outcome {
        Written,
        Failed,
        NotAnswered // not made by the deadline: it is still made when the disk answers
    };

    explicit FileWriter(QObject* parent = nullptr);
    // Reports nothing from here on; waits for what is still waiting until the close deadline, then
    // ends the thread (an idle one is joined, given a second past the deadline if need be), or leaves
    // it the write under way and those behind it, to end by itself once they are made.
    ~FileWriter() override;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // The mode of every file this writer writes from now on; none (the default): a new file's mode comes
    // from the umask, and a replaced file keeps its own.
    void setPermissions(QFileDevice::Permissions permissions) { m_permissions = permissions; }

    // `parts` in order are the file's bytes, written from where they are: nobody joins them.
    quint64 write(const QString& path, QList<QByteArray> parts, Step before = {});
    // The file removed (a missing file is no failure), in turn with the writes.
    quint64 remove(const QString& path, Step before = {});

    // The last ticket whose settled() has been emitted, and the last one given.
    quint64 lastSettled() const { return m_settled; }
    quint64 lastIssued() const { return m_issued; }
    // `then` once `ticket`'s write has been made or has failed (at once when it has been already), or
    // with NotAnswered once `timeoutMs` have passed without; never while `context` is gone. The
    // deadline's timer is a "writeWaitTimer" child of the writer. Gives the wait's number for giveUpNow(),
    // 0 when `then` has run already.
    quint64 whenSettled(quint64 ticket, int timeoutMs, QObject* context, std::function<void(Outcome)> then);
    // The wait numbered `wait` ends now as at its deadline, with NotAnswered; nothing when it has ended.
    void giveUpNow(quint64 wait);
    // How long the writer's end waits for what is left (10 s from its start unless set): a quit gives
    // the deadline of its own wait, so that the files are not waited for twice.
    void setCloseDeadline(QDeadlineTimer deadline) { m_closeDeadline = deadline; }
    // Runs on the writer's thread before every write, ahead of the write's own step (tests hold the
    // disk with it).
    void setBeforeEachWrite(Step step);
    // Waits up to `timeoutMs` on the calling thread for every write asked for so far and emits their
    // settled() before it returns: true when none is left. Tests and benchmarks only: the program's
    // window thread never waits on the disk.
    bool flush(int timeoutMs);
    // Waits until every write that a writer's end left to its thread has been made or has failed, and the
    // thread has ended: true when none is left. For the end of the process, which cannot end before the
    // disk answers the write under way anyway; without this wait the writes queued behind it would be lost
    // with the process. Needs no event loop, nor the application object: it may be gone by then.
    static bool finishLeftWrites(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

signals:
    void settled(quint64 ticket, bool ok, const QString& error);

private:
    struct Shared;
    struct LeftWriters;
    static LeftWriters& leftWriters();
    static bool waitIdle(Shared& shared, QDeadlineTimer deadline);
    class Worker;
    struct Waiter;
    quint64 enqueue(const QString& path, QList<QByteArray> parts, bool remove, Step before);
    void deliver(quint64 ticket, bool ok, const QString& error);
    void giveUp(const std::shared_ptr<Waiter>& waiter);

    std::shared_ptr<Shared> m_shared;
    Worker* m_worker = nullptr; // the thread, a child named "fileWriter" until the writer's end leaves it
    quint64 m_issued = 0;
    quint64 m_settled = 0;
    quint64 m_waitsGiven = 0;
    bool m_lastOk = true;
    QList<std::shared_ptr<Waiter>> m_waiters;
    std::optional<QDeadlineTimer> m_closeDeadline;
    QFileDevice::Permissions m_permissions;
};
