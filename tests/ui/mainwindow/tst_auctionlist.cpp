// The auction list's row colouring, click and double click.
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTreeView>

#include "support/ListRows.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/ListBoxes.h"
#include "ui/controls/Controls.h"

using testrows::row;

namespace {

// The background the list is expected to paint behind a row whose price has reached its limit; the
// tests compare whole pixels against it, so any change to the list's colour must be made here too.
const QColor Reached(255, 208, 112);

} // namespace

// Each slot gets a fresh application fixture from init and gives it up in cleanup, so every test
// starts on an auction list with no rows.
class AuctionListTest final : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_fixture.start();
        // Taken after start so the pointer is the window of this test's fixture; it is not kept
        // from one test to the next.
        m_window = &mainWindow();
    }
    void cleanup() { m_fixture.finish(); }

    void colouring_data();
    void colouring();
    void colouringOutsideTheRows();
    void colouringOnScreen();
    void click_data();
    void click();
    void clickOnNonUsRowWhileMotorsIsOn();
    void clickOutsideTheRows();
    void doubleClickOpensTheRowForEditing();
    void doubleClickWithoutSelectionDoesNothing();

private:
    AppTestFixture m_fixture;
    MainWindow* m_window = nullptr;
};

// The expectations fit a row being coloured when the price is at or above the limit, with empty or
// non-numeric text read as 0: "" against 0.00 colours, "" against 10.00 and "abc" against 5 do
// not.
void AuctionListTest::colouring_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<bool>("coloured");
    // Equality colours the row, so reaching the limit counts and not only passing it.
    QTest::newRow("price equals limit") << "12.00"
                                        << "12.00" << true;
    QTest::newRow("price below limit") << "11.99"
                                       << "12.00" << false;
    QTest::newRow("price above limit") << "12.01"
                                       << "12.00" << true;
    QTest::newRow("limit left empty") << ""
                                      << "0.00" << true;
    QTest::newRow("no price yet") << ""
                                  << "10.00" << false;
    QTest::newRow("text that is no number") << "abc"
                                            << "5" << false;
}

// Paints the one row's background into a white 20x10 image for each column and reads the result;
// the handler is expected to return false whether or not it painted.
void AuctionListTest::colouring()
{
    QFETCH(QString, price);
    QFETCH(QString, limit);
    QFETCH(bool, coloured);
    testsupport::addListRow(*m_window->auctionlist, row({.item = "1", .price = price, .limit = limit}));
    // Columns 0 to 5 are all checked because the colour belongs to the whole row, not to the price
    // or limit cell.
    for (int column = 0; column < 6; ++column) {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QVERIFY(!m_window->auctionlist_CellBackgroundPaint(painter, 0, column, image.rect()));
        // The painter is ended before pixels are read so everything drawn is in the image.
        painter.end();
        QCOMPARE(QColor(image.pixel(10, 5)), coloured ? Reached : QColor(Qt::white));
        // The corner pixel as well as the centre shows the fill covers the whole rect handed in,
        // not an inner part.
        QCOMPARE(QColor(image.pixel(0, 0)), coloured ? Reached : QColor(Qt::white));
    }
}

// Row indexes that name no row, on an empty list and past or before the one row, must paint
// nothing and still return false.
void AuctionListTest::colouringOutsideTheRows()
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QVERIFY(!m_window->auctionlist_CellBackgroundPaint(painter, 0, 0, image.rect())); // empty list
    // Price 5 over limit 1 makes row 0 a coloured row, so a handler that clamped 1 or -1 onto it
    // would leave a coloured pixel.
    testsupport::addListRow(*m_window->auctionlist, row({.item = "1", .price = "5", .limit = "1"}));
    QVERIFY(!m_window->auctionlist_CellBackgroundPaint(painter, 1, 0, image.rect()));
    QVERIFY(!m_window->auctionlist_CellBackgroundPaint(painter, -1, 0, image.rect()));
    painter.end();
    QCOMPARE(QColor(image.pixel(10, 5)), QColor(Qt::white));
}

// Checks the colour in the shown view rather than through the handler: row 0 (20.00 over 10.00) is
// coloured, row 1 (5.00 under 10.00) is not, and the colour returns once the selection is cleared.
void AuctionListTest::colouringOnScreen()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    testsupport::addListRow(*m_window->auctionlist, row({.item = "1", .price = "20.00", .limit = "10.00"}));
    testsupport::addListRow(*m_window->auctionlist, row({.item = "2", .price = "5.00", .limit = "10.00"}));
    // Grabs a fresh image of the viewport on each call, so every sample reflects the selection as
    // it is at that moment.
    auto colourAt = [this](int r) {
        const QImage shot = testsupport::listView(*m_window->auctionlist)->viewport()->grab().toImage();
        const QRect cell = testsupport::listCellRect(*m_window->auctionlist, r, 1);
        return QColor(shot.pixel(cell.right() - 2, cell.center().y()));
    };
    QCOMPARE(colourAt(0), Reached);
    QVERIFY(colourAt(1) != Reached);
    m_window->auctionlist->setListIndex(0); // the selection shows over the colour
    QVERIFY(colourAt(0) != Reached);
    m_window->auctionlist->setListIndex(-1);
    QCOMPARE(colourAt(0), Reached);
}

