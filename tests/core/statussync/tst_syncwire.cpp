// The price sync on its own against the local site, without a window: passes over lists on each home
// site and on Motors, the cells, the audio warning, failed and unreadable replies, the interval timer,
// the rows each step fetches and reads, and a list changed while a page is on its way.
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "core/AuctionListModel.h"
#include "core/FileFormats.h"
#include "core/Settings.h"
#include "core/statussync/PriceSync.h"
#include "fakesite/FakeSite.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "support/ListRows.h"
#include "support/RequestOpen.h"
#include "support/SavedPages.h"
#include "support/SyncIntervalCases.h"
#include "support/SyncTimers.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"
#include "support/Timers.h"

using fakesite::Reply;
using fakesite::Site;
using statussync::PriceSync;
using testpages::savedPage;

Q_DECLARE_METATYPE(fakesite::Reply)
Q_DECLARE_METATYPE(fakesite::Site)

namespace {

const QString motorsPath = QStringLiteral("/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=");

// A page whose "US $" price stands far enough after the label.
QByteArray usPage(const QByteArray& price)
{
    return "<p>Current bid:\r</p><td>.............. US $" + price + "</td>";
}

// Paths the site saw, in order.
QStringList requestedPaths(const fakesite::FakeSite& site)
{
    QStringList paths;
    for (const fakesite::Request& request : site.requests())
        paths << QString::fromLatin1(request.path);
    return paths;
}

// A list, the settings and a sync over them, with what the sync reported: the status field's text as
// its changes and appended lines make it, the last "Last Price Sync:" text, and the rows fetched and read.
struct SyncRig
{
    SyncRig()
    {
        QObject::connect(&sync, &PriceSync::statusChanged, &sync, [this](const QString& text) { status = text; });
        QObject::connect(&sync, &PriceSync::statusAppended, &sync, [this](const QString& text) { status += text; });
        QObject::connect(&sync, &PriceSync::lastSyncChanged, &sync, [this](const QString& text) { lastSync = text; });
        QObject::connect(&sync, &PriceSync::rowFetched, &sync, [this](int row) { fetched << row; });
        QObject::connect(&sync, &PriceSync::rowRead, &sync, [this](int row) { read << row; });
    }

    // The row of `item`, open and ending 14:05:09 on 10 March 2026, at a price of 1.00.
    void addRow(const QString& item, const QString& isMotors = QStringLiteral("false"),
                const QString& currency = QStringLiteral("0"), const QString& bidLimit = QStringLiteral("100.00"))
    {
        list.append(testrows::entriesOf({testrows::syncRow(item, isMotors, currency, bidLimit)}));
    }
    QStringList column(int cell) const { return testrows::column(list, cell); }

    AuctionListModel list;
    Settings settings;
    PriceSync sync{list, settings};
    QString status;
    QString lastSync = QStringLiteral("-");
    QList<int> fetched;
    QList<int> read;
};

} // namespace

class SyncWireTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_site.start()); }
    void init();
    void cleanup()
    {
        m_rig.reset();
        m_env.reset();
    }

    void passWalksEveryRow();
    void eachSiteAndLabel_data();
    void eachSiteAndLabel();
    void unreadableReplyKeepsTheRow_data();
    void unreadableReplyKeepsTheRow();
    void connectionErrorStopsThePass();
    void audioWarning_data();
    void audioWarning();
    void interval_data();
    void interval();
    void manuallyLeavesARunningPass();
    void intervalTickStartsAPass();
    void pauseAndResume_data();
    void pauseAndResume();
    void emptyList();
    void rowWithoutAddressEndsThePass();
    void unusableItemNumberIsPassedOver();
    void pageWithoutParserEndsThePass();
    void listChangedMeanwhile_data();
    void listChangedMeanwhile();
    void twinRowKeepsItsOwnReply();
    void newStartDropsTheRequestOnItsWay();
    void pageArrivesBeforeItIsRead();

private:
    // Fires one step and waits until its page has been handled (or the step sent nothing).
    void step();
    // "Sync Prices Now", then every step until the pass is over.
    void runPass();

    fakesite::FakeSite m_site;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<SyncRig> m_rig;
};

void SyncWireTest::init()
{
    m_env = std::make_unique<TestEnvironment>(m_site);
    m_rig = std::make_unique<SyncRig>();
    m_site.clearRoutes();
    m_site.clearRequests();
}

