// The writer of whole files on its own thread: files hold the newest content asked for, in the order
// asked, failures are reported with the ticket of the write, and a flush leaves everything written and
// told before it returns.
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>
#include <sys/resource.h>

#include "platform/FileWriter.h"
#include "platform/Files.h"
#include "support/HeldDisk.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/Timers.h"

class FileWriterTest final : public QObject
{
    Q_OBJECT
private slots:
    void writesInOrderAndEndsWithTheNewest();
    void failureIsReportedAndTheOldFileStays();
    void flushLeavesEverythingWrittenAndTold();
    void waitForAWriteEndsAtItsDeadline();
    void aStepThatFailsLeavesTheFileAlone();
    void writesExactBytes_data();
    void writesExactBytes();
    void overwriteReplacesWholeFile();
    void createsMissingFolder();
    void failedWriteReportsAndKeepsOldContent_data();
    void failedWriteReportsAndKeepsOldContent();
    void writeCutShortKeepsOldContent_data();
    void writeCutShortKeepsOldContent();
    void idleThreadIsJoinedAtTheEnd_data();
    void idleThreadIsJoinedAtTheEnd();
    void leftWritesAreMadeWhenTheDiskAnswers();
    void leftWritesNeedNoApplicationObject();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // One write, waited for: whether it was made, and the reason when it was not.
    static bool writeNow(const QString& path, const QList<QByteArray>& parts, QString* error = nullptr);
    QTemporaryDir m_dir;
};

void FileWriterTest::writesInOrderAndEndsWithTheNewest()
{
    FileWriter writer;
    QSignalSpy settled(&writer, &FileWriter::settled);
    for (int i = 1; i <= 50; ++i)
        writer.write(path("c"), {QByteArray("part "), QByteArray::number(i)});
    writer.write(path("a"), {"first"});
    writer.write(path("b"), {"b"});
    const quint64 gone = writer.remove(path("a"));
    const quint64 again = writer.write(path("a"), {"again"});
    QCOMPARE(again, gone + 1);
    QTRY_COMPARE(writer.lastSettled(), again);
    QCOMPARE(readWholeFile(path("a")), QStringLiteral("again"));
    QCOMPARE(readWholeFile(path("b")), QStringLiteral("b"));
    QCOMPARE(readWholeFile(path("c")), QStringLiteral("part 50"));
    // Tickets are told in increasing order, each once, all succeeded; replaced ones are covered by later.
    quint64 previous = 0;
    for (const QList<QVariant>& args : settled) {
        QVERIFY(args.at(0).toULongLong() > previous);
        previous = args.at(0).toULongLong();
        QVERIFY(args.at(1).toBool());
    }
}

void FileWriterTest::failureIsReportedAndTheOldFileStays()
{
    FileWriter writer;
    QSignalSpy settled(&writer, &FileWriter::settled);
    QVERIFY(writeWholeFile(path("kept"), QStringLiteral("old")));
    // A folder where the temporary file would go cannot take a file of that name.
    QVERIFY(QDir().mkpath(path("folder")));
    const quint64 failing = writer.write(path("folder"), {"x"});
    QTRY_COMPARE(settled.size(), 1);
    QCOMPARE(settled.at(0).at(0).toULongLong(), failing);
    QCOMPARE(settled.at(0).at(1).toBool(), false);
    QVERIFY(settled.at(0).at(2).toString().contains(QStringLiteral("folder")));
    QCOMPARE(readWholeFile(path("kept")), QStringLiteral("old"));
}

void FileWriterTest::flushLeavesEverythingWrittenAndTold()
{
    QList<quint64> told;
    {
        FileWriter writer;
        connect(&writer, &FileWriter::settled, this, [&](quint64 ticket) { told.append(ticket); });
        QByteArray big(4 << 20, 'x');
        quint64 lastAsked = 0;
        for (int i = 0; i < 5; ++i) {
            writer.write(path("big"), {big, QByteArray::number(i)});
            lastAsked = writer.write(path("small"), {QByteArray::number(i)});
        }
        QVERIFY(writer.flush(30000));
        QCOMPARE(told.constLast(), lastAsked);
        QCOMPARE(readWholeFile(path("small")), QStringLiteral("4"));
        QVERIFY(readWholeFile(path("big")).endsWith(QLatin1Char('4')));
        // Waiting at the end: made by the destructor.
        writer.write(path("small"), {"at the end"});
    }
    QCOMPARE(readWholeFile(path("small")), QStringLiteral("at the end"));
}

