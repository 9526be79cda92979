// The auction list's model: its entries written back as the list file they were read from, the cells
// by name and by number, entries found again by identity after the rows around them changed, and the
// signals a view needs, and the bid times it keeps read for the scheduler.
#include <QSignalSpy>
#include <QTest>

#include "core/AuctionListFile.h"
#include "core/AuctionListModel.h"
#include "core/scheduler/Scheduler.h"
#include "core/scheduler/SiteClock.h"
#include "support/ListRows.h"
#include "support/TestMain.h"

class AuctionListModelTest final : public QObject
{
    Q_OBJECT
private slots:
    void fileRoundTrip_data();
    void fileRoundTrip();
    void cellsOfALateRowAreTheirOwn();
    void cellsByNameAndNumber();
    void typedReaders_data();
    void typedReaders();
    void keptBidTimesFollowEveryEdit();
    void identitySurvivesRowChanges();
    void identityOfAnotherListFindsNothing();
    void resultGoesToEveryEntryOfTheItem();
    void viewSignals();
    void rangeChecks();
};

namespace {

AuctionEntry entryOf(const QString& item, const QString& price = QStringLiteral("1.00"))
{
    return testrows::entryFrom({item, QStringLiteral("Title ") + item, price, QStringLiteral("Mar 10 2026 14:05:09"),
                                QStringLiteral("N"), QStringLiteral("100.00"), QStringLiteral("3"), QString(),
                                QStringLiteral("false"), QStringLiteral("0")});
}

QStringList itemColumn(const AuctionListModel& model)
{
    QStringList items;
    for (int row = 0; row < model.rowCount(); ++row)
        items << model.entryAt(row).itemNumber();
    return items;
}

// The first row whose kept bid times are not what its cells say now, "" when every row's are; reading
// them keeps them for every row, so that the next edit must let go of what it changes.
QString staleRow(const AuctionListModel& model)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (!(model.bidTimesAt(row) == model.entryAt(row).bidTimes()))
            return QStringLiteral("row %1 (%2)").arg(row).arg(model.entryAt(row).itemNumber());
    }
    return QString();
}

} // namespace

void AuctionListModelTest::fileRoundTrip_data()
{
    QTest::addColumn<QString>("content");

    QTest::newRow("empty") << QString();
    QTest::newRow("two records") << QStringLiteral("1,Lamp,12.00,Mar 10 2026 14:05:09,N,12.00,2,,false,0,\r"
                                                   "2,Car,,Completed,Y,9,9,Bid Placed,true,0,\r");
    // Cells the program would never write itself stay as the user left them.
    QTest::newRow("hand edited cells") << QStringLiteral("07, Lampe \u00e9t\u00e9 \u20ac,x, ,y,-1, 2x,\t,TRUE,99,\r");
    QTest::newRow("all empty") << QStringLiteral(",,,,,,,,,,\r");
    // The texts most records share, and ones that only look like them.
    QTest::newRow("shared texts") << QStringLiteral("1,t,0,Completed,Y,9,3,,true,0,\r"
                                                    "2,u,N,completed,n,false ,10,Y,TRUE,y,\r");
    // More short texts in a column than are kept to be shared, then the first ones again.
    QString many;
    for (int i = 0; i < 24; ++i)
        many += QStringLiteral("%1,t,%2.00,e,N,%2,%3,,false,%4,\r").arg(i).arg(i % 12).arg(i % 10).arg(i % 9);
    QTest::newRow("many short texts") << many;
}

void AuctionListModelTest::fileRoundTrip()
{
    QFETCH(QString, content);
    for (QList<AuctionEntry> entries : {parseAuctionEntries(content), readAuctionEntries(content.toUtf8())}) {
        AuctionListModel model;
        model.append(std::move(entries));
        QCOMPARE(model.rowCount(), static_cast<int>(content.count(QLatin1Char('\r'))));
        QCOMPARE(testrows::listText(testrows::rowsOf(testrows::entriesIn(model))), content);
        // Each cell reads as a text ended where it ends.
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < AuctionCellCount; ++column) {
                const QString cell = model.cell(row, column);
                QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(cell.utf16())), cell);
            }
        }
    }
}

