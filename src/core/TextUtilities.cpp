/*
 * Strips or replaces characters in entered and fetched text. Cleantext, Cleantext2 and
 * CleanResponse remove whole character sets through one shared filter. CleanAll and oneLineCapped
 * replace characters in place, which keeps positions. RemoveTag cuts out one stretch of markup.
 * Each builds a new string and leaves its input untouched.
 */
#include "core/TextUtilities.h"

namespace {

// Copies each character of text that is not in unwanted, in order. The result is never longer than
// the input, so reserving text.size() avoids regrowth.
QString withoutChars(const QString& text, QStringView unwanted)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!unwanted.contains(c))
            result.append(c);
    }
    return result;
}

} // namespace

QString Cleantext(const QString& text)
{
    return withoutChars(text, u" \r\n$\u00A3");
}

QString CleanResponse(const QString& text)
{
    // Line breaks are removed before commas turn into blanks, so "1,234\r\n" becomes "1 234".
    QString result = withoutChars(text, u"\r\n");
    result.replace(QLatin1Char(','), QLatin1Char(' '));
    return result;
}

QString CleanAll(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Codes 32 through 123 are kept, so "|", "}" and "~" also become blanks. A surrogate pair
        // becomes a single blank, so the result can be shorter than the input.
        if (c.unicode() > 123 || c.unicode() < 32) {
            result.append(QLatin1Char(' '));
            // A character outside the basic plane is one character: one blank for its two halves.
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
        } else {
            result.append(c);
        }
    }
    return result;
}

QString Cleantext2(const QString& text)
{
    return withoutChars(text, u" \r\n");
}

QString RemoveTag(const QString& text)
{
    const qsizetype start = text.indexOf(QLatin1Char('<'));
    const qsizetype end = text.lastIndexOf(QLatin1Char('>'));
    // "a<b>c<d>e" gives "a e", since everything between the first "<" and the last ">" goes,
    // including the "c" between the two tags.
    if (start < 0 || end < start)
        return text;
    // The stretch runs from the first "<" to the last ">", so it occurs exactly once.
    return text.left(start) + QLatin1Char(' ') + text.mid(end + 1);
}

QString oneLineCapped(const QString& text)
{
    return oneLineCapped(text, PageValueLimit);
}

QString oneLineCapped(const QString& text, qsizetype limit)
{
    QString result = text.left(limit);
    // A cut that ends on the first half of a surrogate pair drops that half, giving limit-1
    // characters. The text.size() > limit test keeps a text of exactly limit characters as it is.
    if (result.size() == limit && limit > 0 && result.back().isHighSurrogate() && text.size() > limit)
        result.chop(1);
    for (QChar& c : result) {
        switch (c.unicode()) {
        case u'\r':
        case u'\n':
        case u'\v':
        case u'\f':
        case 0x0085: // next line
        case 0x2028: // line separator
        case 0x2029: // paragraph separator
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return result;
}
