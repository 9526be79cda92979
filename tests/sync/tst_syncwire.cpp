// The price sync in the main window against the local site: passes over lists on each home site and on
// Motors, the cells, the audio warning, failed and unreadable replies, the interval menu, the selection,
// a list changed while a page is on its way, and the TurboBid indicator.
#include <QSignalSpy>
#include <QTest>

#include "core/FileFormats.h"
#include "ui/mainwindow/BidConversation.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "ui/controls/Controls.h"
#include "core/scheduler/TurboState.h"
#include "ui/mainwindow/TurboColour.h"
#include "support/AppTestMain.h"
#include "core/sync/PriceSync.h"
#include "sync/SyncWireSupport.h"

using fakesite::Reply;
using fakesite::Site;
using syncwire::addRow;
using syncwire::column;
using syncwire::requestedPaths;
using syncwire::savedPage;

// Reply and Site are declared as metatypes so that data rows can carry them in QTest columns.
Q_DECLARE_METATYPE(fakesite::Reply)
Q_DECLARE_METATYPE(fakesite::Site)

namespace {

// Motors items are requested from the US host under this path with the item number appended. Other
// items go to /itm/ followed by the number.
const QString motorsPath = QStringLiteral("/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=");

// A page whose "US $" price stands far enough after the label.
QByteArray usPage(const QByteArray& price)
{
    // The price is spliced in exactly as given, so callers can pass separators such as "1,010.00".
    return "<p>Current bid:\r</p><td>.............. US $" + price + "</td>";
}

} // namespace

// Each test starts from a fresh fixture pointed at the local site with no routes or recorded
// requests. It builds rows with addRow and drives the sync either by firing the step timer by hand
// or through runPass.
class SyncWireTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_site.start()); }
    void init();
    void cleanup() { m_fixture.finish(); }

    void passWalksEveryRow();
    void eachSiteAndLabel_data();
    void eachSiteAndLabel();
    void unreadableReplyKeepsTheRow_data();
    void unreadableReplyKeepsTheRow();
    void connectionErrorStopsThePass();
    void audioWarning_data();
    void audioWarning();
    void intervalMenu_data();
    void intervalMenu();
    void manuallyLeavesARunningPass();
    void intervalTickStartsAPass();
    void emptyList();
    void selectionFollowsTheStep();
    void rowWithoutAddressEndsThePass();
    void unusableItemNumberIsPassedOver();
    void pageWithoutParserEndsThePass();
    void listChangedMeanwhile_data();
    void listChangedMeanwhile();
    void twinRowKeepsItsOwnReply();
    void newStartDropsTheRequestOnItsWay();
    void turboIndicator_data();
    void turboIndicator();

private:
    MainWindow& window() { return mainWindow(); }
    // Fires one step and waits until its page has been handled (or the step sent nothing).
    void step();
    // "Sync Prices Now", then every step until the pass is over.
    void runPass();

    fakesite::FakeSite m_site;
    AppTestFixture m_fixture;
};

void SyncWireTest::init()
{
    m_fixture.start();
    m_fixture.env->useSite(m_site);
    // Routes and requests are cleared after the fixture is pointed at the site, so nothing left
    // from an earlier test can answer or be counted.
    m_site.clearRoutes();
    m_site.clearRequests();
}

void SyncWireTest::step()
{
    MainWindow& w = window();
    // A step is taken only while the step timer is armed (mode 1). Firing a stopped timer would
    // hide a pass that ended too early.
    QCOMPARE(w.priceSync()->stepTimer()->mode(), 1);
    w.priceSync()->stepTimer()->fire();
    // Spins the event loop until the reply has been handled; if the step sent nothing, pending()
    // is already false.
    QTRY_VERIFY(!w.priceSync()->pending());
}

void SyncWireTest::runPass()
{
    MainWindow& w = window();
    w.BevelButton5_Action();
    // One shot per row and one that ends the pass; more would mean the pass does not end.
    for (int shots = 0; w.priceSync()->stepTimer()->mode() == 1; ++shots) {
        // With three rows, shots may run from 0 to 3, four in all. A pass that never stops
        // therefore fails instead of hanging.
        QVERIFY(shots <= w.auctionlist->rowCount());
        step();
        // A failing check inside step() only returns from step(), so the loop has to look for the
        // failure itself.
        if (QTest::currentTestFailed())
            return;
    }
}

