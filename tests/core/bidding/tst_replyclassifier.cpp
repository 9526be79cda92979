/*
 * Tests classifyBidReply, which turns a bid reply's headers and body into a BidOutcome plus a
 * status text, and checks that isPlaced agrees with the outcome. replyHeaders always sends
 * text/html and adds Content-Length only when a length is given. The rows fix the order in which
 * the checks win: restricted location first, then a missing or zero length, then congrats, outbid,
 * reserve not met, password, user ID, bid amount, and finally Unknown.
 */
#include <QtTest>

#include "core/bidding/ReplyClassifier.h"
#include "platform/HttpClient.h"

using namespace bidding;

// Needed so BidOutcome can be a QTest column and be read back with QFETCH.
Q_DECLARE_METATYPE(bidding::BidOutcome)

namespace {

// A null `length` sends no "Content-Length" header at all.
HttpHeaders replyHeaders(const QString& length)
{
    HttpHeaders headers;
    headers.append(QStringLiteral("Content-Type"), QStringLiteral("text/html"));
    // Only a null string leaves the header out. An empty string still sends it with an empty
    // value, which the rows expect to count as absent too.
    if (!length.isNull())
        headers.append(QStringLiteral("Content-Length"), length);
    return headers;
}

// A default-built QString is null, so rows that use this constant send no Content-Length header at
// all.
const QString kNoHeader;

} // namespace

class TestReplyClassifier : public QObject
{
    Q_OBJECT

private slots:
    void classify_data();
    void classify();
};

void TestReplyClassifier::classify_data()
{
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("content");
    QTest::addColumn<BidOutcome>("outcome");
    QTest::addColumn<QString>("text");

    const QString restricted = QStringLiteral("Cannot place bid - Restricted by bidding location");
    const QString connection = QStringLiteral("Connection Problem with bid - Please review item page");
    const QString noReturn = QStringLiteral("No return - Possible bid not placed");
    const QString password = QStringLiteral("Problem logging in - Please check password");

    // The restricted-location marker is checked before the length header and wins even over a
    // congrats body.
    QTest::newRow("restricted location, before the length, over congrats")
        << kNoHeader << "<b>congrats</b> MakeBidErrorBuyerBlockPrefDoesNotShipToLocation"
        << BidOutcome::RestrictedLocation << restricted;
    QTest::newRow("restricted location with a length")
        << "120"
        << "MakeBidErrorBuyerBlockPrefDoesNotShipToLocation" << BidOutcome::RestrictedLocation << restricted;
    QTest::newRow("no Content-Length, even with congrats")
        << kNoHeader << "congrats" << BidOutcome::NoContentLength << connection;
    QTest::newRow("empty Content-Length counts as none") << ""
                                                         << "congrats" << BidOutcome::NoContentLength << connection;
    QTest::newRow("Content-Length 0") << "0"
                                      << "congrats" << BidOutcome::EmptyReply << noReturn;
    // Text with no number, and values below one such as "0.9", both read as a length of zero and
    // give EmptyReply.
    QTest::newRow("Content-Length no number reads 0") << "abc"
                                                      << "congrats" << BidOutcome::EmptyReply << noReturn;
    QTest::newRow("Content-Length below one reads 0") << "0.9"
                                                      << "congrats" << BidOutcome::EmptyReply << noReturn;
    // The header value is never checked against the body size. The congrats match ignores letter
    // case ("Congrats!").
    QTest::newRow("length not compared with the content") << "99999"
                                                          << "<h1>Congrats!</h1>" << BidOutcome::Placed << "Bid Placed";
    // When a body carries several markers, the first listed outcome wins: congrats over outbid,
    // outbid over reserve, password over user ID.
    QTest::newRow("congrats wins over outbid")
        << "10"
        << "congrats ... you've just been outbid" << BidOutcome::Placed << "Bid Placed";
    QTest::newRow("outbid") << "10"
                            << "You have just been outbid by another bidder" << BidOutcome::PlacedOutbid
                            << "Bid Placed but you've been outbid.";
    QTest::newRow("outbid wins over reserve") << "10"
                                              << "AcceptBid_ReserveNotMet just been outbid" << BidOutcome::PlacedOutbid
                                              << "Bid Placed but you've been outbid.";
    QTest::newRow("reserve not met") << "10"
                                     << R"(<div id="AcceptBid_ReserveNotMet">)" << BidOutcome::PlacedReserveNotMet
                                     << "Bid Placed but reserve not met.";
    QTest::newRow("password wins over user ID")
        << "10"
        << "User ID is not valid. Your password is not valid." << BidOutcome::BadPassword << password;
    QTest::newRow("user ID") << "10"
                             << "Your User ID is not valid" << BidOutcome::BadUserId
                             << "Problem logging in - Please check User ID";
    // The amount is copied from after the marker up to "</font>", and a thousands comma becomes a
    // blank: "$1,250.00" becomes "$1 250.00".
    QTest::newRow("bid amount with a thousands comma")
        << "10"
        << "<font>Your maximum bid - US $1,250.00</font> must be higher" << BidOutcome::BidAmount
        << "Problem with bid amount - US $1 250.00";
    // Tabs and line ends collapse to single blanks and the ends are trimmed, so "-\tGBP\r\n
    // 12.00\n" gives "GBP 12.00".
    QTest::newRow("bid amount across line ends") << "10"
                                                 << "Your maximum bid -\tGBP\r\n 12.00\n</font>"
                                                 << BidOutcome::BidAmount << "Problem with bid amount - GBP 12.00";
    // With no end marker the rest of the page is taken, but only 64 characters of it: 100 nines
    // give 64.
    QTest::newRow("bid amount without end marker: rest of page, capped")
        << "10"
        << "Your maximum bid - " + QString(100, u'9') << BidOutcome::BidAmount
        << "Problem with bid amount - " + QString(64, u'9');
    // The same 64-character cap applies when "</font>" is present but 80 characters away.
    QTest::newRow("bid amount with a far end marker: capped")
        << "10"
        << "Your maximum bid - " + QString(80, u'x') + "</font>" << BidOutcome::BidAmount
        << "Problem with bid amount - " + QString(64, u'x');
    // A marker at the very end gives an empty amount, and the text keeps its trailing blank.
    QTest::newRow("bid amount marker at the end of the page")
        << "10"
        << "Your maximum bid -" << BidOutcome::BidAmount << "Problem with bid amount - ";
    QTest::newRow("nothing known") << "10"
                                   << "<html>Something went wrong</html>" << BidOutcome::Unknown
                                   << "Possible bid problem - Please review item page";
    // A body with none of the markers, even an empty one, falls through to Unknown when the length
    // is non-zero.
    QTest::newRow("empty page with a length")
        << "5"
        << "" << BidOutcome::Unknown << "Possible bid problem - Please review item page";
}

void TestReplyClassifier::classify()
{
    QFETCH(QString, length);
    QFETCH(QString, content);
    QFETCH(BidOutcome, outcome);
    QFETCH(QString, text);

    const BidResult result = classifyBidReply(replyHeaders(length), content);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.text, text);
    // Only these three outcomes count as placed, and isPlaced must say the same for every row.
    const bool placed = outcome == BidOutcome::Placed || outcome == BidOutcome::PlacedOutbid ||
                        outcome == BidOutcome::PlacedReserveNotMet;
    QCOMPARE(isPlaced(result.outcome), placed);
}

QTEST_GUILESS_MAIN(TestReplyClassifier)
#include "tst_replyclassifier.moc"
