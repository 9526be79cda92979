/*
 * Reads auction times out of fetched page text. It cuts the site's current time from its time page
 * and splits that into date and clock parts. It turns 12-hour clock text into 24-hour text and
 * parses an item's end text into calendar seconds. Searches go through findText, whose positions
 * the checks here treat as starting at 1, with 0 meaning not found. Each search in a chain
 * therefore starts at the previous hit. Number and month scanning works on views without building
 * strings, and each cut value passes through oneLineCapped.
 */
#include "core/TimeTexts.h"

#include "core/TextUtilities.h"
#include "core/scheduler/SiteClock.h"
#include "platform/Text.h"

#include <QDate>

#include <algorithm>

namespace timetext {

namespace {

// Lower-case three-letter month words; a word's table index plus one is its month number.
constexpr std::array<const char16_t*, 12> monthWords = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                                        u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};

// Only A to Z are folded, so a non-ASCII letter never matches a month word.
char16_t foldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// The UK, Canada and Australia pages share one layout: a row per site after "(eBay Time)".
QString cutTableTime(const QString& page, const QString& siteWord, bool* markersFound)
{
    const int marker = findText(page, QStringLiteral("(eBay Time)"), 1);
    const int word = findText(page, siteWord, marker);
    // g is tested before 3 is added, because afterwards a missing marker would look found. The
    // time runs from just past the marker to the next "<". The text is still returned when
    // markersFound says false.
    int g = findText(page, QStringLiteral("2\">"), word);
    const bool timeStarts = g > 0;
    g += 3;
    const int h = findText(page, QStringLiteral("<"), g);
    if (markersFound)
        *markersFound = marker > 0 && word > 0 && timeStarts && h > 0;
    return oneLineCapped(midText(page, g, h - g));
}

// The whole part of a word's leading number (blanks and tabs skipped, a sign, digits with an optional
// fraction) within [low, high]; none for a word that holds no number or one outside the range. Scans in
// place: the tick reads every open row's end.
std::optional<int> wholeIn(QStringView word, int low, int high)
{
    const char16_t* c = word.utf16();
    const char16_t* const end = c + word.size();
    while (c != end && (*c == u' ' || *c == u'\t'))
        ++c;
    bool negative = false;
    if (c != end && (*c == u'+' || *c == u'-')) {
        negative = *c == u'-';
        ++c;
    }
    bool any = false;
    qint64 value = 0;
    for (; c != end && *c >= u'0' && *c <= u'9'; ++c) {
        any = true;
        // The value is clamped at 2 to the 40th, so a long digit run cannot overflow. A clamped
        // value lies outside every range passed here and fails the range test.
        value = std::min<qint64>(value * 10 + (*c - u'0'), qint64(1) << 40);
    }
    if (c != end && *c == u'.' && c + 1 != end && c[1] >= u'0' && c[1] <= u'9')
        any = true; // ".5" is a number whose whole part is 0
    if (!any)
        return std::nullopt;
    if (negative)
        value = -value;
    // " 07" gives 7, "5.5" gives 5, "-3" with low 1 gives none, and "abc" gives none.
    if (value < low || value > high)
        return std::nullopt;
    return int(value);
}

// Splits `text` at `separator` into at most `count` pieces; missing pieces stay empty.
template <std::size_t count> std::array<QStringView, count> split(QStringView text, char16_t separator)
{
    std::array<QStringView, count> pieces{};
    const char16_t* const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype begin = 0;
    std::size_t k = 0;
    // Text after the last piece taken is dropped: split<3> of "1:2:3:4" gives "1", "2", "3".
    // split<3> of "12:05" leaves the third piece empty.
    for (qsizetype i = 0; i <= size && k < count; ++i) {
        if (i == size || data[i] == separator) {
            pieces[k++] = QStringView(data + begin, i - begin);
            begin = i + 1;
        }
    }
    return pieces;
}

} // namespace

// Expects a month word, day, year and H:M:S separated by single blanks. Two blanks in a row make
// an empty word and the parse fails. A fifth word, such as a zone name, is ignored.
std::optional<qint64> parseEndTime(QStringView endText)
{
    const auto words = split<4>(endText, u' ');
    const int month = monthOfWord(words[0]);
    if (month == 0)
        return std::nullopt;
    const std::optional<int> day = wholeIn(words[1], 1, 31);
    const std::optional<int> year = wholeIn(words[2], 1, 9999);
    if (!day || !year)
        return std::nullopt;
    // Each field being in range does not make a date real: a day the month lacks makes QDate
    // invalid.
    const QDate date(*year, month, *day);
    if (!date.isValid())
        return std::nullopt;

    const auto fields = split<3>(words[3], u':');
    const std::optional<int> hour = wholeIn(fields[0], 0, 23);
    const std::optional<int> minute = wholeIn(fields[1], 0, 59);
    const std::optional<int> second = wholeIn(fields[2], 0, 59);
    if (!hour || !minute || !second)
        return std::nullopt;
    return scheduler::calendarSeconds(date, *hour, *minute, *second);
}