void SyncWireTest::passWalksEveryRow()
{
    // The fixed clock feeds the last-sync field, which shows 24-hour time even with the
    // twelve-hour setting on.
    m_fixture.env->clock.setNow(QDateTime(QDate(2026, 12, 10), QTime(23, 5, 9)));
    m_fixture.env->clock.setTwelveHour(true);
    m_site.route(Site::US, "GET", "/itm/1001", Reply::html(savedPage("us_current.html")));
    m_site.route(Site::US, "GET", "/itm/1002", Reply::html(savedPage("us_closed.html")));
    // The Motors row goes to the US host under the Motors path. Row 1004 holds currency 1 and
    // still goes to /itm/ on the US host.
    m_site.route(Site::US, "GET", motorsPath.toLatin1() + "1003", Reply::html(savedPage("motors_ended.html")));
    m_site.route(Site::US, "GET", "/itm/1004", Reply::html(savedPage("us_pounds.html")));
    MainWindow& w = window();
    addRow(w, QStringLiteral("1001"));
    addRow(w, QStringLiteral("1002"));
    addRow(w, QStringLiteral("1003"), QStringLiteral("true"));
    addRow(w, QStringLiteral("1004"), QStringLiteral("false"), QStringLiteral("1"));

    runPass();
    if (QTest::currentTestFailed())
        return;

    // Requests follow the row order, and every one goes to the US host, Motors included.
    QCOMPARE(requestedPaths(m_site), (QStringList{"/itm/1001", "/itm/1002", motorsPath + "1003", "/itm/1004"}));
    for (const fakesite::Request& request : m_site.requests())
        QCOMPARE(request.site, Site::US);
    QCOMPARE(column(w, CurrentPrice), (QStringList{"1234.50", "87.00", "2500.00", "7.50"}));
    // Running items keep the end time addRow gave them. Only ended items become Completed.
    QCOMPARE(column(w, EndTime),
             (QStringList{"Mar 10 2026 14:05:09", "Completed", "Completed", "Mar 10 2026 14:05:09"}));
    // The sync writes neither the bid state nor the result.
    QCOMPARE(column(w, SnipeDone), (QStringList{"N", "N", "N", "N"}));
    // Only the last item's progress line remains, joined by \r to the success text.
    QCOMPARE(w.editfieldreceive->text(), QStringLiteral("Updating Item:1004\rItem updated successfully"));
    // After the pass no row is selected. Position sits one past the last row, so four rows give 5,
    // and the step timer is stopped with a period of 100 ms.
    QCOMPARE(w.auctionlist->listIndex(), -1);
    QCOMPARE(w.priceSync()->position(), 5);
    QCOMPARE(w.priceSync()->stepTimer()->mode(), 0);
    QCOMPARE(w.priceSync()->stepTimer()->period(), 100);
    QCOMPARE(w.lastsyncfield->text(), QStringLiteral("Thursday, December 10, 2026  23:05:09"));
    QCOMPARE(m_fixture.env->beeper.beeps, 0);
}

