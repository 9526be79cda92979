// The main window's list commands: "Remove Item", "View Item Page" and "Search Similar", with the
// addresses they open in the browser.
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "core/entry/ItemAddresses.h"
#include "support/ListRows.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/ListBoxes.h"
#include "ui/controls/Controls.h"
#include "ui/entrywindow/SnipeWindow.h"
#include "ui/windows/TipsWindow.h"

using testrows::row;

// Each test gets a fresh fixture from init and finishes it in cleanup. The fixture's browser
// records every address the window opens, and its message list records each alert, so the tests
// compare those two lists rather than real windows.
class ListCommandsTest final : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The hosts below are set on the fixture's env, so this call has to come first.
        m_fixture.start();
        // Site index 0 to 3 maps to us, uk, ca and au. For example, country 1 gives the host
        // vi.uk.test, which the expected addresses in viewItemPage_data rely on.
        const char* const sites[] = {"us", "uk", "ca", "au"};
        for (int site = 0; site < 4; ++site) {
            m_fixture.env->hosts.setHost(site, HostKind::ViewItem, QStringLiteral("vi.%1.test").arg(sites[site]));
            m_fixture.env->hosts.setHost(site, HostKind::Search, QStringLiteral("search.%1.test").arg(sites[site]));
        }
    }
    void cleanup() { m_fixture.finish(); }

    void remove_data();
    void remove();
    void viewItemPage_data();
    void viewItemPage();
    void searchMenu();
    void searchSimilar_data();
    void searchSimilar();
    void tipsOpenOnce();

private:
    // Rows are appended in the order given, so the first row is index 0. The tests put a filler
    // row first, so the row under test sits at index 1 and a wrong index shows up.
    MainWindow& mainWith(const QList<QStringList>& rows)
    {
        MainWindow& main = mainWindow();
        for (const QStringList& cells : rows)
            testsupport::addListRow(*main.auctionlist, cells);
        return main;
    }
    // These are the addresses handed to the fake browser, in the order they were opened.
    QStringList opened() const { return m_fixture.env->browser.addresses; }

    AppTestFixture m_fixture;
};

// The selected value -1 means no row is chosen, and all five items must stay. Any other index
// removes exactly that one row.
void ListCommandsTest::remove_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("nothing selected") << -1 << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("first") << 0 << QStringList{"2", "3", "4", "5"};
    QTest::newRow("middle") << 2 << QStringList{"1", "2", "4", "5"};
    QTest::newRow("last") << 4 << QStringList{"1", "2", "3", "4"};
}

