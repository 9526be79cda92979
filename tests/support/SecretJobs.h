#pragma once
// One job of a secret store, waited for in the test's own event loop. A job that does not answer
// within 30 s ends as a failure saying so.
#include "platform/SecretStore.h"

namespace secretjobs {
SecretResult read(SecretStore& store, const QString& user);
SecretResult write(SecretStore& store, const QString& user, const QString& password);
SecretResult remove(SecretStore& store, const QString& user);
} // namespace secretjobs
