// The item page fetch on its own, against the local site and without a window: the page each site is
// asked for, what it reports, the values it reads as the page arrives, and the failures that fill
// nothing.
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "core/entry/ItemAddresses.h"
#include "core/entry/ItemFetch.h"
#include "fakesite/FakeSite.h"
#include "platform/HttpClient.h"
#include "support/RequestOpen.h"
#include "support/SavedPages.h"
#include "support/SpyTexts.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

using entry::ItemFetch;
using fakesite::FakeSite;
using fakesite::Reply;
using testpages::savedPage;
using testsignals::texts;

namespace {

// Everything one fetch reported, in order of kind.
struct Reports
{
    // The spies attach when Reports is built, so it must exist before start(). Otherwise the empty
    // status start() sends first would be missed.
    explicit Reports(ItemFetch& fetch)
        : statuses(&fetch, &ItemFetch::statusChanged), lines(&fetch, &ItemFetch::statusLineAdded),
          items(&fetch, &ItemFetch::itemRead)
    {}
    QSignalSpy statuses;
    QSignalSpy lines;
    QSignalSpy items;
};

// The fetch's own client.
const HttpClient& client(const ItemFetch& fetch)
{
    // Found by the object name the tests give the fetch at construction. The assert stops any test
    // that built the fetch under another name.
    const auto* client = fetch.findChild<HttpClient*>(QStringLiteral("shttpUpdateBidUSA"));
    Q_ASSERT(client);
    return *client;
}

const QString Item = QStringLiteral("110012345678");
// The path every site except motors is asked for when fetching Item.
const QByteArray ItemPath = "/itm/110012345678";

} // namespace

// Registers the site enums so data rows can carry them as columns.
Q_DECLARE_METATYPE(core::Site)
Q_DECLARE_METATYPE(fakesite::Site)

class ItemFetchTest final : public QObject
{
    Q_OBJECT
private slots:
    // The local site runs once for the whole case. Each test clears its routes and requests in
    // init().
    void initTestCase() { QVERIFY(m_site.start()); }
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(m_site);
        m_site.clearRoutes();
        m_site.clearRequests();
    }
    // Dropping the environment after each test keeps its messages and host settings from reaching
    // the next test.
    void cleanup() { m_env.reset(); }

    void eachSitesPage_data();
    void eachSitesPage();
    void shownValuesReadAsThePageArrives_data();
    void shownValuesReadAsThePageArrives();
    void failuresFillNothing_data();
    void failuresFillNothing();
    void refusedBeforeAnyRequest_data();
    void refusedBeforeAnyRequest();
    void newStartGivesUpTheOneBefore();

private:
    FakeSite m_site;
    std::unique_ptr<TestEnvironment> m_env;
};

// The "read" column is the itemRead arguments joined with "|": title, price and end. The titles
// show blanks and entities kept as the page has them.
void ItemFetchTest::eachSitesPage_data()
{
    QTest::addColumn<core::Site>("site");
    QTest::addColumn<int>("currency");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<fakesite::Site>("server");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("read"); // title|price|ends
    QTest::addColumn<QString>("line");

    const QString updated = entry::ItemUpdatedText;
    // start() is given the number with blanks (see eachSitesPage), yet the path carries it without
    // them.
    QTest::newRow("united states") << core::Site::US << 0 << savedPage(QStringLiteral("items/us_active.html"))
                                   << fakesite::Site::US << ItemPath
                                   << "Old Brass Desk Lamp  Green & Gold Shade |1234.50|Mar 10 2026 14:05:09 PDT"
                                   << updated;
    QTest::newRow("motors") << core::Site::Motors << 0 << savedPage(QStringLiteral("items/motors_current.html"))
                            << fakesite::Site::US
                            << QByteArray("/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=110012345678")
                            << "1967 Ford Mustang Fastback &amp; Spare Parts|12500.00|Mar 10 2026 14:05:09 PDT"
                            << updated;
    QTest::newRow("united kingdom, pounds")
        << core::Site::UK << 1 << savedPage(QStringLiteral("items/uk_active.html")) << fakesite::Site::UK << ItemPath
        << "Victorian Mantel Clock  Walnut Case |1045.00|Mar 12 2026 18:30:00 GMT" << updated;
    // The currency picks the price marker: dollars on the same page read its converted price.
    QTest::newRow("united kingdom, dollars")
        << core::Site::UK << 0 << savedPage(QStringLiteral("items/uk_active.html")) << fakesite::Site::UK << ItemPath
        << "Victorian Mantel Clock  Walnut Case |1310.27|Mar 12 2026 18:30:00 GMT" << updated;
    QTest::newRow("canada") << core::Site::Canada << 2 << savedPage(QStringLiteral("items/canada_active.html"))
                            << fakesite::Site::Canada << ItemPath
                            << "Hockey Card Lot  1972 Series |1050.75|Mar 11 2026 07:45:30 EDT" << updated;
    // The Australian page's end time carries no zone.
    QTest::newRow("australia") << core::Site::Australia << 3 << savedPage(QStringLiteral("items/australia_aest.html"))
                               << fakesite::Site::Australia << ItemPath
                               << "Vintage Cricket Bat  Signed & Boxed|2389.95|Mar 10 2026 14:05:09" << updated;
    // The scheduler would pass over this entry for good: the status line says so.
    QTest::newRow("end without time") << core::Site::UK << 1 << QByteArray("<title>T|</title>Time left (12 Mar 2026)")
                                      << fakesite::Site::UK << ItemPath << "T|0.00|Mar 12 2026  "
                                      << entry::EndTimeUnreadable;
}

