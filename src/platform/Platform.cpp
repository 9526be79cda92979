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
MessageService* realMessages = nullptr;
BrowserService* realBrowser = nullptr;
BeepService* realBeeper = nullptr;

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
    if (installedMessages)
        return *installedMessages;
    return realMessages ? *realMessages : real<StandardErrorMessageService>();
}

BrowserService& browser()
{
    if (installedBrowser)
        return *installedBrowser;
    return realBrowser ? *realBrowser : real<NoBrowserService>();
}

BeepService& beeper()
{
    if (installedBeeper)
        return *installedBeeper;
    return realBeeper ? *realBeeper : real<NoBeepService>();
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

void setRealServices(MessageService* messages, BrowserService* browser, BeepService* beeper)
{
    realMessages = messages;
    realBrowser = browser;
    realBeeper = beeper;
}

} // namespace platform
