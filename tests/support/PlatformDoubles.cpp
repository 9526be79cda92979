/*
 * Implements MemorySecretStore's jobs. Each of read, write and delete wraps its change of
 * `secrets` in a work function and hands it to startJob. startJob copies the four failure flags as
 * the job starts and builds a report that queues the outcome on m_reporter. The report runs at
 * once or waits in m_held until answerHeldJobs(), and `done` is called later from the event loop,
 * never inside the call that started the job.
 */
#include "support/PlatformDoubles.h"

#include <QMetaObject>
#include <QPointer>
#include <utility>

namespace {

SecretResult memoryStoreFailed()
{
    SecretResult result;
    result.error = QStringLiteral("The secret store failed: it fails every job");
    return result;
}

SecretResult memoryStoreNotRunning()
{
    SecretResult result;
    // Only this failure sets noStore; the other failures carry an error alone.
    result.noStore = true;
    result.error = QStringLiteral("The secret store is not available: no secret service runs");
    return result;
}

SecretResult memoryStoreTimedOut()
{
    SecretResult result;
    result.timedOut = true;
    result.error = QStringLiteral("The secret store did not answer in time");
    return result;
}

SecretResult memoryStoreDeclined()
{
    SecretResult result;
    result.declined = true;
    result.error = QStringLiteral("The secret store's prompt was cancelled or could not be shown");
    return result;
}

} // namespace

void MemorySecretStore::readPassword(const QString& user, QObject* context, Done done)
{
    startJob(
        [this, user] {
            SecretResult result;
            result.ok = true;
            // An unknown user still gives ok with an empty password, as QMap::value returns an
            // empty string.
            result.password = secrets.value(user);
            return result;
        },
        context, std::move(done));
}

void MemorySecretStore::writePassword(const QString& user, const QString& password, QObject* context, Done done)
{
    startJob(
        [this, user, password] {
            // A second write for the same user replaces the stored password.
            secrets.insert(user, password);
            SecretResult result;
            result.ok = true;
            return result;
        },
        context, std::move(done));
}

void MemorySecretStore::deletePassword(const QString& user, QObject* context, Done done)
{
    startJob(
        [this, user] {
            // Deleting an absent user still reports ok.
            secrets.remove(user);
            SecretResult result;
            result.ok = true;
            return result;
        },
        context, std::move(done));
}

void MemorySecretStore::startJob(std::function<SecretResult()> work, QObject* context, Done done)
{
    // The flags are copied here, so changing them after a job starts, even while it is held, does
    // not change that job's outcome.
    const bool runs = running;
    const bool reachable = available;
    const bool declines = declining;
    const bool timesOut = timingOut;
    auto report = [this, runs, reachable, declines, timesOut, work = std::move(work),
                   target = QPointer<QObject>(context), done = std::move(done)] {
        QMetaObject::invokeMethod(
            &m_reporter,
            [runs, reachable, declines, timesOut, work, target, done] {
                // The checks run in order: not running beats unavailable, which beats declining.
                // For example, running=false with available=false gives the noStore result, and
                // the work runs only when all three checks pass.
                SecretResult result = !runs        ? memoryStoreNotRunning()
                                      : !reachable ? memoryStoreFailed()
                                      : declines   ? memoryStoreDeclined()
                                                   : work();
                // The work has already changed `secrets` here; only the answer says it came late.
                if (runs && reachable && !declines && timesOut)
                    result = memoryStoreTimedOut(); // carried out all the same
                // The QPointer is null once the context is destroyed; `done` is then skipped, but
                // the work has still run.
                if (target)
                    done(result);
            },
            Qt::QueuedConnection);
    };
    if (m_holding)
        m_held.append(std::move(report));
    else
        report();
}

void MemorySecretStore::answerHeldJobs()
{
    // The list is taken out whole and replayed in start order; each report only queues, so the
    // work runs later as the event loop delivers it.
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    for (const auto& report : held)
        report();
}
