/*
 * Tests the HostTable, which holds a host for each of four sites and seven kinds, six maker
 * entries and an optional CA file; values start from built-in defaults and are changed by
 * INI-style text through applyIni, or by loadFile reading a file. applyIni is all-or-nothing: one
 * bad line leaves every value at its default and gives an error beginning "line ". loadFile
 * reports a read or parse failure as one Qt warning naming the path, and init makes every other
 * warning fail the test. allValues and namedCaFile turn a table into a comparable list, asking a
 * copy for its CA file so the table under test is not changed.
 */
#include "platform/HostTable.h"

#include "fakesite/FakeSite.h"
#include "platform/Platform.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// The fake site's CA certificate, whose folder is set at build time through FAKESITE_CERT_DIR.
const QString caPath = QStringLiteral(FAKESITE_CERT_DIR "/ca.pem");

// The CA file a table names, as its loader tells it: the reading of a named file that is not there
// fails with the file's name; a table that names none reads nothing and says nothing.
QString namedCaFile(const HostTable& table)
{
    // Loads from a copy so the caller's table keeps the certificates it had.
    HostTable probe(table);
    QString reason;
    // Only the failure text is used; its success flag is ignored.
    probe.loadCaCertificates(&reason);
    return reason;
}

// Builds 35 entries: 4 sites × 7 kinds in site-major order, then 6 maker values, then the CA-file
// reason, so site s, kind k sits at index s * 7 + k.
QStringList allValues(const HostTable& table)
{
    QStringList values;
    for (int site = 0; site < 4; ++site) {
        for (int kind = 0; kind < 7; ++kind)
            values << table.host(site, static_cast<HostKind>(kind));
    }
    for (int kind = 0; kind < 6; ++kind)
        values << table.maker(static_cast<MakerKind>(kind));
    values << namedCaFile(table);
    return values;
}

} // namespace

class TestHostTable : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function, so the warning rule holds in all of them.
    void init();
    void defaultsUseCanadaForTheUsAssistantTime();
    void siteOutOfRangeThrows_data();
    void siteOutOfRangeThrows();
    void appliesTheFileFormat();
    void missingKeysKeepTheirValues();
    void malformedChangesNothing_data();
    void malformedChangesNothing();
    void loadFileReportsOnceAndKeepsDefaults_data();
    void loadFileReportsOnceAndKeepsDefaults();
    void loadFileWithoutFileIsSilent();
    void loadFileTrustsCaFileBesideIt();
    void loadFileReportsUnreadableCaFile();
    void localSiteHostsApply();
};

void TestHostTable::init()
{
    // Every report this test does not expect is a failure.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// Defaults: the US assistant-time host equals Canada's (site 2), the US and UK bid hosts differ,
// and no extra certificates are trusted.
void TestHostTable::defaultsUseCanadaForTheUsAssistantTime()
{
    const HostTable table;
    QCOMPARE(table.host(0, HostKind::AssistantTime), table.host(2, HostKind::AssistantTime));
    QVERIFY(table.host(0, HostKind::Bid) != table.host(1, HostKind::Bid));
    QVERIFY(table.extraCaCertificates().isEmpty());
    // The built-in table must be valid in the file's own format.
    HostTable copy;
    QString text;
    // These arrays must follow the site indexes and the HostKind and MakerKind enum orders, since
    // index k picks keys[k] for kind k.
    const char* sections[] = {"US", "UK", "Canada", "Australia"};
    const char* keys[] = {"bid", "signin", "web", "viewitem", "time", "assistanttime", "search"};
    for (int site = 0; site < 4; ++site) {
        text += QStringLiteral("[%1]\n").arg(QLatin1String(sections[site]));
        for (int kind = 0; kind < 7; ++kind)
            text +=
                QStringLiteral("%1=%2\n").arg(QLatin1String(keys[kind]), table.host(site, static_cast<HostKind>(kind)));
    }
    text += QStringLiteral("[maker]\n");
    const char* makerKeys[] = {"server", "website", "forum", "support", "supportmail", "salesmail"};
    for (int kind = 0; kind < 6; ++kind)
        text +=
            QStringLiteral("%1=%2\n").arg(QLatin1String(makerKeys[kind]), table.maker(static_cast<MakerKind>(kind)));
    QString error;
    QVERIFY2(copy.applyIni(text, &error), qPrintable(error));
    // Writing the defaults out as text and applying them to a fresh table must reproduce every
    // value; neither table names a CA file, so both reasons are empty.
    QCOMPARE(allValues(copy), allValues(table));
}

void TestHostTable::siteOutOfRangeThrows_data()
{
    QTest::addColumn<int>("site");
    QTest::newRow("-1") << -1;
    QTest::newRow("4") << 4;
}

// A site outside 0..3 throws on read and on write alike.
void TestHostTable::siteOutOfRangeThrows()
{
    QFETCH(int, site);
    HostTable table;
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.host(site, HostKind::Bid));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.setHost(site, HostKind::Bid, QStringLiteral("x")));
}

