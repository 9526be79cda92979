// The reading of the item page after a placed bid: the one-line text each reader makes of saved pages
// (tests/data/sync) and of small inline pages.
#include "core/sync/PostBidStatus.h"

#include <QFile>
#include <QtTest>

namespace {

QString syncPage(const char* name)
{
    QFile file(QStringLiteral(VANTREL_TEST_DATA_DIR "/sync/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read sync page %s", name);
    return QString::fromUtf8(file.readAll());
}

} // namespace

Q_DECLARE_METATYPE(std::optional<QString>)

class TestPostBidStatus final : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
};

void TestPostBidStatus::text_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("whatType");
    QTest::addColumn<int>("whatDollar");
    QTest::addColumn<std::optional<QString>>("text");

    using T = std::optional<QString>;
    const QString bidder = syncPage("postbid_bidder.html");
    QTest::newRow("us") << syncPage("postbid_us.html") << "false" << 0 << T("  Current Bid Price is :1234.50");
    QTest::newRow("uk") << syncPage("postbid_uk.html") << "false" << 1 << T("  Current Bid Price is :7.50");
    QTest::newRow("canada") << bidder << "false" << 2 << T(" High Bidder is :bidder1  Current Bid Price is :15.00");
    QTest::newRow("australia") << bidder << "false" << 3 << T(" High Bidder is :bidder1  Current Bid Price is :15.00");
    QTest::newRow("motors") << bidder << "true" << 0 << T(" High Bidder is :bidder1  Current Bid Price is :15.00");
    // The reader follows the bid's currency: a US-dollar bid shows no bidder on the same page.
    QTest::newRow("us dollars on a bidder page") << bidder << "false" << 0 << T("  Current Bid Price is :15.00");
    QTest::newRow("no bid label: first dollar") << "<p>US $3.00</p>"
                                                << "false" << 0 << T("  Current Bid Price is :3.00");
    QTest::newRow("no bid label: first GBP") << "<p>GBP 4.00</p>"
                                             << "false" << 1 << T("  Current Bid Price is :4.00");
    QTest::newRow("odd characters become blanks")
        << QStringLiteral("bidder:</font><a href=?requested=ab|c~d\u00e9&x>bid: $1\u00e92<") << "false" << 2
        << T(" High Bidder is :ab c d   Current Bid Price is :1 2");
    QTest::newRow("empty page, us") << ""
                                    << "false" << 0 << T("  Current Bid Price is :");
    QTest::newRow("empty page, canada") << ""
                                        << "false" << 2 << T(" High Bidder is :  Current Bid Price is :");
    QTest::newRow("no reader") << bidder << "true" << 1 << T();
    // A page without "requested=" names no bidder: nothing of the page text may stand in for one.
    QTest::newRow("no requested= marker")
        << QStringLiteral("<html><body><h1>Bidding has ended</h1><p>Tom & Jerry</p>bid: $5<") << "true" << 0
        << T(" High Bidder is :  Current Bid Price is :5");
    // A closing marker missing far down the page: each value stops at 64 characters.
    QTest::newRow("oversized bidder and price")
        << QStringLiteral("requested=") + QString(200, QLatin1Char('b')) + QStringLiteral("&x bid: $") +
               QString(300, QLatin1Char('9')) + QStringLiteral("<")
        << "false" << 2
        << T(QStringLiteral(" High Bidder is :") + QString(64, QLatin1Char('b')) +
             QStringLiteral("  Current Bid Price is :") + QString(64, QLatin1Char('9')));
}

void TestPostBidStatus::text()
{
    QFETCH(QString, page);
    QFETCH(QString, whatType);
    QFETCH(int, whatDollar);
    QTEST(statussync::readPostBidPage(page, whatType, whatDollar), "text");
}

QTEST_APPLESS_MAIN(TestPostBidStatus)
#include "tst_postbidstatus.moc"
