/*
 * Each accessor returns the installed object when its pointer is set, else a default of that
 * seam's type. Each setter swaps in a new pointer with std::exchange and returns the previous one,
 * nullptr meaning the default. Nothing here owns an installed object, so it must outlive its
 * installation.
 */
#include "platform/Platform.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/HostTable.h"
#include "platform/SecretStore.h"
#include "platform/Services.h"

#include <utility>

namespace {

// Null means nothing is installed for that seam.
Clock* installedClock = nullptr;
Folders* installedFolders = nullptr;
MessageService* installedMessages = nullptr;
BrowserService* installedBrowser = nullptr;
BeepService* installedBeeper = nullptr;
SecretStore* installedSecrets = nullptr;
HostTable* installedHosts = nullptr;

// The defaults are made on first use only: tests that install their own never touch the desktop's
// services.
template <typename Default> Default& fallback()
{
    // Each Default type has its own function-local static, built on the first call of
    // fallback<Default>() and kept until the program exits.
    static Default instance;
    return instance;
}

} // namespace

namespace platform {

Clock& clock()
{
    // After setClock(nullptr) this returns the default again, with whatever state it kept from
    // earlier use.
    return installedClock ? *installedClock : fallback<SystemClock>();
}

Folders& folders()
{
    return installedFolders ? *installedFolders : fallback<SystemFolders>();
}

MessageService& messages()
{
    return installedMessages ? *installedMessages : fallback<StandardErrorMessageService>();
}

BrowserService& browser()
{
    return installedBrowser ? *installedBrowser : fallback<NoBrowserService>();
}

BeepService& beeper()
{
    return installedBeeper ? *installedBeeper : fallback<NoBeepService>();
}

SecretStore& secrets()
{
    return installedSecrets ? *installedSecrets : fallback<KeychainSecretStore>();
}

HostTable& hosts()
{
    return installedHosts ? *installedHosts : fallback<HostTable>();
}

Clock* setClock(Clock* clock)
{
    // Returns the old pointer, so a test can put it back with setClock(previous).
    return std::exchange(installedClock, clock);
}

Folders* setFolders(Folders* folders)
{
    return std::exchange(installedFolders, folders);
}

MessageService* setMessages(MessageService* service)
{
    return std::exchange(installedMessages, service);
}

BrowserService* setBrowser(BrowserService* service)
{
    return std::exchange(installedBrowser, service);
}

BeepService* setBeeper(BeepService* service)
{
    return std::exchange(installedBeeper, service);
}

SecretStore* setSecrets(SecretStore* store)
{
    return std::exchange(installedSecrets, store);
}

HostTable* setHosts(HostTable* table)
{
    // Same swap as the other setters; hosts() then falls back to a default-constructed HostTable.
    return std::exchange(installedHosts, table);
}

} // namespace platform