// Checks that a leading U+FEFF and comment lines are skipped, that section and key names ignore
// case ("[us]", "BID"), that blanks around '=' and a trailing "; comment" are dropped, and that
// CRLF and LF lines mix.
void TestHostTable::appliesTheFileFormat()
{
    const QString text = QStringLiteral("\xFEFF; written by a tool\r\n"
                                        "[us]\r\n"
                                        "BID=127.0.0.1:8080            ; bid pages\r\n"
                                        "signin = localhost:8443\r\n"
                                        "\r\n"
                                        "[Australia]\n"
                                        "search=search.example-site.test\n"
                                        "[maker]\n"
                                        "server=127.0.0.1:9000\n"
                                        "website=https://127.0.0.1:9000/about\n"
                                        "supportmail=help.desk+x@example.test\n"
                                        "[tls]\n"
                                        "cafile=/tmp/some ca.pem\n");
    HostTable table;
    QString error;
    QVERIFY2(table.applyIni(text, &error), qPrintable(error));
    QCOMPARE(table.host(0, HostKind::Bid), QStringLiteral("127.0.0.1:8080"));
    QCOMPARE(table.host(0, HostKind::SignIn), QStringLiteral("localhost:8443"));
    QCOMPARE(table.host(3, HostKind::Search), QStringLiteral("search.example-site.test"));
    QCOMPARE(table.maker(MakerKind::Server), QStringLiteral("127.0.0.1:9000"));
    QCOMPARE(table.maker(MakerKind::Website), QStringLiteral("https://127.0.0.1:9000/about"));
    QCOMPARE(table.maker(MakerKind::SupportMail), QStringLiteral("help.desk+x@example.test"));
    // The CA file does not exist, so its reading fails under the full name, inner blank included,
    // which shows the value was stored whole.
    QCOMPARE(namedCaFile(table), QStringLiteral("cannot read the CA file /tmp/some ca.pem"));
}

// Only the key named in the text changes: UK is site 1, so only entry 1 * 7 + Web differs from the
// defaults.
void TestHostTable::missingKeysKeepTheirValues()
{
    const HostTable defaults;
    HostTable table;
    QVERIFY(table.applyIni(QStringLiteral("[UK]\nweb=127.0.0.1:1\n")));
    QStringList expected = allValues(defaults);
    expected[1 * 7 + int(HostKind::Web)] = QStringLiteral("127.0.0.1:1");
    QCOMPARE(allValues(table), expected);
}

// Each row is bad on its own: hosts must be host[:port] with a port from 1 to 65535 and no scheme,
// path or blank; website needs a scheme and no blank, and javascript is refused; a mail value
// needs '@'; section names must be known and closed.
void TestHostTable::malformedChangesNothing_data()
{
    QTest::addColumn<QString>("line");

    QTest::newRow("blank in host") << "signin=bad host";
    QTest::newRow("path after host") << "signin=evil.test/x";
    QTest::newRow("scheme in host") << "signin=http://127.0.0.1";
    QTest::newRow("port 0") << "signin=127.0.0.1:0";
    QTest::newRow("port 65536") << "signin=127.0.0.1:65536";
    QTest::newRow("port not digits") << "signin=127.0.0.1:80a";
    QTest::newRow("two ports") << "signin=127.0.0.1:80:81";
    QTest::newRow("empty value") << "signin=";
    QTest::newRow("port only") << "signin=:80";
    QTest::newRow("unknown key") << "sigin=127.0.0.1";
    QTest::newRow("no equals sign") << "signin 127.0.0.1";
    QTest::newRow("unknown section") << "[Germany]";
    QTest::newRow("unclosed section") << "[maker";
    QTest::newRow("website without scheme") << "[maker]\nwebsite=www.vantrel.test";
    QTest::newRow("website with a blank") << "[maker]\nwebsite=http://www.vantrel.test/a b";
    QTest::newRow("website of another scheme") << "[maker]\nwebsite=javascript://x";
    QTest::newRow("mail without at sign") << "[maker]\nsalesmail=sales.vantrel.test";
    QTest::newRow("empty cafile") << "[tls]\ncafile=";
}

void TestHostTable::malformedChangesNothing()
{
    QFETCH(QString, line);
    // A good line first: it must not be applied either.
    const QString text = QStringLiteral("[US]\nbid=127.0.0.1:8080\n") + line + QStringLiteral("\n");
    const HostTable defaults;
    HostTable table;
    QString error;
    QVERIFY(!table.applyIni(text, &error));
    QVERIFY2(error.startsWith(QStringLiteral("line ")), qPrintable(error));
    QVERIFY(!error.contains(QLatin1Char('\n')));
    // The good bid line was not applied either, so nothing changes until every line has passed.
    QCOMPARE(allValues(table), allValues(defaults));
}