// A disk that does not answer: the wait gives up at its deadline, the write is still made when the disk
// answers, and a waiter that comes then hears that it was.
void FileWriterTest::waitForAWriteEndsAtItsDeadline()
{
    FileWriter writer;
    HeldDisk disk(writer);
    QObject context;
    QList<FileWriter::Outcome> heard;
    const auto hear = [&heard](FileWriter::Outcome outcome) { heard.append(outcome); };
    const quint64 ticket = writer.write(path("slow"), {"late"});
    writer.whenSettled(ticket, 60000, &context, hear);
    QTRY_VERIFY(disk.holding());
    QVERIFY(heard.isEmpty());
    testtimers::fire(testtimers::timerNamed(writer, "writeWaitTimer"));
    QCOMPARE(heard, QList<FileWriter::Outcome>{FileWriter::Outcome::NotAnswered});

    writer.whenSettled(ticket, 60000, &context, hear);
    disk.release();
    QTRY_COMPARE(heard.size(), 2);
    QCOMPARE(heard.last(), FileWriter::Outcome::Written);
    QCOMPARE(readWholeFile(path("slow")), QStringLiteral("late"));
}

void FileWriterTest::aStepThatFailsLeavesTheFileAlone()
{
    FileWriter writer;
    QSignalSpy settled(&writer, &FileWriter::settled);
    QVERIFY(writeWholeFile(path("stepped"), QStringLiteral("old")));
    writer.write(path("stepped"), {"new"}, [] { return false; });
    QVERIFY(writer.flush(30000));
    QCOMPARE(settled.size(), 1);
    QCOMPARE(settled.at(0).at(1).toBool(), false);
    QCOMPARE(readWholeFile(path("stepped")), QStringLiteral("old"));
}

bool FileWriterTest::writeNow(const QString& path, const QList<QByteArray>& parts, QString* error)
{
    FileWriter writer;
    QSignalSpy settled(&writer, &FileWriter::settled);
    writer.write(path, parts);
    if (!writer.flush(30000) || settled.size() != 1)
        return false;
    if (error)
        *error = settled.at(0).at(2).toString();
    return settled.at(0).at(1).toBool();
}

namespace {

// `bytes` cut into parts of `size` (one part for 0).
QList<QByteArray> partsOf(const QByteArray& bytes, qsizetype size)
{
    if (size == 0)
        return {bytes};
    QList<QByteArray> parts;
    for (qsizetype at = 0; at < bytes.size(); at += size)
        parts.append(bytes.mid(at, size));
    return parts;
}

} // namespace

void FileWriterTest::writesExactBytes_data()
{
    QTest::addColumn<QList<QByteArray>>("parts");
    QTest::newRow("carriage returns stay") << QList<QByteArray>{"123,Title,N,\r456,Other,Y,\r"};
    QTest::newRow("mixed line ends") << QList<QByteArray>{"a\r\nb\nc\r"};
    QTest::newRow("non-ASCII") << QList<QByteArray>{"Caf\xC3\xA9 \xE2\x82\xAC 5"};
    QTest::newRow("empty") << QList<QByteArray>{};
    QTest::newRow("empty parts among others") << QList<QByteArray>{"", "a", "", "", "b", ""};
    // More parts than one system call takes.
    QByteArray many;
    for (int i = 0; i < 3000; ++i)
        many += QByteArray::number(i) + ',';
    QTest::newRow("many parts") << partsOf(many, 3);
}

void FileWriterTest::writesExactBytes()
{
    QFETCH(QList<QByteArray>, parts);
    const QByteArray bytes = parts.join();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vantrel.data"));
    QString error = QStringLiteral("stale");
    QVERIFY(writeNow(file, parts, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(readBytes(file), bytes);
    bool ok = false;
    QCOMPARE(readWholeFile(file, &ok), QString::fromUtf8(bytes));
    QVERIFY(ok);
}

void FileWriterTest::overwriteReplacesWholeFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vantrel.prefs"));
    QVERIFY(writeNow(file, {"a long first version of the file"}));
    QVERIFY(writeNow(file, {"short"}));
    QCOMPARE(readBytes(file), QByteArray("short"));
    // Nothing of the temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("vantrel.prefs")});
}

void FileWriterTest::createsMissingFolder()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("config/deeper/vantrel.prefs"));
    QVERIFY(writeNow(file, {"x"}));
    QCOMPARE(readBytes(file), QByteArray("x"));
}

void FileWriterTest::failedWriteReportsAndKeepsOldContent_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("target is a folder") << "taken";
    QTest::newRow("folder is a file") << "plain/vantrel.prefs";
}

void FileWriterTest::failedWriteReportsAndKeepsOldContent()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    QVERIFY(writeWholeFile(dir.filePath(QStringLiteral("taken/inside")), QStringLiteral("old")));
    QVERIFY(writeWholeFile(dir.filePath(QStringLiteral("plain")), QStringLiteral("old")));
    const QString secret = QStringLiteral("hunter2-password");

    QString error;
    QVERIFY(!writeNow(dir.filePath(relativePath), {secret.toUtf8()}, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(dir.filePath(relativePath))), qPrintable(error));
    QVERIFY(!error.contains(secret));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("taken/inside"))), QByteArray("old"));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("plain"))), QByteArray("old"));
}