// country is the home-site setting, and isMotors and currency are the row's cells. site and path
// are the request expected, while price and ended are what the row should show.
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
                                    << "0" << Site::US << itm << savedPage("us_current.html") << "1234.50" << false;
    QTest::newRow("US closed, winning bid") << 0 << "false"
                                            << "0" << Site::US << itm << savedPage("us_closed.html") << "87.00" << true;
    QTest::newRow("US sold for") << 0 << "false"
                                 << "0" << Site::US << itm << savedPage("us_sold.html") << "42.00" << true;
    // On this page the starting-bid label yields a price, and the item is not taken as ended even
    // though the ended text is present.
    QTest::newRow("US starting bid beats the ended text")
        << 0 << "false"
        << "0" << Site::US << itm << savedPage("us_ended_starting.html") << "5.00" << false;
    // A pound row on the US home site still goes to the US host.
    QTest::newRow("US page in pounds") << 0 << "false"
                                       << "1" << Site::US << itm << savedPage("us_pounds.html") << "7.50" << false;
    QTest::newRow("UK pound reference") << 1 << "false"
                                        << "1" << Site::UK << itm << savedPage("uk_current.html") << "7.50" << false;
    QTest::newRow("Canada") << 2 << "false"
                            << "2" << Site::Canada << itm << savedPage("canada_current.html") << "15.00" << false;
    QTest::newRow("Australia starting bid")
        << 3 << "false"
        << "3" << Site::Australia << itm << savedPage("australia_starting.html") << "3000.00" << false;
    QTest::newRow("Motors current bid") << 0 << "true"
                                        << "0" << Site::US << motorsPath + "77" << savedPage("motors_current.html")
                                        << "12500.00" << false;
    QTest::newRow("Motors ended for this item")
        << 0 << "true"
        << "0" << Site::US << motorsPath + "77" << savedPage("motors_ended.html") << "2500.00" << true;
    QTest::newRow("Motors ended on this item, winning bid")
        << 0 << "true"
        << "0" << Site::US << motorsPath + "77" << savedPage("motors_winning.html") << "18250.00" << true;
}

void SyncWireTest::eachSiteAndLabel()
{
    QFETCH(int, country);
    QFETCH(QString, isMotors);
    QFETCH(QString, currency);
    QFETCH(Site, site);
    QFETCH(QString, path);
    QFETCH(QByteArray, page);
    // The home site is set before the row is added and the pass runs, so the address is built from
    // it.
    App().settings().country = country;
    m_site.route(site, "GET", path.toLatin1(), Reply::html(page));
    MainWindow& w = window();
    addRow(w, QStringLiteral("77"), isMotors, currency);

    runPass();
    if (QTest::currentTestFailed())
        return;

    // Exactly one request is expected, to the host and path of the row.
    QCOMPARE(m_site.requests().size(), 1);
    QCOMPARE(m_site.requests().constFirst().site, site);
    QCOMPARE(m_site.requests().constFirst().path, path.toLatin1());
    QTEST(w.auctionlist->cell(0, CurrentPrice), "price");
    QFETCH(bool, ended);
    // A running item keeps addRow's end time, while an ended one reads Completed.
    QCOMPARE(w.auctionlist->cell(0, EndTime),
             ended ? QStringLiteral("Completed") : QStringLiteral("Mar 10 2026 14:05:09"));
    QCOMPARE(w.editfieldreceive->text(), QStringLiteral("Updating Item:77\rItem updated successfully"));
}

void SyncWireTest::unreadableReplyKeepsTheRow_data()
{
    QTest::addColumn<Reply>("reply");

    // Even a readable price in the body of a 500 reply is not taken.
    QTest::newRow("error page with a price") << Reply::html(usPage("5.00"), 500);
    QTest::newRow("not found") << Reply::html("<html><body>Not Found</body></html>", 404);
    QTest::newRow("redirect") << Reply::redirect("http://127.0.0.1/elsewhere");
    QTest::newRow("page without a price") << Reply::html("<html><body>Current bid:\r nothing here</body></html>");
    // The ended text of a 503 page does not mark the row Completed.
    QTest::newRow("error page of an ended auction")
        << Reply::html("<div>ViewItem_Closed_None</div><p>Bidding has ended on this item</p>", 503);
}

// Nothing is read from such a reply: the row keeps its cells, no beep, and the pass goes on.
void SyncWireTest::unreadableReplyKeepsTheRow()
{
    QFETCH(Reply, reply);
    m_site.route(Site::US, "GET", "/itm/2001", reply);
    m_site.route(Site::US, "GET", "/itm/2002", Reply::html(usPage("15.00")));
    MainWindow& w = window();
    // The warning is on and the first row's limit is 0.00, so any price read there would beep.
    // Zero beeps shows that nothing was read.
    w.audiowarn->setValue(true);
    addRow(w, QStringLiteral("2001"), QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("0.00"));
    addRow(w, QStringLiteral("2002"));

    w.BevelButton5_Action();
    step();
    // The row keeps addRow's price of 1.00 and its end time.
    QCOMPARE(w.auctionlist->cell(0, CurrentPrice), QStringLiteral("1.00"));
    QCOMPARE(w.auctionlist->cell(0, EndTime), QStringLiteral("Mar 10 2026 14:05:09"));
    // The progress line stays without the success text. Position moves to row 2, the step timer
    // stays armed, and no row is selected.
    QCOMPARE(w.editfieldreceive->text(), QStringLiteral("Updating Item:2001"));
    QCOMPARE(w.priceSync()->position(), 2);
    QCOMPARE(w.priceSync()->stepTimer()->mode(), 1);
    QCOMPARE(w.auctionlist->listIndex(), -1);

    step();
    QCOMPARE(w.auctionlist->cell(1, CurrentPrice), QStringLiteral("15.00"));
    QCOMPARE(m_fixture.env->beeper.beeps, 0);
}