// The currency column holds an index into the currency menu: 0 shows US Dollars, 1 UK Pounds, 3
// Australian Dollars; index 7 names no entry and leaves the menu on the Canadian Dollars that
// click sets beforehand.
void AuctionListTest::click_data()
{
    QTest::addColumn<QString>("motors");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("shownCurrency");
    QTest::addColumn<bool>("motorsOn");
    QTest::newRow("Motors row") << "true"
                                << "0"
                                << "Bid Placed"
                                << "US Dollars" << true;
    QTest::newRow("UK row") << "false"
                            << "1"
                            << ""
                            << "UK Pounds" << false;
    // A status with a line break is expected back in the status field unchanged.
    QTest::newRow("Australian row") << "false"
                                    << "3"
                                    << "High Bidder\nx"
                                    << "Australian Dollars" << false;
    QTest::newRow("currency out of range keeps the menu") << "false"
                                                          << "7"
                                                          << "x"
                                                          << "Canadian Dollars" << false;
}

// Clicking a cell of row 1 selects it and copies its status, item number, currency and Motors flag
// into the fields, while the bid field and the message list stay as they were.
void AuctionListTest::click()
{
    QFETCH(QString, motors);
    QFETCH(QString, currency);
    QFETCH(QString, status);
    // Index 2 is set first so the out-of-range row can show that the menu keeps its earlier
    // choice.
    m_window->currencypopup->setListIndex(2);
    m_window->bid->setText("9.99");
    m_window->editfieldreceive->setText("previous");
    // A first row is added so the clicked row is row 1, which shows the click reads its own row
    // and not simply the first.
    testsupport::addListRow(*m_window->auctionlist, row({.item = "111", .price = "1", .limit = "2"}));
    testsupport::addListRow(
        *m_window->auctionlist,
        row({.item = "222", .price = "1", .limit = "2", .status = status, .motors = motors, .currency = currency}));
    QVERIFY(testsupport::clickListCell(*m_window->auctionlist, 1, 3));
    QCOMPARE(m_window->auctionlist->listIndex(), 1);
    QCOMPARE(m_window->editfieldreceive->text(), status);
    QCOMPARE(m_window->item->text(), QStringLiteral("222"));
    QTEST(m_window->currencypopup->currentText(), "shownCurrency");
    QTEST(m_window->autoradio->value(), "motorsOn");
    // The two radios are exclusive: exactly one of them is on after the click.
    QCOMPARE(m_window->ebayradio->value(), !m_window->autoradio->value());
    QCOMPARE(m_window->bid->text(), QStringLiteral("9.99"));
    QVERIFY(m_fixture.env->messages.messages.isEmpty());
}

// A row with Motors on followed by a click on a UK Pounds row: the message is shown, Motors is
// switched off in favour of the eBay radio, and the row's currency is still taken.
void AuctionListTest::clickOnNonUsRowWhileMotorsIsOn()
{
    testsupport::addListRow(*m_window->auctionlist, row({.item = "1", .price = "1", .limit = "2", .motors = "true"}));
    testsupport::addListRow(*m_window->auctionlist, row({.item = "2", .price = "1", .limit = "2", .currency = "1"}));
    QVERIFY(testsupport::clickListCell(*m_window->auctionlist, 0, 0));
    QVERIFY(m_window->autoradio->value());
    QVERIFY(testsupport::clickListCell(*m_window->auctionlist, 1, 0));
    QCOMPARE(m_fixture.env->messages.messages, QStringList{"Currently you can only bid eBay Motors in US Dollars"});
    QVERIFY(m_window->ebayradio->value());
    QVERIFY(!m_window->autoradio->value());
    QCOMPARE(m_window->currencypopup->currentText(), QStringLiteral("UK Pounds"));
}

// Clicks on row 0 of an empty list and on row -1 return false and leave the status and item fields
// untouched.
void AuctionListTest::clickOutsideTheRows()
{
    m_window->editfieldreceive->setText("kept");
    QVERIFY(!m_window->auctionlist_CellClick(0, 0, 1, 1));
    QVERIFY(!m_window->auctionlist_CellClick(-1, 0, 1, 1));
    QCOMPARE(m_window->editfieldreceive->text(), QStringLiteral("kept"));
    QCOMPARE(m_window->item->text(), QString());
}

// The hook records each row it is asked to open; a double click with row 2 selected must open row
// 2 and nothing else.
void AuctionListTest::doubleClickOpensTheRowForEditing()
{
    QList<int> opened;
    const ScopedHook open(App(), &WindowHooks::openEntryForRow, [&opened](int r) { opened << r; });
    for (const char* item : {"1", "2", "3"})
        testsupport::addListRow(*m_window->auctionlist, row({.item = item, .price = "1", .limit = "2"}));
    m_window->auctionlist->setListIndex(2);
    emit m_window->auctionlist->DoubleClick();
    QCOMPARE(opened, QList<int>{2});
}

// Adding a row selects nothing, so the double click finds no selected row and the hook is never
// called.
void AuctionListTest::doubleClickWithoutSelectionDoesNothing()
{
    QList<int> opened;
    const ScopedHook open(App(), &WindowHooks::openEntryForRow, [&opened](int r) { opened << r; });
    testsupport::addListRow(*m_window->auctionlist, row({.item = "1", .price = "1", .limit = "2"}));
    emit m_window->auctionlist->DoubleClick();
    QVERIFY(opened.isEmpty());
}

VANTREL_APP_TEST_MAIN(AuctionListTest)
#include "tst_auctionlist.moc"
