// The HTTP client's pure parts: form encoding, reply parsing, address splitting, request bytes, and the
// ordered map the forms are built from.
#include "platform/HttpWire.h"
#include "platform/OrderedTextMap.h"
#include "support/FormValues.h"

#include <QTest>

#include <stdexcept>

namespace {

using Pairs = QList<QPair<QString, QString>>;

// Turns the reply's headers into a flat name, value, name, value list so QCOMPARE can check them
// against a data column; order and repeated names are kept as they are, which the Set-Cookie rows
// need.
QStringList flatten(const HttpHeaders& headers)
{
    QStringList list;
    for (int i = 0; i < headers.count(); ++i)
        list << headers.name(i) << headers.value(i);
    return list;
}

// Gives a pair list the same flat name, value shape, so a header list can be compared with the
// flat lists the data tables hold.
QStringList flatten(const Pairs& pairs)
{
    QStringList list;
    for (const auto& pair : pairs)
        list << pair.first << pair.second;
    return list;
}

// Rebuilds pairs from consecutive items; the i + 1 < size bound drops a trailing odd item rather
// than reading past the end, so {"a", "1", "b"} gives the single pair a, 1.
Pairs unflatten(const QStringList& list)
{
    Pairs pairs;
    for (qsizetype i = 0; i + 1 < list.size(); i += 2)
        pairs.append({list.at(i), list.at(i + 1)});
    return pairs;
}

} // namespace

class TestFormBody : public QObject
{
    Q_OBJECT

private slots:
    void encodeText_data();
    void encodeText();
    void encodeBody_data();
    void encodeBody();
    void orderedMap();
    void parseReply_data();
    void parseReply();
    void headerLookup();
    void splitAddress_data();
    void splitAddress();
    void buildRequest_data();
    void buildRequest();
};

// Each row gives a text and the exact bytes encodeFormText must produce for it.
void TestFormBody::encodeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    // The listed punctuation and CR/LF each become % plus two upper-case hex digits; if '%' were
    // escaped after the others, the '%' of every earlier escape would turn into %25, and the
    // expected bytes show each character escaped exactly once.
    QTest::newRow("all 27 escaped, percent first")
        << QStringLiteral("%&=,/\\][{}`~-_()*^$#!+;<>\r\n")
        << QByteArray("%25%26%3D%2C%2F%5C%5D%5B%7B%7D%60%7E%2D%5F%28%29%2A%5E%24%23%21%2B%3B%3C%3E%0D%0A");
    // Blanks become '+' but a literal '+' becomes %2B, so the two stay apart: " a b+c " gives
    // "+a+b%2Bc+".
    QTest::newRow("blanks become plus after the escapes") << QStringLiteral(" a b+c ") << QByteArray("+a+b%2Bc+");
    // Letters, digits, quotes, '.', ':', '?', '@', '|', tab and the control byte 0x01 are outside
    // the escaped set and come out as they went in.
    QTest::newRow("passes unchanged") << QStringLiteral("Az09\"'.:?@|\t\x01") << QByteArray("Az09\"'.:?@|\t\x01");
    // Non-ASCII is written as raw UTF-8 bytes: é gives C3 A9 and € gives E2 82 AC, with no percent
    // escapes; the literal is split before "5" because "\xac5" would otherwise be read as a single
    // hex escape.
    QTest::newRow("non-ASCII as UTF-8 bytes, unescaped") << QStringLiteral("caf\u00e9 \u20ac5")
                                                         << QByteArray("caf\xc3\xa9+\xe2\x82\xac"
                                                                       "5");
    // No existing escape is recognised: "%20" gives "%2520", since the '%' is escaped like any
    // other.
    QTest::newRow("escapes already there are escaped again")
        << QStringLiteral("a%20b%2B") << QByteArray("a%2520b%252B");
    // A null QString encodes to an empty byte array.
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestFormBody::encodeText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(encodeFormText(text), expected);
}

