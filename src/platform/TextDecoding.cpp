#include "platform/TextDecoding.h"

#include <QByteArrayList>
#include <QStringDecoder>

#include <array>
#include <optional>

namespace platform {

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the bytes it leaves undefined.
constexpr std::array<char16_t, 32> windows1252High{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Pages send names such as "Latin1" or "us-ascii" while writing Windows-1252 (as browsers assume), and
// a decoder built on ICU or not may or may not know the name; one table answers for all of them.
bool isWindows1252Label(const QByteArray& label)
{
    static const QByteArrayList names{"windows-1252", "cp1252",         "x-cp1252", "iso-8859-1", "iso8859-1",
                                      "iso_8859-1",   "latin1",         "latin-1",  "l1",         "us-ascii",
                                      "ascii",        "ansi_x3.4-1968", "cp819",    "ibm819"};
    return names.contains(label);
}

std::optional<QString> decodeAs(const QByteArray& bytes, const QByteArray& label)
{
    const QByteArray name = label.trimmed().toLower();
    if (name.isEmpty())
        return std::nullopt;
    if (isWindows1252Label(name))
        return decodeWindows1252(bytes);
    QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    return QString(decoder(bytes));
}

// The value after "charset" and "=" at `at` in `text` (blanks allowed around "=", quotes dropped).
QByteArray charsetValueAt(const QByteArray& text, qsizetype at)
{
    qsizetype i = at + 7; // "charset"
    while (i < text.size() && (text.at(i) == ' ' || text.at(i) == '\t'))
        ++i;
    if (i >= text.size() || text.at(i) != '=')
        return QByteArray();
    ++i;
    while (i < text.size() && (text.at(i) == ' ' || text.at(i) == '\t'))
        ++i;
    if (i < text.size() && (text.at(i) == '"' || text.at(i) == '\''))
        ++i;
    const qsizetype start = i;
    while (i < text.size()) {
        const char c = text.at(i);
        if (c == '"' || c == '\'' || c == ';' || c == ' ' || c == '\t' || c == '>' || c == '/' || c == '\r' ||
            c == '\n')
            break;
        ++i;
    }
    return text.mid(start, i - start);
}

// Where a page may name its charset: browsers look no further than its first kilobyte; a little more
// leaves room for long heads.
constexpr qsizetype metaScanBytes = 8192;

} // namespace

QString decodeWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        char16_t unit = byte;
        if (byte >= 0x80 && byte <= 0x9F && windows1252High[byte - 0x80] != 0)
            unit = windows1252High[byte - 0x80];
        *out++ = QChar(unit);
    }
    return text;
}

QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

QByteArray charsetOfContentType(const QString& contentType)
{
    const QByteArray value = contentType.toLatin1().toLower();
    const qsizetype at = value.indexOf("charset");
    return at < 0 ? QByteArray() : charsetValueAt(value, at);
}

QByteArray charsetOfMeta(const QByteArray& page)
{
    const QByteArray head = page.left(metaScanBytes).toLower();
    qsizetype from = 0;
    while (true) {
        const qsizetype meta = head.indexOf("<meta", from);
        if (meta < 0)
            return QByteArray();
        qsizetype end = head.indexOf('>', meta);
        if (end < 0)
            end = head.size();
        const QByteArray tag = head.mid(meta, end - meta);
        for (qsizetype at = tag.indexOf("charset"); at >= 0; at = tag.indexOf("charset", at + 7)) {
            const QByteArray charset = charsetValueAt(tag, at);
            if (!charset.isEmpty())
                return charset;
        }
        from = end;
    }
}

QString decodePage(const QByteArray& page, const QString& contentType)
{
    if (std::optional<QString> text = decodeAs(page, charsetOfContentType(contentType)))
        return *text;
    // A page written in UTF-16 could not hold an ASCII meta tag, so one naming UTF-16 means UTF-8.
    const QByteArray meta = charsetOfMeta(page);
    if (!meta.startsWith("utf-16")) {
        if (std::optional<QString> text = decodeAs(page, meta))
            return *text;
    }
    return decodeText(page);
}

} // namespace platform
