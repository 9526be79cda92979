#include "core/entry/ItemPageScrapers.h"

#include "core/TextUtilities.h"
#include "core/TimeTexts.h"
#include "platform/Text.h"

#include <QByteArray>
#include <QVarLengthArray>

#include <climits>
#include <cstdint>
#include <cstring>

namespace entry {

namespace {

const QString kDagger = QStringLiteral("\u2020");

// One byte per character of the page: ASCII letters lower-cased, other ASCII as it is, every other
// character 0x80, which no marker holds.
char foldChar(char16_t c)
{
    if (c >= 0x80)
        return '\x80';
    return char((c >= u'A' && c <= u'Z') ? (c | 0x20) : c);
}

// Eight characters at a time with the compiler's vector types: a megabyte page folds in a fraction of
// the time the plain loop takes.
using Lanes = std::int16_t __attribute__((vector_size(16)));
using LaneBytes = std::uint8_t __attribute__((vector_size(8)));

QByteArray foldPage(const QString& page)
{
    QByteArray folded(page.size(), Qt::Uninitialized);
    const char16_t* in = reinterpret_cast<const char16_t*>(page.constData());
    char* out = folded.data();
    const qsizetype n = page.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        Lanes v;
        std::memcpy(&v, in + i, sizeof v);
        const Lanes upper = (v >= 'A') & (v <= 'Z');
        const Lanes nonAscii = (v & -0x80) != 0; // also the units at 0x8000 and above, negative here
        Lanes r = v | (upper & 0x20);
        r = (r & ~nonAscii) | (nonAscii & 0x80);
        const LaneBytes bytes = __builtin_convertvector(r, LaneBytes);
        std::memcpy(out + i, &bytes, sizeof bytes);
    }
    for (; i < n; ++i)
        out[i] = foldChar(in[i]);
    return folded;
}

// The page searched for the readers' markers. Pages run to a megabyte and each reader searches one
// several times, mostly for markers far down the page or absent, so the page is folded once and
// searched with memmem. Positions and matches are those of findText: every marker is ASCII and
// findText folds only ASCII letters.
class Page final
{
public:
    explicit Page(const QString& page) : m_text(page), m_folded(foldPage(page)) {}

    // 1-based position of `marker` at or after `start` (below 1: from the first character), 0 when none.
    int find(QLatin1String marker, int start) const
    {
        const qsizetype m = marker.size();
        const qsizetype from = start < 1 ? 0 : qsizetype(start) - 1;
        if (m == 0 || from > m_folded.size() - m)
            return 0;
        QVarLengthArray<char, 64> needle(m);
        for (qsizetype j = 0; j < m; ++j)
            needle[j] = foldChar(marker.at(j).unicode());
        const char* base = m_folded.constData();
        const void* hit = memmem(base + from, size_t(m_folded.size() - from), needle.constData(), size_t(m));
        if (!hit)
            return 0;
        const qsizetype at = static_cast<const char*>(hit) - base;
        return at >= INT_MAX ? 0 : int(at + 1);
    }

