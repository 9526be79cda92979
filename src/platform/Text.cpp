#include "platform/Text.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// Only A-Z fold: page markers are ASCII, and folding other scripts would let unrelated letters match.
constexpr char16_t foldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

const char16_t* units(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.constData());
}

// A rough rank of how often a character turns up in web pages (higher is more often). The search
// anchors on the rarest character of the marker, so that few candidates need a full comparison.
int pageFrequency(char16_t folded)
{
    static constexpr char letters[] = "zqjxkvbpgwyfmculdhrsnioate"; // rarest first
    if (folded >= u'a' && folded <= u'z') {
        for (int rank = 0; letters[rank]; ++rank) {
            if (letters[rank] == folded)
                return 10 + rank;
        }
    }
    if (folded >= u'0' && folded <= u'9')
        return 20;
    switch (folded) {
    case u' ':
    case u'<':
    case u'>':
    case u'"':
    case u'=':
    case u'/':
    case u'\n':
        return 40;
    default:
        return folded < 128 ? 5 : 15;
    }
}

// 0-based index of `what` in `text` at or after `from`, -1 when none. Scans in place: pages are large
// and searched many times, so neither text is copied or folded as a whole.
qsizetype findFolded(const QString& text, const QString& what, qsizetype from)
{
    const qsizetype n = text.size();
    const qsizetype m = what.size();
    if (m == 0 || from < 0 || m > n || from > n - m)
        return -1;

    QVarLengthArray<char16_t, 64> needle(m);
    const char16_t* w = units(what);
    qsizetype anchor = 0;
    for (qsizetype j = 0; j < m; ++j) {
        needle[j] = foldAscii(w[j]);
        if (pageFrequency(needle[j]) < pageFrequency(needle[anchor]))
            anchor = j;
    }

    // Candidates for the anchor character come from Qt's vectorised character search, once for each
    // case of a letter; only they are compared in full.
    const QStringView view(text);
    const char16_t* h = units(text);
    const char16_t key = needle[anchor];
    const bool keyIsLetter = key >= u'a' && key <= u'z';
    const qsizetype last = n - m;
    qsizetype nextLower = -2; // -2: not searched yet, -1: no more
    qsizetype nextUpper = keyIsLetter ? -2 : -1;
    for (qsizetype i = from; i <= last;) {
        const qsizetype at = i + anchor;
        if (nextLower != -1 && nextLower < at)
            nextLower = view.indexOf(QChar(key), at);
        if (nextUpper != -1 && nextUpper < at)
            nextUpper = view.indexOf(QChar(char16_t(key - (u'a' - u'A'))), at);
        if (nextLower < 0 && nextUpper < 0)
            return -1;
        i = (nextLower < 0 ? nextUpper : nextUpper < 0 ? nextLower : std::min(nextLower, nextUpper)) - anchor;
        if (i > last)
            return -1;
        qsizetype j = 0;
        while (j < m && foldAscii(h[i + j]) == needle[j])
            ++j;
        if (j == m)
            return i;
        ++i;
    }
    return -1;
}

QString replaceFolded(const QString& text, const QString& what, const QString& with, bool all)
{
    if (what.isEmpty())
        return text;
    qsizetype at = findFolded(text, what, 0);
    if (at < 0)
        return text;
    QString result;
    result.reserve(text.size() + (with.size() > what.size() ? with.size() - what.size() : 0));
    qsizetype done = 0;
    while (at >= 0) {
        result.append(QStringView(text).mid(done, at - done));
        result.append(with);
        done = at + what.size();
        if (!all)
            break;
        at = findFolded(text, what, done);
    }
    result.append(QStringView(text).mid(done));
    return result;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

int findText(const QString& text, const QString& what, int start)
{
    const qsizetype from = start < 1 ? 0 : qsizetype(start) - 1;
    const qsizetype at = findFolded(text, what, from);
    // Texts beyond the int range cannot be addressed by 1-based int positions anyway.
    return at < 0 || at >= INT_MAX ? 0 : int(at + 1);
}

QString midText(const QString& text, int start, int length)
{
    if (length <= 0)
        return QString();
    const qsizetype from = start < 1 ? 0 : qsizetype(start) - 1;
    if (from >= text.size())
        return QString();
    return text.mid(from, length);
}

QString midText(const QString& text, int start)
{
    const qsizetype from = start < 1 ? 0 : qsizetype(start) - 1;
    if (from >= text.size())
        return QString();
    return text.mid(from);
}

QString leftText(const QString& text, int count)
{
    return count <= 0 ? QString() : text.left(count);
}

QString rightText(const QString& text, int count)
{
    return count <= 0 ? QString() : text.right(count);
}

QString replaceFirst(const QString& text, const QString& what, const QString& with)
{
    return replaceFolded(text, what, with, false);
}

QString replaceAll(const QString& text, const QString& what, const QString& with)
{
    return replaceFolded(text, what, with, true);
}

bool sameText(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    const char16_t* x = units(a);
    const char16_t* y = units(b);
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldAscii(x[i]) != foldAscii(y[i]))
            return false;
    }
    return true;
}

double leadingNumber(const QString& text)
{
    const char16_t* s = units(text);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (s[i] == u' ' || s[i] == u'\t'))
        ++i;

    // Collect the ASCII number so that it is read in the C locale whatever the user's locale says.
    QByteArray number;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    bool anyDigit = false;
    bool nonZeroWhole = false;
    while (i < n && isDigit(s[i])) {
        nonZeroWhole = nonZeroWhole || s[i] != u'0';
        number.append(char(s[i]));
        anyDigit = true;
        ++i;
    }
    if (i < n && s[i] == u'.') {
        number.append('.');
        ++i;
        while (i < n && isDigit(s[i])) {
            number.append(char(s[i]));
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit)
        return 0.0;

    double value = 0.0;
    const auto [end, error] = std::from_chars(number.constData(), number.constData() + number.size(), value);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range) {
        // A run of hundreds of digits: too large reads as the largest double, too small as 0.
        value = nonZeroWhole ? std::numeric_limits<double>::max() : 0.0;
    }
    return negative ? -value : value;
}

int leadingInt(const QString& text)
{
    const double value = std::trunc(leadingNumber(text));
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

QString nthField(const QString& text, const QString& separator, int n)
{
    if (n < 1 || text.isEmpty())
        return QString();
    if (separator.isEmpty())
        return n == 1 ? text : QString();
    qsizetype begin = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype at = findFolded(text, separator, begin);
        if (at < 0)
            return QString();
        begin = at + separator.size();
    }
    const qsizetype end = findFolded(text, separator, begin);
    return end < 0 ? text.mid(begin) : text.mid(begin, end - begin);
}
