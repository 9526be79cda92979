/*
 * Checks the confirm-bid step without any network. confirmBidForm turns an order and the key, pass
 * and uiid read from a page into ordered form fields, and confirmBidAddress gives the address to
 * post them to. planConfirmBid reads a page's text and either stops with a reason and a status
 * text, or yields the same form and address those two functions give. Forms are compared as
 * name=value pairs in order, so a field's position counts as much as its value.
 */
#include <QtTest>

#include "core/bidding/ConfirmBidForm.h"
#include "support/BidForms.h"
#include "support/FormValues.h"
#include "support/SavedPages.h"

using namespace bidding;
using bidtest::pairsOf;
using core::Site;
using testpages::savedText;

// Site and ConfirmBidStop need these declarations to serve as QTest data columns and to be read
// back with QFETCH.
Q_DECLARE_METATYPE(core::Site)
Q_DECLARE_METATYPE(bidding::ConfirmBidStop)

namespace {

// The Australian bid host has a port of its own, which its addresses must keep.
BidHosts testHosts()
{
    BidHosts hosts = bidtest::testHosts();
    // The other entries stay as bidtest::testHosts gives them, which the US, UK, Canada and Motors
    // addresses below rely on.
    hosts.bid[3] = QStringLiteral("bid.au.test:8080");
    return hosts;
}

// The user ID is typed as "Jo.Buyer". With idLowerCase left true the form's user field holds
// "jo.buyer", as in both expected forms below.
ConfirmBidOrder orderFor(Site site, bool idLowerCase = true)
{
    return ConfirmBidOrder{site, QStringLiteral("110000000001"), QStringLiteral("25.5"), QStringLiteral("Jo.Buyer"),
                           idLowerCase};
}

// The form expected for the US, UK and Canada. It has no key field, so the K given in formPerSite
// never shows here.
const QStringList kFormA{"MfcISAPICommand=MakeBid",
                         "item=110000000001",
                         "maxbid=25.5",
                         "quant=1",
                         "uiid=U",
                         "javascriptenabled=1",
                         "pass=P",
                         "user=jo.buyer",
                         "mode=1",
                         "confirmbid=Confirm Bid",
                         "co_partnerid=2",
                         "fb=0"};
// The form expected for Motors, and for Australia with two fields swapped. Unlike kFormA, it sends
// an empty userid and the page's key, names its button BIN_button, and has no co_partnerid or fb.
const QStringList kFormB{"MfcISAPICommand=MakeBid",
                         "item=110000000001",
                         "maxbid=25.5",
                         "quant=1",
                         "uiid=U",
                         "userid=",
                         "key=K",
                         "javascriptenabled=1",
                         "pass=P",
                         "user=jo.buyer",
                         "mode=1",
                         "BIN_button=Confirm Bid"};

} // namespace

class TestConfirmBidForm : public QObject
{
    Q_OBJECT

private slots:
    void formPerSite_data();
    void formPerSite();
    void userIdAsTypedWhenNotLowerCased();
    void plan_data();
    void plan();
};

void TestConfirmBidForm::formPerSite_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QStringList>("form");
    QTest::addColumn<QString>("address");

    QStringList australia = kFormB;
    // Indices 3 and 4 of kFormB hold quant=1 and uiid=U. After the swap, Australia's form differs
    // from Motors' only in that order.
    australia.swapItemsAt(3, 4);
    QTest::newRow("United States") << Site::US << kFormA << "http://bid.us.test/ws/eBayISAPI.dll";
    QTest::newRow("United Kingdom") << Site::UK << kFormA << "http://bid.uk.test/ws/eBayISAPI.dll";
    QTest::newRow("Canada") << Site::Canada << kFormA << "http://bid.ca.test/ws/eBayISAPI.dll";
    QTest::newRow("Australia: uiid before quant")
        << Site::Australia << australia << "http://bid.au.test:8080/ws/eBayISAPI.dll";
    // The Motors address keeps the US bid host and puts /ebaymotors before the usual path.
    QTest::newRow("Motors: on the US bid host")
        << Site::Motors << kFormB << "http://bid.us.test/ebaymotors/ws/eBayISAPI.dll";
}

void TestConfirmBidForm::formPerSite()
{
    QFETCH(Site, site);
    QFETCH(QStringList, form);
    QFETCH(QString, address);

    // PageValues are given as key, pass, uiid; here they are K, P and U, matching the expected
    // forms.
    const PageValues values{QStringLiteral("K"), QStringLiteral("P"), QStringLiteral("U")};
    QCOMPARE(pairsOf(confirmBidForm(orderFor(site), values)), form);
    QCOMPARE(confirmBidAddress(site, testHosts()), address);
}

void TestConfirmBidForm::userIdAsTypedWhenNotLowerCased()
{
    // Empty page values are enough, since only the user field is read back.
    const OrderedTextMap form = confirmBidForm(orderFor(Site::US, false), PageValues{});
    QCOMPARE(valueOf(form, QStringLiteral("user")), "Jo.Buyer");
}

