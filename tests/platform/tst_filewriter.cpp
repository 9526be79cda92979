// The writer of whole files on its own thread: files hold the newest content asked for, in the order
// asked, failures are reported with the ticket of the write, and a flush leaves everything written and
// told before it returns.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/FileWriter.h"
#include "platform/Files.h"
#include "support/TestMain.h"

class FileWriterTest final : public QObject
{
    Q_OBJECT
private slots:
    void writesInOrderAndEndsWithTheNewest();
    void failureIsReportedAndTheOldFileStays();
    void flushLeavesEverythingWrittenAndTold();
    void aStepThatFailsLeavesTheFileAlone();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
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
        for (int i = 0; i < 5; ++i) {
            writer.write(path("big"), {big, QByteArray::number(i)});
            writer.write(path("small"), {QByteArray::number(i)});
        }
        QVERIFY(writer.flush(30000));
        QCOMPARE(told.constLast(), writer.lastIssued());
        QCOMPARE(readWholeFile(path("small")), QStringLiteral("4"));
        QVERIFY(readWholeFile(path("big")).endsWith(QLatin1Char('4')));
        // Waiting at the end: made by the destructor.
        writer.write(path("small"), {"at the end"});
    }
    QCOMPARE(readWholeFile(path("small")), QStringLiteral("at the end"));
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

VANTREL_TEST_MAIN(FileWriterTest)
#include "tst_filewriter.moc"
