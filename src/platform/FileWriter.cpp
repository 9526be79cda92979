#include "platform/FileWriter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QSaveFile>
#include <QThread>
#include <QWaitCondition>

#include <utility>

namespace {

struct Job
{
    quint64 ticket = 0;
    QString path;
    QList<QByteArray> parts;
    bool remove = false;
    FileWriter::Step before;
};

QString failure(const QString& path, const QString& reason)
{
    return QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

// `buffer` is the writer's own, kept from one write to the next: a long list's bytes then land in memory
// already mapped instead of fresh pages each time.
bool perform(const Job& job, QByteArray& buffer, QString* error)
{
    if (job.before && !job.before()) {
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
    qsizetype size = 0;
    for (const QByteArray& part : job.parts)
        size += part.size();
    buffer.resize(0);
    buffer.reserve(size);
    for (const QByteArray& part : job.parts)
        buffer += part;
    const QByteArray& bytes = buffer;
    // Unbuffered, so a write cut short (disk full) shows in write()'s count instead of being committed as
    // a truncated file; commit() syncs before the rename.
    QSaveFile file(job.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = failure(job.path, file.errorString());
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        *error = failure(job.path, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = failure(job.path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

struct FileWriter::Shared
{
    QMutex mutex;
    QWaitCondition idle;
    QList<Job> jobs;
    bool working = false;
    bool drainAsked = false;
};

class FileWriter::Worker final : public QObject
{
    Q_OBJECT
public:
    explicit Worker(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    void drain()
    {
        for (;;) {
            Job job;
            {
                QMutexLocker lock(&m_shared->mutex);
                m_shared->drainAsked = false;
                if (m_shared->jobs.isEmpty()) {
                    m_shared->working = false;
                    m_shared->idle.wakeAll();
                    return;
                }
                m_shared->working = true;
                job = m_shared->jobs.takeFirst();
            }
            QString error;
            const bool ok = perform(job, m_buffer, &error);
            job.parts.clear(); // the bytes go with the job, on this thread
            emit done(job.ticket, ok, error);
        }
    }

signals:
    void done(quint64 ticket, bool ok, const QString& error);

private:
    std::shared_ptr<Shared> m_shared;
    QByteArray m_buffer;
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
    flush(10000);
    m_thread->quit();
    m_thread->wait();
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
        ask = !std::exchange(m_shared->drainAsked, true);
    }
    if (ask)
        QMetaObject::invokeMethod(m_worker, &Worker::drain, Qt::QueuedConnection);
    return ticket;
}

bool FileWriter::flush(int timeoutMs)
{
    bool finished = false;
    {
        const QDeadlineTimer deadline(timeoutMs);
        QMutexLocker lock(&m_shared->mutex);
        while (!m_shared->jobs.isEmpty() || m_shared->working || m_shared->drainAsked) {
            if (!m_shared->idle.wait(&m_shared->mutex, deadline))
                break;
        }
        finished = m_shared->jobs.isEmpty() && !m_shared->working;
    }
    // The results already made wait in this thread's queue: emitted now, before the caller goes on.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return finished && m_settled == m_issued;
}

void FileWriter::deliver(quint64 ticket, bool ok, const QString& error)
{
    if (ticket <= m_settled)
        return;
    m_settled = ticket;
    emit settled(ticket, ok, error);
}

#include "FileWriter.moc"