// Each cell of an opened list is a text of its own, whichever way the file was read: one grown late in a
// long list copies that cell alone, not the file before it (megabytes, in a bid's tick), what is made
// from it stays as small, and the same text in another row does not change with it.
void AuctionListModelTest::cellsOfALateRowAreTheirOwn()
{
    QList<QStringList> list;
    for (int i = 0; i < 20000; ++i)
        list.append(testrows::row(QString::number(150000000000LL + i), QStringLiteral("Mar 10 2026 14:05:09")));
    const QString text = testrows::listText(list);
    for (QList<AuctionEntry> entries : {parseAuctionEntries(text), readAuctionEntries(text.toUtf8())}) {
        AuctionEntry& last = entries.last();
        const QString key = scheduler::waitingKey(last.itemNumber(), last.endTime());
        QCOMPARE(key, QStringLiteral("150000019999\nMar 10 2026 14:05:09"));
        QVERIFY2(key.capacity() < 1000, qPrintable(QString::number(key.capacity())));
        for (const int column : {ItemNumber, ItemTitle, EndTime, SnipeDone, BidLimit}) {
            QString cell = last.cell(column);
            const QString before = cell;
            cell += u'!';
            QCOMPARE(cell, before + u'!');
            QVERIFY2(cell.capacity() < 1000, qPrintable(QString::number(cell.capacity())));
            last.setCell(column, cell);
            QCOMPARE(last.cell(column), before + u'!');
        }
        const AuctionEntry& beside = entries.at(entries.size() - 2);
        QCOMPARE(beside.done(), QStringLiteral("N"));
        QCOMPARE(beside.limit(), QStringLiteral("25.00"));
    }
}

void AuctionListModelTest::cellsByNameAndNumber()
{
    const QStringList cells{"item", "title", "price", "end", "done", "limit", "lead", "result", "motors", "currency"};
    AuctionListModel model;
    model.append(testrows::entryFrom(cells));
    const AuctionEntry& entry = model.entryAt(0);
    QCOMPARE((QStringList{entry.itemNumber(), entry.title(), entry.price(), entry.endTime(), entry.done(),
                          entry.limit(), entry.leadTime(), entry.result(), entry.motors(), entry.currency()}),
             cells);
    for (int column = 0; column < AuctionCellCount; ++column) {
        QCOMPARE(model.cell(0, column), cells.at(column));
        QCOMPARE(model.index(0, column).data().toString(), cells.at(column));
    }
    QCOMPARE(model.columnCount(), AuctionCellCount);

    // A write by number changes that cell only.
    model.setCell(0, BidStatus, QStringLiteral("Bid Placed"));
    QStringList expected = cells;
    expected[BidStatus] = QStringLiteral("Bid Placed");
    QCOMPARE(model.entryAt(0).cells(), expected);
    QVERIFY(model.setData(model.index(0, CurrentPrice), QStringLiteral("9.50")));
    QCOMPARE(model.entryAt(0).price(), QStringLiteral("9.50"));

    // A cell after the tenth is not kept.
    AuctionEntry longer = testrows::entryFrom(cells);
    longer.setCell(AuctionCellCount, QStringLiteral("eleventh"));
    QCOMPARE(longer.cells(), cells);
    QCOMPARE(entry.cell(AuctionCellCount), QString());
}

void AuctionListModelTest::typedReaders_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("motors");
    QTest::addColumn<int>("currency");
    QTest::addColumn<int>("lead");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("limit");

    QTest::newRow("as written") << QStringList{"1", "t", "12.50", "e", "N", "100.00", "3", "", "true", "2"} << true << 2
                                << 3 << 12.5 << 100.0;
    QTest::newRow("hand edited") << QStringList{"1", "t", " 7x", "e", "N", "abc", " 4 ", "", "TRUE", "1.9"} << true << 1
                                 << 4 << 7.0 << 0.0;
    QTest::newRow("empty cells") << QStringList{"1"} << false << 0 << 0 << 0.0 << 0.0;
    QTest::newRow("not motors") << QStringList{"1", "t", "-2", "e", "N", "5", "-1", "", "yes", "x"} << false << 0 << -1
                                << -2.0 << 5.0;
}

void AuctionListModelTest::typedReaders()
{
    QFETCH(QStringList, cells);
    const AuctionEntry entry = testrows::entryFrom(cells);
    QTEST(entry.isMotors(), "motors");
    QTEST(entry.currencyIndex(), "currency");
    QTEST(entry.leadTimeIndex(), "lead");
    QTEST(entry.priceValue(), "price");
    QTEST(entry.limitValue(), "limit");
}