bool isCompletedEnd(const QString& endText)
{
    return sameText(endText, QStringLiteral("Completed"));
}

int monthOfWord(QStringView word)
{
    // Only a three-letter word can match, so "March" gives 0.
    if (word.size() != 3)
        return 0;
    const char16_t a = foldAscii(word[0].unicode());
    const char16_t b = foldAscii(word[1].unicode());
    const char16_t c = foldAscii(word[2].unicode());
    for (std::size_t m = 0; m < monthWords.size(); ++m) {
        const char16_t* w = monthWords[m];
        if (a == w[0] && b == w[1] && c == w[2])
            return int(m) + 1;
    }
    return 0;
}

int ReturnMonth(const QString& text)
{
    return monthOfWord(text);
}

int leadSecondsOf(QStringView index)
{
    if (index.size() != 1)
        return 0;
    const char16_t c = index[0].unicode();
    // Only one digit 0 to 9 indexes LeadTimeSeconds; "10", an empty view or a letter gives 0.
    return (c >= u'0' && c <= u'9') ? LeadTimeSeconds[std::size_t(c - u'0')] : 0;
}

QString ConvertTo24hour(const QString& text)
{
    const bool am = findText(text, QStringLiteral("AM"), 1) > 0;
    if (!am && findText(text, QStringLiteral("PM"), 1) == 0)
        return text;

    // The clock is the text before the first blank. hour is the part before the first colon, and
    // rest keeps the colon onward.
    const QString clock = leftText(text, findText(text, QStringLiteral(" "), 1) - 1);
    const int colon = findText(clock, QStringLiteral(":"), 1);
    const QString hour = leftText(clock, colon - 1);
    const QString rest = midText(clock, colon);
    const int n = leadingInt(hour);
    // "9:05:00 AM" gives "09:05:00", "12:30:00 AM" gives "00:30:00", "1:15:00 PM" gives
    // "13:15:00", and "12:10:00 PM" gives "12:10:00". The AM or PM suffix is always dropped.
    if (am) {
        if (n < 10)
            return QLatin1Char('0') + hour + rest;
        if (n == 12)
            return QLatin1String("00") + rest;
        return hour + rest;
    }
    if (n == 12)
        return hour + rest;
    return QString::number(qint64(n) + 12) + rest;
}

QString cutSiteTimeText(int site, const QString& page, bool* markersFound)
{
    if (markersFound)
        *markersFound = false;
    switch (site) {
    case 0: {
        // Site 0's time starts two characters past the first comma after the "<b>" that follows
        // the marker, skipping the comma and its blank, and ends at the next "<".
        const int marker = findText(page, QStringLiteral("official eBay Time is now"), 1);
        const int bold = findText(page, QStringLiteral("<b>"), marker);
        int c = findText(page, QStringLiteral(","), bold);
        const bool commaFound = c > 0;
        c += 2;
        const int d = findText(page, QStringLiteral("<"), c);
        if (markersFound)
            *markersFound = marker > 0 && bold > 0 && commaFound && d > 0;
        return oneLineCapped(midText(page, c, d - c));
    }
    case 1:
        return cutTableTime(page, QStringLiteral("UK"), markersFound);
    case 2:
        return cutTableTime(page, QStringLiteral("Canada"), markersFound);
    case 3:
        return cutTableTime(page, QStringLiteral("Australia"), markersFound);
    default:
        // For an unknown site the result is empty, and markersFound stays false from the start.
        return QString();
    }
}

QString ExtractDate(int site, const QString& timeText)
{
    const QString blank = QStringLiteral(" ");
    const int a = findText(timeText, blank, 1);
    const int b = findText(timeText, blank, a + 1);
    const int c = findText(timeText, blank, b + 1);
    const int d = findText(timeText, blank, c + 1);
    // Takes the three words between the first and fourth blank of the time text.
    const QString words = midText(timeText, a + 1, d - (a + 1));
    switch (site) {
    case 0:
    case 2:
        // Sites 0 and 2 reorder characters by position, so "MMM DD, YYYY" becomes "DDMMMYYYY".
        // Sites 1 and 3 only drop blanks and commas.
        return midText(words, 5, 2) + leftText(words, 3) + rightText(words, 4);
    case 1:
    case 3:
        return replaceAll(replaceAll(words, blank, QString()), QStringLiteral(","), QString());
    default:
        return QString();
    }
}

QString ExtractTime(const QString& timeText)
{
    // Takes eight characters starting two before the first colon, which is the "HH:MM:SS" part
    // when the hour has two digits.
    return midText(timeText, findText(timeText, QStringLiteral(":"), 1) - 2, 8);
}

} // namespace timetext
