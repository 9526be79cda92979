#pragma once
// Bytes from outside (files, pages) to text without losing a character: what is not valid UTF-8 is
// taken as Windows-1252, the charset such text was most likely written in.
#include <QByteArray>
#include <QString>

namespace platform {

// UTF-8 when `bytes` are valid UTF-8 (a leading byte-order mark dropped), else Windows-1252.
QString decodeText(const QByteArray& bytes);

// Windows-1252; the five bytes it leaves undefined stay as the control characters of the same number.
QString decodeWindows1252(const QByteArray& bytes);

// The charset named by a "Content-Type" value ("text/html; charset=ISO-8859-1"), "" when none.
QByteArray charsetOfContentType(const QString& contentType);

// The charset a page names in its first <meta charset=...> or <meta http-equiv="Content-Type"
// content="...charset=...">, looked for near its start; "" when none.
QByteArray charsetOfMeta(const QByteArray& page);

// A page's text: by the charset of its "Content-Type" header, else of its meta tag, when that charset
// is known; else as decodeText does.
QString decodePage(const QByteArray& page, const QString& contentType);

} // namespace platform
