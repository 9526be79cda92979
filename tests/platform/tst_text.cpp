/*
 * Checks the text helpers of platform/Text.h with QtTest's data-driven slots. Each _data slot
 * declares named columns and adds rows. QtTest then runs the matching slot once per row, where
 * QFETCH reads each column by the same name and type. Positions count from 1, and a start at or
 * below zero acts as 1. When nothing fits, the helpers answer 0 or empty text. Matching folds case
 * only for the ASCII letters, and the number readers take the longest leading decimal they can.
 */
#include "platform/Text.h"

#include "support/TestMain.h"

#include <climits>

// Holds no state; each private slot is a test function, and a slot named X_data supplies the rows
// for the slot X.
class TestText : public QObject
{
    Q_OBJECT
private slots:
    void findText_data();
    void findText();
    void findTextLargePageFindsLateMarker();
    void midText_data();
    void midText();
    void midTextToEnd_data();
    void midTextToEnd();
    void leftRightText_data();
    void leftRightText();
    void replace_data();
    void replace();
    void sameText_data();
    void sameText();
    void leadingNumber_data();
    void leadingNumber();
    void leadingInt_data();
    void leadingInt();
    void fields_data();
    void fields();
};

// Positions are 1-based and 0 means no match; for example "abcabc" searched for "abc" from 2 skips
// the match at 1 and finds the one at 4.
void TestText::findText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");

    QTest::newRow("first character") << "abcabc"
                                     << "abc" << 1 << 1;
    QTest::newRow("from later start") << "abcabc"
                                      << "abc" << 2 << 4;
    QTest::newRow("start at the match") << "abcabc"
                                        << "abc" << 4 << 4;
    QTest::newRow("start past the last match") << "abcabc"
                                               << "abc" << 5 << 0;
    // A start past the text gives 0 rather than failing, and a start of zero or below, as in the
    // next rows, behaves as 1.
    QTest::newRow("start beyond the end") << "abc"
                                          << "a" << 10 << 0;
    QTest::newRow("start zero searches from the first") << "abc"
                                                        << "a" << 0 << 1;
    QTest::newRow("start negative searches from the first") << "xxabc"
                                                            << "ab" << -7 << 3;
    QTest::newRow("not found") << "abc"
                               << "d" << 1 << 0;
    // An empty search text never matches, even at position 1.
    QTest::newRow("empty what") << "abc"
                                << "" << 1 << 0;
    QTest::newRow("empty text") << ""
                                << "a" << 1 << 0;
    QTest::newRow("what longer than text") << "ab"
                                           << "abc" << 1 << 0;
    // "END" is found by "end" at 4 because case is folded on both sides.
    QTest::newRow("match at the very end") << "xxxEND"
                                           << "end" << 1 << 4;
    QTest::newRow("ascii case ignored, marker lower") << "<B>Price"
                                                      << "<b>" << 1 << 1;
    QTest::newRow("ascii case ignored, marker upper") << "official ebay time"
                                                      << "OFFICIAL EBAY" << 1 << 1;
    QTest::newRow("mixed case deep in the marker") << "MakeBidErrorMinBid"
                                                   << "makebiderrorminbid" << 1 << 1;
    // These pairs differ by the same bit that separates ASCII upper and lower case, so folding
    // must be limited to the letters A to Z and a to z.
    QTest::newRow("non-letters are exact: [ is not {") << "{"
                                                       << "[" << 1 << 0;
    QTest::newRow("@ does not match `") << "`"
                                        << "@" << 1 << 0;
    // Letters outside ASCII match only the identical character, and an ASCII letter matches no
    // non-ASCII one, as the Kelvin-sign row shows.
    QTest::newRow("non-ASCII letters keep their case")
        << QString::fromUtf8("\xC3\x84pfel") << QString::fromUtf8("\xC3\xA4pfel") << 1 << 0;
    QTest::newRow("non-ASCII letters match themselves")
        << QString::fromUtf8("x\xC3\xA4y") << QString::fromUtf8("\xC3\xA4") << 1 << 2;
    QTest::newRow("K does not match the Kelvin sign") << QString::fromUtf8("\xE2\x84\xAA") << "k" << 1 << 0;
    // In "aaab" the try at 1 fails on its third character, and the search must resume at 2 rather
    // than after the failed attempt.
    QTest::newRow("partial match then real match") << "aaab"
                                                   << "aab" << 1 << 2;
    // Starting at 3 lands inside the first "<b>", so the next whole match at 6 is returned.
    QTest::newRow("start inside an earlier match") << "x<b>y<b>"
                                                   << "<B>" << 3 << 6;
    // These rows put the marker's characters before the start or too near the end; in "abcz" a
    // match of "cza" would need three characters from position 3, where only two remain, so the
    // answer is 0.
    QTest::newRow("rare letter late in the marker") << "jazz JAZZ"
                                                    << "AZZ" << 3 << 7;
    QTest::newRow("rare character only before the start") << "zab zab"
                                                          << "za" << 2 << 5;
    QTest::newRow("rare character too close to the end") << "abcz"
                                                         << "cza" << 1 << 0;
    // When both cases of a letter occur, the earliest position wins, whichever case it is in.
    QTest::newRow("upper-case candidate before lower-case one") << "Zz"
                                                                << "z" << 1 << 1;
    QTest::newRow("lower-case candidate before upper-case one") << "zZ"
                                                                << "Z" << 2 << 2;
}