void SyncWireTest::connectionErrorStopsThePass()
{
    // The wildcard route answers every /itm/ path.
    m_site.route(Site::US, "GET", "/itm/*", Reply::html(usPage("3.00")));
    MainWindow& w = window();
    addRow(w, QStringLiteral("31"));
    addRow(w, QStringLiteral("32"));
    addRow(w, QStringLiteral("33"));

    w.BevelButton5_Action();
    step();
    // After the first row is read, the web host at index 0 is moved to a closed port, so the
    // second request fails to connect.
    m_fixture.env->hosts.setHost(0, HostKind::Web,
                                 QStringLiteral("127.0.0.1:%1").arg(fakesite::FakeSite::closedPort()));
    w.priceSync()->stepTimer()->fire();
    QTRY_COMPARE(w.editfieldreceive->text(), QStringLiteral("Error Syncing Price - Please check settings"));

    // Position stays on the failed row (2) and the step timer stops. That row, at index 1, stays
    // selected, and rows 2 and 3 keep 1.00.
    QCOMPARE(w.priceSync()->position(), 2);
    QCOMPARE(w.priceSync()->stepTimer()->mode(), 0);
    QCOMPARE(w.auctionlist->listIndex(), 1);
    QCOMPARE(column(w, CurrentPrice), (QStringList{"3.00", "1.00", "1.00"}));
    QCOMPARE(requestedPaths(m_site), QStringList{"/itm/31"});

    // The next start begins again at the first row.
    w.BevelButton5_Action();
    QCOMPARE(w.priceSync()->position(), 1);
    QCOMPARE(w.priceSync()->stepTimer()->mode(), 1);
}

void SyncWireTest::audioWarning_data()
{
    QTest::addColumn<bool>("warningOn");
    QTest::addColumn<QString>("bidLimit");
    QTest::addColumn<QByteArray>("price");
    QTest::addColumn<int>("beeps");

    // A beep comes when the price is at or above the limit, compared as numbers. "1,010.00" reads
    // as 1010, and 10.00 beats 9.50 although "10.00" sorts below "9.50" as text. An empty limit
    // makes any price beep.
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
    MainWindow& w = window();
    w.audiowarn->setValue(warningOn);
    addRow(w, QStringLiteral("41"), QStringLiteral("false"), QStringLiteral("0"), bidLimit);

    runPass();
    QTEST(m_fixture.env->beeper.beeps, "beeps");
}

void SyncWireTest::intervalMenu_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("period");

    // "Manually" leaves the period of the choice before ("4 hours").
    QTest::newRow("Manually") << 0 << 0 << 14400000;
    // Every choice other than Manually arms the interval timer in mode 2 with its period in
    // milliseconds. For example, 15 minutes is 15 × 60000 = 900000.
    QTest::newRow("15 Minutes") << 1 << 2 << 900000;
    QTest::newRow("30 Minutes") << 2 << 2 << 1800000;
    QTest::newRow("1 hour") << 3 << 2 << 3600000;
    QTest::newRow("2 hours") << 4 << 2 << 7200000;
    QTest::newRow("4 hours") << 5 << 2 << 14400000;
}

void SyncWireTest::intervalMenu()
{
    QFETCH(int, index);
    MainWindow& w = window();
    // Start from another choice so the menu really changes.
    w.syncmenu->setListIndex(index == 5 ? 4 : 5);
    w.syncmenu->setListIndex(index);
    QTEST(w.syncropricetimer->mode(), "mode");
    QTEST(w.syncropricetimer->period(), "period");
    // The choice is stored in the settings as its index in text form.
    QCOMPARE(App().settings().syncindex, QString::number(index));
}

