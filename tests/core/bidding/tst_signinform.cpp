/*
 * Tests how the sign-in request is built. WebEncrypt escapes text, and signInForm fills the form
 * fields from SignInSettings in a fixed order. encodeFormBody escapes those values once more. The
 * tests also cover where each Site returns to and posts to, and the confirmation page address.
 * Hosts come from testHosts, and pairsOf and valueOf read the ordered form.
 */
#include <QtTest>

#include "core/bidding/SignInForm.h"
#include "platform/HttpClient.h"
#include "support/BidForms.h"
#include "support/FormValues.h"

using namespace bidding;
using bidtest::pairsOf;
using bidtest::testHosts;
using core::Site;

// Lets Site serve as a QTest column.
Q_DECLARE_METATYPE(core::Site)

namespace {

// The US return address and the confirmation page share this path. The item appears in it twice
// and no bid amount is carried.
const QString kUsBidPage =
    QStringLiteral("/ws/eBayISAPI.dll?MakeBid&item=123456&mode=0&frompage=4340&BidBinInfo=%3CbidInfo%3E%3CID%3E123456"
                   "%3C%2FID%3E%3CMB%3E%3C%2FMB%3E%3CQTY%3E%3C%2FQTY%3E%3C%2FbidInfo%3E");

} // namespace

class TestSignInForm : public QObject
{
    Q_OBJECT

private slots:
    void webEncrypt_data();
    void webEncrypt();
    void credentials_data();
    void credentials();
    void formFieldsInOrder();
    void formBodyEscapesValuesOnceMore();
    void returnAddress_data();
    void returnAddress();
    void postAddress_data();
    void postAddress();
    void confirmationPageIsAlwaysTheUsBidPage();
};

void TestSignInForm::webEncrypt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("empty") << ""
                           << "";
    // Letters and digits stay as they are. Every other character becomes "%" plus its code point
    // in upper-case hex with no padding: a tab (9) gives "%9", 233 gives "%E9", and 0x20AC gives
    // "%20AC".
    QTest::newRow("letters and digits stay") << "AZaz09"
                                             << "AZaz09";
    QTest::newRow("blank") << "a b"
                           << "a%20b";
    QTest::newRow("tab without leading zero") << "\t"
                                              << "%9";
    // Even "-", "." and "_" are escaped, and so is "%" itself.
    QTest::newRow("punctuation, upper-case hex") << "-._%+"
                                                 << "%2D%2E%5F%25%2B";
    QTest::newRow("latin letter with accent") << QString(QChar(233)) << "%E9";
    QTest::newRow("euro sign, four digits") << QString(QChar(0x20AC)) << "%20AC";
    // The emoji is escaped as one code point, 1F600, not as two UTF-16 halves.
    QTest::newRow("character outside the basic plane") << QString::fromUcs4(U"x\U0001F600") << "x%1F600";
}

void TestSignInForm::webEncrypt()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(WebEncrypt(text), encoded);
}

void TestSignInForm::credentials_data()
{
    // These three flags follow the same order as the last three members of the SignInSettings
    // brace-init at 405.
    QTest::addColumn<bool>("idLower");
    QTest::addColumn<bool>("passwordLower");
    QTest::addColumn<bool>("webEncoded");
    QTest::addColumn<QString>("userid");
    QTest::addColumn<QString>("pass");

    // User ID "Jo Smith-1", password "PaSs w0rd!".
    QTest::newRow("defaults: both lower-cased") << true << true << false << "jo smith-1"
                                                << "pass w0rd!";
    QTest::newRow("as typed") << false << false << false << "Jo Smith-1"
                              << "PaSs w0rd!";
    // Lower-casing is done before encoding, so "PaSs w0rd!" becomes "pass%20w0rd%21".
    QTest::newRow("lower-cased before encoding") << true << true << true << "jo smith-1"
                                                 << "pass%20w0rd%21";
    // Encoding touches only the password. The user ID keeps its blank either way.
    QTest::newRow("encoded as typed, user ID never encoded") << false << false << true << "Jo Smith-1"
                                                             << "PaSs%20w0rd%21";
}

void TestSignInForm::credentials()
{
    QFETCH(bool, idLower);
    QFETCH(bool, passwordLower);
    QFETCH(bool, webEncoded);
    QFETCH(QString, userid);
    QFETCH(QString, pass);

    // The order is user ID, password, then the lower-case user ID, lower-case password and
    // web-encode flags.
    const SignInSettings settings{QStringLiteral("Jo Smith-1"), QStringLiteral("PaSs w0rd!"), idLower, passwordLower,
                                  webEncoded};
    const OrderedTextMap form = signInForm(settings, QStringLiteral("http://ru/"));
    QCOMPARE(valueOf(form, QStringLiteral("userid")), userid);
    QCOMPARE(valueOf(form, QStringLiteral("pass")), pass);
}

