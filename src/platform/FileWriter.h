#pragma once
// Whole files written on a thread of their own, so that the thread that asks never waits on the disk.
// Each write is atomic: a temporary file, synced and renamed over the old one, so a
// failed write leaves the old file as it was.
//
// Writes are made in the order they are asked for. A write asked for while the last one waiting is for
// the same file replaces it: the file needs only its newest content. Every write gets a ticket, larger
// than all before it; settled() says on the asking thread when a ticket's write (or the one that
// replaced it) has been made or has failed, tickets in increasing order.
#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThread;

class FileWriter final : public QObject
{
    Q_OBJECT
public:
    // Runs on the writer's thread before a write: false fails the write without touching the file.
    using Step = std::function<bool()>;

    explicit FileWriter(QObject* parent = nullptr);
    // Makes what is still waiting (a bounded wait), then ends the thread.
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

    // The last ticket whose settled() has been emitted.
    quint64 lastSettled() const { return m_settled; }
    // Waits up to `timeoutMs` for every write asked for so far and emits their settled() before it
    // returns: true when none is left. For a quit, which must leave the files written.
    bool flush(int timeoutMs);

signals:
    void settled(quint64 ticket, bool ok, const QString& error);

private:
    struct Shared;
    class Worker;
    quint64 enqueue(const QString& path, QList<QByteArray> parts, bool remove, Step before);
    void deliver(quint64 ticket, bool ok, const QString& error);

    std::shared_ptr<Shared> m_shared;
    Worker* m_worker = nullptr;
    QThread* m_thread = nullptr;
    quint64 m_issued = 0;
    quint64 m_settled = 0;
    QFileDevice::Permissions m_permissions;
};