void FileWriterTest::writeCutShortKeepsOldContent_data()
{
    QTest::addColumn<qsizetype>("partSize");
    QTest::newRow("one part") << qsizetype(0);
    // The system takes the first parts and part of the next before the limit.
    QTest::newRow("parts") << qsizetype(30);
}

void FileWriterTest::writeCutShortKeepsOldContent()
{
    // A disk that fills up mid-write, played by a file size limit: the write must fail and the old
    // file stay whole, never be replaced by the part that fitted.
    QFETCH(qsizetype, partSize);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.data"));
    QVERIFY(writeWholeFile(file, QStringLiteral("old")));

    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = writeNow(file, partsOf(QByteArray(500, 'x'), partSize), &error);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readWholeFile(file), QStringLiteral("old"));
}

void FileWriterTest::idleThreadIsJoinedAtTheEnd_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("deadlineMs");
    QTest::newRow("nothing written, no time left") << false << 0;
    QTest::newRow("a write made, no time left") << true << 0;
    QTest::newRow("nothing written, a deadline that runs out") << false << 1;
    QTest::newRow("a write made, a deadline that runs out") << true << 1;
}

// A writer that ends with its thread idle takes the thread with it, joined, though the quit's wait has
// run out: a thread left to end by itself could still run while the program's statics go. Whether the
// thread had read its quit when the deadline passed is a race, so the end is repeated many times.
void FileWriterTest::idleThreadIsJoinedAtTheEnd()
{
    QFETCH(bool, write);
    QFETCH(int, deadlineMs);
    for (int cycle = 0; cycle < 200; ++cycle) {
        auto writer = std::make_unique<FileWriter>();
        const QPointer<QThread> thread = writer->findChild<QThread*>(QStringLiteral("fileWriter"));
        QVERIFY(thread);
        if (write) {
            writer->write(path("idle"), {QByteArray::number(cycle)});
            QVERIFY(writer->flush(30000)); // made: the thread is idle again
        }
        writer->setCloseDeadline(QDeadlineTimer(deadlineMs));
        writer.reset();
        // Only a finished thread goes with its writer: a running one would have aborted the test.
        QVERIFY2(!thread, qPrintable(QStringLiteral("cycle %1: the thread was left running").arg(cycle)));
    }
    if (write)
        QCOMPARE(readWholeFile(path("idle")), QStringLiteral("199"));
}

// A writer that ends while the disk holds a write, with others queued behind it: its end does not wait for
// the disk, and the writes are all made, the newest last, once it answers; finishLeftWrites(), which the
// program's end waits on, returns only then. The thread then goes by itself.
void FileWriterTest::leftWritesAreMadeWhenTheDiskAnswers()
{
    auto writer = std::make_unique<FileWriter>();
    HeldDisk disk(*writer);
    const QPointer<QThread> thread = writer->findChild<QThread*>(QStringLiteral("fileWriter"));
    writer->write(path("list"), {"held"});
    QTRY_VERIFY(disk.holding());
    writer->write(path("list"), {"newest"});
    writer->write(path("prefs"), {"settings"});
    writer->setCloseDeadline(QDeadlineTimer(0));
    writer.reset();
    QVERIFY(thread);
    QVERIFY(!FileWriter::finishLeftWrites(QDeadlineTimer(0)));
    QVERIFY(!QFile::exists(path("list")));

    disk.release();
    QVERIFY(FileWriter::finishLeftWrites(QDeadlineTimer(60000)));
    QCOMPARE(readWholeFile(path("list")), QStringLiteral("newest"));
    QCOMPARE(readWholeFile(path("prefs")), QStringLiteral("settings"));
    QVERIFY(FileWriter::finishLeftWrites(QDeadlineTimer(0))); // nothing is left
    QTRY_VERIFY(!thread);
}

// The end of the process: a write asked for just before the writer ends with its deadline spent, and the
// application object destroyed before the wait for it. Nothing of that may depend on events, which are not
// delivered once the application object is gone. Whether the thread would have read an event in time is a
// race, so the end is repeated.
void FileWriterTest::leftWritesNeedNoApplicationObject()
{
    for (int run = 0; run < 20; ++run) {
        const QString file = path(QStringLiteral("left%1").arg(run));
        QProcess probe;
        probe.start(QStringLiteral(LEFTWRITES_PROBE), {file});
        QVERIFY(probe.waitForFinished(120000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QVERIFY2(
            probe.exitCode() == 0,
            qPrintable(
                QStringLiteral("run %1: exit code %2 (2: the write was never made)").arg(run).arg(probe.exitCode())));
        QCOMPARE(readWholeFile(file), QStringLiteral("written"));
    }
}

VANTREL_TEST_MAIN(FileWriterTest)
#include "tst_filewriter.moc"