void TestSignInForm::formFieldsInOrder()
{
    const SignInSettings settings{QStringLiteral("buyer"), QStringLiteral("secret"), true, true, false};
    const QString ru = signInReturnAddress(Site::UK, testHosts(), QStringLiteral("42"), QStringLiteral("9.5"));
    // Fifteen fields in a fixed order. ru carries the return address unchanged, pp and pa1 to pa3
    // stay empty, and the button value already holds "+" and "%3E".
    const QStringList expected{"MfcISAPICommand=SignInWelcome",
                               "siteid=0",
                               "co_partnerId=2",
                               "UsingSSL=1",
                               "ru=" + ru,
                               "pp=",
                               "pa1=",
                               "pa2=",
                               "pa3=",
                               "i1=-1",
                               "pageType=2142",
                               "userid=buyer",
                               "pass=secret",
                               "keepMeSignInOption=0",
                               "signinButton=Sign+In+Securely+%3E"};
    // pairsOf gives "name=value" strings in form order, so any reordering fails the comparison.
    QCOMPARE(pairsOf(signInForm(settings, ru)), expected);
}

void TestSignInForm::formBodyEscapesValuesOnceMore()
{
    // The values are handed over as written; the client's form escaping applies on top of them.
    const SignInSettings settings{QStringLiteral("b"), QStringLiteral("a b"), true, true, true};
    // WebEncrypt turns "a b" into "a%20b", and the body escaping then turns "%" into "%25", giving
    // "a%2520b". Likewise the button's "+" becomes "%2B" and its "%3E" becomes "%253E".
    const QByteArray body = encodeFormBody(signInForm(settings, QStringLiteral("x")));
    QVERIFY(body.contains("&pass=a%2520b&"));
    QVERIFY(body.endsWith("&signinButton=Sign%2BIn%2BSecurely%2B%253E"));
}

void TestSignInForm::returnAddress_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QString>("ru");

    // Every site but the US returns to its own bid host on port 80 with the item and maxbid,
    // joined by "&amp;".
    const QString rest = QStringLiteral(":80/ws/eBayISAPI.dll?MakeBid&amp;co_partnerid=&amp;item=123456"
                                        "&amp;maxbid=1250.5");
    QTest::newRow("United States: item twice, no bid") << Site::US << "http://bid.us.test" + kUsBidPage;
    QTest::newRow("United Kingdom") << Site::UK << "http://bid.uk.test" + rest;
    QTest::newRow("Canada") << Site::Canada << "http://bid.ca.test" + rest;
    QTest::newRow("Australia") << Site::Australia << "http://bid.au.test" + rest;
    // Motors uses the US bid host with an extra "/ebaymotors" path before ws.
    QTest::newRow("Motors") << Site::Motors
                            << "http://bid.us.test:80/ebaymotors/ws/eBayISAPI.dll?MakeBid&amp;co_partnerid=&amp;"
                               "item=123456&amp;maxbid=1250.5";
}

void TestSignInForm::returnAddress()
{
    QFETCH(Site, site);
    QFETCH(QString, ru);
    QCOMPARE(signInReturnAddress(site, testHosts(), QStringLiteral("123456"), QStringLiteral("1250.5")), ru);
}

void TestSignInForm::postAddress_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QString>("address");

    // Every site but the US posts to its sign-in host on port 8443, under ws or ws2 with the same
    // query.
    const QString query = QStringLiteral("/eBayISAPI.dll?co_partnerid=2&amp;siteid=0&amp;UsingSSL=1");
    QTest::newRow("United States: the fetched page") << Site::US << "https://signin.us.test:8443/fetched?x=1";
    QTest::newRow("United Kingdom") << Site::UK << "https://signin.uk.test:8443/ws" + query;
    QTest::newRow("Canada") << Site::Canada << "https://signin.ca.test:8443/ws" + query;
    QTest::newRow("Australia") << Site::Australia << "https://signin.au.test:8443/ws2" + query;
    QTest::newRow("Motors") << Site::Motors << "https://signin.us.test:8443/ebaymotors/ws2" + query;
}

void TestSignInForm::postAddress()
{
    QFETCH(Site, site);
    QFETCH(QString, address);
    // For the US the address passed in comes back unchanged, as the row "the fetched page"
    // expects.
    QCOMPARE(signInPostAddress(site, testHosts(), QStringLiteral("https://signin.us.test:8443/fetched?x=1")), address);
}

void TestSignInForm::confirmationPageIsAlwaysTheUsBidPage()
{
    // The site is not an argument: the confirmation page is always the US bid page for the item.
    QCOMPARE(confirmationPageAddress(testHosts(), QStringLiteral("123456")), "http://bid.us.test" + kUsBidPage);
}

QTEST_GUILESS_MAIN(TestSignInForm)
#include "tst_signinform.moc"