// Each row names a saved page under bidding/ or gives inline HTML. It expects a stop, a status
// text, and the key, pass and uiid the planner must have read. Those values are checked only when
// the row does not stop.
void TestConfirmBidForm::plan_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QString>("page");
    QTest::addColumn<ConfirmBidStop>("stop");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("uiid");

    const auto none = ConfirmBidStop::None;
    const auto missing = ConfirmBidStop::MissingValue;
    const auto tooLow = ConfirmBidStop::BidTooLow;
    const QString missingKey = QStringLiteral("Problem placing bid - Missing Key");
    const QString ended = QStringLiteral("Problem placing bid - Auction Completed");
    const QString gone = QStringLiteral("Problem with item number - Please verify");

    // The expected pass keeps &amp; exactly as written, so the planner is expected to take the
    // attribute text without decoding entities.
    QTest::newRow("US page") << Site::US << "confirm_us.html" << none << ""
                             << ""
                             << "7Gx2&amp;kQ=="
                             << "u-3fa9c0de";
    QTest::newRow("UK, same page") << Site::UK << "confirm_us.html" << none << ""
                                   << ""
                                   << "7Gx2&amp;kQ=="
                                   << "u-3fa9c0de";
    QTest::newRow("Motors page") << Site::Motors << "confirm_motors.html" << none << ""
                                 << "k9Z1y"
                                 << "mPw0rd"
                                 << "M-55aa";
    // Australia reads the Motors-style page and gets the same three values as Motors. This matches
    // its use of the kFormB layout.
    QTest::newRow("Australia, Motors-style page") << Site::Australia << "confirm_motors.html" << none << ""
                                                  << "k9Z1y"
                                                  << "mPw0rd"
                                                  << "M-55aa";
    // A too-low bid stops every one of the five sites with the same text and no values.
    for (const Site site : {Site::US, Site::UK, Site::Canada, Site::Australia, Site::Motors}) {
        QTest::addRow("bid too low, site %d", int(site))
            << site << "confirm_minbid.html" << tooLow << "Bid amount too low."
            << ""
            << ""
            << "";
    }
    // Across these rows, the US never stops for a missing value: it sends the form with the value
    // empty and shows the status text. The UK and Canada stop on a missing pass. Motors and
    // Australia stop on a missing key, or on a missing pass once the key is found.
    QTest::newRow("US, no pass: sent empty, scraper text shown")
        << Site::US << "signin_page.html" << none << missingKey << ""
        << ""
        << "";
    QTest::newRow("UK, no pass") << Site::UK << "signin_page.html" << missing << "Problem with Password encoding"
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("Canada, no pass") << Site::Canada << "signin_page.html" << missing
                                     << "Problem with Password encoding"
                                     << ""
                                     << ""
                                     << "";
    QTest::newRow("Motors, no key") << Site::Motors << "confirm_us.html" << missing << "Problem with placing bid"
                                    << ""
                                    << ""
                                    << "";
    QTest::newRow("Australia, no key") << Site::Australia << "confirm_us.html" << missing << "Problem with placing bid"
                                       << ""
                                       << ""
                                       << "";
    QTest::newRow("Motors, key but no pass")
        << Site::Motors << R"(<input name="key" value="K1"><input name="uiid" value="U1">)" << missing
        << "Problem with Password encoding"
        << ""
        << ""
        << "";
    // A page with a pass but no uiid goes on for Canada, with the uiid sent empty.
    QTest::newRow("no uiid never stops") << Site::Canada << R"(<input name="pass" value="P1">)" << none << ""
                                         << ""
                                         << "P1"
                                         << "";
    QTest::newRow("US, ended auction: sent, text shown") << Site::US << "confirm_ended.html" << none << ended << ""
                                                         << ""
                                                         << "";
    QTest::newRow("Canada, ended auction")
        << Site::Canada << "confirm_ended.html" << missing << "Problem with Password encoding"
        << ""
        << ""
        << "";
    QTest::newRow("US, item gone") << Site::US << "item_gone.html" << none << gone << ""
                                   << ""
                                   << "";
    QTest::newRow("Motors, item gone") << Site::Motors << "item_gone.html" << missing << "Problem with placing bid"
                                       << ""
                                       << ""
                                       << "";
}

void TestConfirmBidForm::plan()
{
    QFETCH(Site, site);
    QFETCH(QString, page);
    QFETCH(ConfirmBidStop, stop);
    QFETCH(QString, status);
    QFETCH(QString, key);
    QFETCH(QString, pass);
    QFETCH(QString, uiid);

    // A row's page is either a saved file name, recognised by its .html ending, or the page text
    // itself.
    const QString text = page.endsWith(QLatin1String(".html")) ? savedText(QStringLiteral("bidding/") + page) : page;
    const ConfirmBidPlan plan = planConfirmBid(orderFor(site), text, testHosts());
    QCOMPARE(plan.stop, stop);
    QCOMPARE(plan.statusText, status);
    // A stopped plan must carry neither form fields nor an address, so nothing can be posted. The
    // value checks below apply only to plans that go on.
    if (stop != ConfirmBidStop::None) {
        QCOMPARE(plan.form.count(), 0);
        QVERIFY(plan.address.isEmpty());
        return;
    }
    const PageValues values{key, pass, uiid};
    // The expected form is rebuilt from the row's values rather than written out, so every site's
    // field layout is checked against formPerSite's.
    QCOMPARE(pairsOf(plan.form), pairsOf(confirmBidForm(orderFor(site), values)));
    QCOMPARE(plan.address, confirmBidAddress(site, testHosts()));
}

QTEST_GUILESS_MAIN(TestConfirmBidForm)
#include "tst_confirmbidform.moc"
