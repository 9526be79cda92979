// The auction list the application owns, without a window: opening reads the list file into the
// entries, saving writes them back, and a file the opening could not read is kept until a save of rows
// has set it aside.
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <memory>

#include "core/AuctionList.h"
#include "core/AuctionListFile.h"
#include "core/FileHandling.h"
#include "platform/Files.h"
#include "support/Found.h"
#include "support/HeldDisk.h"
#include "support/ListRows.h"
#include "support/SavedNow.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

namespace {

const QString Record1 = QStringLiteral("111,First lamp,5.00,Mar 10 2026 14:05:09 PDT,N,10.00,2,,false,0,\r");
const QString Record2 =
    QStringLiteral("222,Second clock,7.50,Mar 11 2026 10:00:00 PST,Y,20.00,7,Bid Placed,false,2,\r");

} // namespace

class AuctionListTest final : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void openedAgainHoldsTheFileOnce();
    void unreadFileKeptUntilRowsAreSaved();
    void listGoesWhileItsWriteIsHeld();
    void accentedTitlesKeptThroughOpenAndSave_data();
    void accentedTitlesKeptThroughOpenAndSave();

private:
    QString listPath() const { return m_env->applicationPath(AuctionListFileName); }
    bool writeList(const QString& text) const { return writeWholeFile(listPath(), text); }
    std::unique_ptr<TestEnvironment> m_env;
};

// A second main window opens the same list: it must show the file's entries, not twice as many.
void AuctionListTest::openedAgainHoldsTheFileOnce()
{
    QVERIFY(writeList(Record1 + Record2));
    AuctionList list;
    QCOMPARE(list.open(), QString());
    QCOMPARE(list.model().rowCount(), 2);
    const AuctionEntryId first = list.model().idAt(0);
    QCOMPARE(list.open(), QString());
    QCOMPARE(list.model().rowCount(), 2);
    QCOMPARE(list.model().cell(1, ItemNumber), QStringLiteral("222"));
    // The entries of the earlier opening are gone, not kept under their ids.
    QCOMPARE(list.model().rowOf(first), -1);

    list.model().removeAt(0);
    QVERIFY(testsupport::savedNow(list));
    QCOMPARE(readWholeFile(listPath()), Record2);
}

void AuctionListTest::unreadFileKeptUntilRowsAreSaved()
{
    const QString garbage = QStringLiteral("no record ends here");
    QVERIFY(writeList(garbage));
    AuctionList list;
    QVERIFY(!list.open().isEmpty());
    QCOMPARE(list.model().rowCount(), 0);

    // The empty list the failed read left is not the user's: the file stays.
    QVERIFY(testsupport::savedNow(list));
    QCOMPARE(readWholeFile(listPath()), garbage);

    list.model().append(testrows::entriesOf(testrows::listRows(Record1)));
    QVERIFY(testsupport::savedNow(list));
    QCOMPARE(readWholeFile(listPath()), Record1);
    QCOMPARE(readWholeFile(m_env->applicationPath(UnreadAuctionListFileName)), garbage);
    // Once set aside, nothing unread is protected any more: an empty list is no file.
    list.model().clear();
    QVERIFY(testsupport::savedNow(list));
    QVERIFY(!QFile::exists(listPath()));
}

// A disk that stops answering at a quit: the list goes once the quit's wait is over, though its write is
// still held; nothing of that write reaches the list afterwards, the file on disk stays whole, and the
// write lands when the disk answers, after which the writer's thread ends by itself.
void AuctionListTest::listGoesWhileItsWriteIsHeld()
{
    QVERIFY(writeList(Record1 + Record2));
    auto list = std::make_unique<AuctionList>();
    QCOMPARE(list->open(), QString());
    HeldDisk disk(*testsupport::found(list->findChild<FileWriter*>(), "the list's writer"));
    const QPointer<QThread> thread = list->findChild<QThread*>(QStringLiteral("fileWriter"));
    QVERIFY(thread);

    list->model().removeAt(0);
    list->save();
    QTRY_VERIFY(disk.holding());
    list->closing(QDeadlineTimer(0)); // the quit's own wait has run out
    list.reset();
    QVERIFY(thread); // not destroyed while it runs
    QCOMPARE(readWholeFile(listPath()), Record1 + Record2);

    disk.release();
    QTRY_COMPARE(readWholeFile(listPath()), Record2);
    QTRY_VERIFY(!thread);
}

void AuctionListTest::accentedTitlesKeptThroughOpenAndSave_data()
{
    QTest::addColumn<QByteArray>("file");

    const QByteArray cafe = "111,Caf\xC3\xA9 lamp,5.00,,N,,2,,false,0,\r";
    const QByteArray naive = "222,Na\xC3\xAFve print,3.00,,N,,0,,false,0,\r";
    const QByteArray cafe1252 = "111,Caf\xE9 lamp,5.00,,N,,2,,false,0,\r";
    const QByteArray naive1252 = "222,Na\xEFve print,3.00,,N,,0,,false,0,\r";
    const QByteArray utf8 = cafe + naive;
    const QByteArray windows1252 = cafe1252 + naive1252;
    QTest::newRow("UTF-8") << utf8;
    // A record written by another program is read in its own encoding, the others in theirs.
    QTest::newRow("Windows-1252 record first") << cafe1252 + naive;
    QTest::newRow("Windows-1252 record last") << cafe + naive1252;
    // What follows the last record (a write cut short by an older program, a hand edit) is no record and
    // says nothing of how the records are written.
    QTest::newRow("UTF-8, a stray byte after the last record") << utf8 + "\xE9";
    QTest::newRow("UTF-8, a sequence cut short after the last record") << utf8 + "333,\xC3";
    QTest::newRow("Windows-1252") << windows1252;
    QTest::newRow("Windows-1252, a stray byte after the last record") << windows1252 + "\xE9";
}

// The titles read are those written, whatever the list's encoding, and a save writes them once as UTF-8:
// a list read in the wrong encoding would be saved with every accented title encoded twice.
void AuctionListTest::accentedTitlesKeptThroughOpenAndSave()
{
    QFETCH(QByteArray, file);
    {
        QFile list(listPath());
        QVERIFY(list.open(QIODevice::WriteOnly) && list.write(file) == file.size());
    }
    AuctionList list;
    QCOMPARE(list.open(), QString());
    QCOMPARE(list.model().rowCount(), 2);
    QCOMPARE(list.model().cell(0, ItemTitle), QStringLiteral("Caf\u00e9 lamp"));
    QCOMPARE(list.model().cell(1, ItemTitle), QStringLiteral("Na\u00efve print"));

    QVERIFY(testsupport::savedNow(list));
    QCOMPARE(readBytes(listPath()), QByteArray("111,Caf\xC3\xA9 lamp,5.00,,N,,2,,false,0,\r"
                                               "222,Na\xC3\xAFve print,3.00,,N,,0,,false,0,\r"));
}

VANTREL_TEST_MAIN(AuctionListTest)
#include "tst_auctionlist.moc"
