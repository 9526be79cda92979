/*
 * Tests the file-handling layer: preference files loaded exactly or as empty when missing, a list
 * file that cannot be read reported through out-parameters, and removal of files left by an
 * interrupted save. Each case gets a fresh TestEnvironment from init and drops it in cleanup, so
 * paths and collected messages start anew per case. The leftover cases are data-driven: each row
 * puts a file, folder or link at a path in the application or preferences folder, runs
 * removeSaveLeftovers, then checks whether that path survives and that an unrelated file keeps its
 * text.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/resource.h>

#include "core/FileFormats.h"
#include "core/FileHandling.h"
#include "platform/Platform.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

namespace {

// While it lives, this process can open no further file (as when it has run out of descriptors).
class NoMoreFiles final
{
public:
    // Saves the whole limit first so the destructor puts back both values; only the soft limit
    // drops to zero, and a process may raise its soft limit again up to the hard limit, which is
    // left unchanged.
    NoMoreFiles()
    {
        getrlimit(RLIMIT_NOFILE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~NoMoreFiles() { setrlimit(RLIMIT_NOFILE, &m_previous); }

private:
    rlimit m_previous{};
};

} // namespace

class FileHandlingTest final : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void loadsExactly();
    void missingFileLoadsEmpty();
    void listThatCannotBeReadIsTold();
    void leftoversOfAKilledSaveGo_data();
    void leftoversOfAKilledSaveGo();

private:
    QString localFile(const QString& name) const { return readWholeFile(m_env->applicationPath(name)); }

    std::unique_ptr<TestEnvironment> m_env;
};

void FileHandlingTest::loadsExactly()
{
    // Lone CR, CR LF, non-ASCII characters and a trailing comma: any line-end translation,
    // decoding loss or trimming would change the loaded string.
    const QString text = QStringLiteral("a,b\rc\r\n\u00E9\u00A3,");
    QFile raw(m_env->preferencesPath("vantrel.prefs"));
    QVERIFY(raw.open(QIODevice::WriteOnly));
    QCOMPARE(raw.write(text.toUtf8()), text.toUtf8().size());
    raw.close();
    // Checks that the name resolves into this environment's preferences folder, so the load reads
    // the file just written.
    QCOMPARE(prefFilePath("vantrel.prefs"), m_env->preferencesPath("vantrel.prefs"));
    QCOMPARE(LoadPrefFile("vantrel.prefs"), text); // nothing dropped, no line end added
    QVERIFY(m_env->messages.messages.isEmpty());
}

void FileHandlingTest::missingFileLoadsEmpty()
{
    // Nothing was written in this case's fresh environment, so the file is absent; the expected
    // result is a null QString with no message.
    QCOMPARE(LoadPrefFile("vantrel.prefs"), QString());
    QVERIFY(m_env->messages.messages.isEmpty());
}

void FileHandlingTest::listThatCannotBeReadIsTold()
{
    const QString old = QStringLiteral("1,old,,,N,,,,false,0,\r");
    QVERIFY(writeWholeFile(m_env->applicationPath("vantrel.data"), old));
    bool unread = false;
    QString note;
    // Starts with one entry so that an empty result shows the load replaced the list rather than
    // leaving it untouched.
    QList<AuctionEntry> entries{AuctionEntry{}};
    {
        NoMoreFiles limit; // a regular file that cannot be read, as an I/O or permission failure leaves it
        // Runs while no descriptor can be opened, so the existing file cannot be opened; the limit
        // is restored at the closing brace before the checks below.
        entries = loadAuctionListEntries(&unread, &note);
    }
    QVERIFY(entries.isEmpty());
    QVERIFY(unread);
    QVERIFY(note.startsWith("The auction list file could not be read"));
}

void FileHandlingTest::leftoversOfAKilledSaveGo_data()
{
    QTest::addColumn<bool>("inPreferences");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // "file", "folder" or "link"
    QTest::addColumn<bool>("removed");

    // The atomic writer's temporary: the name, ".", six random letters. (Where the file system has
    // unnamed temporary files it is named only for the moment before the rename; elsewhere for the
    // whole save.)
    QTest::newRow("list save's temporary") << false << "vantrel.data.XkqBzd"
                                           << "file" << true;
    QTest::newRow("settings save's temporary") << true << "vantrel.prefs.AbCdEf"
                                               << "file" << true;
    QTest::newRow("the list itself") << false << "vantrel.data"
                                     << "file" << false;
    QTest::newRow("list set aside") << false << "vantrel.data.unreadable"
                                    << "file" << false;
    QTest::newRow("second list set aside") << false << "vantrel.data.unreadable.2"
                                           << "file" << false;
    QTest::newRow("user's copy, lower case") << false << "vantrel.data.backup"
                                             << "file" << false;
    QTest::newRow("user's copy, capitalised") << false << "vantrel.data.Backup"
                                              << "file" << false;
    QTest::newRow("user's copy, upper case") << false << "vantrel.prefs.BACKUP"
                                             << "file" << false;
    // One letter short of the six a temporary carries, so the name must not be taken for one.
    QTest::newRow("five letters") << false << "vantrel.data.AbCdE"
                                  << "file" << false;
    // Right shape, but the base name is neither the list nor the settings file.
    QTest::newRow("another file's") << false << "vantrel.hosts.AbCdEf"
                                    << "file" << false;
    // A list temporary in the settings folder stays, so each base name counts only in its own
    // folder.
    QTest::newRow("list-like name in the settings folder") << true << "vantrel.data.AbCdEf"
                                                           << "file" << false;
    // Folders and links of the temporary's shape are kept; only regular files go.
    QTest::newRow("a folder") << false << "vantrel.data.AbCdEf"
                              << "folder" << false;
    QTest::newRow("a link") << false << "vantrel.data.AbCdEf"
                            << "link" << false;
}

void FileHandlingTest::leftoversOfAKilledSaveGo()
{
    QFETCH(bool, inPreferences);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    const QString path = inPreferences ? m_env->preferencesPath(name) : m_env->applicationPath(name);
    // The link row points at this file, so the final check shows that removal never follows a link
    // to its target.
    const QString target = m_env->applicationPath("kept.txt");
    QVERIFY(writeWholeFile(target, "not ours"));
    if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind == "link")
        QVERIFY(QFile::link(target, path));
    else
        QVERIFY(writeWholeFile(path, "1,half a list,"));

    removeSaveLeftovers();
    // A path counts as present if it exists or is a link, because exists() follows a link and
    // reports false when its target is gone.
    QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
    QCOMPARE(localFile("kept.txt"), QStringLiteral("not ours"));
}

VANTREL_TEST_MAIN(FileHandlingTest)
#include "tst_filehandling.moc"
