/*
 * Runs one secret store job and holds the test in a local event loop until its answer arrives.
 * Each of the three calls wraps its store method in a lambda, which waitFor starts with its own
 * context and callback.
 */
#include "support/SecretJobs.h"

#include <QTest>
#include <optional>

namespace {

SecretResult waitFor(const std::function<void(QObject*, SecretStore::Done)>& start)
{
    QObject context; // gone after a timeout, so a late answer goes nowhere
    std::optional<SecretResult> answer;
    start(&context, [&answer](const SecretResult& result) { answer = result; });
    // On timeout the result carries only an error text naming the missing answer, so the caller
    // gets a failure rather than a default result.
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 30000)) {
        SecretResult none;
        none.error = QStringLiteral("no answer from the secret store");
        return none;
    }
    return *answer;
}

} // namespace

namespace secretjobs {

SecretResult read(SecretStore& store, const QString& user)
{
    return waitFor([&](QObject* context, SecretStore::Done done) { store.readPassword(user, context, done); });
}

SecretResult write(SecretStore& store, const QString& user, const QString& password)
{
    return waitFor(
        [&](QObject* context, SecretStore::Done done) { store.writePassword(user, password, context, done); });
}

SecretResult remove(SecretStore& store, const QString& user)
{
    return waitFor([&](QObject* context, SecretStore::Done done) { store.deletePassword(user, context, done); });
}

} // namespace secretjobs
