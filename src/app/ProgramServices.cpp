#include "app/ProgramServices.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/HostTable.h"
#include "platform/Platform.h"
#include "platform/SecretStore.h"
#include "ui/DesktopServices.h"

void installProgramServices()
{
    static SystemClock clock;
    static SystemFolders folders;
    static KeychainSecretStore secrets;
    static HostTable hosts;
    hosts.loadFile(folders.preferencesFolder() + QStringLiteral("/vantrel.hosts"));
    platform::setClock(&clock);
    platform::setFolders(&folders);
    platform::setSecrets(&secrets);
    platform::setHosts(&hosts);
    registerDesktopServices();
}