// requestOpen is true straight after start(), so the request is issued within that call. It is
// false once the status line arrives, so the fetch has closed the request by then. Exactly one
// request goes out, to the expected server and path, and success raises no message.
void ItemFetchTest::eachSitesPage()
{
    QFETCH(core::Site, site);
    QFETCH(int, currency);
    QFETCH(QByteArray, page);
    QFETCH(fakesite::Site, server);
    QFETCH(QByteArray, path);
    QFETCH(QString, line);

    m_site.route(server, "GET", path, Reply::html(page));
    ItemFetch fetch(QStringLiteral("shttpUpdateBidUSA"));
    QVERIFY(fetch.findChild<HttpClient*>(QStringLiteral("shttpUpdateBidUSA")));
    Reports reports(fetch);
    fetch.start(site, QStringLiteral(" 1100 1234 5678"), currency);
    QVERIFY(requestOpen(client(fetch)));
    QTRY_COMPARE(reports.lines.count(), 1);

    // The status joins "Updating Item:" with the number exactly as start() got it, leading blank
    // included.
    QCOMPARE(texts(reports.statuses), (QStringList{QString(), QStringLiteral("Updating Item: 1100 1234 5678")}));
    QTEST(texts(reports.items).value(0), "read");
    QCOMPARE(reports.items.count(), 1);
    QCOMPARE(texts(reports.lines), QStringList{line});
    QVERIFY(!requestOpen(client(fetch)));
    QCOMPARE(m_site.requests().size(), 1);
    QCOMPARE(m_site.requests().at(0).site, server);
    QCOMPARE(m_site.requests().at(0).path, path);
    QVERIFY(m_env->messages.messages.isEmpty());
}

void ItemFetchTest::shownValuesReadAsThePageArrives_data()
{
    QTest::addColumn<QString>("shownItem");
    QTest::addColumn<int>("shownCurrency");
    QTest::addColumn<QString>("price"); // "" when nothing is read
    // Changing only the currency after start() still reads the page. The shown currency when the
    // page arrives picks the pounds price.
    QTest::newRow("currency changed to pounds") << Item << 1 << "1045.00";
    // A shown number that differs only in blanks still counts as the same item. Currency 0 then
    // reads the converted dollar price.
    QTest::newRow("number shown with blanks") << "1100 1234 5678" << 0 << "1310.27";
    // Item 999's page written into the fields of another number would fire a snipe at the wrong time.
    QTest::newRow("number changed") << "999" << 1 << "";
    QTest::newRow("number emptied") << "" << 0 << "";
}

// The reader captures shown by reference. Assigning it after start() therefore acts like an edit
// in the window while the request is in flight. The expected status carries the shown number, so
// that text is built from the reader after start() returns.
void ItemFetchTest::shownValuesReadAsThePageArrives()
{
    QFETCH(QString, shownItem);
    QFETCH(int, shownCurrency);
    QFETCH(QString, price);

    m_site.route(fakesite::Site::UK, "GET", ItemPath, Reply::html(savedPage(QStringLiteral("items/uk_active.html"))));
    ItemFetch fetch(QStringLiteral("shttpUpdateBidUSA"));
    Reports reports(fetch);
    ItemFetch::Shown shown{Item, 0};
    fetch.setShownReader([&shown] { return shown; });
    fetch.start(core::Site::UK, Item, 0);
    shown = ItemFetch::Shown{shownItem, shownCurrency};
    QTRY_VERIFY(!requestOpen(client(fetch)));
    // Lets any signal queued after the request closed arrive before the counts are checked.
    QCoreApplication::processEvents();

    QCOMPARE(texts(reports.statuses), (QStringList{QString(), QStringLiteral("Updating Item:") + shownItem}));
    if (price.isEmpty()) {
        QCOMPARE(reports.items.count(), 0);
        QCOMPARE(reports.lines.count(), 0);
    } else {
        QCOMPARE(reports.items.count(), 1);
        QCOMPARE(reports.items.at(0).at(1).toString(), price);
        QCOMPARE(texts(reports.lines), QStringList{entry::ItemUpdatedText});
    }
    QVERIFY(!requestOpen(client(fetch)));
    QVERIFY(m_env->messages.messages.isEmpty());
}