void TestText::findText()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(int, start);
    QFETCH(int, expected);
    // The scope prefix calls the global findText, which the slot of the same name would otherwise
    // hide.
    QCOMPARE(::findText(text, what, start), expected);
}

void TestText::findTextLargePageFindsLateMarker()
{
    // A large page with near-misses everywhere: the marker near the end must still be found exactly.
    QString page;
    // Reserving the full size up front keeps the appends in the loop from reallocating.
    page.reserve(1 << 20);
    while (page.size() < (1 << 20))
        page += QStringLiteral("<td class=\"x\">Current bi: US $1.00</td>\n");
    // Taken before the marker is appended, the current size plus one is the marker's 1-based
    // position.
    const int markerAt = int(page.size()) + 1;
    page += QStringLiteral("CURRENT BID:");
    // Each repeated line agrees with the marker for ten characters and then has ':' where the
    // marker has 'd', so only the appended marker may match.
    QCOMPARE(::findText(page, QStringLiteral("current bid:"), 1), markerAt);
    // From one past the marker nothing is left to find, so the answer is 0.
    QCOMPARE(::findText(page, QStringLiteral("current bid:"), markerAt + 1), 0);
}

// midText takes a 1-based start and a length; "abcdef" from 2 for 3 gives "bcd".
void TestText::midText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");

    QTest::newRow("middle") << "abcdef" << 2 << 3 << "bcd";
    QTest::newRow("runs past the end") << "abcdef" << 5 << 10 << "ef";
    QTest::newRow("start beyond the end") << "abc" << 4 << 2 << "";
    QTest::newRow("zero length") << "abc" << 1 << 0 << "";
    // A negative length gives empty text, not the rest of the text.
    QTest::newRow("negative length gives empty") << "abcdef" << 2 << -1 << "";
    QTest::newRow("start zero counts from the first") << "abcdef" << 0 << 2 << "ab";
    // A start at or below zero is moved to 1 without shortening the length, so from -5 for 3 still
    // gives "abc".
    QTest::newRow("negative start counts from the first") << "abcdef" << -5 << 3 << "abc";
    // INT_MAX as the length still gives just the two characters from position 2 to the end.
    QTest::newRow("huge length") << "abc" << 2 << INT_MAX << "bc";
}

void TestText::midText()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QCOMPARE(::midText(text, start, length), expected);
}