// Rows fill an OrderedTextMap in list order and give the exact body encodeFormBody must build from
// it.
void TestFormBody::encodeBody_data()
{
    QTest::addColumn<QStringList>("pairs"); // key, value, key, value... in storing order
    QTest::addColumn<QByteArray>("expected");

    // An empty map yields an empty body, with no stray '&' or '='.
    QTest::newRow("empty map") << QStringList() << QByteArray();
    QTest::newRow("one pair") << QStringList{"MfcISAPICommand", "SignInWelcome"}
                              << QByteArray("MfcISAPICommand=SignInWelcome");
    // Keys and values go through the same escaping: '_' becomes %5F, '&' %26, '=' %3D and a blank
    // '+'; an empty value still writes its key and '=', as in "empty=".
    QTest::newRow("storing order, keys and values escaped")
        << QStringList{"userid", "jo_bloggs", "pass", "p&ss=w rd", "co_partnerId", "2", "empty", ""}
        << QByteArray("userid=jo%5Fbloggs&pass=p%26ss%3Dw+rd&co%5FpartnerId=2&empty=");
    // Setting "b" again replaces 1 with 3 but leaves b in first place, giving "b=3&a=2" rather
    // than "a=2&b=3".
    QTest::newRow("a stored key set again keeps its place")
        << QStringList{"b", "1", "a", "2", "b", "3"} << QByteArray("b=3&a=2");
}

// Builds the map by setValue in list order, so the rows can test both ordering and re-setting a
// key.
void TestFormBody::encodeBody()
{
    QFETCH(QStringList, pairs);
    QFETCH(QByteArray, expected);
    OrderedTextMap form;
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        form.setValue(pairs.at(i), pairs.at(i + 1));
    QCOMPARE(encodeFormBody(form), expected);
}

// Checks that OrderedTextMap keeps first-insertion order, compares keys exactly, stores integers
// as decimal text and throws on bad indexes.
void TestFormBody::orderedMap()
{
    OrderedTextMap map;
    map.setValue(QStringLiteral("maxbid"), qint64(-1250));
    map.setValue(QStringLiteral("key"), QStringLiteral("v"));
    map.setValue(QStringLiteral("Key"), QStringLiteral("other")); // keys compare exactly
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so getting this exact text back
    // shows the integer never passes through floating point.
    map.setValue(QStringLiteral("maxbid"), qint64(9007199254740993LL));

    // Three entries: "key" and "Key" are distinct, and setting "maxbid" again replaced its value
    // instead of adding a fourth.
    QCOMPARE(map.count(), 3);
    QCOMPARE(map.key(0), QStringLiteral("maxbid"));
    // Index 0 still holds maxbid, now with the newer value.
    QCOMPARE(map.valueAt(0), QStringLiteral("9007199254740993"));
    QCOMPARE(formValue(map, QStringLiteral("key")), QStringLiteral("v"));
    QCOMPARE(formValue(map, QStringLiteral("Key")), QStringLiteral("other"));
    // formValue gives an empty string for a key the map does not hold.
    QVERIFY(formValue(map, QStringLiteral("absent")).isEmpty());
    QVERIFY(!map.hasKey(QStringLiteral("KEY")));
    // An index outside 0..count-1, above or below, throws std::out_of_range.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, map.key(3));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, map.valueAt(-1));

    // A key set again keeps its place.
    map.setValue(QStringLiteral("Key"), QStringLiteral("again"));
    QCOMPARE(map.count(), 3);
    // "Key" was third to be added, so it stays at index 2 with its new value.
    QCOMPARE(map.valueAt(2), QStringLiteral("again"));
    map.clear();
    QCOMPARE(map.count(), 0);
}

