// The entry window against the local site: new entries from typed numbers and dropped addresses, the
// item page fetch of each site, editing a row in place, "Cancel", the list file after "OK", and the
// guards.
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include "core/FileFormats.h"
#include "core/entry/ItemAddresses.h"
#include "fakesite/DemoSet.h"
#include "fakesite/FakeSite.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "support/HeldDisk.h"
#include "support/SavedPages.h"
#include "support/Timers.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/EntryWindows.h"
#include "support/ui/ListBoxes.h"
#include "ui/controls/Controls.h"
#include "ui/entrywindow/SnipeWindow.h"

using fakesite::Site;

namespace {

// Loads a saved item page from the test pages' "items/" folder. The bytes become reply bodies that
// the fake site serves for item requests.
QByteArray itemPage(const QString& name)
{
    return testpages::savedPage(QStringLiteral("items/") + name);
}

// Builds one list-file record the way the tests expect the writer to lay it out: cells joined by
// commas, then a trailing comma and a carriage return. For example, {"5","x"} gives "5,x,\r". Ten
// cells therefore give ten commas per record, which is why two records make 20 commas in
// newEntryCells.
QString record(const QStringList& cells)
{
    return cells.join(QLatin1Char(',')) + QStringLiteral(",\r");
}

// A row in the list's cell order: item number, title, price, end time, status flag, bid limit,
// lead-time list index, result text, Motors flag, currency list index. The tests map cells 0, 1,
// 2, 3 and 5 to the window's item, title, price, end and bid fields.
const QStringList Row0 = {"111", "First lamp", "5.00", "Mar 10 2026 14:05:09 PDT", "N", "10.00", "2", "", "false", "0"};
// A row already bid on, with "Y" and "Bid Placed". doubleClickFillsTheWindow shows its lead index
// 7 as "2 minutes" and its currency index 2 as "Canadian Dollars".
const QStringList Row1 = {"222",        "Second clock", "7.50", "Mar 11 2026 10:00:00 PST", "Y", "20.00", "7",
                          "Bid Placed", "false",        "2"};
// The Motors row: "true" in the Motors cell with currency index 0. Its lead index 9 shows as "5
// minutes".
const QStringList Row2 = {"333", "Third car", "900.00", "Mar 12 2026 10:00:00 PST", "N", "1000.00", "9",
                          "",    "true",      "0"};

// The exact text of the message shown when Motors meets a currency other than US dollars. The
// tests compare it verbatim against the collected messages.
const QString Motors = QStringLiteral("Currently you can only bid eBay Motors in US Dollars");

} // namespace

// Drives the real main window and entry window against the local fake site. Each test gets a fresh
// fixture from init and cleanup, while the site is started once for the whole run.
class EntryWindowTest final : public QObject
{
    Q_OBJECT
private slots:
    // The site must be listening before any test routes a page to it. The entry-window hooks are
    // installed once on the application, before any window is made.
    void initTestCase()
    {
        QVERIFY(m_site.start());
        installEntryWindowHooks(App());
    }
    // The order here matters. The fixture is started first, the environment is then pointed at the
    // site, and the routes and request log are cleared so that counts such as requests().size() ==
    // 1 see only this test's traffic. m_main is read anew for each test because the fixture gives
    // a new main window, and wholeTitleThroughOkAndRestart replaces it mid-test.
    void init()
    {
        m_fixture.start();
        m_fixture.env->useSite(m_site);
        m_site.clearRoutes();
        m_site.clearRequests();
        m_main = &mainWindow();
    }
    // Ends the fixture after each test, so no window or list row carries over into the next one.
    void cleanup() { m_fixture.finish(); }

    void addFromTypedNumber_data();
    void addFromTypedNumber();
    void addWithEmptyItemOpensWithoutFetch_data();
    void addWithEmptyItemOpensWithoutFetch();
    void drop_data();
    void drop();
    void dropWithoutTextChangesNothing();
    void newEntryCells_data();
    void newEntryCells();
    void okWithEmptyItemRewritesTheFile();
    void okOnADiskThatDoesNotAnswer();
    void okChecksItemAndBid_data();
    void okChecksItemAndBid();
    void doubleClickFillsTheWindow_data();
    void doubleClickFillsTheWindow();
    void editInPlace();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void editedRowKnownByIdentity_data();
    void editedRowKnownByIdentity();
    void addToSnipeWhileEditingAppends();
    void freshWindowAfterClose();
    void guards_data();
    void guards();
    void lostFocusTidying_data();
    void lostFocusTidying();
    void itemNumberDigitsOnly_data();
    void itemNumberDigitsOnly();
    void unreadableEndTimeSaidAfterFetch_data();
    void unreadableEndTimeSaidAfterFetch();
    void fetchFailureKeepsFields_data();
    void fetchFailureKeepsFields();
    void readerChosenWhenSent();
    void closingAbandonsTheRequest();
    void fetchInFlightFillsNoOtherEntry_data();
    void fetchInFlightFillsNoOtherEntry();
    void noSiteNoRequest();
    void demoSetFillsEntries_data();
    void demoSetFillsEntries();
    void wholeTitleThroughOkAndRestart_data();
    void wholeTitleThroughOkAndRestart();

private:
    // Reads the list file from the application folder as UTF-8. When it cannot be opened the text
    // "<no file>" comes back, so the cancel and refusal tests can assert that nothing was written
    // by comparing against that text.
    QString listFile() const
    {
        QFile file(m_fixture.env->applicationPath(QStringLiteral("vantrel.data")));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("<no file>");
        return QString::fromUtf8(file.readAll());
    }
    // The messages the environment collected as shown to the user, in order. Tests compare them
    // against an empty list or an exact list.
    QStringList messages() const { return m_fixture.env->messages.messages; }
    // The order differs on purpose. For Motors the currency (index 0 in every Motors caller) is
    // set before the Motors radio, because the guards test shows Motors is refused while pounds
    // are chosen. Otherwise eBay is chosen first, so a non-dollar currency is never set while
    // Motors is still on, and no guard message appears.
    void setMainSite(bool motors, int currency)
    {
        if (motors) {
            m_main->currencypopup->setListIndex(currency);
            m_main->autoradio->setValue(true);
        } else {
            m_main->ebayradio->setValue(true);
            m_main->currencypopup->setListIndex(currency);
        }
    }
    // Puts the three fixed rows straight into the list widget. cancelWritesNothing shows that
    // adding rows this way alone leaves no list file.
    void addRows()
    {
        for (const QStringList& row : {Row0, Row1, Row2})
            testsupport::addListRow(*m_main->auctionlist, row);
    }
    // Selects the row and then emits the list's DoubleClick signal, the same path a user's
    // double-click takes. The entry window then opens on that row, and editedRow() reports its
    // index.
    void openRow(int row)
    {
        m_main->auctionlist->setListIndex(row);
        emit m_main->auctionlist->DoubleClick();
    }
    // Only the first ten cells, the ones a record holds, are compared.
    QStringList rowAt(int row) const { return testsupport::listRowCells(*m_main->auctionlist, row).mid(0, 10); }
    // A fetch counts as finished successfully only when the main window's receive field ends with
    // this line. The field reads "Updating Item:<number>\r" followed by an outcome, so a failed
    // fetch or an unreadable end time leaves this false.
    bool fetched() const
    {
        return m_main->editfieldreceive->text().endsWith(QStringLiteral("\rItem updated successfully"));
    }

    // Shared by every test. Its routes and request log are cleared in init.
    fakesite::FakeSite m_site;
    // Gives each test its own environment, application folder and message log.
    AppTestFixture m_fixture;
    // Not owned here. It is refreshed from mainWindow() in init and after a restart.
    MainWindow* m_main = nullptr;
};

