#include <QLockFile>
#include <QTimer>

#include "app/QuitSignals.h"
#include "app/VantrelApp.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/HostTable.h"
#include "platform/Platform.h"
#include "platform/SecretStore.h"
#include "platform/Services.h"
#include "ui/DesktopServices.h"

int main(int argc, char** argv)
{
    // The desktop's clock, folders, secret store and hosts, made before the application object so that
    // they outlive it: its last saves on the way out still use them.
    SystemClock clock;
    SystemFolders folders;
    KeychainSecretStore secrets;
    HostTable hosts;
    platform::setClock(&clock);
    platform::setFolders(&folders);
    platform::setSecrets(&secrets);

    VantrelApp app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrane"));
    registerDesktopServices();
    // The built-in hosts with the preferences folder's hosts file over them; read once, at start.
    hosts.loadFile(folders.preferencesFolder() + QStringLiteral("/vantrel.hosts"));
    platform::setHosts(&hosts);

    // Two copies on one auction list would bid every auction twice and overwrite each other's list
    // file, so a second copy steps aside. A folder we cannot lock in is no reason not to start.
    QLockFile lock(platform::folders().applicationFolder() + QStringLiteral("/vantrel.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError) {
        platform::messages().showCaution(QStringLiteral("Vantrel is already running."));
        return 1;
    }

    installQuitSignalHandlers();
    QTimer::singleShot(0, &app, [&app] { app.Event_Open(); });
    return app.exec();
}
