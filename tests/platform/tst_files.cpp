/*
 * Tests reading and writing whole files and finding the preferences folder. readWholeFile reports
 * through its ok flag that a missing path or a folder could not be read, and decodes bytes as
 * UTF-8 unless they are not valid UTF-8; in that case the whole content is read as Windows-1252.
 * Text read that way and written back with writeWholeFile is stored as UTF-8. The preferences
 * folder is XDG_CONFIG_HOME when that is an absolute path, without its trailing slash, and .config
 * in the home folder otherwise.
 */
#include "platform/Files.h"
#include "platform/TextDecoding.h"

#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TestFiles : public QObject
{
    Q_OBJECT
private slots:
    void readMissingOrFolderIsNotOk();
    void readsUtf8ElseWindows1252_data();
    void readsUtf8ElseWindows1252();
    void preferencesFolderFollowsXdg_data();
    void preferencesFolderFollowsXdg();
};

void TestFiles::readMissingOrFolderIsNotOk()
{
    QTemporaryDir dir;
    // ok starts true before each call so the test sees the call itself set it to false.
    bool ok = true;
    QCOMPARE(readWholeFile(dir.filePath(QStringLiteral("missing")), &ok), QString());
    QVERIFY(!ok);
    ok = true;
    // The path of a folder exists but cannot be read as a file.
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
    // The same text in single-byte form decodes to the same characters as the UTF-8 row.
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
    // Bytes that Windows-1252 leaves without a character come through as the code point of the
    // same value.
    QTest::newRow("bytes Windows-1252 leaves undefined")
        << QByteArray("a\x81\x8D\x8F\x90\x9Dz") << QStringLiteral("a\u0081\u008D\u008F\u0090\u009Dz");
    // A sequence cut short at the end makes the whole input fall back, so the lone lead byte
    // becomes one character of its own, not a replacement mark.
    QTest::newRow("UTF-8 cut short at the end") << QByteArray("ok \xC3") << QString::fromUtf8("ok \xC3\x83");
    // One invalid byte after valid UTF-8 still switches all the text to single-byte decoding:
    // three bytes give three characters.
    QTest::newRow("one bad byte in UTF-8 text")
        << QByteArray("\xC3\xA9\xFF") << QString::fromUtf8("\xC3\x83\xC2\xA9\xC3\xBF");
    // Carriage returns are kept as they are and not turned into other line ends.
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
    // Writing back stores UTF-8, so the later read decodes as UTF-8 and gives the same text.
    QVERIFY(writeWholeFile(path, read));
    QCOMPARE(readBytes(path), text.toUtf8());
    QCOMPARE(readWholeFile(path), text);
}

void TestFiles::preferencesFolderFollowsXdg_data()
{
    QTest::addColumn<QByteArray>("xdg");
    QTest::addColumn<QString>("expected");
    // The trailing slash is dropped from the folder.
    QTest::newRow("set") << QByteArray("/srv/conf/") << "/srv/conf";
    QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.config";
    QTest::newRow("relative is ignored") << QByteArray("conf") << QDir::homePath() + "/.config";
}

void TestFiles::preferencesFolderFollowsXdg()
{
    QFETCH(QByteArray, xdg);
    QFETCH(QString, expected);
    // Both the old value and whether the variable was set at all are saved, and they are put back
    // before the comparison, so a failing QCOMPARE, which leaves the slot, cannot leave the
    // environment changed.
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