// The columns are: the country setting; the Motors choice and currency index set on the main
// window; the saved page; the site and path the single request must hit; and the title, price and
// end text the page reader must put in the window.
void EntryWindowTest::addFromTypedNumber_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<bool>("motors");
    QTest::addColumn<int>("currency");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("site");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("ends");

    // A typed number on the US site goes to "/itm/<number>". The expected title shows the reader
    // turning the title's comma into a blank, decoding "&amp;" and keeping the blank before "|".
    QTest::newRow("united states") << 0 << false << 0 << "us_active.html" << int(Site::US) << "/itm/110012345678"
                                   << "Old Brass Desk Lamp  Green & Gold Shade "
                                   << "1234.50"
                                   << "Mar 10 2026 14:05:09 PDT";
    // Motors uses the ViewItem path on the US site. Its title keeps "&amp;" as it appears in the
    // page.
    QTest::newRow("motors") << 0 << true << 0 << "motors_current.html" << int(Site::US)
                            << "/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=110012345678"
                            << "1967 Ford Mustang Fastback &amp; Spare Parts"
                            << "12500.00"
                            << "Mar 10 2026 14:05:09 PDT";
    // With country 1 and currency 1, the request goes to the UK site and the end time carries
    // "GMT".
    QTest::newRow("united kingdom") << 1 << false << 1 << "uk_active.html" << int(Site::UK) << "/itm/110012345678"
                                    << "Victorian Mantel Clock  Walnut Case "
                                    << "1045.00"
                                    << "Mar 12 2026 18:30:00 GMT";
    // Motors pages exist only on the United States site: another home site reads its own page.
    QTest::newRow("united kingdom, motors chosen")
        << 1 << true << 0 << "uk_active.html" << int(Site::UK) << "/itm/110012345678"
        << "Victorian Mantel Clock  Walnut Case "
        << "1310.27"
        << "Mar 12 2026 18:30:00 GMT";
    // Canada reads its own page on the Canada site, and the end time carries "EDT".
    QTest::newRow("canada") << 2 << false << 2 << "canada_active.html" << int(Site::Canada) << "/itm/110012345678"
                            << "Hockey Card Lot  1972 Series "
                            << "1050.75"
                            << "Mar 11 2026 07:45:30 EDT";
    // The Australian page gives an end time with no zone word. The pattern in demoSetFillsEntries
    // allows for that.
    QTest::newRow("australia") << 3 << false << 3 << "australia_aest.html" << int(Site::Australia)
                               << "/itm/110012345678"
                               << "Vintage Cricket Bat  Signed & Boxed"
                               << "2389.95"
                               << "Mar 10 2026 14:05:09";
}

// The main window's add button (BevelButton2) tidies the typed item and bid, opens the entry
// window as a new entry carrying the main window's site and currency, and starts the page fetch.
// Clicking PushButton3 then appends the row and writes the file.
void EntryWindowTest::addFromTypedNumber()
{
    QFETCH(int, country);
    QFETCH(bool, motors);
    QFETCH(int, currency);
    QFETCH(QString, page);
    QFETCH(int, site);
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QString, price);
    QFETCH(QString, ends);

    // The country setting, not the Motors radio, chooses the site. The "united kingdom, motors
    // chosen" row depends on this.
    App().settings().country = country;
    // The route is tied to one site, so a request sent to any other site finds no page. The
    // request's site is also checked afterwards.
    m_site.route(Site(site), "GET", path.toLatin1(), fakesite::Reply::html(itemPage(page)));
    setMainSite(motors, currency);
    // A leading blank, inner blanks and a trailing carriage return are typed. After the click the
    // main field holds only the twelve digits.
    m_main->item->setText(QStringLiteral(" 1100 1234 5678\r"));
    // The dollar sign and the blank are dropped, leaving "25.50".
    m_main->bid->setText(QStringLiteral("$ 25.50"));
    m_main->BevelButton2->click();

    QCOMPARE(m_main->item->text(), QStringLiteral("110012345678"));
    QCOMPARE(m_main->bid->text(), QStringLiteral("25.50"));
    // Gives the entry window that is open, or null when none is. After the OK click below it must
    // be null.
    SnipeWindow* window = testsupport::openEntryWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->editedRow(), -1);
    QCOMPARE(window->sitem->text(), QStringLiteral("110012345678"));
    QCOMPARE(window->sbid->text(), QStringLiteral("25.50"));
    QCOMPARE(window->autoradio->value(), motors);
    QCOMPARE(window->ebayradio->value(), !motors);
    QCOMPARE(window->currencypopup->listIndex(), currency);

    // The fetch is asynchronous, so this waits for the success line before reading the fields the
    // page filled.
    QTRY_VERIFY(fetched());
    QCOMPARE(m_main->editfieldreceive->text(), QStringLiteral("Updating Item:110012345678\rItem updated successfully"));
    QCOMPARE(m_site.requests().size(), 1);
    QCOMPARE(int(m_site.requests().at(0).site), site);
    QCOMPARE(m_site.requests().at(0).path, path.toLatin1());
    QCOMPARE(window->sdescription->text(), title);
    QCOMPARE(window->sprice->text(), price);
    QCOMPARE(window->sends->text(), ends);
    QVERIFY(messages().isEmpty());

    // PushButton3 stores the window's values as a new row.
    window->PushButton3->click();
    // A new entry stores "N", an empty result, and lead index 2. That index is the default, which
    // freshWindowAfterClose shows as "15 seconds". The Motors flag and currency index come from
    // the data row.
    const QStringList cells = {
        "110012345678",           title, price, ends, "N", "25.50", "2", "", motors ? "true" : "false",
        QString::number(currency)};
    QCOMPARE(m_main->auctionlist->rowCount(), 1);
    QCOMPARE(rowAt(0), cells);
    // The file is written after the click returns, so the comparison retries until it matches.
    QTRY_COMPARE(listFile(), record(cells));
    QVERIFY(!testsupport::openEntryWindow());
}

// Each row says whether the lower-case password option is on, and what the two main password
// fields must read after the add click.
void EntryWindowTest::addWithEmptyItemOpensWithoutFetch_data()
{
    QTest::addColumn<bool>("passwordLower");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("password2");
    QTest::newRow("password option on") << true << "secret"
                                        << "secret";
    // The fields keep the case typed: a lower-cased password saved from here would fail every sign-in.
    QTest::newRow("password option off") << false << "Secret"
                                         << "SeCret";
}

// With the option on, the add click lower-cases both main password fields ("SeCret" becomes
// "secret"). With it off, both fields keep the case typed. No item was typed, so the window opens
// without a fetch and the bid "£ 9" arrives tidied to "9".
void EntryWindowTest::addWithEmptyItemOpensWithoutFetch()
{
    QFETCH(bool, passwordLower);
    App().settings().passwordlowercase = passwordLower;
    m_main->passwd->setText(QStringLiteral("Secret"));
    m_main->passwd2->setText(QStringLiteral("SeCret"));
    m_main->bid->setText(QStringLiteral("\u00a3 9"));
    m_main->BevelButton2->click();
    QTEST(m_main->passwd->text(), "password");
    QTEST(m_main->passwd2->text(), "password2");
    SnipeWindow* window = testsupport::openEntryWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->sitem->text(), QString());
    QCOMPARE(window->sbid->text(), QStringLiteral("9"));
    QVERIFY(!testsupport::itemFetchOpen(*window));
}

// The columns are: the currency chosen before the drop; the dropped text; and the item number,
// currency index and Motors choice the drop must leave. Also the fetch path on the home site, and
// the messages shown.
void EntryWindowTest::drop_data()
{
    QTest::addColumn<int>("startCurrency");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("currency");
    QTest::addColumn<bool>("motors");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("shown");

    // Every row except the Motors ones expects the "/itm/<number>" path, whichever site the
    // address names.
    const QString us = QStringLiteral("/itm/");
    // The number is read after "item=" and stops at the next "&", so "rd=1" is ignored.
    QTest::newRow("united states") << 0 << "http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=123&rd=1"
                                   << "123" << 0 << false << us + "123" << QStringList();
    // An "ebaymotors" address turns Motors on and gives the ViewItem path.
    QTest::newRow("motors") << 0 << "http://cgi.ebay.com/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=456"
                            << "456" << 0 << true << "/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=456" << QStringList();
    // A UK title-style address: the number comes from the "/789?" segment, and the currency
    // becomes index 1.
    QTest::newRow("united kingdom") << 0 << "http://cgi.ebay.co.uk/Old-Brass-Clock-/789?pt=Clocks"
                                    << "789" << 1 << false << us + "789" << QStringList();
    // A ".ca" address sets currency index 2, and the number comes from "item=".
    QTest::newRow("canada") << 0 << "http://cgi.ebay.ca/ws/eBayISAPI.dll?ViewItem&item=654"
                            << "654" << 2 << false << us + "654" << QStringList();
    // Here the number is the text between "itemZ" and the following "QQ", and the currency becomes
    // index 3.
    QTest::newRow("australia") << 0 << "http://cgi.ebay.com.au/Old-Brass-Clock_W0QQitemZ321QQcmdZViewItem"
                               << "321" << 3 << false << us + "321" << QStringList();
    // An unknown host still yields the number from "item=". The currency moves from 2 back to
    // index 0, and Motors stays off.
    QTest::newRow("unknown site") << 2 << "http://example.test/ws/eBayISAPI.dll?ViewItem&item=42"
                                  << "42" << 0 << false << us + "42" << QStringList();
    // The guard answers once; the address still ends as eBay Motors in US dollars.
    QTest::newRow("motors while pounds chosen")
        << 1 << "http://cgi.ebay.com/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=456"
        << "456" << 0 << true << "/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=456" << QStringList{Motors};
}