void SyncWireTest::step()
{
    PriceSync& sync = m_rig->sync;
    QCOMPARE(testtimers::timerNamed(sync, "Timer2").mode(), 1);
    testtimers::fire(testtimers::timerNamed(sync, "Timer2"));
    QTRY_VERIFY(!syncRequestOpen(sync));
}

void SyncWireTest::runPass()
{
    PriceSync& sync = m_rig->sync;
    sync.start();
    // One shot per row and one that ends the pass; more would mean the pass does not end.
    for (int shots = 0; testtimers::timerNamed(sync, "Timer2").mode() == 1; ++shots) {
        QVERIFY(shots <= m_rig->list.rowCount());
        step();
        if (QTest::currentTestFailed())
            return;
    }
}

void SyncWireTest::passWalksEveryRow()
{
    m_env->clock.setNow(QDateTime(QDate(2026, 12, 10), QTime(23, 5, 9)));
    m_env->clock.setTwelveHour(true);
    m_site.route(Site::US, "GET", "/itm/1001", Reply::html(savedPage("sync/us_current.html")));
    m_site.route(Site::US, "GET", "/itm/1002", Reply::html(savedPage("sync/us_closed.html")));
    m_site.route(Site::US, "GET", motorsPath.toLatin1() + "1003", Reply::html(savedPage("sync/motors_ended.html")));
    m_site.route(Site::US, "GET", "/itm/1004", Reply::html(savedPage("sync/us_pounds.html")));
    SyncRig& w = *m_rig;
    w.addRow(QStringLiteral("1001"));
    w.addRow(QStringLiteral("1002"));
    w.addRow(QStringLiteral("1003"), QStringLiteral("true"));
    w.addRow(QStringLiteral("1004"), QStringLiteral("false"), QStringLiteral("1"));

    runPass();
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(requestedPaths(m_site), (QStringList{"/itm/1001", "/itm/1002", motorsPath + "1003", "/itm/1004"}));
    for (const fakesite::Request& request : m_site.requests())
        QCOMPARE(request.site, Site::US);
    QCOMPARE(w.column(CurrentPrice), (QStringList{"1234.50", "87.00", "2500.00", "7.50"}));
    QCOMPARE(w.column(EndTime),
             (QStringList{"Mar 10 2026 14:05:09", "Completed", "Completed", "Mar 10 2026 14:05:09"}));
    // The sync writes neither the bid state nor the result.
    QCOMPARE(w.column(SnipeDone), (QStringList{"N", "N", "N", "N"}));
    QCOMPARE(w.status, QStringLiteral("Updating Item:1004\rItem updated successfully"));
    QCOMPARE(w.fetched, (QList<int>{0, 1, 2, 3}));
    QCOMPARE(w.read, w.fetched);
    QCOMPARE(testtimers::timerNamed(w.sync, "Timer2").mode(), 0);
    QCOMPARE(testtimers::periodOf(testtimers::timerNamed(w.sync, "Timer2")), 100);
    QCOMPARE(w.lastSync, QStringLiteral("Thursday, December 10, 2026  23:05:09"));
    QCOMPARE(m_env->beeper.beeps, 0);
    // The pass stands past its last row.
    QCOMPARE(nextStepRow(w.sync), -1);
}

void SyncWireTest::eachSiteAndLabel_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<QString>("isMotors");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<Site>("site");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("ended");

    const QString itm = QStringLiteral("/itm/77");
    QTest::newRow("US current bid") << 0 << "false"
                                    << "0" << Site::US << itm << savedPage("sync/us_current.html") << "1234.50"
                                    << false;
    QTest::newRow("US closed, winning bid")
        << 0 << "false"
        << "0" << Site::US << itm << savedPage("sync/us_closed.html") << "87.00" << true;
    QTest::newRow("US sold for") << 0 << "false"
                                 << "0" << Site::US << itm << savedPage("sync/us_sold.html") << "42.00" << true;
    QTest::newRow("US starting bid beats the ended text")
        << 0 << "false"
        << "0" << Site::US << itm << savedPage("sync/us_ended_starting.html") << "5.00" << false;
    QTest::newRow("US page in pounds") << 0 << "false"
                                       << "1" << Site::US << itm << savedPage("sync/us_pounds.html") << "7.50" << false;
    QTest::newRow("UK pound reference") << 1 << "false"
                                        << "1" << Site::UK << itm << savedPage("sync/uk_current.html") << "7.50"
                                        << false;
    QTest::newRow("Canada") << 2 << "false"
                            << "2" << Site::Canada << itm << savedPage("sync/canada_current.html") << "15.00" << false;
    QTest::newRow("Australia starting bid")
        << 3 << "false"
        << "3" << Site::Australia << itm << savedPage("sync/australia_starting.html") << "3000.00" << false;
    QTest::newRow("Motors current bid") << 0 << "true"
                                        << "0" << Site::US << motorsPath + "77" << savedPage("sync/motors_current.html")
                                        << "12500.00" << false;
    QTest::newRow("Motors ended for this item")
        << 0 << "true"
        << "0" << Site::US << motorsPath + "77" << savedPage("sync/motors_ended.html") << "2500.00" << true;
    QTest::newRow("Motors ended on this item, winning bid")
        << 0 << "true"
        << "0" << Site::US << motorsPath + "77" << savedPage("sync/motors_winning.html") << "18250.00" << true;
}

