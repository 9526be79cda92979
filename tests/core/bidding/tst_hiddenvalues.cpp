/*
 * Tests three scrapers that each pull one hidden form value (key, pass or uiid) out of a bid page
 * and report a status text when the page shows a problem. Each row names a scraper and a page. The
 * page is either inline HTML or "file:<name>", which pageOf loads from the saved test pages.
 * scrape picks the scraper by name, and scrapers compares the returned value and status with the
 * row. Saved-page rows come first, then rows that pin the edges of the scan: value before or after
 * the name, letter case, empty or unterminated values, ended pages, and how far back a uiid value
 * may start.
 */
#include <QtTest>

#include "core/bidding/HiddenValues.h"
#include "support/SavedPages.h"

using namespace bidding;

namespace {

// A page from tests/data/bidding when the text names a file ("file:<name>"), else the text itself.
QString pageOf(const QString& source)
{
    // Text without the prefix is the page itself, so edge rows can give their HTML inline.
    if (!source.startsWith(QLatin1String("file:")))
        return source;
    // mid(5) drops the five characters of "file:". For example, "file:confirm_us.html" is read as
    // "bidding/confirm_us.html".
    return testpages::savedText(QStringLiteral("bidding/") + source.mid(5));
}

// Any name other than "key" or "pass", including "uiid", goes to ReturnUIID.
HiddenValue scrape(const QString& scraper, const QString& page)
{
    if (scraper == QLatin1String("key"))
        return ReturnKey(page);
    if (scraper == QLatin1String("pass"))
        return ReturnPass(page);
    return ReturnUIID(page);
}

// These are the only non-empty statuses the rows expect. An empty status means the scraper
// reported no problem.
const QString kMissing = QStringLiteral("Problem placing bid - Missing Key");
const QString kEnded = QStringLiteral("Problem placing bid - Auction Completed");
const QString kGone = QStringLiteral("Problem with item number - Please verify");

} // namespace

class TestHiddenValues : public QObject
{
    Q_OBJECT

private slots:
    void scrapers_data();
    void scrapers();
};