// Dropping text on the main window sets its item, site and currency, and then opens a new entry
// whose fetch goes to the home site. The main bid and password fields are left exactly as typed.
void EntryWindowTest::drop()
{
    QFETCH(int, startCurrency);
    QFETCH(QString, text);
    QFETCH(QString, item);
    QFETCH(int, currency);
    QFETCH(bool, motors);
    QFETCH(QString, path);
    QFETCH(QStringList, shown);

    m_site.route("GET", "/*", fakesite::Reply::html(itemPage(QStringLiteral("us_active.html"))));
    setMainSite(false, startCurrency);
    m_main->bid->setText(QStringLiteral("$ 5"));
    m_main->passwd->setText(QStringLiteral("Secret"));
    QMimeData data;
    data.setText(text);
    // This is the same handler a real drop reaches, called with a copy action.
    m_main->Event_DropObject(&data, int(Qt::CopyAction));

    // Messages are checked right after the drop, and again after the fetch, so a guard message
    // must appear once and not be repeated.
    QCOMPARE(messages(), shown);
    QCOMPARE(m_main->item->text(), item);
    QCOMPARE(m_main->currencypopup->listIndex(), currency);
    QCOMPARE(m_main->autoradio->value(), motors);
    QCOMPARE(m_main->ebayradio->value(), !motors);
    QCOMPARE(m_main->bid->text(), QStringLiteral("$ 5"));
    QCOMPARE(m_main->passwd->text(), QStringLiteral("Secret"));

    SnipeWindow* window = testsupport::openEntryWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->editedRow(), -1);
    QCOMPARE(window->sitem->text(), item);
    // Unlike the add button in addFromTypedNumber, which tidies "$ 25.50" to "25.50", a drop
    // passes the main bid "$ 5" to the window untouched.
    QCOMPARE(window->sbid->text(), QStringLiteral("$ 5"));
    QCOMPARE(window->currencypopup->listIndex(), currency);
    QCOMPARE(window->autoradio->value(), motors);
    QCOMPARE(window->ebayradio->value(), !motors);
    // The page comes from the home site, whatever site the address names.
    QTRY_VERIFY(fetched());
    QCOMPARE(m_site.requests().size(), 1);
    QCOMPARE(m_site.requests().at(0).site, Site::US);
    QCOMPARE(m_site.requests().at(0).path, path.toLatin1());
    QCOMPARE(messages(), shown);
}

// None of these four drops gives a number: an image with no text, a help address, an "/itm/"
// address with no "item=" marker, and a search address. The main item "77" must survive all of
// them, with no window opened and no message shown.
void EntryWindowTest::dropWithoutTextChangesNothing()
{
    m_main->item->setText(QStringLiteral("77"));
    QMimeData picture;
    picture.setImageData(QImage(4, 4, QImage::Format_RGB32));
    m_main->Event_DropObject(&picture, int(Qt::CopyAction));
    QMimeData noNumber;
    noNumber.setText(QStringLiteral("http://www.ebay.com/help/index.html"));
    m_main->Event_DropObject(&noNumber, int(Qt::CopyAction));
    // Without an "item=" marker no digits are taken from the rest of the address.
    QMimeData noMarker;
    noMarker.setText(QStringLiteral("http://www.ebay.com/itm/123456789"));
    m_main->Event_DropObject(&noMarker, int(Qt::CopyAction));
    // A search address: the text where a title address keeps its number is no number here.
    QMimeData search;
    search.setText(QStringLiteral("http://www.ebay.co.uk/sch/Clocks-/1234/i.html?_nkw=clock"));
    m_main->Event_DropObject(&search, int(Qt::CopyAction));

    QCOMPARE(m_main->item->text(), QStringLiteral("77"));
    QVERIFY(!testsupport::openEntryWindow());
    QVERIFY(messages().isEmpty());
}

// The columns are: the values typed into a new entry's fields, the lead-time and currency indexes,
// the Motors choice, and the ten cells the list and file must hold afterwards.
void EntryWindowTest::newEntryCells_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("bid");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("ends");
    QTest::addColumn<int>("leadTime");
    QTest::addColumn<int>("currency");
    QTest::addColumn<bool>("motors");
    QTest::addColumn<QStringList>("cells");

    // Blanks are removed from the item ("12 34" becomes "1234"). An empty bid is stored as "0.00".
    QTest::newRow("untouched new entry") << "12 34"
                                         << ""
                                         << ""
                                         << ""
                                         << "" << 2 << 0 << false
                                         << QStringList{"1234", "", "", "", "N", "0.00", "2", "", "false", "0"};
    // The title's comma becomes a blank, so "Lamp, brass" keeps two blanks. "$1 000" loses its
    // sign and its blank and becomes "1000".
    QTest::newRow("comma in title") << "5"
                                    << "$1 000"
                                    << "Lamp, brass"
                                    << "1.00"
                                    << "Mar 1 2026 10:00:00 PST" << 0 << 0 << false
                                    << QStringList{
                                           "5", "Lamp  brass", "1.00", "Mar 1 2026 10:00:00 PST", "N", "1000", "0",
                                           "",  "false",       "0"};
    // A pound sign is dropped, leaving "12.50" under currency index 1.
    QTest::newRow("pound bid") << "5"
                               << "\u00a312.50"
                               << ""
                               << ""
                               << "" << 2 << 1 << false
                               << QStringList{"5", "", "", "", "N", "12.50", "2", "", "false", "1"};
    // A bid of blanks only is stored as "0.00", the same as an empty one.
    QTest::newRow("blank bid") << "5"
                               << "   "
                               << ""
                               << ""
                               << "" << 2 << 0 << false
                               << QStringList{"5", "", "", "", "N", "0.00", "2", "", "false", "0"};
    // "1" is stored as typed; no decimals are added. Motors is stored as "true" with currency 0.
    QTest::newRow("motors in dollars") << "5"
                                       << "1"
                                       << ""
                                       << ""
                                       << "" << 2 << 0 << true
                                       << QStringList{"5", "", "", "", "N", "1", "2", "", "true", "0"};
    // The lead time and currency are stored as their list indexes, 9 and 3.
    QTest::newRow("australian dollars, 5 minutes")
        << "5"
        << "1"
        << ""
        << ""
        << "" << 9 << 3 << false << QStringList{"5", "", "", "", "N", "1", "9", "", "false", "3"};
    // Separators and line ends in any cell cannot shift the record.
    QTest::newRow("separators in price and end time")
        << "5"
        << "1"
        << "Two\rlines"
        << "1,234.00"
        << "Mar 10, 2026 14:05:09" << 2 << 0 << false
        << QStringList{"5", "Two lines", "1234.00", "Mar 10  2026 14:05:09", "N", "1", "2", "", "false", "0"};
}