void SyncWireTest::eachSiteAndLabel()
{
    QFETCH(int, country);
    QFETCH(QString, isMotors);
    QFETCH(QString, currency);
    QFETCH(Site, site);
    QFETCH(QString, path);
    QFETCH(QByteArray, page);
    SyncRig& w = *m_rig;
    w.settings.country = country;
    m_site.route(site, "GET", path.toLatin1(), Reply::html(page));
    w.addRow(QStringLiteral("77"), isMotors, currency);

    runPass();
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(m_site.requests().size(), 1);
    QCOMPARE(m_site.requests().constFirst().site, site);
    QCOMPARE(m_site.requests().constFirst().path, path.toLatin1());
    QTEST(w.list.cell(0, CurrentPrice), "price");
    QFETCH(bool, ended);
    QCOMPARE(w.list.cell(0, EndTime), ended ? QStringLiteral("Completed") : QStringLiteral("Mar 10 2026 14:05:09"));
    QCOMPARE(w.status, QStringLiteral("Updating Item:77\rItem updated successfully"));
}

void SyncWireTest::unreadableReplyKeepsTheRow_data()
{
    QTest::addColumn<Reply>("reply");

    QTest::newRow("error page with a price") << Reply::html(usPage("5.00"), 500);
    QTest::newRow("not found") << Reply::html("<html><body>Not Found</body></html>", 404);
    QTest::newRow("redirect") << Reply::redirect("http://127.0.0.1/elsewhere");
    QTest::newRow("page without a price") << Reply::html("<html><body>Current bid:\r nothing here</body></html>");
    QTest::newRow("error page of an ended auction")
        << Reply::html("<div>ViewItem_Closed_None</div><p>Bidding has ended on this item</p>", 503);
}

// Nothing is read from such a reply: the row keeps its cells, no beep, and the pass goes on.
void SyncWireTest::unreadableReplyKeepsTheRow()
{
    QFETCH(Reply, reply);
    m_site.route(Site::US, "GET", "/itm/2001", reply);
    m_site.route(Site::US, "GET", "/itm/2002", Reply::html(usPage("15.00")));
    SyncRig& w = *m_rig;
    w.settings.audiowarn = QStringLiteral("1");
    w.addRow(QStringLiteral("2001"), QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("0.00"));
    w.addRow(QStringLiteral("2002"));

    w.sync.start();
    step();
    QCOMPARE(w.list.cell(0, CurrentPrice), QStringLiteral("1.00"));
    QCOMPARE(w.list.cell(0, EndTime), QStringLiteral("Mar 10 2026 14:05:09"));
    QCOMPARE(w.status, QStringLiteral("Updating Item:2001"));
    QCOMPARE(testtimers::timerNamed(w.sync, "Timer2").mode(), 1);
    QCOMPARE(w.read, QList<int>{0});

    QCOMPARE(nextStepRow(w.sync), 1);
    QCOMPARE(w.list.cell(1, CurrentPrice), QStringLiteral("15.00"));
    QCOMPARE(m_env->beeper.beeps, 0);
}

