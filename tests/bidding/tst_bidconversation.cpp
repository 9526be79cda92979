// The bid conversation's ends other than a result: each stage's connection error, the sign-in address
// that is not followed, the stops before the confirm-bid form (with the debug window), and the
// conversation's own guarantees: its site is fixed, one runs at a time, only the scheduler's TurboBid
// start holds its page, the price sync comes back to the chosen interval and the password stays private.
#include "BidScript.h"

#include "core/FileFormats.h"
#include "core/sync/PostBidReader.h"
#include "core/sync/PriceSync.h"
#include "platform/HostTable.h"
#include "support/AppTestMain.h"
#include "ui/windows/DebugWindow.h"
#include "ui/windows/PrefsWindow.h"

using namespace bidtest;
using bidding::StartResult;

namespace {

// Builds a loopback host:port on the port FakeSite reports as closed. Putting it into a HostTable
// entry makes the connection of the stage that uses that entry fail with a refusal.
QString closedHost()
{
    return QStringLiteral("127.0.0.1:%1").arg(FakeSite::closedPort());
}

// Holds every Qt log message received while recordMessage is installed. passwordStaysPrivate
// empties it first and then searches it for the password.
QStringList g_messages;

// Used as the Qt message handler. It drops the type and context and keeps only the text, so every
// log line from the conversation can be searched afterwards.
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages << message;
}

} // namespace

// Each test drives the bid conversation of a fresh MainWindow against the shared FakeSite,
// scripted per test with scriptConversation. It then checks the status field, the list cells, the
// timer modes and the requests the site logged.
class BidConversationTest final : public QObject
{
    Q_OBJECT
private slots:
    // The fake site is started once for the whole test case; if the start fails, no test runs.
    void initTestCase() { QVERIFY(m_site.start()); }
    // The order matters: the fresh environment has to exist before it can be pointed at the site.
    // Clearing routes and requests makes request indices in each test count from that test's first
    // request. The certificate mode is reset because a connectionErrors row that fails midway
    // leaves it untrusted.
    void init()
    {
        m_fixture.start();
        m_fixture.env->useSite(m_site);
        m_site.clearRoutes();
        m_site.clearRequests();
        m_site.setUntrustedCertificate(false);
    }
    // Ends the fixture so the next test starts with a new window and new settings.
    void cleanup() { m_fixture.finish(); }

    void connectionErrors_data();
    void connectionErrors();
    void signInAddressNotFollowed_data();
    void signInAddressNotFollowed();
    void stopsBeforeTheForm_data();
    void stopsBeforeTheForm();
    void debugBoxOffLeavesTheDebugWindowAlone();
    void unitedStatesPageWithoutPassIsSent();
    void siteIsFixedAtTheStart_data();
    void siteIsFixedAtTheStart();
    void turboBidHoldsForTheScheduler();
    void heldPageReleased();
    void heldPageThatStopsEndsWithinTheSend();
    void turboBidSwitchedOffBeforeTheHold();
    void schedulerStartIsRefusedWhileRunning();
    void passwordStaysPrivate();

private:
    AppTestFixture m_fixture;
    // Shared by every test and started only once; init clears its routes and its request log
    // between tests.
    FakeSite m_site;
};

// failing names the stage whose connection breaks, with 15 standing for stage 1.5. syncIndex is
// the price-sync menu entry chosen before the bid, and syncMode is the interval timer mode
// expected afterwards. For example, index 0 (sync off) gives mode 0, and every other index given
// here gives mode 2.
void BidConversationTest::connectionErrors_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("syncIndex");
    QTest::addColumn<int>("syncMode");

    QTest::addColumn<QString>("fault"); // "": the stage's host refuses the connection

    QTest::newRow("stage 1") << Site::US << 1 << "Error - Stage 1" << 1 << 2 << "";
    QTest::newRow("stage 1.5") << Site::Canada << 15 << "Error - Stage 2" << 3 << 2 << "";
    QTest::newRow("stage 2") << Site::UK << 2 << "Error - Stage 2" << 5 << 2 << "";
    QTest::newRow("stage 3") << Site::Australia << 3 << "Error - Stage 3" << 2 << 2 << "";
    QTest::newRow("stage 4") << Site::UK << 4 << "Error - Stage 4 USA" << 1 << 2 << "";
    QTest::newRow("stage 4, Motors, sync off") << Site::Motors << 4 << "Error - Stage 4 USA" << 0 << 0 << "";
    // A bid page that never says where to sign in ends before any password goes out.
    QTest::newRow("stage 1 closed before the reply") << Site::US << 1 << "Error - Stage 2" << 1 << 2 << "closed";
    QTest::newRow("stage 1 stalls") << Site::UK << 1 << "Error - Stage 2" << 2 << 2 << "stall";
    QTest::newRow("sign-in certificate refused") << Site::US << 15 << "Error - Stage 2" << 1 << 2 << "tls";
}