// A row already in the list makes the new entry land at row 1, after it. The file is rewritten
// with both records.
void EntryWindowTest::newEntryCells()
{
    QFETCH(QString, item);
    QFETCH(QString, bid);
    QFETCH(QString, title);
    QFETCH(QString, price);
    QFETCH(QString, ends);
    QFETCH(int, leadTime);
    QFETCH(int, currency);
    QFETCH(bool, motors);
    QFETCH(QStringList, cells);

    testsupport::addListRow(*m_main->auctionlist, Row0);
    m_main->BevelButton2->click(); // empty item: no fetch
    SnipeWindow* window = testsupport::openEntryWindow();
    QVERIFY(window);
    window->sitem->setText(item);
    window->sbid->setText(bid);
    window->sdescription->setText(title);
    window->sprice->setText(price);
    window->sends->setText(ends);
    // Sets the lead-time list by index; the index itself is what gets stored.
    window->stime->setListIndex(leadTime);
    // Sets both the Motors choice and the currency in one call.
    window->setSiteAndCurrency(motors, currency);
    QTest::keyClick(window, Qt::Key_Return); // "OK" is the default button

    QVERIFY(!testsupport::openEntryWindow());
    QCOMPARE(m_main->auctionlist->rowCount(), 2);
    QCOMPARE(rowAt(0), Row0);
    QCOMPARE(rowAt(1), cells);
    // The exact file comparison waits until all pending writes have finished.
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(listFile(), record(Row0) + record(cells));
    // Two records of ten cells give 20 commas. Any comma left inside a cell would raise this
    // count.
    QCOMPARE(listFile().count(QLatin1Char(',')), 20);
    QVERIFY(messages().isEmpty());
}