// The two-argument midText returns everything from a 1-based start: 6 in "abcdef" gives "f", 7
// gives empty text, and zero or below gives the whole text.
void TestText::midTextToEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("expected");

    QTest::newRow("from 3") << "abcdef" << 3 << "cdef";
    QTest::newRow("last character") << "abcdef" << 6 << "f";
    QTest::newRow("beyond the end") << "abcdef" << 7 << "";
    QTest::newRow("zero: whole text") << "abcdef" << 0 << "abcdef";
    QTest::newRow("negative: whole text") << "abcdef" << -3 << "abcdef";
}

void TestText::midTextToEnd()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QString, expected);
    QCOMPARE(::midText(text, start), expected);
}

// leftText and rightText share one count; a count beyond the length gives the whole text, and zero
// or below gives empty text from both.
void TestText::leftRightText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");

    QTest::newRow("two") << "abcdef" << 2 << "ab"
                         << "ef";
    QTest::newRow("more than the text") << "abc" << 5 << "abc"
                                        << "abc";
    QTest::newRow("zero") << "abc" << 0 << ""
                          << "";
    QTest::newRow("negative") << "abc" << -1 << ""
                              << "";
}

void TestText::leftRightText()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QCOMPARE(::leftText(text, count), left);
    QCOMPARE(::rightText(text, count), right);
}

// Each row holds the result of replacing only the first match and the result of replacing every
// match.
void TestText::replace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("all");

    QTest::newRow("plain") << "a,b,c"
                           << ","
                           << ";"
                           << "a;b,c"
                           << "a;b;c";
    // Matches ignore ASCII case, so "<br>" finds both "<BR>" and "<br>", and replaceFirst changes
    // only the earlier one.
    QTest::newRow("ascii case ignored") << "<BR>x<br>"
                                        << "<br>"
                                        << " "
                                        << " x<br>"
                                        << " x ";
    QTest::newRow("empty what changes nothing") << "abc"
                                                << ""
                                                << "x"
                                                << "abc"
                                                << "abc";
    QTest::newRow("not found") << "abc"
                               << "d"
                               << "x"
                               << "abc"
                               << "abc";
    // The inserted text is not searched again: each "a" of "aa" becomes "aa", giving "aaaa".
    QTest::newRow("replacement holds the search text") << "aa"
                                                       << "a"
                                                       << "aa"
                                                       << "aaa"
                                                       << "aaaa";
    // Matches do not overlap: "aaa" holds one "aa" at 1, and the third "a" is left, giving "ba".
    QTest::newRow("no overlapping matches") << "aaa"
                                            << "aa"
                                            << "b"
                                            << "ba"
                                            << "ba";
    // An empty replacement deletes each match.
    QTest::newRow("remove") << "$1,234.00"
                            << ","
                            << ""
                            << "$1234.00"
                            << "$1234.00";
    QTest::newRow("empty text") << ""
                                << "a"
                                << "b"
                                << ""
                                << "";
}

void TestText::replace()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(QString, with);
    QFETCH(QString, first);
    QFETCH(QString, all);
    QCOMPARE(::replaceFirst(text, what, with), first);
    QCOMPARE(::replaceAll(text, what, with), all);
}

// sameText compares whole strings and folds only the ASCII letters; lengths must agree, so "N" is
// not "No".
void TestText::sameText_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("expected");

    QTest::newRow("equal") << "Completed"
                           << "Completed" << true;
    QTest::newRow("ascii case") << "completed"
                                << "COMPLETED" << true;
    QTest::newRow("different length") << "N"
                                      << "No" << false;
    QTest::newRow("both empty") << ""
                                << "" << true;
    // Non-ASCII letters that differ only in case count as different.
    QTest::newRow("non-ASCII case differs") << QString::fromUtf8("\xC3\xA9") << QString::fromUtf8("\xC3\x89") << false;
    QTest::newRow("[ and { differ") << "["
                                    << "{" << false;
}

void TestText::sameText()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, expected);
    QCOMPARE(::sameText(a, b), expected);
}