void TestHostTable::loadFileReportsOnceAndKeepsDefaults_data()
{
    QTest::addColumn<bool>("asFolder");
    QTest::newRow("malformed") << false;
    QTest::newRow("unreadable (a folder)") << true;
}

// A file that is badly formed and a path that is a folder both give exactly one warning containing
// the path; ignoreMessage expects it once, and init fails any other.
void TestHostTable::loadFileReportsOnceAndKeepsDefaults()
{
    QFETCH(bool, asFolder);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vantrel.hosts"));
    if (asFolder)
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(writeWholeFile(path, QStringLiteral("[US]\nbid=127.0.0.1:1\nsignin=no good\n")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(path)));
    HostTable table;
    table.loadFile(path);
    // The file's valid bid line is not applied, since the later signin line fails.
    QCOMPARE(allValues(table), allValues(HostTable()));
}

// A file that does not exist is no error: no warning, and the defaults stay.
void TestHostTable::loadFileWithoutFileIsSilent()
{
    QTemporaryDir dir;
    HostTable table;
    table.loadFile(dir.filePath(QStringLiteral("vantrel.hosts")));
    QCOMPARE(allValues(table), allValues(HostTable()));
}

void TestHostTable::loadFileTrustsCaFileBesideIt()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(caPath, dir.filePath(QStringLiteral("local-ca.pem"))));
    const QString path = dir.filePath(QStringLiteral("vantrel.hosts"));
    // The cafile is a bare name, resolved against the hosts file's folder.
    QVERIFY(writeWholeFile(path, QStringLiteral("[US]\nsignin=127.0.0.1:4433\n[tls]\ncafile=local-ca.pem\n")));
    HostTable table;
    table.loadFile(path);
    QCOMPARE(table.host(0, HostKind::SignIn), QStringLiteral("127.0.0.1:4433"));
    QCOMPARE(table.extraCaCertificates(), QSslCertificate::fromPath(caPath));
    QVERIFY(!table.extraCaCertificates().isEmpty());
    // Named by its whole path: with the file gone, its reading fails under that name.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("local-ca.pem"))));
    // The message shows the path with native separators.
    QCOMPARE(namedCaFile(table),
             QStringLiteral("cannot read the CA file ") + QDir::toNativeSeparators(dir.filePath("local-ca.pem")));
}

// Both a missing CA file and one holding no certificate give a warning naming that file, yet
// unlike bad hosts the host values still apply.
void TestHostTable::loadFileReportsUnreadableCaFile()
{
    QTemporaryDir dir;
    const QString notPem = dir.filePath(QStringLiteral("not-a-certificate.pem"));
    QVERIFY(writeWholeFile(notPem, QStringLiteral("hello")));
    for (const QString& cafile : {dir.filePath(QStringLiteral("missing.pem")), notPem}) {
        const QString path = dir.filePath(QStringLiteral("vantrel.hosts"));
        // The same hosts file is rewritten each round, naming the CA file under test.
        QVERIFY(writeWholeFile(path, QStringLiteral("[US]\nweb=127.0.0.1:80\n[tls]\ncafile=%1\n").arg(cafile)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(cafile)));
        HostTable table;
        table.loadFile(path);
        // The hosts are sound, so they hold; nothing extra is trusted.
        QCOMPARE(table.host(0, HostKind::Web), QStringLiteral("127.0.0.1:80"));
        QVERIFY(table.extraCaCertificates().isEmpty());
    }
}

// A TestEnvironment built on a running fake site puts its own table behind platform::hosts(),
// pointing each site's bid host at the site's HTTP address and its signin host at the HTTPS one;
// the fake site's enum values are cast to site indexes 0 to 3.
void TestHostTable::localSiteHostsApply()
{
    fakesite::FakeSite site;
    QVERIFY(site.start());
    TestEnvironment env(site);
    QCOMPARE(&platform::hosts(), &env.hosts);
    for (int s = 0; s < 4; ++s) {
        const auto fake = static_cast<fakesite::Site>(s);
        QCOMPARE(env.hosts.host(s, HostKind::Bid), site.httpHost(fake));
        QCOMPARE(env.hosts.host(s, HostKind::SignIn), site.httpsHost(fake));
    }
    // The fake site's CA is trusted, so HTTPS to its signin hosts can be checked.
    QCOMPARE(env.hosts.extraCaCertificates(), QSslCertificate::fromPath(fakesite::FakeSite::caCertificatePath()));
}

VANTREL_TEST_MAIN(TestHostTable)
#include "tst_hosttable.moc"