// A stale list file is put in place and the list is emptied. OK with no item then adds no row, yet
// the file is gone afterwards. The empty list was written out as no file at all, rather than the
// stale record being left behind.
void EntryWindowTest::okWithEmptyItemRewritesTheFile()
{
    // Plants a one-record file that the write must not leave in place.
    QFile stale(m_fixture.env->applicationPath(QStringLiteral("vantrel.data")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("old,\r");
    stale.close();
    // Empties the list through its model, so the write triggered by OK has no rows to write.
    m_main->auctionModel()->removeRows(0, m_main->auctionModel()->rowCount());
    m_main->BevelButton2->click();
    // Only a bid is filled in; the item stays empty.
    testsupport::openEntryWindow()->sbid->setText(QStringLiteral("5"));
    testsupport::openEntryWindow()->PushButton3->click();
    QCOMPARE(m_main->auctionlist->rowCount(), 0);
    QTRY_VERIFY(apptest::writesSettled());
    QVERIFY(!QFile::exists(m_fixture.env->applicationPath(QStringLiteral("vantrel.data"))));
    QVERIFY(!testsupport::openEntryWindow());
}

// OK on a disk that does not answer: the window closes at once; after 10 s the box says that the disk does
// not answer, and the note under the main window says the list is not saved yet until the write is made.
void EntryWindowTest::okOnADiskThatDoesNotAnswer()
{
    // found() fails the test with the given label if the list has no FileWriter child. HeldDisk
    // holds that writer's writes until release() is called.
    FileWriter& writer = *testsupport::found(App().auctionList().findChild<FileWriter*>(), "the list's writer");
    HeldDisk disk(writer);
    m_main->BevelButton2->click();
    SnipeWindow* window = testsupport::openEntryWindow();
    QVERIFY(window);
    window->sitem->setText(QStringLiteral("444"));
    window->sbid->setText(QStringLiteral("5"));
    window->PushButton3->click();
    // The window closes on the click even though the write has not finished.
    QVERIFY(!testsupport::openEntryWindow());
    // Waits until the write has reached the held disk and is stuck there.
    QTRY_VERIFY(disk.holding());
    // The wait timer is 10000 ms, and no message may be shown before it fires.
    ModeTimer& wait = answerWait(writer);
    QCOMPARE(testtimers::periodOf(wait), 10000);
    QCOMPARE(m_fixture.env->messages.messages, QStringList());

    // Firing the timer directly stands in for the ten seconds passing.
    testtimers::fire(wait);
    // The box shows the "not answered" save failure text, and the note under the main window shows
    // the not-answered line.
    QCOMPARE(m_fixture.env->messages.messages,
             QStringList{AuctionList::saveFailedText(FileWriter::Outcome::NotAnswered, false)});
    QCOMPARE(m_main->writeFailureNote->text(), AuctionList::notAnsweredText());
    QVERIFY(m_main->writeFailureNote->isVisibleTo(m_main));

    // Once the write goes through, the note is cleared and hidden, and the file begins with the
    // new entry's item "444".
    disk.release();
    QTRY_COMPARE(m_main->writeFailureNote->text(), QString());
    QVERIFY(!m_main->writeFailureNote->isVisibleTo(m_main));
    QTRY_VERIFY(apptest::writesSettled());
    QVERIFY(listFile().startsWith(QStringLiteral("444,")));
}

// The columns are: whether row 1 (item "222") is edited rather than a new entry being added; the
// item and bid typed; the refusal message expected (empty when the entry is stored); and the bid
// cell stored.
void EntryWindowTest::okChecksItemAndBid_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("bid");
    QTest::addColumn<QString>("refusal"); // empty: stored
    QTest::addColumn<QString>("storedBid");

    // The two refusal texts the checks below expect, one for the bid and one for the item.
    const QString bidRefused = BidLimitPlainNumber;
    const QString itemRefused = entry::ItemNumberDigitsOnly;
    // A comma is never guessed: "12,50" sent as 1250 would bid a hundredfold.
    QTest::newRow("decimal comma") << false << "5"
                                   << "12,50" << bidRefused << "";
    // A comma is refused on an edited row too.
    QTest::newRow("thousands comma, edited row") << true << "222"
                                                 << "1,250" << bidRefused << "";
    // A currency word after the number is refused, though a leading dollar sign is accepted.
    QTest::newRow("currency word") << false << "5"
                                   << "25 USD" << bidRefused << "";
    // The euro sign is refused, while the dollar and pound signs are dropped elsewhere in this
    // file.
    QTest::newRow("euro sign") << false << "5" << QStringLiteral("\u20ac25") << bidRefused << "";
    // A trailing point with no decimals is refused.
    QTest::newRow("point without decimals") << false << "5"
                                            << "25." << bidRefused << "";
    // A comma in the item number is refused.
    QTest::newRow("comma in item") << false << "7,001"
                                   << "5" << itemRefused << "";
    // A letter in an edited row's item number is refused as well.
    QTest::newRow("letter in item, edited row") << true << "22x"
                                                << "5" << itemRefused << "";
    // When both fields are wrong, only the item message is shown.
    QTest::newRow("item and bid both wrong: the item first") << false << "7,001"
                                                             << "12,50" << itemRefused << "";
    // An empty bid is stored as "0.00".
    QTest::newRow("empty bid") << false << "5"
                               << ""
                               << ""
                               << "0.00";
    // A plain decimal bid is stored as typed.
    QTest::newRow("plain decimal") << false << "5"
                                   << "12.50"
                                   << ""
                                   << "12.50";
    // A single decimal is kept as "25.5", not padded.
    QTest::newRow("one decimal") << false << "5"
                                 << "25.5"
                                 << ""
                                 << "25.5";
    // Three decimals are refused.
    QTest::newRow("three decimals") << false << "5"
                                    << "25.505" << bidRefused << "";
    // "25.500" is refused even though its value has two significant decimals.
    QTest::newRow("three decimals, edited row") << true << "222"
                                                << "25.500" << bidRefused << "";
    // " 2 22" becomes "222", matching the edited row's number, and "$ 1 000" is stored as "1000".
    QTest::newRow("dollar sign and blanks") << true << " 2 22"
                                            << "$ 1 000"
                                            << ""
                                            << "1000";
}

// "OK" checks the item number and the bid before it keeps anything; a refused field leaves the list,
// the file and the window as they were.
void EntryWindowTest::okChecksItemAndBid()
{
    // Each case either stores at once, or is refused, mended in the same window, and then stored.
    QFETCH(bool, edit);
    QFETCH(QString, item);
    QFETCH(QString, bid);
    QFETCH(QString, refusal);
    QFETCH(QString, storedBid);

    addRows();
    // The row the entry must end up in: the edited row 1, or index 3 when appended after the three
    // rows.
    const int row = edit ? 1 : 3;
    if (edit)
        openRow(1);
    else
        m_main->BevelButton2->click(); // empty item: no fetch
    SnipeWindow* window = testsupport::openEntryWindow();
    QVERIFY(window);
    window->sitem->setText(item);
    window->sbid->setText(bid);
    window->PushButton3->click();

    // On a refusal there is exactly one message, the same window stays open with the fields as
    // typed, row 1 is unchanged and no file exists. The test then types valid values and clicks
    // again, so the final checks expect a stored bid of "12.50".
    if (!refusal.isEmpty()) {
        QCOMPARE(messages(), QStringList{refusal});
        QCOMPARE(testsupport::openEntryWindow(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(m_main->auctionlist->rowCount(), 3);
        QCOMPARE(rowAt(1), Row1);
        QTRY_VERIFY(apptest::writesSettled());
        QCOMPARE(listFile(), QStringLiteral("<no file>"));
        QCOMPARE(window->sitem->text(), item);
        QCOMPARE(window->sbid->text(), bid);
        // Still open: the mended values go in.
        window->sitem->setText(edit ? QStringLiteral("222") : QStringLiteral("5"));
        window->sbid->setText(QStringLiteral("12.50"));
        window->PushButton3->click();
        storedBid = QStringLiteral("12.50");
    } else {
        QVERIFY(messages().isEmpty());
    }
    // Both paths end with the window closed and the entry's record present in the written file.
    QVERIFY(!testsupport::openEntryWindow());
    QCOMPARE(m_main->auctionlist->rowCount(), edit ? 3 : 4);
    QCOMPARE(rowAt(row).at(ItemNumber), edit ? QStringLiteral("222") : QStringLiteral("5"));
    QCOMPARE(rowAt(row).at(BidLimit), storedBid);
    QTRY_VERIFY(apptest::writesSettled());
    QVERIFY(listFile().contains(record(rowAt(row))));
}

// Each row gives the displayed lead time and currency the window must show for that list row, and
// the Motors choice.
void EntryWindowTest::doubleClickFillsTheWindow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<bool>("motors");
    QTest::newRow("canadian dollars, 2 minutes") << 1 << "2 minutes"
                                                 << "Canadian Dollars" << false;
    QTest::newRow("motors, 5 minutes") << 2 << "5 minutes"
                                       << "US Dollars" << true;
}

// A new-entry window is left open with pounds chosen, and then a row is double-clicked.
void EntryWindowTest::doubleClickFillsTheWindow()
{
    QFETCH(int, row);
    QFETCH(bool, motors);
    addRows();
    // A window left open with pounds chosen: the row's combination comes in without a word.
    m_main->BevelButton2->click();
    // Pounds together with the Motors row 2 would normally raise the guard. The messages check
    // below shows that loading a row raises nothing.
    testsupport::openEntryWindow()->currencypopup->setListIndex(1);
    openRow(row);

    SnipeWindow* window = testsupport::openEntryWindow();
    QVERIFY(window && window->isVisible());
    // The full row is read, so the window's fields can be matched cell by cell.
    const QStringList cells = testsupport::listRowCells(*m_main->auctionlist, row);
    QCOMPARE(window->editedRow(), row);
    QCOMPARE(window->sitem->text(), cells.at(0));
    QCOMPARE(window->sdescription->text(), cells.at(1));
    QCOMPARE(window->sprice->text(), cells.at(2));
    QCOMPARE(window->sends->text(), cells.at(3));
    // The bid field comes from cell 5. Cell 4, the status flag, has no field in the window.
    QCOMPARE(window->sbid->text(), cells.at(5));
    QTEST(window->stime->currentText(), "time");
    QTEST(window->currencypopup->currentText(), "currency");
    QCOMPARE(window->autoradio->value(), motors);
    QCOMPARE(window->ebayradio->value(), !motors);
    QVERIFY(messages().isEmpty());
    // Opening a row for editing sends no request.
    QVERIFY(!testsupport::itemFetchOpen(*window)); // editing fetches nothing
}

// Editing row 1 with a spaced item, a dollar bid, a comma in the title, lead index 9 and Motors
// with US dollars. OK must rewrite that row in place.
void EntryWindowTest::editInPlace()
{
    addRows();
    openRow(1);
    SnipeWindow* window = testsupport::openEntryWindow();
    window->sitem->setText(QStringLiteral("22 29"));
    window->sbid->setText(QStringLiteral("$ 25"));
    window->sdescription->setText(QStringLiteral("Clock, walnut"));
    window->stime->setListIndex(9);
    window->setSiteAndCurrency(true, 0);
    window->PushButton3->click();

    // "Y" and the result text stay; every other cell takes the window's values.
    const QStringList edited = {"2229",       "Clock  walnut", "7.50", "Mar 11 2026 10:00:00 PST", "Y", "25", "9",
                                "Bid Placed", "true",          "0"};
    // The row count stays at three, and the rows on either side keep their cells.
    QCOMPARE(m_main->auctionlist->rowCount(), 3);
    QCOMPARE(rowAt(0), Row0);
    QCOMPARE(rowAt(1), edited);
    QCOMPARE(rowAt(2), Row2);
    QTRY_VERIFY(apptest::writesSettled());
    // The whole file is rewritten in list order with the edited record in the middle.
    QCOMPARE(listFile(), record(Row0) + record(edited) + record(Row2));
    QVERIFY(!testsupport::openEntryWindow());
}

// The same result is expected from the Cancel button and from closing the window.
void EntryWindowTest::cancelWritesNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("cancel") << false;
    QTest::newRow("close box") << true;
}

// Edits typed into a window on row 1 are dropped by Cancel (PushButton2) or by closing the window.
// The row keeps its cells and no list file is written.
void EntryWindowTest::cancelWritesNothing()
{
    QFETCH(bool, closeBox);
    addRows();
    openRow(1);
    SnipeWindow* window = testsupport::openEntryWindow();
    QCOMPARE(window->editedRow(), 1);
    window->sbid->setText(QStringLiteral("99"));
    window->sitem->setText(QStringLiteral("999"));
    if (closeBox)
        window->close();
    else
        window->PushButton2->click();
    QVERIFY(!testsupport::openEntryWindow());
    QCOMPARE(rowAt(1), Row1);
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(listFile(), QStringLiteral("<no file>"));
}

// The columns are: the row removed while the window is editing row 1, the row where the entry is
// then found, and the final row count.
void EntryWindowTest::editedRowKnownByIdentity_data()
{
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("writtenRow");
    QTest::addColumn<int>("rows");
    // The edited row moves up and is still written in place.
    QTest::newRow("row before removed") << 0 << 0 << 2;
    QTest::newRow("row after removed") << 2 << 1 << 2;
    // The edited row is gone: the entry is appended, and the row that took its place is left alone.
    QTest::newRow("edited row removed") << 1 << 2 << 3;
}

// The window stays open on row 1 ("222") while another row is selected and removed with
// BevelButton3. OK then stores the entry according to where that row now is. If row 0 is removed,
// "222" has moved to index 0 and is written there. If row 1 itself is removed, the entry is
// appended at index 2.
void EntryWindowTest::editedRowKnownByIdentity()
{
    QFETCH(int, removed);
    QFETCH(int, writtenRow);
    QFETCH(int, rows);
    addRows();
    openRow(1);
    m_main->auctionlist->setListIndex(removed);
    // Removes the selected row, which the row counts below confirm (three become two).
    m_main->BevelButton3->click();
    SnipeWindow* window = testsupport::openEntryWindow();
    QVERIFY(window);
    window->sbid->setText(QStringLiteral("30"));
    window->PushButton3->click();

    QCOMPARE(m_main->auctionlist->rowCount(), rows);
    const QStringList written = rowAt(writtenRow);
    QCOMPARE(written.at(0), QStringLiteral("222"));
    QCOMPARE(written.at(5), QStringLiteral("30"));
    // In place the bid result stays; a new row starts open with no result.
    QCOMPARE(written.at(4), rows == 3 ? QStringLiteral("N") : QStringLiteral("Y"));
    QCOMPARE(written.at(7), rows == 3 ? QString() : QStringLiteral("Bid Placed"));
    // The expected list is built from the three rows, the removed one dropped, and the written row
    // placed in or appended.
    QList<QStringList> expected = {Row0, Row1, Row2};
    expected.removeAt(removed);
    if (rows == 3)
        expected.append(written);
    else
        expected[writtenRow] = written;
    for (int row = 0; row < rows; ++row)
        QCOMPARE(rowAt(row), expected.at(row));
}

// While row 1 is being edited, the main add button with no item turns the window into a new entry
// (editedRow -1). The lead time already shown is kept. OK then appends a fourth row and leaves row
// 1 untouched.
void EntryWindowTest::addToSnipeWhileEditingAppends()
{
    addRows();
    openRow(1);
    testsupport::openEntryWindow()->stime->setListIndex(5);
    m_main->item->setText(QString());
    m_main->BevelButton2->click();
    SnipeWindow* window = testsupport::openEntryWindow();
    QCOMPARE(window->editedRow(), -1);
    QCOMPARE(window->stime->listIndex(), 5); // the bid time shown stays
    window->sitem->setText(QStringLiteral("444"));
    window->PushButton3->click();
    QCOMPARE(m_main->auctionlist->rowCount(), 4);
    QCOMPARE(rowAt(1), Row1);
    QCOMPARE(rowAt(3).at(0), QStringLiteral("444"));
    // Lead index 5, set while editing, is stored with the new entry.
    QCOMPARE(rowAt(3).at(6), QStringLiteral("5"));
}

// After Cancel on the Motors row, the next add opens on the defaults: "15 seconds", US Dollars and
// eBay. This contrasts with addToSnipeWhileEditingAppends, where an open window keeps its lead
// time.
void EntryWindowTest::freshWindowAfterClose()
{
    addRows();
    openRow(2); // Motors, 5 minutes
    testsupport::openEntryWindow()->PushButton2->click();
    m_main->BevelButton2->click();
    SnipeWindow* window = testsupport::openEntryWindow();
    QCOMPARE(window->stime->currentText(), QStringLiteral("15 seconds"));
    QCOMPARE(window->currencypopup->currentText(), QStringLiteral("US Dollars"));
    QVERIFY(window->ebayradio->value());
    QVERIFY(!window->autoradio->value());
}

// The columns are: the starting Motors choice and currency, the control changed and its value,
// whether the Motors message appears, and the final Motors choice and currency.
void EntryWindowTest::guards_data()
{
    QTest::addColumn<bool>("startMotors");
    QTest::addColumn<int>("startCurrency");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("motors");
    QTest::addColumn<int>("currency");

    // With Motors on, choosing Canadian dollars shows the message, turns Motors off and keeps
    // index 2.
    QTest::newRow("motors on, canadian dollars chosen") << true << 0 << "currency" << 2 << true << false << 2;
    // With pounds chosen, clicking Motors shows the message, leaves Motors off and keeps pounds.
    QTest::newRow("pounds chosen, motors clicked") << false << 1 << "motors" << 0 << true << false << 1;
    // Choosing US dollars while Motors is on is allowed silently.
    QTest::newRow("motors on, us dollars chosen") << true << 0 << "currency" << 0 << false << true << 0;
    // Clicking eBay with pounds chosen raises nothing.
    QTest::newRow("pounds chosen, ebay clicked") << false << 1 << "ebay" << 0 << false << false << 1;
    // With US dollars chosen, Motors is taken silently.
    QTest::newRow("dollars chosen, motors clicked") << false << 0 << "motors" << 0 << false << true << 0;
}

// The window is never shown here, so the guards run on a hidden window too. The starting
// combination is set first, and must itself produce no message.
void EntryWindowTest::guards()
{
    QFETCH(bool, startMotors);
    QFETCH(int, startCurrency);
    QFETCH(QString, action);
    QFETCH(int, value);
    QFETCH(bool, shown);
    QFETCH(bool, motors);
    QFETCH(int, currency);

    SnipeWindow& window = snipewindow();
    window.setSiteAndCurrency(startMotors, startCurrency);
    QVERIFY(messages().isEmpty());
    if (action == QLatin1String("currency"))
        window.currencypopup->setListIndex(value);
    else if (action == QLatin1String("motors"))
        window.autoradio->click();
    else
        window.ebayradio->click();
    QCOMPARE(messages(), shown ? QStringList{Motors} : QStringList());
    QCOMPARE(window.autoradio->value(), motors);
    QCOMPARE(window.ebayradio->value(), !motors);
    QCOMPARE(window.currencypopup->listIndex(), currency);
}

// Each row gives the text typed into the item or bid field and the text left after focus moves
// away. The expected texts show one blank or one currency sign removed per leave: "123 456 "
// becomes "123456 ", and "$$5" becomes "$5".
void EntryWindowTest::lostFocusTidying_data()
{
    QTest::addColumn<bool>("bidField");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("item, leading blank") << false << " 123 456"
                                         << "123 456";
    QTest::newRow("item, inner and trailing blank") << false << "123 456 "
                                                    << "123456 ";
    QTest::newRow("bid, dollar and blank") << true << "$ 25"
                                           << "25";
    QTest::newRow("bid, pound and blanks") << true << "\u00a3 1 000"
                                           << "1 000";
    QTest::newRow("bid, two dollars") << true << "$$5"
                                      << "$5";
}

// The window must be active so that moving focus to PushButton3 delivers the focus-out that tidies
// the field. No click is needed.
void EntryWindowTest::lostFocusTidying()
{
    QFETCH(bool, bidField);
    QFETCH(QString, typed);
    SnipeWindow& window = snipewindow();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    EditField* field = bidField ? window.sbid : window.sitem;
    field->setText(typed);
    field->setFocus();
    window.PushButton3->setFocus(); // leaving the field
    QTEST(field->text(), "left");
}

// An empty path means the number is refused and no request is sent.
void EntryWindowTest::itemNumberDigitsOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path");
    // Blanks are removed, and the request path is "/itm/1234".
    QTest::newRow("blanks stripped") << "12 34 "
                                     << "/itm/1234";
    QTest::newRow("letter") << "12a4" << QString();
    // Slashes and dots are refused before they could reach the request path.
    QTest::newRow("path characters") << "1/../2" << QString();
    // "&" and "=" are refused before they could add to the request's query.
    QTest::newRow("query characters") << "12&x=1" << QString();
}