void SyncWireTest::manuallyLeavesARunningPass()
{
    MainWindow& w = window();
    addRow(w, QStringLiteral("51"));
    // The interval is set to index 3 (1 hour) before the pass starts. Switching to Manually then
    // stops the interval timer, keeps its period of 3600000, and leaves the running pass's step
    // timer armed.
    w.syncmenu->setListIndex(3);
    w.BevelButton5_Action();
    w.syncmenu->setListIndex(0);
    QCOMPARE(w.syncropricetimer->mode(), 0);
    QCOMPARE(w.syncropricetimer->period(), 3600000);
    QCOMPARE(App().settings().syncindex, QStringLiteral("0"));
    QCOMPARE(w.priceSync()->stepTimer()->mode(), 1);
}

void SyncWireTest::intervalTickStartsAPass()
{
    MainWindow& w = window();
    addRow(w, QStringLiteral("52"));
    // A stale position of 7 with only one row is reset to 1 by the interval tick. The tick starts
    // a pass and keeps the interval timer in mode 2 for the next tick.
    w.priceSync()->setPosition(7);
    w.syncmenu->setListIndex(1);
    w.syncropricetimer->fire();
    QCOMPARE(w.priceSync()->position(), 1);
    QCOMPARE(w.priceSync()->stepTimer()->mode(), 1);
    QCOMPARE(w.syncropricetimer->mode(), 2);
}

void SyncWireTest::emptyList()
{
    MainWindow& w = window();
    // With no rows, a start arms nothing: position is 1, the step timer is off, and the last-sync
    // field keeps its dash.
    w.BevelButton5_Action();
    QCOMPARE(w.priceSync()->position(), 1);
    QCOMPARE(w.priceSync()->stepTimer()->mode(), 0);
    QCOMPARE(w.lastsyncfield->text(), QStringLiteral("-"));
}

// The step selects its row in place of the user's choice, and the parse deselects it.
void SyncWireTest::selectionFollowsTheStep()
{
    m_site.route(Site::US, "GET", "/itm/*", Reply::html(usPage("2.00")));
    MainWindow& w = window();
    addRow(w, QStringLiteral("61"));
    addRow(w, QStringLiteral("62"));
    w.auctionlist->setListIndex(1);

    w.BevelButton5_Action();
    w.priceSync()->stepTimer()->fire();
    // Firing selects row 0 at once and clears the status field before any reply arrives. Once the
    // reply has been handled, the row is deselected.
    QCOMPARE(w.auctionlist->listIndex(), 0);
    QCOMPARE(w.editfieldreceive->text(), QString());
    QTRY_VERIFY(!w.priceSync()->pending());
    QCOMPARE(w.auctionlist->listIndex(), -1);

    w.priceSync()->stepTimer()->fire();
    QCOMPARE(w.auctionlist->listIndex(), 1);
    QTRY_VERIFY(!w.priceSync()->pending());
    // After the second row's reply no row is selected at all, not even the one the user chose
    // before the pass.
    QCOMPARE(w.auctionlist->selCount(), 0);
}

// A Motors row while the home site is not the United States: nothing is sent, the row stays selected.
void SyncWireTest::rowWithoutAddressEndsThePass()
{
    // With home-site index 1, the Motors row gets no address. The step leaves it selected, clears
    // the status text, stops the timer and sends nothing, so row 72 is never reached.
    App().settings().country = 1;
    // This route answers on every host, so any request sent would be recorded.
    m_site.route("GET", "*", Reply::html(usPage("2.00")));
    MainWindow& w = window();
    addRow(w, QStringLiteral("71"), QStringLiteral("true"));
    addRow(w, QStringLiteral("72"));
    w.editfieldreceive->setText(QStringLiteral("old"));

    w.BevelButton5_Action();
    w.priceSync()->stepTimer()->fire();
    QCOMPARE(w.auctionlist->listIndex(), 0);
    QCOMPARE(w.editfieldreceive->text(), QString());
    QCOMPARE(w.priceSync()->stepTimer()->mode(), 0);
    QVERIFY(!w.priceSync()->client()->busy());
    QVERIFY(m_site.requests().isEmpty());
}