void ListCommandsTest::remove()
{
    QFETCH(int, selected);
    QFETCH(QStringList, left);
    // There are five records, each ended by a carriage return. The file is written before
    // mainWindow() is first called, and the next check expects these five rows in file order.
    const QByteArray file = "1,a,1.00,Mar 10 2026 14:05:09,N,2.00,2,,false,0,\r"
                            "2,b,1.00,Mar 10 2026 14:05:09,N,2.00,2,,false,0,\r"
                            "3,c,1.00,Mar 10 2026 14:05:09,N,2.00,2,,false,0,\r"
                            "4,d,1.00,Mar 10 2026 14:05:09,N,2.00,2,,false,0,\r"
                            "5,e,1.00,Mar 10 2026 14:05:09,N,2.00,2,,false,0,\r";
    const QString path = m_fixture.env->applicationPath(QStringLiteral("vantrel.data"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    MainWindow& main = mainWindow();
    QCOMPARE(main.auctionlist->rowCount(), 5);
    // Passing -1 clears the selection for the "nothing selected" case.
    main.auctionlist->setListIndex(selected);
    // BevelButton3 is the "Remove Item" button.
    main.BevelButton3->click();

    QStringList items;
    // Only column 0 (the item number) is gathered, so the order of the remaining items is
    // compared.
    for (int r = 0; r < main.auctionlist->rowCount(); ++r)
        items << testsupport::listCell(*main.auctionlist, r, 0);
    QCOMPARE(items, left);
    if (selected == 2)
        QCOMPARE(testsupport::listCell(*main.auctionlist, 2, 1),
                 QStringLiteral("d")); // the rows after it moved up whole
    // The removal reaches the file only with its next write.
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // The file must still hold the exact bytes written above.
    QCOMPARE(in.readAll(), file);
    // No case shows a message, not even the one with nothing selected.
    QVERIFY(m_fixture.env->messages.messages.isEmpty());
}

// The motors column is the cell text "true" or "false", not a bool. Country 9 has no host set in
// init, so nothing opens. An item number holding "&" opens nothing and shows the digits-only
// message instead.
void ListCommandsTest::viewItemPage_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("motors");
    QTest::addColumn<bool>("select");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("united kingdom") << 1 << "1234"
                                    << "false" << true
                                    << QStringList{"http://vi.uk.test/ws/eBayISAPI.dll?ViewItem&item=1234"}
                                    << QStringList();
    // A Motors row opens the ordinary page of the home site.
    QTest::newRow("motors row") << 0 << "555"
                                << "true" << true << QStringList{"http://vi.us.test/ws/eBayISAPI.dll?ViewItem&item=555"}
                                << QStringList();
    QTest::newRow("australia, blanks in the number")
        << 3 << "12 34"
        << "false" << true << QStringList{"http://vi.au.test/ws/eBayISAPI.dll?ViewItem&item=1234"} << QStringList();
    QTest::newRow("nothing selected") << 0 << "1234"
                                      << "false" << false << QStringList() << QStringList();
    QTest::newRow("home site unknown") << 9 << "1234"
                                       << "false" << true << QStringList() << QStringList();
    QTest::newRow("number with a query") << 0 << "12&item=9"
                                         << "false" << true << QStringList()
                                         << QStringList{entry::ItemNumberDigitsOnly};
}

void ListCommandsTest::viewItemPage()
{
    QFETCH(int, country);
    QFETCH(QString, item);
    QFETCH(QString, motors);
    QFETCH(bool, select);
    // The country is set before the window is built and the button is clicked, so the home site
    // picks the view-item host.
    App().settings().country = country;
    MainWindow& main =
        mainWith({row({.item = "1", .title = "x"}), row({.item = item, .title = "Lamp", .motors = motors})});
    if (select)
        main.auctionlist->setListIndex(1);
    main.BevelButton4->click();
    // QTEST compares against the data column of that name for the current row.
    QTEST(opened(), "addresses");
    QTEST(m_fixture.env->messages.messages, "shown");
    // Viewing a page must not add or remove rows.
    QCOMPARE(main.auctionlist->rowCount(), 2);
}

// The four entries follow the site index order 0 to 3, which is the menuRow used in
// searchSimilar_data.
void ListCommandsTest::searchMenu()
{
    const BevelButton* search = mainWindow().searchbutton;
    QCOMPARE(search->menu()->actions().size(), 4);
    QCOMPARE(search->menu()->actions().at(0)->text(), QStringLiteral("Search USA"));
    QCOMPARE(search->menu()->actions().at(1)->text(), QStringLiteral("Search UK"));
    QCOMPARE(search->menu()->actions().at(2)->text(), QStringLiteral("Search Canada"));
    QCOMPARE(search->menu()->actions().at(3)->text(), QStringLiteral("Search Australia"));
}

// Words are taken from the blank-separated title and joined with "+". "Old brass desk lamp" keeps
// three words and gives Old+brass+desk. A double blank gives Old+brass, and a leading blank gives
// Oldbrass. "&", "=", "+" and "#" become %26, %3D, %2B and %23. With no row selected the query is
// empty, but the search page still opens.
void ListCommandsTest::searchSimilar_data()
{
    QTest::addColumn<int>("menuRow");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("select");
    QTest::addColumn<QString>("address");

    const QString uk = QStringLiteral("http://search.uk.test/search/search.dll?&query=");
    const QString end = QStringLiteral("&search_option=1");
    QTest::newRow("search uk, three words of four")
        << 1 << "Old brass desk lamp" << true << uk + "Old+brass+desk" + end;
    QTest::newRow("search usa") << 0 << "Old brass desk lamp" << true
                                << "http://search.us.test/search/search.dll?&query=Old+brass+desk" + end;
    QTest::newRow("search canada") << 2 << "Lamp" << true
                                   << "http://search.ca.test/search/search.dll?&query=Lamp" + end;
    QTest::newRow("search australia, two words")
        << 3 << "Brass lamp" << true << "http://search.au.test/search/search.dll?&query=Brass+lamp" + end;
    QTest::newRow("two blanks leave an empty field") << 1 << "Old  brass desk" << true << uk + "Old+brass" + end;
    QTest::newRow("leading blank") << 1 << " Old brass desk" << true << uk + "Oldbrass" + end;
    QTest::newRow("nothing selected") << 1 << "Old brass desk" << false << uk + end;
    // Title words cannot add parameters to the search or end it.
    QTest::newRow("reserved characters encoded") << 1 << "Lamp & Co=1" << true << uk + "Lamp+%26+Co%3D1" + end;
    QTest::newRow("plus and hash encoded") << 1 << "A+B #2" << true << uk + "A%2BB+%232" + end;
}

void ListCommandsTest::searchSimilar()
{
    QFETCH(int, menuRow);
    QFETCH(QString, title);
    QFETCH(bool, select);
    QFETCH(QString, address);
    MainWindow& main = mainWith({row({.item = "1", .title = "First"}), row({.item = "2", .title = title})});
    if (select)
        main.auctionlist->setListIndex(1);
    // pickMenuRow picks the menu entry by index, as if the user chose it.
    main.searchbutton->pickMenuRow(menuRow);
    // Exactly one address must open, so a duplicate open also fails.
    QCOMPARE(opened(), QStringList{address});
}

// BevelButton7 is the "?" button. A second click must reuse the tips window it opened first.
void ListCommandsTest::tipsOpenOnce()
{
    MainWindow& main = mainWindow();
    QVERIFY(!existingTipsWindow());
    main.BevelButton7->click();
    // QPointer becomes null if the window is deleted, so the later compare also catches the first
    // window being destroyed and replaced.
    QPointer<TipsWindow> first = existingTipsWindow();
    QVERIFY(first && first->isVisible());
    main.BevelButton7->click();
    QCOMPARE(existingTipsWindow(), first.data());
}

VANTREL_APP_TEST_MAIN(ListCommandsTest)
#include "tst_listcommands.moc"
