// The reply to the confirm-bid form: its result text in the status field and in the result cells of
// every row of the item, the scheduler and the price sync set back, the TurboBid indicator returned to
// its enabled state, and the item page requested after a placed bid only.
#include "BidScript.h"

#include "core/FileFormats.h"
#include "core/sync/PostBidReader.h"
#include "core/sync/PriceSync.h"
#include "support/AppTestMain.h"

using namespace bidtest;

// Each row scripts one confirm-bid reply for a United States bid and checks what it leaves behind
// in the window, the settings and the request log.
class BidResultTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_site.start()); }
    // The routes and the request log are cleared so the item page request can be found at index 5.
    void init()
    {
        m_fixture.start();
        m_fixture.env->useSite(m_site);
        m_site.clearRoutes();
        m_site.clearRequests();
    }
    void cleanup() { m_fixture.finish(); }

    void result_data();
    void result();
    void postBidRequestKeepsItsBid();

private:
    AppTestFixture m_fixture;
    FakeSite m_site;
};

// The data columns hold the values the settings have before the bid and the results that must
// follow from them. Where a page has several markers, the first matching check sets the text. For
// example, the restricted-location marker wins over "congrats", and the password message wins over
// the User ID one.
void BidResultTest::result_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("contentLength"); // null: no header
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<bool>("autobid");
    QTest::addColumn<bool>("turbo");

    // A null QByteArray means no header is sent, while QByteArray("") sends an empty header. The
    // "no Content-Length" and "empty Content-Length" rows depend on this difference.
    const QByteArray none;
    QTest::newRow("restricted location before everything")
        << QByteArray("MakeBidErrorBuyerBlockPrefDoesNotShipToLocation congrats") << none
        << "Cannot place bid - Restricted by bidding location" << false << true << true;
    QTest::newRow("no Content-Length") << QByteArray("congrats") << none
                                       << "Connection Problem with bid - Please review item page" << false << false
                                       << true;
    QTest::newRow("empty Content-Length")
        << QByteArray("congrats") << QByteArray("") << "Connection Problem with bid - Please review item page" << false
        << true << false;
    QTest::newRow("Content-Length 0") << QByteArray("congrats") << QByteArray("0")
                                      << "No return - Possible bid not placed" << false << false << false;
    QTest::newRow("Content-Length no number") << QByteArray("congrats") << QByteArray("abc")
                                              << "No return - Possible bid not placed" << false << true << true;
    QTest::newRow("placed") << QByteArray("<b>congrats</b> just been outbid") << QByteArray("99") << "Bid Placed"
                            << true << true << true;
    QTest::newRow("placed, outbid") << QByteArray("you have just been outbid AcceptBid_ReserveNotMet")
                                    << QByteArray("99") << "Bid Placed but you've been outbid." << true << false
                                    << false;
    QTest::newRow("placed, reserve not met") << QByteArray("AcceptBid_ReserveNotMet") << QByteArray("99")
                                             << "Bid Placed but reserve not met." << true << true << false;
    QTest::newRow("password") << QByteArray("Your password is not valid. User ID is not valid") << QByteArray("99")
                              << "Problem logging in - Please check password" << false << false << true;
    QTest::newRow("user ID") << QByteArray("User ID is not valid") << QByteArray("99")
                             << "Problem logging in - Please check User ID" << false << true << true;
    // The thousands comma and the line end of the amount never reach a result cell.
    QTest::newRow("bid amount") << QByteArray("<font>Your maximum bid - US $1,2\r\n50.00</font>") << QByteArray("99")
                                << "Problem with bid amount - US $1 250.00" << false << true << false;
    QTest::newRow("anything else") << QByteArray("<p>Please try again</p>") << QByteArray("99")
                                   << "Possible bid problem - Please review item page" << false << false << true;
}

