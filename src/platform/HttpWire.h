#pragma once
// The HTTP/1.0 wire format of the program's own client, free of sockets: the request text (address
// split, kept request headers, form body) and the reading of a raw reply (header block, status,
// headers in arrival order with repeats, raw content).
#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

#include "platform/OrderedTextMap.h"

// Reply headers as they arrived, repeats included. Names are looked up ignoring ASCII case.
class HttpHeaders final
{
public:
    int count() const { return static_cast<int>(m_headers.size()); }
    QString name(int index) const;            // 0-based; throws std::out_of_range outside 0..count-1
    QString value(int index) const;           // 0-based; throws std::out_of_range outside 0..count-1
    QString value(const QString& name) const; // the first header of that name, "" when none
    void append(const QString& name, const QString& value) { m_headers.append({name, value}); }

private:
    QList<QPair<QString, QString>> m_headers;
};

// Parses a raw reply: header block (lines end as the first line does: CRLF, LF or CR; continuation lines
// joined with one blank; lines without ":" skipped), status (0 when the block is incomplete), content (raw
// bytes; all of `raw` when the block is incomplete).
struct HttpReply
{
    int status = 0;
    HttpHeaders headers;
    QByteArray content;
};
// A reply handed over as an rvalue keeps its bytes: the content is cut out of them, not copied.
HttpReply parseHttpReply(QByteArray raw);

// The form body of a map: pairs in the map's key order, 27 characters escaped as %XX (upper-case hex,
// "%" first), then blanks as "+"; everything else, non-ASCII bytes included (as UTF-8), unchanged.
QByteArray encodeFormBody(const OrderedTextMap& form);
QByteArray encodeFormText(const QString& text);

// Where the bytes of the content start in a raw reply (just after the empty line ending the header
// block), or -1 while the block is incomplete. `from` only says where the empty line may begin at the
// earliest (callers that scan a growing buffer pass how far they had looked).
qsizetype httpContentStart(const QByteArray& raw, qsizetype from = 0);

// An address split for a request: everything up to "://" dropped, the server part up to the first "/"
// (kept as written: it is the "Host" value), the host and port within it, the path (query included,
// as written) or "/". Invalid without a host, with a port outside 1..65535 or with a line break.
struct HttpTarget
{
    bool valid = false;
    QString server;
    QString host;
    quint16 port = 0;
    QString path;
};
HttpTarget splitHttpAddress(const QString& address, quint16 defaultPort);

using HttpRequestHeaders = QList<QPair<QString, QString>>;
// Header names are compared ignoring ASCII case.
bool sameHeaderName(const QString& a, const QString& b);
// Sets a kept request header, replacing one of the same name in its place; the empty value removes it.
// Line breaks are dropped from both, so that a value taken from a reply (a cookie) cannot start a
// header line of its own; an empty name sets nothing.
void setHttpRequestHeader(HttpRequestHeaders& headers, const QString& name, const QString& value);
// Sets "Host" (and, for a POST, the two content headers; for a GET removes them) at the end of the kept
// header list, and returns the request bytes: request line, header lines, empty line, body.
QByteArray buildHttpRequest(const QByteArray& method, const HttpTarget& target, HttpRequestHeaders& headers,
                            const QByteArray& body);

Q_DECLARE_METATYPE(HttpHeaders)