// Stages 1, 1.5 and 3 are broken before the click by pointing their hosts at the closed port.
// Stages 2 and 4 are broken from the onStage hook once the stage before them has been answered.
// Fault rows leave the hosts alone and break the reply instead.
void BidConversationTest::connectionErrors()
{
    QFETCH(Site, site);
    QFETCH(int, failing);
    QFETCH(QString, text);
    QFETCH(int, syncIndex);
    QFETCH(int, syncMode);
    QFETCH(QString, fault);

    HostTable& hosts = m_fixture.env->hosts;
    const int index = core::hostsIndex(site);
    const QString closed = closedHost();
    ScriptOptions options;
    if (!fault.isEmpty()) {
        // The stage's host answers, but not with a reply.
    } else if (failing == 1) {
        // Stage 1 fetches the bid page from the site's Bid host, so the very first connection is
        // refused.
        hosts.setHost(index, HostKind::Bid, closed);
    } else if (failing == 15) {
        // The sign-in reply is also pointed at the closed host so that its address passes the
        // sign-in host check; otherwise the conversation would stop at the address check and never
        // try the connection.
        hosts.setHost(index, HostKind::SignIn, closed);
        options.location = "https://" + closed.toUtf8() + SignInPath;
    }
    if (failing == 3)
        hosts.setHost(0, HostKind::Bid, closed); // the confirmation page is on the United States host
    // Stages 2 and 4 go to the hosts of stages 1.5 and 1: the host goes away while the stage before is answered.
    options.onStage = [&hosts, index, closed, failing](int stage) {
        // The hook captures hosts by reference; it runs while waitForStatus spins the event loop,
        // inside this function's lifetime.
        if (failing == 2 && stage == 15)
            hosts.setHost(index, HostKind::SignIn, closed);
        if (failing == 4 && stage == 3)
            hosts.setHost(index, HostKind::Bid, closed);
    };
    // Fault rows use the default script, so the sign-in address stays on the configured host; the
    // fault is added afterwards.
    if (fault.isEmpty())
        scriptConversation(m_site, site, confirmationPageFor(site), options);
    else
        scriptConversation(m_site, site, confirmationPageFor(site));
    Reply broken;
    // Stall keeps the connection open with no reply, while CloseBeforeHeaders hangs up before any
    // header; either way stage 1 gets no page to read.
    broken.fault = fault == QLatin1String("stall") ? Reply::Fault::Stall : Reply::Fault::CloseBeforeHeaders;
    if (fault == QLatin1String("closed") || fault == QLatin1String("stall"))
        m_site.route(serverOf(site), "GET", "/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid*", broken);
    // With an untrusted certificate the sign-in connection is refused, which the "tls" row expects
    // to report as the stage 2 error.
    m_site.setUntrustedCertificate(fault == QLatin1String("tls"));

    MainWindow& window = prepareWindow(site);
    // Lowered so the "stall" row gives up within the wait of waitForStatus.
    window.bidConversation().stage1socket->setStallTimeout(300);
    window.auctionlist->addRow(row(Item));
    window.syncmenu->setListIndex(syncIndex);
    window.priceSync()->intervalTimer()->setMode(0); // already paused when the bid starts
    window.BevelButton1->click();
    QVERIFY(waitForStatus(window, text));
    // The price-sync timer is paused before the click and must come back in the mode the menu
    // entry calls for, even though the bid failed.
    QCOMPARE(window.priceSync()->intervalTimer()->mode(), syncMode);
    // Written to the entry as well: an earlier result must not stand for a bid that failed.
    QCOMPARE(window.auctionlist->cell(0, BidStatus), text);
    QVERIFY(!window.bidConversation().busy());

    // Not stuck: the next press starts a new conversation.
    window.BevelButton1->click();
    // running() becomes true right after the click, which shows the failed conversation left
    // nothing that would refuse a new one.
    QVERIFY(window.bidConversation().running());
    // Reset before the second conversation reaches the sign-in stage.
    m_site.setUntrustedCertificate(false);
}