    const QString& text() const { return m_text; }

private:
    const QString& m_text;
    QByteArray m_folded;
};

struct PriceMarker
{
    QLatin1String marker;
    int offset = 0;
};

// Which marker shows the price of the chosen currency; the UK page writes the pound sign as "#163;".
PriceMarker priceMarker(int currency, bool ukPage)
{
    switch (currency) {
    case 0:
        return {QLatin1String("US $"), 4};
    case 1:
        return ukPage ? PriceMarker{QLatin1String("#163;"), 5} : PriceMarker{QLatin1String("GBP"), 4};
    case 2:
        return {QLatin1String("C $"), 3};
    case 3:
        return {QLatin1String("AU $"), 4};
    default:
        return {};
    }
}

QString priceByCurrency(const Page& page, int currency, bool ukPage, QLatin1String endMarker)
{
    const PriceMarker pm = priceMarker(currency, ukPage);
    const int m = pm.marker.isEmpty() ? 0 : page.find(pm.marker, 0);
    const int e = page.find(endMarker, m);
    const int s = m + pm.offset;
    QString cut = replaceAll(midText(page.text(), s, e - s), QStringLiteral(","), QString());
    if (endMarker == QLatin1String(")"))
        cut = replaceAll(cut, QStringLiteral(")"), QString());
    return cappedPrice(cut).value_or(formatPrice(0));
}

// Motors pages label the price by the auction's state; the first label found in this order counts.
QString priceByBidLabel(const Page& page)
{
    int b = page.find(QLatin1String("Current bid:"), 1);
    if (b == 0)
        b = page.find(QLatin1String("Winning bid:"), 1);
    if (b == 0)
        b = page.find(QLatin1String("Starting bid:"), 1);
    const int d = page.find(QLatin1String("$"), b + 20);
    const int e = page.find(QLatin1String("<"), d);
    const QString cut = replaceAll(midText(page.text(), d + 1, e - d - 1), QStringLiteral(","), QString());
    return cappedPrice(cut).value_or(formatPrice(0));
}

// The words between the parentheses after "Time left".
QString endByTimeLeft(const Page& page)
{
    int a = page.find(QLatin1String("Time left"), 0);
    a = page.find(QLatin1String("("), a);
    const int c = page.find(QLatin1String(")"), a);
    QString text = midText(page.text(), a + 1, c - a - 1);
    text = replaceAll(text, kDagger, QStringLiteral(" "));
    text = RemoveTag(text);
    text = replaceAll(text, QStringLiteral(","), QString());
    return CleanAll(text);
}

// The UK page writes the day before the month; swapping the first two words puts the month first.
// Exactly five words are kept (a missing one is empty), so the result always holds four blanks.
QString swapDayAndMonth(const QString& text)
{
    const QStringList words = text.split(QLatin1Char(' '));
    const auto word = [&words](int i) { return i < words.size() ? words.at(i) : QString(); };
    return QStringList{word(1), word(0), word(2), word(3), word(4)}.join(QLatin1Char(' '));
}

QString endByMotorsSpan(const Page& page)
{
    const int a = page.find(QLatin1String("</span><span><span>"), 0) + 20;
    const int c = page.find(QLatin1String(")"), a);
    QString text = midText(page.text(), a, c - a);
    text = replaceAll(text, kDagger, QStringLiteral(" "));
    text = replaceAll(text, QStringLiteral("</span>"), QString());
    text = CleanAll(text);
    // The opening tag between the date and the time becomes the blank between them. Without a "<"
    // there is no tag to drop and the text stays whole.
    const int x = findText(text, QStringLiteral("<"), 1);
    const int y = findText(text, QStringLiteral("\">"), 1);
    if (x > 0) {
        const QString stretch = midText(text, x, y - x + 2);
        text = replaceAll(text, stretch, QStringLiteral(" "));
    }
    return replaceAll(text, QStringLiteral(","), QString());
}

// The Australian page writes "10-Mar-2026 14:05:09 AEST"; the entry gets "Mar 10 2026 14:05:09",
// blank-separated like every other site, because the scheduler reads the end time as words.
QString endByEndTime(const Page& page)
{
    const int p = page.find(QLatin1String("end time"), 0) + 10;
    int z = page.find(QLatin1String("AEST"), p);
    if (z > p + 35)
        z = 0;
    if (z == 0)
        z = page.find(QLatin1String("AEDST"), p);
    QString text = midText(page.text(), p, z - 1 - p);
    text = replaceAll(text, kDagger, QString());
    const QStringList fields = text.split(QLatin1Char('-'));
    const auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    text = field(1) + QLatin1Char(' ') + field(0) + QLatin1Char(' ') + field(2);
    return CleanAll(text);
}

QString endedOr(const Page& page, const QString& ends)
{
    const int h = page.find(QLatin1String("Bidding has ended for this item"), 1);
    if (timetext::ReturnMonth(leftText(ends, 3)) == 0 || h > 0)
        return QStringLiteral("Completed");
    return ends;
}

QString titleByTitleTag(const Page& page)
{
    const int t = page.find(QLatin1String("<title>"), 0);
    const int u = page.find(QLatin1String("|"), t);
    QString text = midText(page.text(), t + 7, u - t - 7);
    text = replaceAll(text, QStringLiteral(","), QStringLiteral(" "));
    return replaceAll(text, QStringLiteral("&amp;"), QStringLiteral("&"));
}

QString titleByMotorsHeading(const Page& page)
{
    int a = page.find(QLatin1String("vi-it-itHd"), 0);
    a = page.find(QLatin1String(">"), a) + 1;
    const int c = page.find(QLatin1String("<"), a);
    QString text = midText(page.text(), a, c - a);
    text = replaceAll(text, QStringLiteral(","), QStringLiteral(" "));
    text = replaceAll(text, kDagger, QString());
    return CompressSpaces(CleanAll(text));
}

// The third "itemTitle" of the page carries the heading.
QString titleByItemTitle(const Page& page)
{
    const QLatin1String marker("itemTitle");
    const int i1 = page.find(marker, 0);
    const int i2 = page.find(marker, i1 + 1);
    const int i3 = page.find(marker, i2 + 1);
    const int e = page.find(QLatin1String("</h"), i3);
    QString text = midText(page.text(), i3 + 11, e - i3 - 11);
    text = replaceAll(text, QStringLiteral(","), QStringLiteral(" "));
    return replaceAll(text, QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The three values as the fields get them: one line each, capped, however the page is cut.
ItemInfo fieldValues(ItemInfo info)
{
    info.title = oneLineCapped(info.title, TitleLimit);
    info.price = oneLineCapped(info.price);
    info.ends = oneLineCapped(info.ends);
    return info;
}

} // namespace

ItemInfo scrapeUSA(const QString& text, int currency)
{
    const Page page(text);
    ItemInfo info;
    info.price = priceByCurrency(page, currency, false, QLatin1String("<"));
    info.ends = endedOr(page, endByTimeLeft(page));
    info.title = titleByTitleTag(page);
    return fieldValues(info);
}

ItemInfo scrapeUK(const QString& text, int currency)
{
    const Page page(text);
    ItemInfo info;
    info.price = priceByCurrency(page, currency, true, QLatin1String("<"));
    info.ends = endedOr(page, swapDayAndMonth(endByTimeLeft(page)));
    info.title = titleByTitleTag(page);
    return fieldValues(info);
}

ItemInfo scrapeCanada(const QString& text, int currency)
{
    const Page page(text);
    ItemInfo info;
    info.price = priceByCurrency(page, currency, false, QLatin1String(")"));
    info.ends = endedOr(page, endByTimeLeft(page));
    info.title = titleByTitleTag(page);
    return fieldValues(info);
}

ItemInfo scrapeAustralia(const QString& text, int currency)
{
    const Page page(text);
    ItemInfo info;
    info.price = priceByCurrency(page, currency, false, QLatin1String("<"));
    info.ends = endedOr(page, endByEndTime(page));
    info.title = titleByItemTitle(page);
    return fieldValues(info);
}

ItemInfo scrapeMotors(const QString& text)
{
    const Page page(text);
    ItemInfo info;
    info.price = priceByBidLabel(page);
    info.ends = endedOr(page, endByMotorsSpan(page));
    info.title = titleByMotorsHeading(page);
    return fieldValues(info);
}

ItemInfo scrapeItemPage(core::Site site, const QString& page, int currency)
{
    switch (site) {
    case core::Site::US:
        return scrapeUSA(page, currency);
    case core::Site::Motors:
        return scrapeMotors(page);
    case core::Site::UK:
        return scrapeUK(page, currency);
    case core::Site::Canada:
        return scrapeCanada(page, currency);
    case core::Site::Australia:
        return scrapeAustralia(page, currency);
    }
    return {};
}

ItemPageRequest itemPageRequest(core::Site site, const QString& itemDigits)
{
    const QString itm = QStringLiteral("/itm/") + itemDigits;
    switch (site) {
    case core::Site::US:
        return {0, HostKind::Web, itm};
    case core::Site::Motors:
        return {0, HostKind::ViewItem, QStringLiteral("/ebaymotors/ws/eBayISAPI.dll?ViewItem&item=") + itemDigits};
    case core::Site::UK:
        return {1, HostKind::Web, itm};
    case core::Site::Canada:
        return {2, HostKind::Web, itm};
    case core::Site::Australia:
        return {3, HostKind::Web, itm};
    }
    return {};
}

QString formatPrice(double value)
{
    // A negative value that rounds to nothing (or a read "-0") shows as the plain zero.
    QString text = QString::number(value, 'f', 2);
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text;
}

std::optional<QString> cappedPrice(const QString& cut)
{
    // The number's own text, as leadingNumber reads it: blanks and tabs, a sign, digits, a point, digits.
    qsizetype i = 0;
    const qsizetype n = cut.size();
    while (i < n && (cut.at(i) == QLatin1Char(' ') || cut.at(i) == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (cut.at(i) == QLatin1Char('+') || cut.at(i) == QLatin1Char('-')))
        ++i;
    const auto digits = [&] {
        while (i < n && cut.at(i).unicode() >= u'0' && cut.at(i).unicode() <= u'9')
            ++i;
    };
    digits();
    if (i < n && cut.at(i) == QLatin1Char('.')) {
        ++i;
        digits();
    }
    if (i - start > PageValueLimit)
        return std::nullopt;
    const QString price = formatPrice(leadingNumber(cut));
    if (price.size() > PageValueLimit)
        return std::nullopt;
    return price;
}

QString CompressSpaces(const QString& text)
{
    // Each of the 1000 merges takes the first remaining pair, so runs shrink in page order: one pass
    // that spends the budget run by run gives the same text.
    int budget = 1000;
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text.at(i) != QLatin1Char(' ')) {
            result.append(text.at(i));
            ++i;
            continue;
        }
        qsizetype run = 0;
        while (i + run < n && text.at(i + run) == QLatin1Char(' '))
            ++run;
        const qsizetype merges = qMin<qsizetype>(run - 1, budget);
        budget -= int(merges);
        result.append(QString(run - merges, QLatin1Char(' ')));
        i += run;
    }
    return result;
}

} // namespace entry