// leadingNumber skips blanks and tabs, then reads one optional sign, ASCII digits and at most one
// point. It stops at the first other character and gives 0 when no digit was read.
void TestText::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("integer") << "42" << 42.0;
    QTest::newRow("decimal") << "12.50" << 12.5;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("negative fraction") << "-0.5" << -0.5;
    QTest::newRow("leading blank") << " 9" << 9.0;
    QTest::newRow("leading tab") << "\t7" << 7.0;
    QTest::newRow("plus sign") << "+3" << 3.0;
    // A comma ends the number, so "1,234" reads as 1.
    QTest::newRow("thousands separator stops") << "1,234" << 1.0;
    QTest::newRow("trailing text") << "10.50 USD" << 10.5;
    // An exponent is not read: "1e5" stops at "e" and gives 1.
    QTest::newRow("no exponent") << "1e5" << 1.0;
    QTest::newRow("point without fraction") << "5." << 5.0;
    QTest::newRow("fraction without whole part") << ".5" << 0.5;
    QTest::newRow("negative fraction without whole part") << "-.5" << -0.5;
    // A sign or point with no digit is no number, and a blank after the sign ends the read before
    // any digit.
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("blank between sign and digits") << "- 5" << 0.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    // Only blanks and tabs are skipped; a line feed ends the read at once.
    QTest::newRow("line feed is not skipped") << "\n5" << 0.0;
    // Digits from other scripts are not counted as digits.
    QTest::newRow("non-ASCII digit is no digit") << QString::fromUtf8("\xD9\xA3") << 0.0;
    // Four hundred nines exceed the double range, and the expected result is the largest finite
    // double rather than infinity.
    QTest::newRow("hundreds of digits") << QString(400, QLatin1Char('9')) << std::numeric_limits<double>::max();
}

void TestText::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(::leadingNumber(text), expected);
}

// leadingInt reads the same leading number and then truncates toward zero, so "-2.9" gives -2.
void TestText::leadingInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("truncates") << "2.9" << 2;
    QTest::newRow("toward zero") << "-2.9" << -2;
    // In a time text such as " 9:45:23" the colon ends the number, so the hour is read.
    QTest::newRow("leading blank hour") << " 9:45:23" << 9;
    // Values outside the int range are clamped to INT_MAX or INT_MIN.
    QTest::newRow("clamped high") << "99999999999" << INT_MAX;
    QTest::newRow("clamped low") << "-99999999999" << INT_MIN;
    QTest::newRow("no number") << "x1" << 0;
}

void TestText::leadingInt()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(::leadingInt(text), expected);
}

// nthField counts fields from 1; field 0, or any field past the last, gives empty text.
void TestText::fields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("field");

    QTest::newRow("second of three") << "a,b,c"
                                     << "," << 2 << "b";
    QTest::newRow("last") << "a,b,c"
                          << "," << 3 << "c";
    QTest::newRow("beyond the last") << "a,b,c"
                                     << "," << 4 << "";
    QTest::newRow("zeroth") << "a,b,c"
                            << "," << 0 << "";
    // A trailing separator leaves an empty last field, so "a,b," has a third field that is empty.
    QTest::newRow("trailing separator makes an empty field") << "a,b,"
                                                             << "," << 3 << "";
    // Adjacent separators give an empty field between them, so "c" is still the third field.
    QTest::newRow("empty fields in between") << "a,,c"
                                             << "," << 3 << "c";
    QTest::newRow("empty text has no fields") << ""
                                              << "," << 1 << "";
    QTest::newRow("no separator in text") << "abc"
                                          << "," << 1 << "abc";
    // The separator is matched ignoring ASCII case, so "<br>" also splits at "<BR>".
    QTest::newRow("multi-character separator") << "1<br>2<BR>3"
                                               << "<br>" << 3 << "3";
    // An empty separator splits nothing, leaving the whole text as field 1.
    QTest::newRow("empty separator: one field") << "abc"
                                                << "" << 1 << "abc";
}

void TestText::fields()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(int, n);
    QFETCH(QString, field);
    QCOMPARE(::nthField(text, separator, n), field);
}

VANTREL_TEST_MAIN(TestText)
#include "tst_text.moc"