// The placeholders are replaced in the test with the fake site's real addresses. {signin} is the
// configured United States sign-in host, so each row is one form of address that must not be
// followed, such as user info ahead of another host or a blank or tab.
void BidConversationTest::signInAddressNotFollowed_data()
{
    QTest::addColumn<QString>("location");

    QTest::newRow("no location header") << "none";
    QTest::newRow("empty location") << "";
    QTest::newRow("plain port of the same host") << "https://{http}/ws/eBayISAPI.dll?SignIn";
    QTest::newRow("another site's sign-in host") << "https://{uk}/ws/eBayISAPI.dll?SignIn";
    QTest::newRow("another name of a listening host") << "https://localhost:{ukport}/ws/eBayISAPI.dll?SignIn";
    QTest::newRow("user info before another host") << "https://{signin}@elsewhere.test/ws/eBayISAPI.dll";
    QTest::newRow("blank in the address") << "https://{signin}/ws/eBayISAPI.dll?SignIn&ru=a b";
    QTest::newRow("tab in the address") << "https://{signin}/ws/eBayISAPI.dll?SignIn&ru=a\tb";
}

// Every row must end at stage 2 after the bid page alone, and the sign-in socket must not be left
// connecting.
void BidConversationTest::signInAddressNotFollowed()
{
    QFETCH(QString, location);

    // QString::replace returns the string itself, so the four replacements apply in sequence to
    // location.
    location.replace(QStringLiteral("{http}"), m_site.httpHost(fakesite::Site::US))
        .replace(QStringLiteral("{uk}"), m_site.httpsHost(fakesite::Site::UK))
        .replace(QStringLiteral("{signin}"), m_site.httpsHost(fakesite::Site::US))
        .replace(QStringLiteral("{ukport}"), QString::number(m_site.httpsPort(fakesite::Site::UK)));
    ScriptOptions options;
    options.location = location.toUtf8();
    scriptConversation(m_site, Site::US, confirmationPageFor(Site::US), options);

    MainWindow& window = prepareWindow(Site::US);
    // The row starts as "Bid Placed", so the stage 2 error must overwrite an earlier result.
    window.auctionlist->addRow(row(Item, QStringLiteral("Bid Placed")));
    window.syncmenu->setListIndex(2);
    window.BevelButton1->click();
    QVERIFY(waitForStatus(window, QStringLiteral("Error - Stage 2")));
    QCOMPARE(window.auctionlist->cell(0, BidStatus), QStringLiteral("Error - Stage 2"));
    QCOMPARE(window.priceSync()->intervalTimer()->mode(), 2);
    QVERIFY(!window.bidConversation().stage15socket->busy());
    QVERIFY(!window.bidConversation().busy());
    QCOMPARE(m_site.requests().size(), 1); // the bid page only: no cookie, no password went anywhere
}

// missingValue rows are the pages where the conversation stops for lack of a value. They open the
// debug window and leave the scheduler's autobid timer at mode 0, while the minimum-bid rows keep
// it at mode 1.
void BidConversationTest::stopsBeforeTheForm_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("missingValue");

    QTest::newRow("United States, minimum bid") << Site::US << "confirm_minbid.html"
                                                << "Bid amount too low." << false;
    QTest::newRow("Motors, minimum bid") << Site::Motors << "confirm_minbid.html"
                                         << "Bid amount too low." << false;
    QTest::newRow("United Kingdom, item gone") << Site::UK << "item_gone.html"
                                               << "Problem with Password encoding" << true;
    QTest::newRow("Canada, auction ended") << Site::Canada << "confirm_ended.html"
                                           << "Problem with Password encoding" << true;
    QTest::newRow("Motors, no key") << Site::Motors << "confirm_us.html"
                                    << "Problem with placing bid" << true;
    QTest::newRow("Australia, auction ended") << Site::Australia << "confirm_ended.html"
                                              << "Problem with placing bid" << true;
}