void SyncWireTest::connectionErrorStopsThePass()
{
    m_site.route(Site::US, "GET", "/itm/*", Reply::html(usPage("3.00")));
    SyncRig& w = *m_rig;
    w.addRow(QStringLiteral("31"));
    w.addRow(QStringLiteral("32"));
    w.addRow(QStringLiteral("33"));

    w.sync.start();
    step();
    m_env->hosts.setHost(0, HostKind::Web, QStringLiteral("127.0.0.1:%1").arg(fakesite::FakeSite::closedPort()));
    testtimers::fire(testtimers::timerNamed(w.sync, "Timer2"));
    QTRY_COMPARE(w.status, QStringLiteral("Error Syncing Price - Please check settings"));

    QCOMPARE(testtimers::timerNamed(w.sync, "Timer2").mode(), 0);
    QCOMPARE(w.fetched, (QList<int>{0, 1}));
    QCOMPARE(w.read, QList<int>{0});
    QCOMPARE(w.column(CurrentPrice), (QStringList{"3.00", "1.00", "1.00"}));
    QCOMPARE(requestedPaths(m_site), QStringList{"/itm/31"});
    // The failed row is not passed over.
    QCOMPARE(nextStepRow(w.sync), 1);

    // The next start begins again at the first row.
    w.sync.start();
    QCOMPARE(testtimers::timerNamed(w.sync, "Timer2").mode(), 1);
    QCOMPARE(nextStepRow(w.sync), 0);
}

void SyncWireTest::audioWarning_data()
{
    QTest::addColumn<bool>("warningOn");
    QTest::addColumn<QString>("bidLimit");
    QTest::addColumn<QByteArray>("price");
    QTest::addColumn<int>("beeps");

    QTest::newRow("at the limit") << true << "10.00" << QByteArray("10.00") << 1;
    QTest::newRow("above the limit") << true << "10.00" << QByteArray("1,010.00") << 1;
    QTest::newRow("below the limit") << true << "10.00" << QByteArray("9.99") << 0;
    QTest::newRow("numbers, not texts") << true << "9.50" << QByteArray("10.00") << 1;
    QTest::newRow("empty limit") << true << "" << QByteArray("0.01") << 1;
    QTest::newRow("warning off") << false << "10.00" << QByteArray("50.00") << 0;
}

void SyncWireTest::audioWarning()
{
    QFETCH(bool, warningOn);
    QFETCH(QString, bidLimit);
    QFETCH(QByteArray, price);
    m_site.route(Site::US, "GET", "/itm/41", Reply::html(usPage(price)));
    SyncRig& w = *m_rig;
    w.settings.audiowarn = warningOn ? QStringLiteral("1") : QStringLiteral("0");
    w.addRow(QStringLiteral("41"), QStringLiteral("false"), QStringLiteral("0"), bidLimit);

    runPass();
    QTEST(m_env->beeper.beeps, "beeps");
}

void SyncWireTest::manuallyLeavesARunningPass()
{
    SyncRig& w = *m_rig;
    w.addRow(QStringLiteral("51"));
    w.sync.setInterval(3);
    w.sync.start();
    w.sync.setInterval(0);
    QCOMPARE(syncIntervalTimer(w.sync).mode(), 0);
    QCOMPARE(testtimers::periodOf(syncIntervalTimer(w.sync)), 3600000);
    QCOMPARE(testtimers::timerNamed(w.sync, "Timer2").mode(), 1);
}

void SyncWireTest::intervalTickStartsAPass()
{
    SyncRig& w = *m_rig;
    w.addRow(QStringLiteral("52"));
    runPass();
    QCOMPARE(nextStepRow(w.sync), -1); // the pass stands past its last row
    w.sync.setInterval(1);
    testtimers::fire(syncIntervalTimer(w.sync));
    QCOMPARE(testtimers::timerNamed(w.sync, "Timer2").mode(), 1);
    QCOMPARE(syncIntervalTimer(w.sync).mode(), 2);
    QCOMPARE(nextStepRow(w.sync), 0);
}

void SyncWireTest::interval_data()
{
    synctest::addSyncIntervalRows(false);
}

void SyncWireTest::interval()
{
    QFETCH(int, before);
    QFETCH(int, index);
    PriceSync& sync = m_rig->sync;
    sync.setInterval(before);
    sync.setInterval(index);
    QTEST(syncIntervalTimer(sync).mode(), "mode");
    QTEST(testtimers::periodOf(syncIntervalTimer(sync)), "period");
}

void SyncWireTest::pauseAndResume_data()
{
    QTest::addColumn<QString>("syncindex");
    QTest::addColumn<int>("resumed");

    QTest::newRow("an interval") << "3" << 2;
    QTest::newRow("manually") << "0" << 0;
    QTest::newRow("beyond the menu") << "6" << 0;
}