void TestHiddenValues::scrapers_data()
{
    // Both value and status are compared exactly, so an empty cell means the scraper must return
    // an empty string.
    QTest::addColumn<QString>("scraper");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("status");

    // Saved pages.
    QTest::newRow("US page: pass, entity kept") << "pass"
                                                << "file:confirm_us.html"
                                                << "7Gx2&amp;kQ=="
                                                << "";
    QTest::newRow("US page: uiid") << "uiid"
                                   << "file:confirm_us.html"
                                   << "u-3fa9c0de"
                                   << "";
    // A field that is simply absent gives an empty value and no status. An empty value for a field
    // that is present gives kMissing instead.
    QTest::newRow("US page: no key field, no fallback") << "key"
                                                        << "file:confirm_us.html"
                                                        << ""
                                                        << "";
    QTest::newRow("Motors page: key") << "key"
                                      << "file:confirm_motors.html"
                                      << "k9Z1y"
                                      << "";
    QTest::newRow("Motors page: pass") << "pass"
                                       << "file:confirm_motors.html"
                                       << "mPw0rd"
                                       << "";
    // Here the name is upper-case and comes after its value, yet the value on the page is still
    // found.
    QTest::newRow("Motors page: upper-case uiid, value before name") << "uiid"
                                                                     << "file:confirm_motors.html"
                                                                     << "M-55aa"
                                                                     << "";
    // On an ended page all three scrapers give an empty value with kEnded, and on a gone item all
    // three give kGone.
    QTest::newRow("ended auction: key") << "key"
                                        << "file:confirm_ended.html"
                                        << "" << kEnded;
    QTest::newRow("ended auction: pass") << "pass"
                                         << "file:confirm_ended.html"
                                         << "" << kEnded;
    QTest::newRow("ended auction: uiid") << "uiid"
                                         << "file:confirm_ended.html"
                                         << "" << kEnded;
    QTest::newRow("item gone: key") << "key"
                                    << "file:item_gone.html"
                                    << "" << kGone;
    QTest::newRow("item gone: pass") << "pass"
                                     << "file:item_gone.html"
                                     << "" << kGone;
    QTest::newRow("item gone: uiid") << "uiid"
                                     << "file:item_gone.html"
                                     << "" << kGone;
    // On the sign-in page pass reports kMissing, while uiid reports nothing.
    QTest::newRow("sign-in page: empty pass") << "pass"
                                              << "file:signin_page.html"
                                              << "" << kMissing;
    QTest::newRow("sign-in page: no uiid, no fallback") << "uiid"
                                                        << "file:signin_page.html"
                                                        << ""
                                                        << "";

    // Edges of the scan.
    QTest::newRow("value after the name") << "key"
                                          << R"(<input name="a" value="first"><input name="key" value="K1">)"
                                          << "K1"
                                          << "";
    // With the value attribute before the name, the scan goes forward from the name and takes the
    // next value marker, even one in another tag.
    QTest::newRow("value before the name: the next value is taken")
        << "key"
        << R"(<input value="K0" name="key"><input name="n" value="next">)"
        << "next"
        << "";
    QTest::newRow("value before the name, none after") << "pass"
                                                       << R"(<input value="P0" name="pass">)"
                                                       << ""
                                                       << "";
    // Both the name and the value marker match without regard to letter case.
    QTest::newRow("value after the name, in another case") << "pass"
                                                           << R"(<INPUT NAME="PASS" VALUE="Pw">)"
                                                           << "Pw"
                                                           << "";
    QTest::newRow("empty value: key") << "key"
                                      << R"(<input name="key" value="">)"
                                      << "" << kMissing;
    QTest::newRow("empty value: pass") << "pass"
                                       << R"(<input name="pass" value="">)"
                                       << "" << kMissing;
    QTest::newRow("empty value: uiid") << "uiid"
                                       << R"(<input name="uiid" value="">)"
                                       << "" << kMissing;
    // A value with no closing quote is treated like an empty one and gives kMissing.
    QTest::newRow("no closing quote") << "key"
                                      << R"(<input name="key" value="K1)"
                                      << "" << kMissing;
    QTest::newRow("no value marker, no name") << "pass"
                                              << "<p>nothing here</p>"
                                              << ""
                                              << "";
    QTest::newRow("name but no value marker") << "pass"
                                              << R"(<input name="pass">)"
                                              << ""
                                              << "";
    // When the name is absent, nothing is taken, not even the first value on the page.
    QTest::newRow("name missing: never the page's first value") << "pass"
                                                                << R"(<input name="item" value="110000000001">)"
                                                                << ""
                                                                << "";
    // The ended wording alone, with no matching name, yields no status here.
    QTest::newRow("name missing on an ended page") << "key"
                                                   << R"(auction has ended <input name="x" value="1">)"
                                                   << ""
                                                   << "";
    // A found value is dropped, and kEnded is reported, when the page also says the auction has
    // ended.
    QTest::newRow("ended page wins over a good value") << "pass"
                                                       << R"(<input name="pass" value="Pw"> This auction has ended.)"
                                                       << "" << kEnded;
    // From the "v" of value to the "u" of uiid is 12 + 18 + 6 = 36 characters (value="U36" plus a
    // blank, a= with 13 digits plus a blank, then name="). That is still inside the uiid
    // look-back.
    QTest::newRow("uiid value begins 36 characters before the name")
        << "uiid"
        << R"(<i value="U36" a="1234567890123" name="uiid">)"
        << "U36"
        << "";
    // One more digit makes the distance 37, which is past the look-back, so the scan moves on to
    // the next value after the name.
    QTest::newRow("uiid value begins 37 characters before the name: the next one")
        << "uiid"
        << R"(<i value="U37" a="12345678901234" name="uiid"><i value="later">)"
        << "later"
        << "";
    // A name fewer than 36 characters into the page still finds the value before it. The row also
    // shows that uiid followed by a quote is enough to match.
    QTest::newRow("uiid name near the start of the page") << "uiid"
                                                          << R"(value="V" uiid")"
                                                          << "V"
                                                          << "";
    QTest::newRow("uiid value after the name") << "uiid"
                                               << R"(<input name="uiid" value="U2">)"
                                               << "U2"
                                               << "";
}

void TestHiddenValues::scrapers()
{
    QFETCH(QString, scraper);
    QFETCH(QString, page);
    QFETCH(QString, value);
    QFETCH(QString, status);

    // The page is resolved first, so scrapers only ever see page text, never the "file:" form.
    const HiddenValue result = scrape(scraper, pageOf(page));
    QCOMPARE(result.value, value);
    QCOMPARE(result.status, status);
}

// Runs under QCoreApplication, without a GUI application object.
QTEST_GUILESS_MAIN(TestHiddenValues)
#include "tst_hiddenvalues.moc"