// Debug, TurboBid, its status and autobid are all turned on, and the indicator is set to "Bid!!!"
// in red. Every stop must therefore visibly return the indicator to "-" in green and clear
// tbidstatus.
void BidConversationTest::stopsBeforeTheForm()
{
    QFETCH(Site, site);
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(bool, missingValue);

    const QByteArray pageBytes = dataFile(page);
    scriptConversation(m_site, site, pageBytes);
    VantrelApp& app = App();
    app.settings().enabledebug = true;
    app.settings().tbid = true;
    app.settings().tbidstatus = true;
    app.settings().autobid = true;
    MainWindow& window = prepareWindow(site);
    window.tbid1status->setText(QStringLiteral("Bid!!!"));
    window.tcolor1->setFillColor(QColor(255, 0, 0));
    window.auctionlist->addRow(row(Item));
    window.syncmenu->setListIndex(1);

    window.BevelButton1->click();
    QVERIFY(waitForStatus(window, text));
    QCOMPARE(window.auctionlist->cell(0, BidStatus), text);
    // Menu entry 1 yields mode 2 here too, whatever stage the conversation stopped at.
    QCOMPARE(window.priceSync()->intervalTimer()->mode(), 2);
    QCOMPARE(window.bidScheduler().autobidtimer->mode(), missingValue ? 0 : 1);
    QVERIFY(!app.settings().tbidstatus);
    QCOMPARE(window.tbid1status->text(), QStringLiteral("-"));
    QCOMPARE(window.tcolor1->fillColor(), QColor(0, 255, 0));
    QVERIFY(!window.bidConversation().Stage4Socket->busy());
    QVERIFY(!window.bidConversation().busy());
    // Four requests means the conversation stopped before the confirm-bid form, which would be the
    // fifth.
    QCOMPARE(m_site.requests().size(), 4);

    DebugWindow* debug = existingDebugWindow();
    QCOMPARE(debug != nullptr, missingValue);
    if (debug) {
        // The window shows the page bytes exactly as the site sent them, decoded as UTF-8.
        QCOMPARE(debug->EditField1->text(), QString::fromUtf8(pageBytes));
        QVERIFY(debug->isVisible());
    }
}

void BidConversationTest::debugBoxOffLeavesTheDebugWindowAlone()
{
    // With enabledebug left as the fresh settings have it, the same Motors stop that opens the
    // debug window in stopsBeforeTheForm must not open it.
    scriptConversation(m_site, Site::Motors, dataFile(QStringLiteral("confirm_us.html")));
    MainWindow& window = prepareWindow(Site::Motors);
    window.BevelButton1->click();
    QVERIFY(waitForStatus(window, QStringLiteral("Problem with placing bid")));
    QVERIFY(!existingDebugWindow());
    // The box was read: the preferences window now exists, hidden.
    QVERIFY(existingPrefs());
    QVERIFY(!existingPrefs()->isVisible());
}

// For the United States the item_gone page does not stop the conversation as it does for the
// United Kingdom. The confirm form is still sent, with uiid and pass empty at form positions 4 and
// 6.
void BidConversationTest::unitedStatesPageWithoutPassIsSent()
{
    scriptConversation(m_site, Site::US, dataFile(QStringLiteral("item_gone.html")));
    MainWindow& window = prepareWindow(Site::US);
    QSignalSpy connected(window.bidConversation().Stage4Socket, &HttpClient::Connected);
    ResultSpy result(window);
    window.BevelButton1->click();
    // The status is read when the stage 4 socket connects, before the result can replace it.
    QVERIFY(connected.wait(15000));
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("Stage 4 - Confirming bid"));
    QVERIFY(result.wait());
    const Fields form = m_site.requests().at(4).formFields();
    QCOMPARE(form.at(4), qMakePair(QStringLiteral("uiid"), QString()));
    QCOMPARE(form.at(6), qMakePair(QStringLiteral("pass"), QString()));
}

// countryMidway is the home site set during stage 1, and clickMotorsRow decides whether the row
// clicked then is a Motors row.
void BidConversationTest::siteIsFixedAtTheStart_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<bool>("clickMotorsRow");
    QTest::addColumn<int>("countryMidway");

    QTest::newRow("United States, then a Motors row clicked") << Site::US << true << 0;
    QTest::newRow("United States, then home site UK") << Site::US << false << 1;
    QTest::newRow("Motors, then an eBay row clicked and home site Canada") << Site::Motors << false << 2;
}