// A bid pauses the interval timer; its end restores the mode of the menu's stored choice, whatever the
// mode was at the pause, and keeps a running countdown running.
void SyncWireTest::pauseAndResume()
{
    QFETCH(QString, syncindex);
    PriceSync& sync = m_rig->sync;
    sync.setInterval(3);
    m_rig->settings.syncindex = syncindex;
    QCOMPARE(sync.pause(), 2);
    QCOMPARE(syncIntervalTimer(sync).mode(), 0);
    QCOMPARE(sync.pause(), 0);
    sync.resume();
    QTEST(syncIntervalTimer(sync).mode(), "resumed");
    // A resumed countdown first waits what was left of it; from its first Action on, it counts its period.
    if (syncIntervalTimer(sync).mode() == 2)
        testtimers::fire(syncIntervalTimer(sync));
    QCOMPARE(testtimers::periodOf(syncIntervalTimer(sync)), 3600000);
}

void SyncWireTest::emptyList()
{
    SyncRig& w = *m_rig;
    w.sync.start();
    QCOMPARE(testtimers::timerNamed(w.sync, "Timer2").mode(), 0);
    QCOMPARE(w.lastSync, QStringLiteral("-"));
    // The pass stands at the first row all the same: a row added now is the next one fetched.
    w.addRow(QStringLiteral("61"));
    QCOMPARE(nextStepRow(w.sync), 0);
}

// A Motors row while the home site is not the United States: nothing is sent, the row stays selected.
void SyncWireTest::rowWithoutAddressEndsThePass()
{
    SyncRig& w = *m_rig;
    w.settings.country = 1;
    m_site.route("GET", "*", Reply::html(usPage("2.00")));
    w.addRow(QStringLiteral("71"), QStringLiteral("true"));
    w.addRow(QStringLiteral("72"));
    w.status = QStringLiteral("old");

    w.sync.start();
    testtimers::fire(testtimers::timerNamed(w.sync, "Timer2"));
    QCOMPARE(w.fetched, QList<int>{0});
    QVERIFY(w.read.isEmpty());
    QCOMPARE(w.status, QString());
    QCOMPARE(testtimers::timerNamed(w.sync, "Timer2").mode(), 0);
    QVERIFY(!syncRequestOpen(w.sync));
    QVERIFY(m_site.requests().isEmpty());
}

void SyncWireTest::unusableItemNumberIsPassedOver()
{
    m_site.route("GET", "*", Reply::html(usPage("2.00")));
    SyncRig& w = *m_rig;
    w.addRow(QStringLiteral("81"));
    w.addRow(QStringLiteral("82a"));
    w.addRow(QStringLiteral("83"));

    runPass();
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(requestedPaths(m_site), (QStringList{"/itm/81", "/itm/83"}));
    QCOMPARE(w.column(CurrentPrice).at(2), QStringLiteral("2.00"));
    QCOMPARE(testtimers::timerNamed(w.sync, "Timer2").mode(), 0);
}

// A Motors row in pounds is fetched, but no reader fits it: the page is dropped and the pass ends.
void SyncWireTest::pageWithoutParserEndsThePass()
{
    m_site.route("GET", "*", Reply::html(savedPage("sync/motors_current.html")));
    SyncRig& w = *m_rig;
    w.addRow(QStringLiteral("73"), QStringLiteral("true"), QStringLiteral("1"));
    w.addRow(QStringLiteral("74"));

    w.sync.start();
    QSignalSpy pages(syncClient(w.sync), &HttpClient::PageReceived);
    testtimers::fire(testtimers::timerNamed(w.sync, "Timer2"));
    QVERIFY(pages.wait());
    QCOMPARE(w.status, QStringLiteral("Updating Item:73"));
    QCOMPARE(w.list.cell(0, CurrentPrice), QStringLiteral("1.00"));
    QCOMPARE(w.fetched, QList<int>{0});
    QVERIFY(w.read.isEmpty());
    QCOMPARE(testtimers::timerNamed(w.sync, "Timer2").mode(), 0);
    QCOMPARE(nextStepRow(w.sync), 0);
}

void SyncWireTest::listChangedMeanwhile_data()
{
    QTest::addColumn<int>("removedRow");
    QTest::addColumn<QStringList>("prices");

    // The row above the requested one goes: the page still lands in its item's row, now one higher.
    QTest::newRow("row above removed") << 0 << QStringList{"8.00", "1.00"};
    // The requested row itself goes: the page is written nowhere.
    QTest::newRow("requested row removed") << 1 << QStringList{"2.00", "1.00"};
}

