#include "platform/Platform.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/HostTable.h"
#include "platform/SecretStore.h"
#include "platform/Services.h"

#include <utility>

namespace {

Clock* installedClock = nullptr;
Folders* installedFolders = nullptr;
MessageService* installedMessages = nullptr;
BrowserService* installedBrowser = nullptr;
BeepService* installedBeeper = nullptr;
SecretStore* installedSecrets = nullptr;
HostTable* installedHosts = nullptr;

// The real implementations are made on first use only: tests that install their own never touch the
// desktop's services.
template <typename Real> Real& real()
{
    static Real instance;
    return instance;
}

HostTable& realHosts()
{
    static HostTable* table = [] {
        static HostTable loaded;
        loaded.loadFile(platform::folders().preferencesFolder() + QStringLiteral("/vantrel.hosts"));
        return &loaded;
    }();
    return *table;
}

} // namespace

namespace platform {

Clock& clock()
{
    return installedClock ? *installedClock : real<SystemClock>();
}

Folders& folders()
{
    return installedFolders ? *installedFolders : real<SystemFolders>();
}

MessageService& messages()
{
    return installedMessages ? *installedMessages : real<WidgetMessageService>();
}

BrowserService& browser()
{
    return installedBrowser ? *installedBrowser : real<DesktopBrowserService>();
}

BeepService& beeper()
{
    return installedBeeper ? *installedBeeper : real<SystemBeepService>();
}

SecretStore& secrets()
{
    return installedSecrets ? *installedSecrets : real<KeychainSecretStore>();
}

HostTable& hosts()
{
    return installedHosts ? *installedHosts : realHosts();
}

Clock* setClock(Clock* clock)
{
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
    return std::exchange(installedHosts, table);
}

} // namespace platform
