// The reply to the confirm-bid form, driven on the bid conversation itself with no window: its result
// text as the status text and in the result cells of every row of the item, the scheduler and the price
// sync set back, the TurboBid indicator returned to its enabled state, and the placed bid said (for the
// read of its item page) after a placed bid only.
#include "support/BidScript.h"
#include "support/ListRows.h"

#include "core/FileFormats.h"
#include "platform/ModeTimer.h"
#include "support/EngineFixture.h"
#include "support/TestMain.h"
#include "support/Timers.h"

#include <algorithm>
#include <memory>

using namespace bidtest;
using bidding::StartResult;

class BidResultTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_site.start()); }
    void init()
    {
        m_engines = std::make_unique<EngineFixture>(m_site);
        m_site.clearRoutes();
        m_site.clearRequests();
    }
    void cleanup() { m_engines.reset(); }

    void result_data();
    void result();
    void laterBidLeavesThePlacedOneAlone();

private:
    EngineFixture& engines() { return *m_engines; }
    bidding::BidConversation& conversation() { return m_engines->conversation(); }
    QString cell(int row, int column) const { return m_engines->list().cell(row, column); }
    void addRow(const QStringList& cells) { m_engines->list().append(testrows::entriesOf({cells})); }
    // "Place Bid Now" for `item` on `site`, with the home site set in the settings as the site's choice
    // leaves it.
    StartResult press(Site site, const QString& item = Item);

    FakeSite m_site;
    std::unique_ptr<EngineFixture> m_engines;
};

StartResult BidResultTest::press(Site site, const QString& item)
{
    engines().settings.country = core::hostsIndex(site);
    return conversation().startBid(pressOrderFor(site, item));
}

void BidResultTest::result_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("contentLength"); // null: no header
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<bool>("autobid");
    QTest::addColumn<bool>("turbo");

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
    if (!contentLength.isNull())
        reply.withHeader("Content-Length", contentLength);
    scriptConversation(m_site, Site::US, confirmationPageFor(Site::US), replyingWith(reply));

    engines().chooseSyncInterval(1);
    engines().priceSync().pause(); // paused while the bid is on the wire
    engines().settings.autobid = autobid;
    engines().settings.tbid = turbo;
    engines().settings.tbidstatus = true;
    engines().showTurbo(TurboBidState::TurboReady);
    addRow(row(Item));
    addRow(row(OtherItem));
    addRow(row(Item, QStringLiteral("older")));
    addRow(row(Item + QStringLiteral("1")));

    ResultSpy result(conversation());
    QCOMPARE(press(Site::US), StartResult::Started);
    QVERIFY(result.wait());

    QCOMPARE(engines().status(), text);
    QCOMPARE(cell(0, BidStatus), text);
    QCOMPARE(cell(2, BidStatus), text);
    QCOMPARE(cell(1, BidStatus), QStringLiteral("old"));
    QCOMPARE(cell(3, BidStatus), QStringLiteral("old"));
    QCOMPARE(testtimers::timerNamed(engines().scheduler(), "autobidtimer").mode(), autobid ? 1 : 0);
    QCOMPARE(engines().syncTimer().mode(), 2);
    if (turbo) {
        QVERIFY(!engines().settings.tbidstatus);
        QCOMPARE(engines().turboText, QStringLiteral("-"));
        QCOMPARE(engines().turboColour, TurboBidState::TurboEnabled);
    } else {
        QVERIFY(engines().settings.tbidstatus);
        QCOMPARE(engines().turboText, QStringLiteral("Ready"));
        QCOMPARE(engines().turboColour, TurboBidState::TurboReady);
    }
    QVERIFY(!conversation().busy());

    // Only a placed bid has its item page read, for the bid's own item, site and currency.
    QCOMPARE(engines().placed.size(), placed ? 1 : 0);
    if (placed) {
        QCOMPARE(engines().placed.at(0).item, Item);
        QCOMPARE(engines().placed.at(0).site, Site::US);
        QCOMPARE(engines().placed.at(0).currency, 0);
    }
}

// A later bid that is not placed says no placed bid: the read of the earlier one's item page is left alone.
void BidResultTest::laterBidLeavesThePlacedOneAlone()
{
    scriptConversation(m_site, Site::Motors, confirmationPageFor(Site::Motors));
    {
        ResultSpy result(conversation());
        QCOMPARE(press(Site::Motors), StartResult::Started);
        QVERIFY(result.wait());
    }
    QCOMPARE(engines().placed.size(), 1);
    QCOMPARE(engines().placed.at(0).item, Item);
    QCOMPARE(engines().placed.at(0).site, Site::Motors);

    m_site.clearRoutes();
    scriptConversation(m_site, Site::Canada, confirmationPageFor(Site::Canada),
                       replyingWith(confirmReply("Your password is not valid")));
    m_site.clearRequests();
    {
        ResultSpy result(conversation());
        QCOMPARE(press(Site::Canada, OtherItem), StartResult::Started);
        QVERIFY(result.wait());
    }
    QCOMPARE(engines().status(), QStringLiteral("Problem logging in - Please check password"));
    // The later bid went out for the other item on the Canadian site.
    const QList<Request> later = m_site.requests();
    const auto bidPage = std::find_if(later.begin(), later.end(), [](const Request& request) {
        return request.path.contains("&item=" + OtherItem.toUtf8() + "&");
    });
    QVERIFY(bidPage != later.end());
    QCOMPARE(bidPage->site, serverOf(Site::Canada));
    QCOMPARE(engines().placed.size(), 1);
    QCOMPARE(engines().placed.at(0).item, Item);
    QCOMPARE(engines().placed.at(0).site, Site::Motors);
    QCOMPARE(engines().placed.at(0).currency, 0);
}

VANTREL_TEST_MAIN(BidResultTest)
#include "tst_bidresult.moc"