void SyncWireTest::listChangedMeanwhile()
{
    QFETCH(int, removedRow);
    SyncRig& w = *m_rig;
    m_site.route(Site::US, "GET", "/itm/*", Reply::html(usPage("2.00")));
    m_site.route(Site::US, "GET", "/itm/82", [&w, removedRow](const fakesite::Request&) {
        w.list.removeAt(removedRow);
        return Reply::html(usPage("8.00"));
    });
    w.addRow(QStringLiteral("81"));
    w.addRow(QStringLiteral("82"));
    w.addRow(QStringLiteral("83"));
    w.settings.audiowarn = QStringLiteral("1");
    w.list.setCell(2, BidLimit, QStringLiteral("0.00"));

    w.sync.start();
    step();
    step();

    QFETCH(QStringList, prices);
    QCOMPARE(w.column(CurrentPrice), prices);
    QCOMPARE(m_env->beeper.beeps, 0);
    // The walk goes on; with two rows left the next shot ends it.
    QCOMPARE(testtimers::timerNamed(w.sync, "Timer2").mode(), 1);
    QCOMPARE(nextStepRow(w.sync), -1);
}

// Two rows of one item: a row above the second one goes while its page is on the way. The page is the
// second row's, not the first's, which now stands where nothing was asked for.
void SyncWireTest::twinRowKeepsItsOwnReply()
{
    SyncRig& w = *m_rig;
    int calls = 0;
    m_site.route(Site::US, "GET", "/itm/*", Reply::html(usPage("2.00")));
    m_site.route(Site::US, "GET", "/itm/82", [&w, &calls](const fakesite::Request&) {
        if (++calls == 1)
            return Reply::html(usPage("3.00"));
        w.list.removeAt(1);
        return Reply::html(usPage("8.00"));
    });
    w.addRow(QStringLiteral("82"));
    w.addRow(QStringLiteral("81"));
    w.addRow(QStringLiteral("82"));

    w.sync.start();
    step();
    step();
    step();

    QCOMPARE(w.column(ItemNumber), (QStringList{"82", "82"}));
    QCOMPARE(w.column(CurrentPrice), (QStringList{"3.00", "8.00"}));
}

// Pressing "Sync Prices Now" while a page is on its way starts over at the first row: the page of
// the earlier request can no longer arrive and move the new pass on.
void SyncWireTest::newStartDropsTheRequestOnItsWay()
{
    m_site.route(Site::US, "GET", "/itm/*", Reply::html(usPage("4.00")));
    SyncRig& w = *m_rig;
    w.addRow(QStringLiteral("91"));
    w.addRow(QStringLiteral("92"));

    w.sync.start();
    step();
    testtimers::fire(testtimers::timerNamed(w.sync, "Timer2"));
    QVERIFY(syncRequestOpen(w.sync));
    w.sync.start();
    QVERIFY(!syncRequestOpen(w.sync));
    QCOMPARE(nextStepRow(w.sync), 0);

    for (int shots = 0; testtimers::timerNamed(w.sync, "Timer2").mode() == 1 && shots < 4; ++shots)
        step();
    QCOMPARE(w.column(CurrentPrice), (QStringList{"4.00", "4.00"}));
    QCOMPARE(requestedPaths(m_site).mid(0, 1), QStringList{"/itm/91"});
    QCOMPARE(requestedPaths(m_site).last(), QStringLiteral("/itm/92"));
    QCOMPARE(nextStepRow(w.sync), -1);
}

// The page's arrival is reported before it is read, also for a page no reader fits.
void SyncWireTest::pageArrivesBeforeItIsRead()
{
    m_site.route(Site::US, "GET", "/itm/*", Reply::html(usPage("4.00")));
    SyncRig& w = *m_rig;
    w.addRow(QStringLiteral("95"));
    QStringList prices;
    connect(&w.sync, &PriceSync::pageArrived, this, [&] { prices << w.list.cell(0, CurrentPrice); });
    runPass();
    QCOMPARE(prices, QStringList{"1.00"});
    QCOMPARE(w.list.cell(0, CurrentPrice), QStringLiteral("4.00"));
}

VANTREL_TEST_MAIN(SyncWireTest)
#include "tst_syncwire.moc"