void BidResultTest::result()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, contentLength);
    QFETCH(QString, text);
    QFETCH(bool, placed);
    QFETCH(bool, autobid);
    QFETCH(bool, turbo);

    Reply reply = Reply::html(page);
    // Only a non-null value adds the header, which keeps a missing header apart from an empty one.
    if (!contentLength.isNull())
        reply.withHeader("Content-Length", contentLength);
    scriptConversation(m_site, Site::US, confirmationPageFor(Site::US), replyingWith(reply));

    MainWindow& window = prepareWindow(Site::US);
    window.syncmenu->setListIndex(1);
    // Menu entry 1 sets the timer to mode 2 at once; the bid must leave it there at the end.
    QCOMPARE(window.priceSync()->intervalTimer()->mode(), 2);
    VantrelApp& app = App();
    app.settings().autobid = autobid;
    app.settings().tbid = turbo;
    app.settings().tbidstatus = true;
    // The indicator starts as "Ready" in yellow. TurboBid rows must reset it to "-" in green and
    // clear tbidstatus, and the other rows must leave all three untouched.
    window.tbid1status->setText(QStringLiteral("Ready"));
    window.tcolor1->setFillColor(QColor(255, 255, 0));
    window.auctionlist->addRow(row(Item));
    window.auctionlist->addRow(row(OtherItem));
    // Rows 0 and 2 hold Item and both take the result. Row 1 holds another item, and row 3's
    // number only begins with Item, so both keep the row's "old" text.
    window.auctionlist->addRow(row(Item, QStringLiteral("older")));
    window.auctionlist->addRow(row(Item + QStringLiteral("1")));
    // A request counts as made if the post-bid client is busy, has connected or has failed. Any of
    // these shows the item page was asked for, whether or not it got through.
    QSignalSpy postBidConnected(window.postBidReader()->client(), &HttpClient::Connected);
    QSignalSpy postBidError(window.postBidReader()->client(), &HttpClient::Error);

    ResultSpy result(window);
    window.BevelButton1->click();
    QVERIFY(result.wait());

    QCOMPARE(window.editfieldreceive->text(), text);
    QCOMPARE(window.auctionlist->cell(0, BidStatus), text);
    QCOMPARE(window.auctionlist->cell(2, BidStatus), text);
    QCOMPARE(window.auctionlist->cell(1, BidStatus), QStringLiteral("old"));
    QCOMPARE(window.auctionlist->cell(3, BidStatus), QStringLiteral("old"));
    QCOMPARE(window.bidScheduler().autobidtimer->mode(), autobid ? 1 : 0);
    QCOMPARE(window.priceSync()->intervalTimer()->mode(), 2);
    if (turbo) {
        QVERIFY(!app.settings().tbidstatus);
        QCOMPARE(window.tbid1status->text(), QStringLiteral("-"));
        QCOMPARE(window.tcolor1->fillColor(), QColor(0, 255, 0));
    } else {
        QVERIFY(app.settings().tbidstatus);
        QCOMPARE(window.tbid1status->text(), QStringLiteral("Ready"));
        QCOMPARE(window.tcolor1->fillColor(), QColor(255, 255, 0));
    }
    QVERIFY(!window.bidConversation().busy());

    const bool requested =
        window.postBidReader()->client()->busy() || !postBidConnected.isEmpty() || !postBidError.isEmpty();
    QCOMPARE(requested, placed);
    if (placed) {
        QVERIFY(waitForRequests(m_site, 6));
        // The item page of a placed bid is the sixth request, following the confirm form.
        QCOMPARE(m_site.requests().at(5).path, "/ws/eBayISAPI.dll?ViewItem&item=" + Item.toUtf8());
    }
}

// A placed Motors bid hands its order to the post-bid reader. A later Canada bid with a bad
// password must not replace that kept order, although the conversation's own order changes to the
// new item.
void BidResultTest::postBidRequestKeepsItsBid()
{
    scriptConversation(m_site, Site::Motors, confirmationPageFor(Site::Motors));
    MainWindow& window = prepareWindow(Site::Motors);
    auto& bid = window.bidConversation();
    {
        ResultSpy result(window);
        window.BevelButton1->click();
        QVERIFY(result.wait());
    }
    QCOMPARE(window.postBidReader()->order().itemNumber, Item);
    QCOMPARE(window.postBidReader()->order().whatType, QStringLiteral("true"));
    // Its item page must reach the site while the route that never answers it is still there: once the
    // routes change it would be answered, and its reader would write into the later bid's status.
    QVERIFY(waitForRequests(m_site, 6));

    // A later bid that is not placed sends no item page and leaves the kept bid alone.
    m_site.clearRoutes();
    scriptConversation(m_site, Site::Canada, confirmationPageFor(Site::Canada),
                       replyingWith(confirmReply("Your password is not valid")));
    // The same window is set up again for Canada, with OtherItem as the item to bid on.
    prepareWindow(Site::Canada, OtherItem);
    {
        ResultSpy result(window);
        window.BevelButton1->click();
        QVERIFY(result.wait());
    }
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("Problem logging in - Please check password"));
    QCOMPARE(bid.order().itemNumber, OtherItem);
    QCOMPARE(bid.order().currency, 2);
    const statussync::PostBidOrder read = window.postBidReader()->order();
    QCOMPARE(read.itemNumber, Item);
    QCOMPARE(read.whatType, QStringLiteral("true"));
    // The kept order still shows the Motors bid's values, not the currency the Canada order
    // carries.
    QCOMPARE(read.whatDollar, 0);
}

VANTREL_APP_TEST_MAIN(BidResultTest)
#include "tst_bidresult.moc"