// Once stage 1 is answered, the hook clicks row 1 and changes the home site. The conversation must
// keep the site it started with: the sign-in path, the host and path of the confirm form, and the
// post-bid order all still follow site.
void BidConversationTest::siteIsFixedAtTheStart()
{
    QFETCH(Site, site);
    QFETCH(bool, clickMotorsRow);
    QFETCH(int, countryMidway);

    MainWindow& window = prepareWindow(site);
    window.auctionlist->addRow(row(Item));
    window.auctionlist->addRow(row(OtherItem, QStringLiteral("other"), clickMotorsRow ? "true" : "false"));
    ScriptOptions options;
    options.onStage = [&window, countryMidway](int stage) {
        if (stage == 1) {
            window.auctionlist->clickCell(1, 0);
            App().settings().country = countryMidway;
        }
    };
    scriptConversation(m_site, site, confirmationPageFor(site), options);

    ResultSpy result(window);
    window.BevelButton1->click();
    QVERIFY(result.wait());
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("Bid Placed"));
    QCOMPARE(window.auctionlist->cell(0, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(window.auctionlist->cell(1, BidStatus), QStringLiteral("other"));
    // The radio button follows the clicked row, which shows that the click mid-conversation did
    // change the window.
    QCOMPARE(window.autoradio->value(), clickMotorsRow);

    // Six requests: index 2 is the sign-in request, 4 the confirm form and 5 the item page asked
    // for after the placed bid.
    QVERIFY(waitForRequests(m_site, 6));
    const QList<Request> requests = m_site.requests();
    const bool motors = site == Site::Motors;
    QCOMPARE(requests[2].path,
             motors ? QByteArray("/ebaymotors/ws2/eBayISAPI.dll?co_partnerid=2&amp;siteid=0&amp;UsingSSL=1")
                    : SignInPath);
    QCOMPARE(requests[4].site, fakesite::Site::US);
    QCOMPARE(requests[4].path, motors ? QByteArray("/ebaymotors/ws/eBayISAPI.dll") : QByteArray("/ws/eBayISAPI.dll"));
    QCOMPARE(requests[4].formFields().at(1), qMakePair(QStringLiteral("item"), Item));
    // The confirm form has twelve fields, with the item number second.
    QCOMPARE(requests[4].formFields().size(), 12);
    QCOMPARE(requests[5].path.startsWith("/ebaymotors/"), motors);
    QCOMPARE(window.postBidReader()->order().whatType, core::motorsText(site));
}

// With TurboBid on and an order built with the true flag passed straight to startBid, the
// conversation stops after stage 3. It keeps the confirmation page, four requests have gone out,
// and the confirm form stays unsent until sendHeld.
void BidConversationTest::turboBidHoldsForTheScheduler()
{
    const QByteArray page = confirmationPageFor(Site::US);
    scriptConversation(m_site, Site::US, page);
    VantrelApp& app = App();
    app.settings().tbid = true;
    app.settings().tbidstatus = true;
    MainWindow& window = prepareWindow(Site::US);
    window.enableauto->setValue(true);
    window.bidScheduler().autobidtimer->setMode(0);
    app.settings().autobid = false;
    window.auctionlist->addRow(row(Item));
    window.syncmenu->setListIndex(1);
    // The price-sync timer is paused before the start; it must stay paused for the whole hold and
    // come back only once the bid is sent.
    window.priceSync()->intervalTimer()->setMode(0); // the scheduler pauses the sync itself
    auto& bid = window.bidConversation();
    QCOMPARE(bid.startBid(orderFor(Site::US, true)), StartResult::Started);

    QVERIFY(waitForStatus(window, QStringLiteral("Stage 3 - TurboBid Holding")));
    QVERIFY(bid.holding());
    QVERIFY(!bid.running());
    QCOMPARE(bid.heldItem(), Item);
    QCOMPARE(window.bidConversation().heldPage(), QString::fromUtf8(page));
    QCOMPARE(window.tbid1status->text(), QStringLiteral("Aim"));
    // autobid was switched off just before the start, so mode 1 and the true setting both come
    // from the hold itself.
    QCOMPARE(window.bidScheduler().autobidtimer->mode(), 1);
    QVERIFY(app.settings().autobid);
    QCOMPARE(window.priceSync()->intervalTimer()->mode(), 0);
    QCOMPARE(m_site.requests().size(), 4);

    // No other conversation starts on top of the held page (its callers let it go first).
    QCOMPARE(bid.startBid(orderFor(Site::US)), StartResult::Busy);
    // A send for another item is refused and the hold is kept for the held item.
    QVERIFY(!bid.sendHeld(OtherItem));
    QVERIFY(bid.holding());
    QVERIFY(!window.bidConversation().Stage4Socket->busy());

    ResultSpy result(window);
    // sendHeld reuses the held page: the fifth request is the confirm POST, carrying stage 4's
    // cookie and the pass value read from that page.
    QVERIFY(bid.sendHeld(Item));
    QVERIFY(result.wait());
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("Bid Placed"));
    QCOMPARE(window.auctionlist->cell(0, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(window.priceSync()->intervalTimer()->mode(), 2);
    QCOMPARE(window.tbid1status->text(), QStringLiteral("-"));
    QVERIFY(!app.settings().tbidstatus);
    QVERIFY(!bid.busy());
    QVERIFY(bid.heldItem().isEmpty());
    const Request& confirmBid = m_site.requests().at(4);
    QCOMPARE(confirmBid.method, "POST");
    QCOMPARE(confirmBid.header("Cookie"), Cookie4);
    QCOMPARE(confirmBid.formFields().at(6), qMakePair(QStringLiteral("pass"), QStringLiteral("7Gx2&amp;kQ==")));
}

// discardHeld ends a hold with no request. It writes HoldReleased to the status and to the row,
// brings the price sync back to mode 2 (menu entry 4), and lets a new start through right away.
void BidConversationTest::heldPageReleased()
{
    scriptConversation(m_site, Site::UK, confirmationPageFor(Site::UK));
    App().settings().tbid = true;
    MainWindow& window = prepareWindow(Site::UK);
    window.auctionlist->addRow(row(Item));
    window.syncmenu->setListIndex(4);
    auto& bid = window.bidConversation();
    QCOMPARE(bid.startBid(orderFor(Site::UK, true)), StartResult::Started);
    QVERIFY(waitForStatus(window, QStringLiteral("Stage 3 - TurboBid Holding")));
    QCOMPARE(window.priceSync()->intervalTimer()->mode(), 0);

    bid.discardHeld();
    QCOMPARE(window.editfieldreceive->text(), QString(bidding::texts::HoldReleased));
    QCOMPARE(window.auctionlist->cell(0, BidStatus), QString(bidding::texts::HoldReleased));
    QCOMPARE(window.priceSync()->intervalTimer()->mode(), 2);
    QVERIFY(!bid.busy());
    // Once released, the held item can no longer be sent.
    QVERIFY(!bid.sendHeld(Item));
    QVERIFY(!window.bidConversation().Stage4Socket->busy());
    QCOMPARE(bid.startBid(orderFor(Site::UK)), StartResult::Started);
}

// The held page is a Motors minimum-bid page. sendHeld returns true, but the conversation ends
// inside the call, so the result text and the reset indicator are checked with no wait.
void BidConversationTest::heldPageThatStopsEndsWithinTheSend()
{
    scriptConversation(m_site, Site::Motors, dataFile(QStringLiteral("confirm_minbid.html")));
    VantrelApp& app = App();
    app.settings().tbid = true;
    app.settings().tbidstatus = true;
    MainWindow& window = prepareWindow(Site::Motors);
    window.auctionlist->addRow(row(Item, QStringLiteral("old"), QStringLiteral("true")));
    window.syncmenu->setListIndex(1);
    auto& bid = window.bidConversation();
    QCOMPARE(bid.startBid(orderFor(Site::Motors, true)), StartResult::Started);
    QVERIFY(waitForStatus(window, QStringLiteral("Stage 3 - TurboBid Holding")));

    window.tbid1status->setText(QStringLiteral("Bid!!!"));
    window.tcolor1->setFillColor(QColor(255, 0, 0));
    QVERIFY(bid.sendHeld(Item));
    QVERIFY(!bid.running());
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("Bid amount too low."));
    QCOMPARE(window.auctionlist->cell(0, BidStatus), QStringLiteral("Bid amount too low."));
    QCOMPARE(window.tbid1status->text(), QStringLiteral("-"));
    QCOMPARE(window.tcolor1->fillColor(), QColor(0, 255, 0));
    QVERIFY(!app.settings().tbidstatus);
    QCOMPARE(window.priceSync()->intervalTimer()->mode(), 2);
    QVERIFY(!window.bidConversation().Stage4Socket->busy());
}

// The hook turns TurboBid off once stage 3 is answered, after the start saw it on. The
// conversation then ends with TurboSwitchedOff instead of holding, and it sends no confirm form.
void BidConversationTest::turboBidSwitchedOffBeforeTheHold()
{
    ScriptOptions options;
    options.onStage = [](int stage) {
        if (stage == 3)
            App().settings().tbid = false;
    };
    scriptConversation(m_site, Site::US, confirmationPageFor(Site::US), options);
    App().settings().tbid = true;
    MainWindow& window = prepareWindow(Site::US);
    window.auctionlist->addRow(row(Item));
    auto& bid = window.bidConversation();
    QCOMPARE(bid.startBid(orderFor(Site::US, true)), StartResult::Started);
    QVERIFY(waitForStatus(window, QString(bidding::texts::TurboSwitchedOff)));
    QCOMPARE(window.auctionlist->cell(0, BidStatus), QString(bidding::texts::TurboSwitchedOff));
    QVERIFY(!bid.busy());
    QVERIFY(!window.bidConversation().Stage4Socket->busy());
    QCOMPARE(m_site.requests().size(), 4);
}

// "1,000" fails validation, so startBid refuses it before any stage 1 connection. Once "12.50" has
// started, a United Kingdom order is Busy and changes neither the order nor the site.
void BidConversationTest::schedulerStartIsRefusedWhileRunning()
{
    scriptConversation(m_site, Site::US, confirmationPageFor(Site::US));
    MainWindow& window = prepareWindow(Site::US);
    auto& bid = window.bidConversation();
    // Refused orders never reach the wire, from the scheduler either.
    QCOMPARE(bid.startBid(orderFor(Site::US, false, Item, QStringLiteral("1,000"))), StartResult::Refused);
    QVERIFY(!window.bidConversation().stage1socket->busy());

    QCOMPARE(bid.startBid(orderFor(Site::US, false, Item, QStringLiteral("12.50"))), StartResult::Started);
    QCOMPARE(bid.startBid(orderFor(Site::UK, false, OtherItem, QStringLiteral("99"))), StartResult::Busy);
    QCOMPARE(bid.order().itemNumber, Item);
    QCOMPARE(bid.site(), Site::US);

    ResultSpy result(window);
    QVERIFY(result.wait());
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("Bid Placed"));
    const QList<Request> requests = m_site.requests();
    // The bid text goes into the stage 1 query and into the form as given, "12.50" with its
    // trailing zero.
    QVERIFY(requests.at(0).path.endsWith("&item=" + Item.toUtf8() + "&maxbid=12.50"));
    QCOMPARE(requests.at(4).formFields().at(2), qMakePair(QStringLiteral("maxbid"), QStringLiteral("12.50")));
}