// The window's update button fetches the page for the typed number. A refused number shows
// ItemNumberDigitsOnly, opens no request and fills nothing.
void EntryWindowTest::itemNumberDigitsOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, path);
    m_site.route("GET", "/*", fakesite::Reply::html(itemPage(QStringLiteral("us_active.html"))));
    SnipeWindow& window = snipewindow();
    window.show();
    window.sitem->setText(typed);
    window.updatebutton->click();
    if (path.isEmpty()) {
        QCOMPARE(messages(), QStringList{entry::ItemNumberDigitsOnly});
        QVERIFY(!testsupport::itemFetchOpen(window));
        QCOMPARE(window.sprice->text(), QString());
        return;
    }
    QTRY_VERIFY(fetched());
    QCOMPARE(m_site.requests().size(), 1);
    QCOMPARE(m_site.requests().at(0).path, path.toLatin1());
    QVERIFY(messages().isEmpty());
}

// The columns are: the country and Motors choice, the page bytes served, the end text the window
// must hold, and the outcome line after "Updating Item:123".
void EntryWindowTest::unreadableEndTimeSaidAfterFetch_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<bool>("motors");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("ends");
    QTest::addColumn<QString>("outcome");

    // A tag between date and time that the Motors reader leaves in place.
    QTest::newRow("tag inside the end text")
        << 0 << true
        << QByteArray("<h1 class=\"vi-it-itHd\">Van</h1>Current bid:</th><td>US $1.00</td>"
                      "<span></span><span><span>(Mar 10, 2026<span>14:05:09 PDT)</span>")
        << "Mar 10 2026<span>14:05:09 PDT" << entry::EndTimeUnreadable;
    // A UK page with a date and no time: the end cell gets "Mar 12 2026" followed by two blanks,
    // and the outcome reports the end as unreadable.
    QTest::newRow("date without time") << 1 << false << QByteArray("<title>T|</title>Time left (12 Mar 2026)")
                                       << "Mar 12 2026  " << entry::EndTimeUnreadable;
    // A readable end time ends with the success line.
    QTest::newRow("readable end") << 0 << false << itemPage(QStringLiteral("us_active.html"))
                                  << "Mar 10 2026 14:05:09 PDT"
                                  << "Item updated successfully";
    // An ended auction is never bid, and says so in its end cell.
    QTest::newRow("ended auction") << 0 << false << itemPage(QStringLiteral("us_ended.html")) << "Completed"
                                   << "Item updated successfully";
}