void AuctionListModelTest::keptBidTimesFollowEveryEdit()
{
    AuctionListModel model;
    model.append({entryOf("A"), entryOf("B"), entryOf("C")});
    QCOMPARE(staleRow(model), QString());
    const BidTimes first = model.bidTimesAt(0);
    QCOMPARE(first.end, scheduler::calendarSeconds(QDate(2026, 3, 10), 14, 5, 9));
    QCOMPARE(first.leadSeconds, 20);
    QVERIFY(first.awaitsBid);

    // Each cell the times come from, through each way of writing it.
    model.setCell(1, EndTime, QStringLiteral("Completed"));
    QVERIFY(!model.bidTimesAt(1).end);
    QCOMPARE(staleRow(model), QString());
    QVERIFY(model.setData(model.index(0, EndTime), QStringLiteral("Mar 11 2026 09:00:00")));
    QCOMPARE(model.bidTimesAt(0).end, scheduler::calendarSeconds(QDate(2026, 3, 11), 9, 0, 0));
    model.setCell(0, SnipeDone, QStringLiteral("Y"));
    QVERIFY(!model.bidTimesAt(0).awaitsBid);
    QVERIFY(model.setCell(model.idAt(2), LeadTimeIndex, QStringLiteral("9")));
    QCOMPARE(model.bidTimesAt(2).leadSeconds, 300);
    QCOMPARE(staleRow(model), QString());
    AuctionEntry later = entryOf("C");
    later.setCell(EndTime, QStringLiteral("Apr 1 2026 10:00:00"));
    model.setEntryAt(2, later);
    QCOMPARE(model.bidTimesAt(2).end, scheduler::calendarSeconds(QDate(2026, 4, 1), 10, 0, 0));
    later.setCell(EndTime, QStringLiteral("no end"));
    model.setEntryAt(2, later);
    QVERIFY(!model.bidTimesAt(2).end);
    QCOMPARE(staleRow(model), QString());

    // Rows that come and go take their times along; a new empty row has none.
    model.removeAt(0);
    QCOMPARE(staleRow(model), QString());
    QVERIFY(model.insertRows(1, 1));
    QCOMPARE(model.bidTimesAt(1), BidTimes{});
    model.append(entryOf("D"));
    QCOMPARE(staleRow(model), QString());
    QCOMPARE(itemColumn(model), (QStringList{"B", "", "C", "D"}));

    // A cell the times do not come from leaves them as they are.
    const BidTimes kept = model.bidTimesAt(3);
    model.setCell(3, CurrentPrice, QStringLiteral("2.00"));
    QCOMPARE(model.bidTimesAt(3), kept);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.bidTimesAt(4));
}

void AuctionListModelTest::identitySurvivesRowChanges()
{
    AuctionListModel model;
    model.append({entryOf("A"), entryOf("B")});
    const AuctionEntryId b = model.idAt(1);
    const AuctionEntryId c = model.append(entryOf("C"));
    QCOMPARE(model.rowOf(c), 2);

    // An earlier row goes, one is put in before: the ids still reach their own entries.
    model.removeAt(0);
    QVERIFY(model.insertRows(0, 1));
    model.setCell(0, ItemNumber, QStringLiteral("Z"));
    QCOMPARE(itemColumn(model), (QStringList{"Z", "B", "C"}));
    QCOMPARE(model.rowOf(b), 1);
    QCOMPARE(model.rowOf(c), 2);
    QVERIFY(model.setCell(c, CurrentPrice, QStringLiteral("5.00")));
    QCOMPARE(model.entryAt(2).price(), QStringLiteral("5.00"));
    QCOMPARE(model.entryAt(model.rowOf(b)).itemNumber(), QStringLiteral("B"));
    // A new entry never takes the id of a removed one.
    QVERIFY(model.idAt(0) != b && model.idAt(0) != c);

    // The entry itself gone: nothing is found and nothing is written.
    model.removeAt(model.rowOf(c));
    const QList<AuctionEntry> before = testrows::entriesIn(model);
    QCOMPARE(model.rowOf(c), -1);
    QVERIFY(!model.setCell(c, CurrentPrice, QStringLiteral("6.00")));
    QCOMPARE(testrows::entriesIn(model), before);
    QCOMPARE(model.rowOf(AuctionEntryId::None), -1);

    // A whole entry replaced keeps its identity.
    model.setEntryAt(model.rowOf(b), entryOf("B2"));
    QCOMPARE(itemColumn(model), (QStringList{"Z", "B2"}));
    QCOMPARE(model.rowOf(b), 1);

    model.clear();
    QCOMPARE(model.rowOf(b), -1);
}