// The password holds a blank and a marker, "zq9", that is searched for in the status history, in
// the log and in every raw request.
void BidConversationTest::passwordStaysPrivate()
{
    const QString password = QStringLiteral("zq9 private pw");
    scriptConversation(m_site, Site::Australia, confirmationPageFor(Site::Australia));
    MainWindow& window = prepareWindow(Site::Australia);
    window.passwd->setText(password);
    window.passwd2->setText(password);
    QStringList statuses;
    connect(window.editfieldreceive, &EditField::TextChange, this,
            [&] { statuses << window.editfieldreceive->text(); });
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    ResultSpy result(window);
    window.BevelButton1->click();
    const bool done = result.wait();
    // The previous handler is restored before QVERIFY, because a failed QVERIFY returns at once
    // and would leave recordMessage installed.
    qInstallMessageHandler(previous);
    QVERIFY(done);

    QVERIFY(statuses.contains(QStringLiteral("Bid Placed")));
    for (const QString& text : std::as_const(statuses))
        QVERIFY2(!text.contains(QStringLiteral("zq9")), qPrintable(text));
    for (const QString& message : std::as_const(g_messages))
        QVERIFY2(!message.contains(QStringLiteral("zq9")), "the password reached a log message");
    // On the wire only in the sign-in form, over TLS to the configured sign-in host.
    const QList<Request> requests = m_site.requests();
    // Only request 2, the sign-in form, may hold the marker; the bid page, cookies and confirm
    // form must not carry it.
    for (int i = 0; i < requests.size(); ++i) {
        const bool holds = requests[i].raw.contains("zq9");
        QCOMPARE(holds, i == 2);
    }
    QVERIFY(requests[2].tls);
    QCOMPARE(requests[2].site, fakesite::Site::Australia);
}

VANTREL_APP_TEST_MAIN(BidConversationTest)
#include "tst_bidconversation.moc"