// Each row gives raw reply bytes and the status, flat header list and content parseHttpReply must
// return.
void TestFormBody::parseReply_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("headers"); // name, value, name, value...
    QTest::addColumn<QByteArray>("content");

    // The content is everything after the first blank line, trailing CRLF included.
    QTest::newRow("CRLF") << QByteArray(
                                 "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nSet-Cookie: a=1\r\n\r\n<p>x</p>\r\n")
                          << 200 << QStringList{"Content-Type", "text/html", "Set-Cookie", "a=1"}
                          << QByteArray("<p>x</p>\r\n");
    QTest::newRow("LF") << QByteArray("HTTP/1.0 200 OK\nContent-Type: text/html\n\nbody\n") << 200
                        << QStringList{"Content-Type", "text/html"} << QByteArray("body\n");
    // A bare CR also ends a line, so CR-only replies split the same way as CRLF and LF.
    QTest::newRow("CR") << QByteArray("HTTP/1.0 200 OK\rContent-Type: text/html\r\rbody\r") << 200
                        << QStringList{"Content-Type", "text/html"} << QByteArray("body\r");
    // Once the header block has ended on LF, the CRLF pairs in the content are not read as another
    // boundary; the content is kept byte for byte.
    QTest::newRow("LF header, CRLF lines in the content")
        << QByteArray("HTTP/1.0 200 OK\nA: 1\n\nline1\r\n\r\nline2") << 200 << QStringList{"A", "1"}
        << QByteArray("line1\r\n\r\nline2");
    // A line that starts with blanks or a tab is added to the previous value with one blank:
    // "one", "two", "three" give "one two three".
    QTest::newRow("continuation lines joined with one blank")
        << QByteArray("HTTP/1.0 200 OK\r\nX-Long: one\r\n   two\r\n\tthree\r\nY: z\r\n\r\n") << 200
        << QStringList{"X-Long", "one two three", "Y", "z"} << QByteArray();
    // The name keeps its case and the value loses its leading blanks but keeps the trailing one;
    // only the first colon splits, so ":81" and "b:c" stay in the value; a line without a colon is
    // dropped, and "E:" gives an empty value.
    QTest::newRow("name as written, value without leading blanks, no-colon lines skipped")
        << QByteArray("HTTP/1.0 302 Found\r\nlocation:   http://h:81/x?a=b:c \r\nNoColonLine\r\nE:\r\n\r\n") << 302
        << QStringList{"location", "http://h:81/x?a=b:c ", "E", ""} << QByteArray();
    QTest::newRow("repeated Set-Cookie kept in order")
        << QByteArray("HTTP/1.0 200 OK\r\nSet-Cookie: b=2; path=/\r\nX: y\r\nSet-Cookie: a=1\r\n\r\n") << 200
        << QStringList{"Set-Cookie", "b=2; path=/", "X", "y", "Set-Cookie", "a=1"} << QByteArray();
    QTest::newRow("401 like any other") << QByteArray("HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic\r\n\r\nno")
                                        << 401 << QStringList{"WWW-Authenticate", "Basic"} << QByteArray("no");
    // Content-length is not used to cut the content: all six bytes after the header block are
    // returned.
    QTest::newRow("Content-length does not end the content")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-length: 2\r\n\r\nabcdef") << 200 << QStringList{"Content-length", "2"}
        << QByteArray("abcdef");
    // The explicit length 26 (17 for the status line, 2 for the blank line, 7 for the content) is
    // needed because the NUL byte would end a plain C string; the "\r\n\r\n" inside the content is
    // kept.
    QTest::newRow("binary content unchanged") << QByteArray("HTTP/1.0 200 OK\r\n\r\n\x00\xff\r\n\r\n\x1f", 26) << 200
                                              << QStringList() << QByteArray("\x00\xff\r\n\r\n\x1f", 7);
    QTest::newRow("status without reason")
        << QByteArray("HTTP/1.0 404\r\n\r\n") << 404 << QStringList() << QByteArray();
    // Without a number on the first line the status is 0, but the content is still split off after
    // the blank line.
    QTest::newRow("first line without a number")
        << QByteArray("garbage here\r\n\r\nbody") << 0 << QStringList() << QByteArray("body");
    QTest::newRow("empty header block") << QByteArray("\r\nbody") << 0 << QStringList() << QByteArray("body");
    // With no blank line yet, the status is 0, there are no headers, and the whole input comes
    // back as content.
    QTest::newRow("closed before the header block")
        << QByteArray("HTTP/1.0 200 OK\r\nSet-Co") << 0 << QStringList() << QByteArray("HTTP/1.0 200 OK\r\nSet-Co");
    // A final lone CR is not taken as the end of the header block, so the reply still counts as
    // unfinished.
    QTest::newRow("ends in a lone CR") << QByteArray("HTTP/1.0 200 OK\r") << 0 << QStringList()
                                       << QByteArray("HTTP/1.0 200 OK\r");
    QTest::newRow("nothing") << QByteArray() << 0 << QStringList() << QByteArray();
}

void TestFormBody::parseReply()
{
    QFETCH(QByteArray, raw);
    QFETCH(int, status);
    QFETCH(QStringList, headers);
    QFETCH(QByteArray, content);

    const HttpReply reply = parseHttpReply(raw);
    QCOMPARE(reply.status, status);
    QCOMPARE(flatten(reply.headers), headers);
    QCOMPARE(reply.content, content);

    // A reply arriving a byte at a time, scanned from where the last look ended, finds the same start.
    qsizetype start = -1;
    // Grows the prefix one byte at a time; the second argument resumes the scan three bytes before
    // the newly added byte, at index size - 1, so a four-byte "\r\n\r\n" split across calls is
    // still found: with size 20, the scan restarts at 16.
    for (qsizetype size = 1; size <= raw.size() && start < 0; ++size)
        start = httpContentStart(raw.left(size), size - 1 - 3);
    // When a start is found, the bytes after it must equal the parsed content; when none is found,
    // the full parse must have reported status 0.
    if (start >= 0)
        QCOMPARE(raw.mid(start), content);
    else
        QCOMPARE(status, 0);
}