void AuctionListModelTest::identityOfAnotherListFindsNothing()
{
    // An id kept across a new list (the main window made again) must not reach an entry of the new one.
    AuctionEntryId kept = AuctionEntryId::None;
    {
        AuctionListModel old;
        kept = old.append(entryOf("A"));
    }
    AuctionListModel fresh;
    fresh.append({entryOf("A"), entryOf("B")});
    QCOMPARE(fresh.rowOf(kept), -1);
}

void AuctionListModelTest::resultGoesToEveryEntryOfTheItem()
{
    AuctionListModel model;
    model.append({entryOf("abc1"), entryOf("2"), entryOf("ABC1"), entryOf("abc12")});
    model.setResultOf(QStringLiteral("abc1"), QStringLiteral("Bid Placed"));
    QStringList results;
    for (const AuctionEntry& entry : testrows::entriesIn(model))
        results << entry.result();
    QCOMPARE(results, (QStringList{"Bid Placed", "", "Bid Placed", ""}));

    // The item numbers the last walk kept, changed each way an entry's item can change or its row move,
    // find their rows, asked after each change (the last answer is not given again).
    const QString item = QStringLiteral("abc1");
    model.setCell(1, ItemNumber, QStringLiteral("Abc1"));
    QCOMPARE(model.rowsOf(item), (QList<int>{0, 1, 2}));
    model.setEntryAt(0, entryOf("x"));
    QCOMPARE(model.rowsOf(item), (QList<int>{1, 2}));
    model.setEntryAt(3, entryOf("aBC1"));
    QCOMPARE(model.rowsOf(item), (QList<int>{1, 2, 3}));
    model.removeAt(2);
    QCOMPARE(model.rowsOf(item), (QList<int>{1, 2}));
    QVERIFY(model.insertRows(0, 1));
    QCOMPARE(model.rowsOf(item), (QList<int>{2, 3}));
    model.setCell(0, ItemNumber, QStringLiteral("ABC1"));
    QCOMPARE(model.rowsOf(item), (QList<int>{0, 2, 3}));
    model.append(entryOf("abc1"));
    QCOMPARE(itemColumn(model), (QStringList{"ABC1", "x", "Abc1", "aBC1", "abc1"}));
    QCOMPARE(model.rowsOf(item), (QList<int>{0, 2, 3, 4}));
    QCOMPARE(model.rowsOf(QStringLiteral("abc")), QList<int>());
    model.clear();
    QCOMPARE(model.rowsOf(item), QList<int>());
}

void AuctionListModelTest::viewSignals()
{
    AuctionListModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // A loaded file is one insertion, whatever its length.
    model.append({entryOf("1"), entryOf("2"), entryOf("3")});
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    model.append(entryOf("4"));
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(inserted.at(1).at(1).toInt(), 3);
    QCOMPARE(inserted.at(1).at(2).toInt(), 3);
    model.append(QList<AuctionEntry>{});
    QCOMPARE(inserted.count(), 2);

    // A cell write reports that cell, at once (a view repaints from it).
    model.setCell(model.idAt(2), CurrentPrice, QStringLiteral("7.00"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model.index(2, CurrentPrice));
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), model.index(2, CurrentPrice));
    // A whole entry reports its row.
    model.setEntryAt(1, entryOf("2b"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).value<QModelIndex>(), model.index(1, 0));
    QCOMPARE(changed.at(1).at(1).value<QModelIndex>(), model.index(1, AuctionCellCount - 1));
    // A cell the entry does not have is not written and not reported.
    model.setCell(0, AuctionCellCount, QStringLiteral("x"));
    QVERIFY(!model.setData(model.index(0, AuctionCellCount), QStringLiteral("x")));
    QCOMPARE(changed.count(), 2);

    model.removeAt(1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 1);
    QCOMPARE(removed.at(0).at(2).toInt(), 1);
    model.clear();
    QCOMPARE(removed.count(), 2);
    QCOMPARE(model.rowCount(), 0);
    model.clear();
    QCOMPARE(removed.count(), 2);
}

void AuctionListModelTest::rangeChecks()
{
    AuctionListModel model;
    model.append(entryOf("1"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.entryAt(1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.cell(-1, 0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.setCell(1, 0, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.removeAt(1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, model.idAt(1));
    QVERIFY(!model.removeRows(0, 2));
    QVERIFY(!model.insertRows(2, 1));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(1, 0).data(), QVariant());
}

VANTREL_TEST_MAIN(AuctionListModelTest)
#include "tst_auctionlistmodel.moc"
