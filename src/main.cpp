#include <QTimer>

#include "app/QuitSignals.h"
#include "app/VantrelApp.h"

int main(int argc, char** argv)
{
    VantrelApp app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrane"));
    installQuitSignalHandlers();
    QTimer::singleShot(0, &app, [&app] { app.Event_Open(); });
    return app.exec();
}
