/*
 * Reads the preferences folder's hosts file into a process-long table, installs it, then registers
 * the desktop services.
 */
#include "app/ProgramServices.h"

#include "platform/Files.h"
#include "platform/HostTable.h"
#include "platform/Platform.h"
#include "ui/DesktopServices.h"

void installProgramServices()
{
    static HostTable hosts;
    hosts.loadFile(platform::folders().preferencesFolder() + QStringLiteral("/vantrel.hosts"));
    platform::setHosts(&hosts);
    registerDesktopServices();
}
