#include "support/TestEnvironment.h"

#include "platform/Platform.h"

namespace {

// Called from the initializer of folders. The two temporary folders are declared earlier and
// already exist by then, so a folder that could not be made stops the process before any service
// is installed.
QString temporaryPath(const QTemporaryDir& dir)
{
    if (!dir.isValid())
        qFatal("TestEnvironment: cannot make a temporary folder: %s", qPrintable(dir.errorString()));
    return dir.path();
}

} // namespace

TestEnvironment::TestEnvironment() : folders(temporaryPath(preferencesDir), temporaryPath(applicationDir))
{
    m_previousClock = platform::setClock(&clock);
    m_previousFolders = platform::setFolders(&folders);
    m_previousMessages = platform::setMessages(&messages);
    m_previousBrowser = platform::setBrowser(&browser);
    m_previousBeeper = platform::setBeeper(&beeper);
    m_previousSecrets = platform::setSecrets(&secrets);
    m_previousHosts = platform::setHosts(&hosts);
}

TestEnvironment::~TestEnvironment()
{
    platform::setClock(m_previousClock);
    platform::setFolders(m_previousFolders);
    platform::setMessages(m_previousMessages);
    platform::setBrowser(m_previousBrowser);
    platform::setBeeper(m_previousBeeper);
    platform::setSecrets(m_previousSecrets);
    platform::setHosts(m_previousHosts);
}

QString TestEnvironment::preferencesPath(const QString& fileName) const
{
    return folders.preferencesFolder() + QLatin1Char('/') + fileName;
}

QString TestEnvironment::applicationPath(const QString& fileName) const
{
    return folders.applicationFolder() + QLatin1Char('/') + fileName;
}
