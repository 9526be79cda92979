#include "platform/Files.h"
#include "platform/TextDecoding.h"

#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestFiles : public QObject
{
    Q_OBJECT
private slots:
    void writesExactUtf8_data();
    void writesExactUtf8();
    void overwriteReplacesWholeFile();
    void createsMissingFolder();
    void failedWriteReportsAndKeepsOldContent_data();
    void failedWriteReportsAndKeepsOldContent();
    void writeCutShortKeepsOldContent();
    void readMissingOrFolderIsNotOk();
    void readsUtf8ElseWindows1252_data();
    void readsUtf8ElseWindows1252();
    void preferencesFolderFollowsXdg_data();
    void preferencesFolderFollowsXdg();
};

void TestFiles::writesExactUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("carriage returns stay") << QStringLiteral("123,Title,N,\r456,Other,Y,\r");
    QTest::newRow("mixed line ends") << QStringLiteral("a\r\nb\nc\r");
    QTest::newRow("non-ASCII") << QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC 5");
    QTest::newRow("empty") << QString();
}

void TestFiles::writesExactUtf8()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vantrel.data"));
    QString error = QStringLiteral("stale");
    QVERIFY(writeWholeFile(path, text, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(bytesOf(path), text.toUtf8());
    bool ok = false;
    QCOMPARE(readWholeFile(path, &ok), text);
    QVERIFY(ok);
}

void TestFiles::overwriteReplacesWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vantrel.prefs"));
    QVERIFY(writeWholeFile(path, QStringLiteral("a long first version of the file")));
    QVERIFY(writeWholeFile(path, QStringLiteral("short")));
    QCOMPARE(bytesOf(path), QByteArray("short"));
    // Nothing of the temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("vantrel.prefs")});
}

void TestFiles::createsMissingFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config/deeper/vantrel.prefs"));
    QVERIFY(writeWholeFile(path, QStringLiteral("x")));
    QCOMPARE(bytesOf(path), QByteArray("x"));
}

void TestFiles::failedWriteReportsAndKeepsOldContent_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("target is a folder") << "taken";
    QTest::newRow("folder is a file") << "plain/vantrel.prefs";
}

void TestFiles::failedWriteReportsAndKeepsOldContent()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    QVERIFY(writeWholeFile(dir.filePath(QStringLiteral("taken/inside")), QStringLiteral("old")));
    QVERIFY(writeWholeFile(dir.filePath(QStringLiteral("plain")), QStringLiteral("old")));
    const QString secret = QStringLiteral("hunter2-password");

    QString error;
    QVERIFY(!writeWholeFile(dir.filePath(relativePath), secret, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(dir.filePath(relativePath))), qPrintable(error));
    QVERIFY(!error.contains(secret));
    QCOMPARE(bytesOf(dir.filePath(QStringLiteral("taken/inside"))), QByteArray("old"));
    QCOMPARE(bytesOf(dir.filePath(QStringLiteral("plain"))), QByteArray("old"));
}

void TestFiles::writeCutShortKeepsOldContent()
{
    // A disk that fills up mid-write, played by a file size limit: the write must fail and the old
    // file stay whole, never be replaced by the part that fitted.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.data"));
    QVERIFY(writeWholeFile(path, QStringLiteral("old")));

    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = writeWholeFile(path, QString(500, QLatin1Char('x')), &error);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readWholeFile(path), QStringLiteral("old"));
}

void TestFiles::readMissingOrFolderIsNotOk()
{
    QTemporaryDir dir;
    bool ok = true;
    QCOMPARE(readWholeFile(dir.filePath(QStringLiteral("missing")), &ok), QString());
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(readWholeFile(dir.path(), &ok), QString());
    QVERIFY(!ok);
}

void TestFiles::readsUtf8ElseWindows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("Caf\xC3\xA9 lamp \xC2\xA3"
                                         "5")
                           << QString::fromUtf8("Caf\xC3\xA9 lamp \xC2\xA3"
                                                "5");
    QTest::newRow("Latin-1") << QByteArray("Caf\xE9 lamp \xA3"
                                           "5")
                             << QString::fromUtf8("Caf\xC3\xA9 lamp \xC2\xA3"
                                                  "5");
    QTest::newRow("Windows-1252 euro and quotes") << QByteArray("\x80"
                                                                "25 \x93"
                                                                "boxed\x94 \x85")
                                                  << QString::fromUtf8("\xE2\x82\xAC"
                                                                       "25 \xE2\x80\x9C"
                                                                       "boxed\xE2\x80\x9D \xE2\x80\xA6");
    QTest::newRow("bytes Windows-1252 leaves undefined")
        << QByteArray("a\x81\x8D\x8F\x90\x9Dz") << QStringLiteral("a\u0081\u008D\u008F\u0090\u009Dz");
    QTest::newRow("UTF-8 cut short at the end") << QByteArray("ok \xC3") << QString::fromUtf8("ok \xC3\x83");
    QTest::newRow("one bad byte in UTF-8 text")
        << QByteArray("\xC3\xA9\xFF") << QString::fromUtf8("\xC3\x83\xC2\xA9\xC3\xBF");
    QTest::newRow("ASCII with carriage returns") << QByteArray("1,a,\r2,b,\r") << QStringLiteral("1,a,\r2,b,\r");
}

void TestFiles::readsUtf8ElseWindows1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(platform::decodeText(bytes), text);

    // Read from a file and written back: the same characters, now in UTF-8.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vantrel.data"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    bool ok = false;
    const QString read = readWholeFile(path, &ok);
    QVERIFY(ok);
    QCOMPARE(read, text);
    QVERIFY(writeWholeFile(path, read));
    QCOMPARE(bytesOf(path), text.toUtf8());
    QCOMPARE(readWholeFile(path), text);
}

void TestFiles::preferencesFolderFollowsXdg_data()
{
    QTest::addColumn<QByteArray>("xdg");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set") << QByteArray("/srv/conf/") << "/srv/conf";
    QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.config";
    QTest::newRow("relative is ignored") << QByteArray("conf") << QDir::homePath() + "/.config";
}

void TestFiles::preferencesFolderFollowsXdg()
{
    QFETCH(QByteArray, xdg);
    QFETCH(QString, expected);
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    if (xdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", xdg);
    const QString folder = SystemFolders().preferencesFolder();
    if (wasSet)
        qputenv("XDG_CONFIG_HOME", saved);
    else
        qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(folder, expected);
}

VANTREL_TEST_MAIN(TestFiles)
#include "tst_files.moc"