void ItemFetchTest::failuresFillNothing_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("connection refused") << "refused";
    QTest::newRow("not found") << "404";
    QTest::newRow("redirect") << "302";
    QTest::newRow("server error") << "500";
}

void ItemFetchTest::failuresFillNothing()
{
    QFETCH(QString, failure);
    // The refused case points web host 0 at a closed port. The redirect is not followed. The 404
    // and 500 replies carry a full valid page, so the status code alone makes them failures.
    if (failure == QLatin1String("refused"))
        m_env->hosts.setHost(0, HostKind::Web, "127.0.0.1:" + QString::number(FakeSite::closedPort()));
    else if (failure == QLatin1String("302"))
        m_site.route("GET", "/itm/*", Reply::redirect("http://elsewhere.test/"));
    else
        m_site.route("GET", "/itm/*", Reply::html(savedPage(QStringLiteral("items/us_active.html")), failure.toInt()));

    ItemFetch fetch(QStringLiteral("shttpUpdateBidUSA"));
    Reports reports(fetch);
    fetch.start(core::Site::US, QStringLiteral("123"), 0);
    // Each failure ends with exactly one error message and an empty status.
    QTRY_COMPARE(m_env->messages.messages, QStringList{entry::ItemUpdateErrorText});
    QCOMPARE(texts(reports.statuses).constLast(), QString());
    QCOMPARE(reports.items.count(), 0);
    QCOMPARE(reports.lines.count(), 0);
    QVERIFY(!requestOpen(client(fetch)));
}

// A missing site is refused silently. A number that is not all digits gets the digits-only
// message. Neither sends a request.
void ItemFetchTest::refusedBeforeAnyRequest_data()
{
    QTest::addColumn<bool>("withSite");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("no site") << false << "123" << QStringList();
    QTest::newRow("letters in the number") << true << "12a" << QStringList{entry::ItemNumberDigitsOnly};
    QTest::newRow("empty number") << true << "" << QStringList{entry::ItemNumberDigitsOnly};
}

void ItemFetchTest::refusedBeforeAnyRequest()
{
    QFETCH(bool, withSite);
    QFETCH(QString, item);
    m_site.route("GET", "/*", Reply::html(savedPage(QStringLiteral("items/us_active.html"))));
    ItemFetch fetch(QStringLiteral("shttpUpdateBidUSA"));
    Reports reports(fetch);
    fetch.start(withSite ? std::optional<core::Site>(core::Site::US) : std::nullopt, item, 0);
    QTEST(m_env->messages.messages, "messages");
    QCOMPARE(texts(reports.statuses), QStringList{QString()});
    QVERIFY(!requestOpen(client(fetch)));
    // Gives any request time to reach the site before checking that none did.
    QCoreApplication::processEvents();
    QVERIFY(m_site.requests().isEmpty());
    QCOMPARE(reports.items.count(), 0);
}

// The first two routes stall, so neither fetch can finish. A new start() replaces the open
// request, abandon() closes it, and a later start() reads normally while the stalled fetches never
// report.
void ItemFetchTest::newStartGivesUpTheOneBefore()
{
    Reply stall;
    stall.fault = Reply::Fault::Stall;
    m_site.route("GET", "/itm/1", stall);
    m_site.route("GET", "/ebaymotors/*", stall);
    m_site.route("GET", "/itm/2", Reply::html(savedPage(QStringLiteral("items/us_active.html"))));
    ItemFetch fetch(QStringLiteral("shttpUpdateBidUSA"));
    Reports reports(fetch);
    fetch.start(core::Site::US, QStringLiteral("1"), 0);
    QTRY_COMPARE(m_site.requests().size(), 1);
    fetch.start(core::Site::Motors, QStringLiteral("2"), 0);
    QVERIFY(requestOpen(client(fetch)));
    QTRY_COMPARE(m_site.requests().size(), 2);
    // The motors site uses the ViewItem path form instead of /itm/.
    QCOMPARE(m_site.requests().at(1).path, QByteArray("/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=2"));
    fetch.abandon();
    QVERIFY(!requestOpen(client(fetch)));
    fetch.start(core::Site::US, QStringLiteral("2"), 0);
    QTRY_COMPARE(reports.items.count(), 1);
    QCOMPARE(reports.items.at(0).at(1).toString(), QStringLiteral("1234.50"));
    // After the events are processed, itemRead still counts once, so the given-up fetches added
    // nothing.
    QCoreApplication::processEvents();
    QCOMPARE(reports.items.count(), 1);
    QVERIFY(m_env->messages.messages.isEmpty());
}

VANTREL_TEST_MAIN(ItemFetchTest)
#include "tst_itemfetch.moc"