// The scheduler passes over an end it cannot read for good: the fetch says so where the user looks.
void EntryWindowTest::unreadableEndTimeSaidAfterFetch()
{
    // No message box appears in any case; the outcome goes only to the main window's receive
    // field.
    QFETCH(int, country);
    QFETCH(bool, motors);
    QFETCH(QByteArray, page);
    QFETCH(QString, ends);
    QFETCH(QString, outcome);

    App().settings().country = country;
    m_site.route("GET", "/*", fakesite::Reply::html(page));
    SnipeWindow& window = snipewindow();
    window.show();
    // The country value doubles as the currency index here, so each page's site and currency
    // agree.
    window.setSiteAndCurrency(motors, country);
    window.sitem->setText(QStringLiteral("123"));
    window.updatebutton->click();
    // Waits for the request to finish rather than for success, because the unreadable cases never
    // write the success line.
    QTRY_VERIFY(!testsupport::itemFetchOpen(window));
    QCOMPARE(window.sends->text(), ends);
    // The receive field holds the "Updating Item:123" line, a carriage return, and then the
    // outcome.
    QCOMPARE(m_main->editfieldreceive->text(), QStringLiteral("Updating Item:123\r") + outcome);
    QVERIFY(messages().isEmpty());
}

// Each row is a way for the item fetch to fail.
void EntryWindowTest::fetchFailureKeepsFields_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("connection refused") << "refused";
    QTest::newRow("not found") << "404";
    QTest::newRow("redirect") << "302";
    QTest::newRow("server error") << "500";
}

// A refused connection, a redirect, and error statuses carrying a real page body must all leave
// the title, price and end as they were. Each shows "item update error" and clears the receive
// field.
void EntryWindowTest::fetchFailureKeepsFields()
{
    QFETCH(QString, failure);
    // Host slot 0 is pointed at a port where nothing listens, so the connection is refused.
    if (failure == QLatin1String("refused"))
        m_fixture.env->hosts.setHost(0, HostKind::Web,
                                     "127.0.0.1:" + QString::number(fakesite::FakeSite::closedPort()));
    else if (failure == QLatin1String("302"))
        m_site.route("GET", "/itm/*", fakesite::Reply::redirect("http://elsewhere.test/"));
    else
        m_site.route("GET", "/itm/*",
                     fakesite::Reply::html(itemPage(QStringLiteral("us_active.html")), failure.toInt()));

    SnipeWindow& window = snipewindow();
    window.show();
    window.sitem->setText(QStringLiteral("123"));
    window.sdescription->setText(QStringLiteral("Old title"));
    window.sprice->setText(QStringLiteral("1.00"));
    window.sends->setText(QStringLiteral("Jan 1 2026 00:00:00 PST"));
    // Pre-filled, so that the clearing of the receive field can be seen.
    m_main->editfieldreceive->setText(QStringLiteral("before"));
    window.updatebutton->click();
    QTRY_COMPARE(messages(), QStringList{QStringLiteral("item update error")});
    QCOMPARE(m_main->editfieldreceive->text(), QString());
    QCOMPARE(window.sdescription->text(), QStringLiteral("Old title"));
    QCOMPARE(window.sprice->text(), QStringLiteral("1.00"));
    QCOMPARE(window.sends->text(), QStringLiteral("Jan 1 2026 00:00:00 PST"));
}

// Motors is chosen when the request is sent, then eBay is clicked before the reply arrives. The
// reply is still read the Motors way: "&amp;" is kept in the title and the price is filled.
// Exactly one request was sent, to "/ebaymotors/".
void EntryWindowTest::readerChosenWhenSent()
{
    m_site.route("GET", "/ebaymotors/*", fakesite::Reply::html(itemPage(QStringLiteral("motors_current.html"))));
    SnipeWindow& window = snipewindow();
    window.show();
    window.setSiteAndCurrency(true, 0);
    window.sitem->setText(QStringLiteral("456"));
    window.updatebutton->click();
    // Right after the click the request is still open; the reply has not arrived.
    QVERIFY(testsupport::itemFetchOpen(window));
    window.ebayradio->click(); // before the reply arrives
    QTRY_VERIFY(fetched());
    QCOMPARE(window.sdescription->text(), QStringLiteral("1967 Ford Mustang Fastback &amp; Spare Parts"));
    QCOMPARE(window.sprice->text(), QStringLiteral("12500.00"));
    QVERIFY(!testsupport::itemFetchOpen(window));
    QCOMPARE(m_site.requests().size(), 1);
    QVERIFY(m_site.requests().at(0).path.startsWith("/ebaymotors/"));
}

// The first window's fetch, for an ended auction, is abandoned when the window is cancelled, and
// the window is deleted. The QPointer turns null once that deferred delete runs. The second window
// must then show only item 2's active page, with price 1234.50 and the success line.
void EntryWindowTest::closingAbandonsTheRequest()
{
    m_site.route("GET", "/itm/1", fakesite::Reply::html(itemPage(QStringLiteral("us_ended.html"))));
    m_site.route("GET", "/itm/2", fakesite::Reply::html(itemPage(QStringLiteral("us_active.html"))));
    QPointer<SnipeWindow> first = &snipewindow();
    first->show();
    first->sitem->setText(QStringLiteral("1"));
    first->updatebutton->click();
    first->PushButton2->click();
    QVERIFY(!testsupport::openEntryWindow());
    QTRY_VERIFY(first.isNull());

    // A new window's fetch, sent after the first: by its reply the first one's would have come too.
    SnipeWindow& second = snipewindow();
    second.show();
    second.sitem->setText(QStringLiteral("2"));
    second.updatebutton->click();
    QTRY_VERIFY(fetched());
    QCOMPARE(m_main->editfieldreceive->text(), QStringLiteral("Updating Item:2\rItem updated successfully"));
    QCOMPARE(second.sprice->text(), QStringLiteral("1234.50"));
    QVERIFY(messages().isEmpty());
}

// The columns are: how the window is pointed elsewhere, the row OK then stores, and the cells
// stored there.
void EntryWindowTest::fetchInFlightFillsNoOtherEntry_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("writtenRow");
    QTest::addColumn<QStringList>("written");

    // What a new entry with item "555" and bid 5 stores when no page has filled it: an empty
    // title, price and end, "N", and lead index 2.
    const QStringList typed = {"555", "", "", "", "N", "5", "2", "", "false", "0"};
    // Item 999's end time written into row 111 would fire that snipe at the wrong moment.
    QTest::newRow("row double-clicked") << "double click" << 0 << Row0;
    // The main add button with no item makes the window a new entry. The number is typed
    // afterwards.
    QTest::newRow("new entry with no item") << "add empty" << 1 << typed;
    // Only the item field changes, so the window is still on the same new entry.
    QTest::newRow("item number retyped") << "retype" << 1 << typed;
}

