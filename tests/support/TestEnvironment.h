#pragma once
// Everything a test needs in place of the desktop: temporary preferences and application folders,
// a clock that stands still, recording message/browser/beep services, an in-memory secret store and
// a fresh hosts table, all installed on construction. The destructor puts back what was installed
// before, so environments nest.
#include "platform/HostTable.h"
#include "support/PlatformDoubles.h"

#include <QTemporaryDir>

namespace fakesite {
class FakeSite;
}

class TestEnvironment final
{
public:
    TestEnvironment();
    // The same, with every host pointing at `site` and its test CA trusted.
    explicit TestEnvironment(const fakesite::FakeSite& site);
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    // Points every host of `hosts` at `site` (its hosts file text) and trusts the site's test CA.
    void useSite(const fakesite::FakeSite& site);

    QString preferencesPath(const QString& fileName) const; // a file in the preferences folder
    QString applicationPath(const QString& fileName) const; // a file in the application folder

    QTemporaryDir preferencesDir;
    QTemporaryDir applicationDir;
    FixedFolders folders;
    FixedClock clock;
    RecordingMessageService messages;
    RecordingBrowserService browser;
    RecordingBeepService beeper;
    MemorySecretStore secrets;
    HostTable hosts;

private:
    Clock* m_previousClock = nullptr;
    Folders* m_previousFolders = nullptr;
    MessageService* m_previousMessages = nullptr;
    BrowserService* m_previousBrowser = nullptr;
    BeepService* m_previousBeeper = nullptr;
    SecretStore* m_previousSecrets = nullptr;
    HostTable* m_previousHosts = nullptr;
};
