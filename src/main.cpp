#include <QLockFile>
#include <QTimer>
#include <memory>

#include "app/ProgramServices.h"
#include "app/QuitSignals.h"
#include "app/VantrelApp.h"
#include "platform/FileWriter.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/ProgramLock.h"
#include "platform/Services.h"

int main(int argc, char** argv)
{
    auto app = std::make_unique<VantrelApp>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrane"));
    installProgramServices();

    // Two copies on one auction list would bid every auction twice and overwrite each other's list
    // file, so a second copy steps aside, at once even while the first one's quit waits on a disk that
    // does not answer. A folder we cannot lock in is no reason not to start.
    QLockFile lock(platform::folders().applicationFolder() + QStringLiteral("/vantrel.lock"));
    if (platform::takeProgramLock(lock) == platform::ProgramLock::Held) {
        platform::messages().showCaution(QStringLiteral("Vantrel is already running."));
        return 1;
    }

    installQuitSignalHandlers();
    QTimer::singleShot(0, app.get(), [&app] { app->Event_Open(); });
    const int code = app->exec();
    // A quit whose writes the disk did not answer has said so and its window is gone; the process cannot
    // end before the disk answers the write under way anyway, and then writes the newest list and
    // settings queued behind it before it ends. Until then the lock is held: a second copy started
    // meanwhile would read the list as it was.
    app.reset();
    FileWriter::finishLeftWrites();
    return code;
}