void SyncWireTest::unusableItemNumberIsPassedOver()
{
    m_site.route("GET", "*", Reply::html(usPage("2.00")));
    MainWindow& w = window();
    addRow(w, QStringLiteral("81"));
    // 82a is not a number, so its row is skipped without a request and the pass goes on to 83. The
    // third row is still written.
    addRow(w, QStringLiteral("82a"));
    addRow(w, QStringLiteral("83"));

    runPass();
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(requestedPaths(m_site), (QStringList{"/itm/81", "/itm/83"}));
    QCOMPARE(column(w, CurrentPrice).at(2), QStringLiteral("2.00"));
    QCOMPARE(w.priceSync()->stepTimer()->mode(), 0);
}

// A Motors row in pounds is fetched, but no reader fits it: the page is dropped and the pass ends.
void SyncWireTest::pageWithoutParserEndsThePass()
{
    m_site.route("GET", "*", Reply::html(savedPage("motors_current.html")));
    MainWindow& w = window();
    // A Motors row in currency 1 (pounds).
    addRow(w, QStringLiteral("73"), QStringLiteral("true"), QStringLiteral("1"));
    addRow(w, QStringLiteral("74"));

    w.BevelButton5_Action();
    // PageReceived is awaited directly, because the page is dropped without a parse and the usual
    // wait for pending() tells nothing.
    QSignalSpy pages(w.priceSync()->client(), &HttpClient::PageReceived);
    w.priceSync()->stepTimer()->fire();
    QVERIFY(pages.wait());
    QCOMPARE(w.editfieldreceive->text(), QStringLiteral("Updating Item:73"));
    QCOMPARE(w.auctionlist->cell(0, CurrentPrice), QStringLiteral("1.00"));
    QCOMPARE(w.auctionlist->listIndex(), 0);
    // Position stays 1, row 0 stays selected and the step timer stops, so the pass ends at the
    // unread row.
    QCOMPARE(w.priceSync()->position(), 1);
    QCOMPARE(w.priceSync()->stepTimer()->mode(), 0);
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
    MainWindow& w = window();
    m_site.route(Site::US, "GET", "/itm/*", Reply::html(usPage("2.00")));
    // The handler for 82 runs while its request is open, so the row is removed between request and
    // reply.
    m_site.route(Site::US, "GET", "/itm/82", [&w, removedRow](const fakesite::Request&) {
        w.auctionlist->removeRow(removedRow);
        return Reply::html(usPage("8.00"));
    });
    addRow(w, QStringLiteral("81"));
    addRow(w, QStringLiteral("82"));
    addRow(w, QStringLiteral("83"));
    w.audiowarn->setValue(true);
    // Row 83 gets limit 0.00 with the warning on. Had the 8.00 page been written by index instead
    // of by item, it would land on 83 and beep in either case.
    w.auctionlist->setCell(2, BidLimit, QStringLiteral("0.00"));

    w.BevelButton5_Action();
    step();
    step();

    QFETCH(QStringList, prices);
    QCOMPARE(column(w, CurrentPrice), prices);
    QCOMPARE(m_fixture.env->beeper.beeps, 0);
    // Position 3 counts the two steps taken over the original rows.
    QCOMPARE(w.priceSync()->position(), 3);
    // The walk goes on; with two rows left the next shot ends it.
    QCOMPARE(w.priceSync()->stepTimer()->mode(), 1);
}

// Two rows of one item: a row above the second one goes while its page is on the way. The page is the
// second row's, not the first's, which now stands where nothing was asked for.
void SyncWireTest::twinRowKeepsItsOwnReply()
{
    MainWindow& w = window();
    int calls = 0;
    m_site.route(Site::US, "GET", "/itm/*", Reply::html(usPage("2.00")));
    // Item 82 sits at indexes 0 and 2. The first call answers 3.00 for index 0. The second call,
    // made for index 2, removes 81 at index 1, so the twin moves up to index 1 and must receive
    // 8.00.
    m_site.route(Site::US, "GET", "/itm/82", [&w, &calls](const fakesite::Request&) {
        if (++calls == 1)
            return Reply::html(usPage("3.00"));
        w.auctionlist->removeRow(1);
        return Reply::html(usPage("8.00"));
    });
    addRow(w, QStringLiteral("82"));
    addRow(w, QStringLiteral("81"));
    addRow(w, QStringLiteral("82"));

    w.BevelButton5_Action();
    step();
    step();
    step();

    QCOMPARE(column(w, ItemNumber), (QStringList{"82", "82"}));
    QCOMPARE(column(w, CurrentPrice), (QStringList{"3.00", "8.00"}));
}

