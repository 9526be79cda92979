// The program's start installs the services it runs on: the hosts, the built-in ones with the preferences
// folder's hosts file over them, the system's folders telling where that file is.
#include "app/ProgramServices.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Files.h"
#include "platform/HostTable.h"
#include "platform/Platform.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

class TestProgramServices : public QObject
{
    Q_OBJECT
private slots:
    void hostsComeFromThePreferencesFolder();
};

void TestProgramServices::hostsComeFromThePreferencesFolder()
{
    QTemporaryDir dir;
    QVERIFY(
        writeWholeFile(dir.filePath(QStringLiteral("vantrel.hosts")), QStringLiteral("[Canada]\ntime=127.0.0.1:7\n")));
    const bool hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    auto restore = qScopeGuard([&] {
        platform::setMessages(nullptr);
        platform::setBrowser(nullptr);
        platform::setBeeper(nullptr);
        platform::setHosts(nullptr);
        if (hadConfigHome)
            qputenv("XDG_CONFIG_HOME", configHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    });

    installProgramServices();
    QCOMPARE(platform::folders().preferencesFolder(), dir.path());
    QCOMPARE(platform::hosts().host(2, HostKind::Time), QStringLiteral("127.0.0.1:7"));
    // What the file leaves out keeps its built-in value.
    QCOMPARE(platform::hosts().host(0, HostKind::Time), HostTable().host(0, HostKind::Time));
}

VANTREL_TEST_MAIN(TestProgramServices)
#include "tst_programservices.moc"