// Lookup by name ignores case and returns the first match, so "SET-COOKIE" finds a=1 and not the
// later b=2; an absent name gives an empty string; index access throws outside 0..count-1.
void TestFormBody::headerLookup()
{
    const HttpReply reply = parseHttpReply("HTTP/1.0 302 Found\r\nSet-Cookie: a=1\r\nLocation: /next\r\n"
                                           "set-cookie: b=2\r\n\r\n");
    QCOMPARE(reply.headers.value(QStringLiteral("location")), QStringLiteral("/next"));
    QCOMPARE(reply.headers.value(QStringLiteral("SET-COOKIE")), QStringLiteral("a=1"));
    QVERIFY(reply.headers.value(QStringLiteral("Content-Type")).isEmpty());
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, reply.headers.name(3));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, reply.headers.value(-1));
}

// Rows give an address, the port to use when none is written, and the parts splitHttpAddress must
// return; for invalid rows only the valid flag is checked.
void TestFormBody::splitAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("defaultPort");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("path");

    // With no port written, the default is used, and server, which goes into the Host header,
    // carries no port.
    QTest::newRow("no port: default, Host without one")
        << "http://offer.example.com/ws/eBayISAPI.dll?MfcISAPICommand&item=12" << 80 << true << "offer.example.com"
        << "offer.example.com" << 80 << "/ws/eBayISAPI.dll?MfcISAPICommand&item=12";
    QTest::newRow("TLS default") << "https://signin.example.com/ws/x" << 443 << true << "signin.example.com"
                                 << "signin.example.com" << 443 << "/ws/x";
    // A written port stays in server, and the path keeps '+', "%20" and 'é' exactly as written.
    QTest::newRow("port named, path as written")
        << "https://signin.example.com:8443/a+b?q=%20&r=é" << 443 << true << "signin.example.com:8443"
        << "signin.example.com" << 8443 << "/a+b?q=%20&r=é";
    // With no scheme and no path, the path becomes "/".
    QTest::newRow("no scheme, no path") << "www.example.com" << 80 << true << "www.example.com"
                                        << "www.example.com" << 80 << "/";
    // Whatever the scheme is, it is dropped; the written port 21 wins over the default.
    QTest::newRow("any scheme dropped") << "ftp://h:21/p" << 80 << true << "h:21"
                                        << "h" << 21 << "/p";
    // The brackets are removed from host but kept in server.
    QTest::newRow("IPv6 literal") << "http://[::1]:8080/p" << 80 << true << "[::1]:8080"
                                  << "::1" << 8080 << "/p";
    QTest::newRow("empty") << "" << 80 << false << ""
                           << "" << 0 << "/";
    QTest::newRow("scheme only") << "http://" << 80 << false << ""
                                 << "" << 0 << "/";
    QTest::newRow("no server part") << "http:///path" << 80 << false << ""
                                    << "" << 0 << "/path";
    QTest::newRow("port without host") << ":8080/x" << 80 << false << ":8080"
                                       << "" << 0 << "/x";
    QTest::newRow("empty port") << "h:/x" << 80 << false << "h:"
                                << "h" << 0 << "/x";
    QTest::newRow("port not a number") << "h:abc/x" << 80 << false << "h:abc"
                                       << "h" << 0 << "/x";
    QTest::newRow("port with sign") << "h:+80/x" << 80 << false << "h:+80"
                                    << "h" << 0 << "/x";
    QTest::newRow("port 0") << "h:0/" << 80 << false << "h:0"
                            << "h" << 0 << "/";
    QTest::newRow("port too big") << "h:65536/" << 80 << false << "h:65536"
                                  << "h" << 0 << "/";
    // Any CR, LF, blank or tab anywhere in the address makes it invalid, since each would change
    // the request line or add header lines.
    QTest::newRow("line break would add a header") << "http://h/x\r\nCookie: stolen" << 80 << false << ""
                                                   << "" << 0 << "";
    QTest::newRow("blank would change the request line") << "http://h/a b HTTP/1.1" << 80 << false << ""
                                                         << "" << 0 << "";
    QTest::newRow("tab") << "http://h/a\tb" << 80 << false << ""
                         << "" << 0 << "";
    QTest::newRow("a scheme inside the query names no server")
        << "www.example.com/go?to=http://other.example/x" << 80 << true << "www.example.com"
        << "www.example.com" << 80 << "/go?to=http://other.example/x";
}

