#include <QLockFile>
#include <QTimer>
#include <memory>

#include "app/ProgramServices.h"
#include "app/QuitSignals.h"
#include "app/VantrelApp.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/Services.h"

int main(int argc, char** argv)
{
    VantrelApp app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrane"));
    installProgramServices();

    // Two copies on one auction list would bid every auction twice and overwrite each other's list
    // file, so a second copy steps aside. A folder we cannot lock in is no reason not to start.
    auto lock = std::make_unique<QLockFile>(platform::folders().applicationFolder() + QStringLiteral("/vantrel.lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError) {
        platform::messages().showCaution(QStringLiteral("Vantrel is already running."));
        return 1;
    }

    installQuitSignalHandlers();
    QTimer::singleShot(0, &app, [&app] { app.Event_Open(); });
    const int code = app.exec();
    if (app.quitLeftWritesUnanswered()) {
        // Removing the lock would wait on the disk that did not answer the quit's writes. Left behind, it
        // holds the ID of a process that is gone once those writes are made, and the next start takes it
        // over.
        static const QLockFile* const leftBehind = lock.release();
        Q_UNUSED(leftBehind)
    }
    return code;
}
