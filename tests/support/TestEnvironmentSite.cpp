// Kept apart from TestEnvironment.cpp so that tests without the local site do not link it.
#include "support/TestEnvironment.h"

#include "fakesite/FakeSite.h"

TestEnvironment::TestEnvironment(const fakesite::FakeSite& site) : TestEnvironment()
{
    useSite(site);
}

void TestEnvironment::useSite(const fakesite::FakeSite& site)
{
    // A table that still held the real hosts would send the test to the internet: stop right here.
    QString reason;
    if (!hosts.applyIni(site.hostsFileText(), &reason))
        qFatal("TestEnvironment: the local site's hosts do not apply: %s", qPrintable(reason));
    if (!hosts.loadCaCertificates(&reason))
        qFatal("TestEnvironment: the local site's CA cannot be loaded: %s", qPrintable(reason));
}