void TestFormBody::splitAddress()
{
    QFETCH(QString, address);
    QFETCH(int, defaultPort);
    QFETCH(bool, valid);
    QFETCH(QString, server);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, path);

    // The test's int column is narrowed to quint16 for the call, and the port is widened back to
    // int for the comparison.
    const HttpTarget target = splitHttpAddress(address, static_cast<quint16>(defaultPort));
    QCOMPARE(target.valid, valid);
    if (!valid)
        return;
    QCOMPARE(target.server, server);
    QCOMPARE(target.host, host);
    QCOMPARE(int(target.port), port);
    QCOMPARE(target.path, path);
}

// headersBefore is the header list carried over from earlier requests; headersAfter is what
// buildHttpRequest leaves in it, which callers keep using for the next request.
void TestFormBody::buildRequest_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("headersBefore");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QStringList>("headersAfter");

    // The headers every row's list starts with; each row adds to or checks against these.
    const QStringList fresh{"Accept", "*/*", "Accept-Language", "en"};
    // A GET sends no body even when one is given; the request line holds only the path and
    // HTTP/1.0, and Host is appended after the headers already in the list.
    QTest::newRow("GET, Host without a port")
        << QByteArray("GET") << "http://offer.example.com/ws/eBayISAPI.dll?MakeBid&item=1"
        << fresh + QStringList{"Cookie", "a=1; b=2"} << QByteArray("ignored")
        << QByteArray("GET /ws/eBayISAPI.dll?MakeBid&item=1 HTTP/1.0\r\nAccept: */*\r\nAccept-Language: en\r\n"
                      "Cookie: a=1; b=2\r\nHost: offer.example.com\r\n\r\n")
        << fresh + QStringList{"Cookie", "a=1; b=2", "Host", "offer.example.com"};
    // A POST appends Host, Content-type and Content-length; 9 is the byte count of "a=1&b=%26" (3
    // + 1 + 5).
    QTest::newRow("POST, Host with the port written")
        << QByteArray("POST") << "https://signin.example.com:8443/ws/in" << fresh << QByteArray("a=1&b=%26")
        << QByteArray("POST /ws/in HTTP/1.0\r\nAccept: */*\r\nAccept-Language: en\r\n"
                      "Host: signin.example.com:8443\r\nContent-type: application/x-www-form-urlencoded\r\n"
                      "Content-length: 9\r\n\r\na=1&b=%26")
        << fresh + QStringList{"Host",           "signin.example.com:8443",
                               "Content-type",   "application/x-www-form-urlencoded",
                               "Content-length", "9"};
    // The list still holds Host, Content-type and Content-length from a POST; the GET removes all
    // three and appends the new Host, so the Cookie added in between now comes before it.
    QTest::newRow("GET after a POST drops the content headers; a Cookie set between goes before Host")
        << QByteArray("GET") << "h/"
        << fresh + QStringList{"Host",           "old:1", "Content-type", "application/x-www-form-urlencoded",
                               "Content-length", "9",     "Cookie",       "c=3"}
        << QByteArray()
        << QByteArray("GET / HTTP/1.0\r\nAccept: */*\r\nAccept-Language: en\r\nCookie: c=3\r\nHost: h\r\n\r\n")
        << fresh + QStringList{"Cookie", "c=3", "Host", "h"};
    // An empty POST body still sends "Content-length: 0", and "h:81" with no path gives the path
    // "/".
    QTest::newRow("POST of an empty body")
        << QByteArray("POST") << "h:81" << fresh << QByteArray()
        << QByteArray("POST / HTTP/1.0\r\nAccept: */*\r\nAccept-Language: en\r\n"
                      "Host: h:81\r\nContent-type: application/x-www-form-urlencoded"
                      "\r\nContent-length: 0\r\n\r\n")
        << fresh +
               QStringList{"Host", "h:81", "Content-type", "application/x-www-form-urlencoded", "Content-length", "0"};
}

void TestFormBody::buildRequest()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, address);
    QFETCH(QStringList, headersBefore);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, expected);
    QFETCH(QStringList, headersAfter);

    // The flat row list is paired up into the header list buildHttpRequest changes in place.
    HttpRequestHeaders headers = unflatten(headersBefore);
    // Every row uses a valid address with default port 80, so a written port shows up in Host and
    // a missing one does not.
    const HttpTarget target = splitHttpAddress(address, 80);
    QVERIFY(target.valid);
    QCOMPARE(buildHttpRequest(method, target, headers, body), expected);
    // The list after the call must match headersAfter, not only the bytes sent.
    QCOMPARE(flatten(headers), headersAfter);
}

QTEST_GUILESS_MAIN(TestFormBody)
#include "tst_formbody.moc"