// The window is pointed at another entry before item 999's page arrives: that page fills nothing.
void EntryWindowTest::fetchInFlightFillsNoOtherEntry()
{
    // The main add with item 999 opens the window with its fetch already running. The window is
    // then pointed elsewhere before the reply arrives.
    QFETCH(QString, change);
    QFETCH(int, writtenRow);
    QFETCH(QStringList, written);

    // Only item 999 has a page; no other number is routed.
    m_site.route("GET", "/itm/999", fakesite::Reply::html(itemPage(QStringLiteral("us_dagger.html"))));
    testsupport::addListRow(*m_main->auctionlist, Row0);
    m_main->item->setText(QStringLiteral("999"));
    m_main->bid->setText(QStringLiteral("5"));
    m_main->BevelButton2->click();
    SnipeWindow* window = testsupport::openEntryWindow();
    QVERIFY(window && testsupport::itemFetchOpen(*window));

    // There are three ways to change what the window shows. A double-click on row 0 edits Row0. A
    // main add with no item makes a new entry. Retyping the number leaves the entry as it is.
    if (change == QLatin1String("double click")) {
        openRow(0);
    } else if (change == QLatin1String("add empty")) {
        m_main->item->setText(QString());
        m_main->BevelButton2->click();
        window->sitem->setText(QStringLiteral("555"));
    } else {
        window->sitem->setText(QStringLiteral("555"));
    }
    // The same window stays open in every case.
    QCOMPARE(testsupport::openEntryWindow(), window);
    // Pointed at another entry, the window has given up the request; a retyped number is not an entry.
    QCOMPARE(testsupport::itemFetchOpen(*window), change == QLatin1String("retype"));
    // A request still running ends with its reply; an abandoned one has ended already.
    QTRY_VERIFY(!testsupport::itemFetchOpen(*window));
    // For the retyped case the request runs to its reply. Even so, only the one request was sent,
    // and the title, price and end stay empty.
    if (change == QLatin1String("retype"))
        QCOMPARE(m_site.requests().size(), 1);
    QCOMPARE(window->sdescription->text(), written.at(ItemTitle));
    QCOMPARE(window->sprice->text(), written.at(CurrentPrice));
    QCOMPARE(window->sends->text(), written.at(EndTime));
    // No success line appears, so no page was applied to the receive field either.
    QVERIFY(!fetched());
    QVERIFY(messages().isEmpty());

    // Double-click stores Row0 unchanged at row 0. The other two cases append the typed entry at
    // row 1.
    window->PushButton3->click();
    QCOMPARE(m_main->auctionlist->rowCount(), writtenRow + 1);
    QCOMPARE(rowAt(0), Row0);
    QCOMPARE(rowAt(writtenRow), written);
}

// With country 7, the update click clears the receive field, opens no request and shows no
// message.
void EntryWindowTest::noSiteNoRequest()
{
    App().settings().country = 7;
    SnipeWindow& window = snipewindow();
    window.show();
    window.sitem->setText(QStringLiteral("123"));
    m_main->editfieldreceive->setText(QStringLiteral("before"));
    window.updatebutton->click();
    QCOMPARE(m_main->editfieldreceive->text(), QString());
    QVERIFY(!testsupport::itemFetchOpen(window));
    QVERIFY(messages().isEmpty());
}

// The columns are: the country and Motors choice, plus the title and price the demo pages must
// give.
void EntryWindowTest::demoSetFillsEntries_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<bool>("motors");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("price");
    QTest::newRow("united states") << 0 << false << "Old Brass Desk Lamp  Green & Gold Shade "
                                   << "42.50";
    QTest::newRow("motors") << 0 << true << "1967 Ford Mustang Fastback"
                            << "12500.00";
    QTest::newRow("united kingdom") << 1 << false << "Victorian Mantel Clock  Walnut Case "
                                    << "104.00";
    QTest::newRow("canada") << 2 << false << "Hockey Card Lot  1972 Series "
                            << "75.25";
    QTest::newRow("australia") << 3 << false << "Vintage Cricket Bat  Signed & Boxed"
                               << "89.95";
}

// The pages the fakesite program serves for trying the program by hand give open auctions whose end
// the scheduler can read.
void EntryWindowTest::demoSetFillsEntries()
{
    // The demo routes are loaded from the demo folder, and any load error is printed. The country
    // value is used both as the home site and as the currency index.
    QFETCH(int, country);
    QFETCH(bool, motors);
    QString error;
    QVERIFY2(fakesite::loadDemoRoutes(m_site, fakesite::demoFolder(), &error), qPrintable(error));
    App().settings().country = country;
    setMainSite(motors, country);
    m_main->item->setText(QStringLiteral("110012345678"));
    m_main->BevelButton2->click();
    // The add button fetches at once because an item is typed. The test waits for the success
    // line.
    QTRY_VERIFY(fetched());
    SnipeWindow* window = testsupport::openEntryWindow();
    QTEST(window->sdescription->text(), "title");
    QTEST(window->sprice->text(), "price");
    // Matches end text such as "Mar 10 2026 14:05:09", with an optional zone word such as "PDT".
    // The day must have two digits. The pattern is static, so it is built only once.
    static const QRegularExpression endWords(
        QStringLiteral("^[A-Z][a-z]{2} \\d{2} \\d{4} \\d{2}:\\d{2}:\\d{2}( \\S+)?$"));
    QVERIFY2(endWords.match(window->sends->text()).hasMatch(), qPrintable(window->sends->text()));
}

// The columns are: the country and Motors choice, the saved page, the title text found in it, the
// site and path the request must hit, and what the reader leaves after the title.
void EntryWindowTest::wholeTitleThroughOkAndRestart_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<bool>("motors");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("pageTitle");
    QTest::addColumn<int>("site");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("after"); // what the reader keeps after the title

    // The readers of the title tag keep the blank before "|".
    QTest::newRow("united states") << 0 << false << "us_active.html"
                                   << "Old Brass Desk Lamp, Green &amp; Gold Shade" << int(Site::US)
                                   << "/itm/110012345678"
                                   << " ";
    // The Motors reader leaves nothing after the title.
    QTest::newRow("motors") << 0 << true << "motors_current.html"
                            << "1967 Ford  Mustang,   Fastback &amp; Spare Parts" << int(Site::US)
                            << "/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=110012345678"
                            << "";
    QTest::newRow("united kingdom") << 1 << false << "uk_active.html"
                                    << "Victorian Mantel Clock, Walnut Case" << int(Site::UK) << "/itm/110012345678"
                                    << " ";
    QTest::newRow("canada") << 2 << false << "canada_active.html"
                            << "Hockey Card Lot, 1972 Series" << int(Site::Canada) << "/itm/110012345678"
                            << " ";
    // The Australian reader leaves nothing after the title either.
    QTest::newRow("australia") << 3 << false << "australia_aest.html"
                               << "Vintage Cricket Bat, Signed &amp; Boxed" << int(Site::Australia)
                               << "/itm/110012345678"
                               << "";
}

// An ordinary title of the site's full 80 characters, read from each site's item page, reaches the entry
// window, the list and the list file whole, and is still whole after a restart.
void EntryWindowTest::wholeTitleThroughOkAndRestart()
{
    QFETCH(int, country);
    QFETCH(bool, motors);
    QFETCH(QString, page);
    QFETCH(QString, pageTitle);
    QFETCH(int, site);
    QFETCH(QString, path);
    QFETCH(QString, after);
    const QString title80 =
        QStringLiteral("Mid Century Danish Teak Sideboard Credenza Cabinet with Four Drawers Brass Pulls");
    QCOMPARE(title80.size(), 80);
    const QString title = title80 + after;

    App().settings().country = country;
    QByteArray html = itemPage(page);
    // Confirms the page holds the expected title before it is replaced, so a changed page fails
    // here instead of silently serving the old title.
    QVERIFY(html.contains(pageTitle.toUtf8()));
    html.replace(pageTitle.toUtf8(), title80.toUtf8());
    m_site.route(Site(site), "GET", path.toLatin1(), fakesite::Reply::html(html));
    setMainSite(motors, country);
    m_main->item->setText(QStringLiteral("110012345678"));
    m_main->bid->setText(QStringLiteral("25.50"));
    // A typed item makes the add button fetch at once.
    m_main->BevelButton2->click();
    SnipeWindow* window = testsupport::openEntryWindow();
    QVERIFY(window);
    QTRY_VERIFY(fetched());
    QCOMPARE(window->sdescription->text(), title);

    window->PushButton3->click();
    QCOMPARE(testsupport::listCell(*m_main->auctionlist, 0, ItemTitle), title);
    QTRY_VERIFY(apptest::writesSettled());
    // Field 1 of the file is the title only because the title has no comma. One comma would shift
    // the section.
    QCOMPARE(listFile().section(QLatin1Char(','), 1, 1), title);

    // Destroying the main window and starting a new session reads the list back from the file. The
    // single row must come back with the title whole.
    destroyMainWindow();
    App().startSession();
    m_main = &mainWindow();
    QCOMPARE(m_main->auctionlist->rowCount(), 1);
    QCOMPARE(testsupport::listCell(*m_main->auctionlist, 0, ItemTitle), title);
}

// Runs the test class inside the application's own test main.
VANTREL_APP_TEST_MAIN(EntryWindowTest)
#include "tst_entrywindow.moc"