// Pressing "Sync Prices Now" while a page is on its way starts over at the first row: the page of
// the earlier request can no longer arrive and move the new pass on.
void SyncWireTest::newStartDropsTheRequestOnItsWay()
{
    m_site.route(Site::US, "GET", "/itm/*", Reply::html(usPage("4.00")));
    MainWindow& w = window();
    addRow(w, QStringLiteral("91"));
    addRow(w, QStringLiteral("92"));

    w.BevelButton5_Action();
    step();
    // The second row's request is sent and still pending when the start is pressed again.
    w.priceSync()->stepTimer()->fire();
    QVERIFY(w.priceSync()->pending());
    w.BevelButton5_Action();
    // The new start cancels the open request, leaving the client idle, nothing pending, and
    // position back at 1.
    QVERIFY(!w.priceSync()->client()->busy());
    QVERIFY(!w.priceSync()->pending());
    QCOMPARE(w.priceSync()->position(), 1);

    // Two rows need three shots; the cap of four keeps a pass that never ends from hanging the
    // test.
    for (int shots = 0; w.priceSync()->stepTimer()->mode() == 1 && shots < 4; ++shots)
        step();
    QCOMPARE(column(w, CurrentPrice), (QStringList{"4.00", "4.00"}));
    QCOMPARE(w.priceSync()->position(), 3);
    // Requests run 91, 92, 91, 92. The dropped request for 92 never moves the new pass on, and the
    // new pass still reaches 92.
    QCOMPARE(requestedPaths(m_site).mid(0, 1), QStringList{"/itm/91"});
    QCOMPARE(requestedPaths(m_site).last(), QStringLiteral("/itm/92"));
}

void SyncWireTest::turboIndicator_data()
{
    QTest::addColumn<bool>("tbid");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("armed");

    using S = TurboBidState;
    // With no page held, the pass sets a ready TurboBid back to enabled and disarms it. A held
    // confirmation page keeps it aimed and armed, and with TurboBid off nothing changes.
    QTest::newRow("armed, no page held") << true << false << int(S::TurboReady) << int(S::TurboEnabled) << false;
    QTest::newRow("page held") << true << true << int(S::TurboAim) << int(S::TurboAim) << true;
    QTest::newRow("TurboBid off") << false << false << int(S::TurboOff) << int(S::TurboOff) << false;
}

void SyncWireTest::turboIndicator()
{
    QFETCH(bool, tbid);
    QFETCH(bool, held);
    QFETCH(int, before);
    QFETCH(int, after);
    m_site.route(Site::US, "GET", "/itm/*", Reply::html(usPage("4.00")));
    MainWindow& w = window();
    addRow(w, QStringLiteral("95"));
    const auto beforeState = TurboBidState(before);
    App().settings().tbid = tbid;
    // The stored flag, the label and the colour are set to match the before state, as the window
    // would show it.
    App().settings().tbidstatus = turboArmed(beforeState);
    w.tbid1status->setText(turboText(beforeState));
    w.tcolor1->setFillColor(turboColour(beforeState));
    if (held)
        bidding::conversation(w).hold(QStringLiteral("<html>confirmation page</html>"));

    runPass();
    const auto afterState = TurboBidState(after);
    QTEST(App().settings().tbidstatus, "armed");
    QCOMPARE(w.tbid1status->text(), turboText(afterState));
    QCOMPARE(w.tcolor1->fillColor(), turboColour(afterState));
    // The price is still written, whatever happens to the indicator.
    QCOMPARE(w.auctionlist->cell(0, CurrentPrice), QStringLiteral("4.00"));
}

VANTREL_APP_TEST_MAIN(SyncWireTest)
#include "tst_syncwire.moc"
