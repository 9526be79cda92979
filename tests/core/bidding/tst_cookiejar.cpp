/*
 * Checks the cookie handling between bid stages. ExtractCookies folds a reply's Set-Cookie headers
 * into an ordered jar of name/value pairs, BuildCookieToSend joins the jar into the Cookie header,
 * and ExtractURL takes the Location header. Rows give the jar before, the header lines, and the
 * jar and header expected after, so the jar's order is checked along with its contents. Further
 * cases bound the jar at MaxCookies names and each cookie at MaxCookieBytes of name and value, and
 * drop cookies that hold control characters. Each of these checks that the cookie already held
 * under the same name is left untouched.
 */
#include <QtTest>

#include "core/bidding/CookieJar.h"
#include "platform/HttpWire.h"
#include "support/BidForms.h"

using namespace bidding;
using bidtest::pairsOf;

namespace {

// Header lines as "Name: value", in arrival order.
HttpHeaders headersOf(const QStringList& lines)
{
    HttpHeaders headers;
    for (const QString& line : lines) {
        // The split is at the first ": ", so a value may itself hold ": ", as dates or addresses
        // can.
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        headers.append(line.left(colon), line.mid(colon + 2));
    }
    return headers;
}

OrderedTextMap jarOf(const QStringList& pairs)
{
    OrderedTextMap jar;
    for (const QString& pair : pairs) {
        // The split is at the first '=', so "k=x=y" gives the name k and the value x=y. New names
        // are appended in the order given.
        const qsizetype equals = pair.indexOf(u'=');
        jar.setValue(pair.left(equals), pair.mid(equals + 1));
    }
    return jar;
}

} // namespace

class TestCookieJar : public QObject
{
    Q_OBJECT

private slots:
    void extractCookies_data();
    void extractCookies();
    void extractUrl_data();
    void extractUrl();
    void jarBounded_data();
    void jarBounded();
    void controlCharactersDropped_data();
    void controlCharactersDropped();
    void oversizedCookieDropped_data();
    void oversizedCookieDropped();
    void cookieHeaderBounded();
};

void TestCookieJar::extractCookies_data()
{
    QTest::addColumn<QStringList>("jarBefore");
    QTest::addColumn<QStringList>("headerLines");
    QTest::addColumn<QStringList>("jarAfter");
    QTest::addColumn<QString>("cookieHeader");

    // Everything from the first ';' on is an attribute and never enters the jar. The header joins
    // pairs with a bare ';' and no space, e.g. "a=1;b=2".
    QTest::newRow("two cookies, attributes dropped")
        << QStringList{} << QStringList{"Content-Type: text/html", "Set-Cookie: a=1; path=/", "Set-Cookie: b=2"}
        << QStringList{"a=1", "b=2"} << "a=1;b=2";
    QTest::newRow("value holding =") << QStringList{} << QStringList{"Set-Cookie: k=x=y; domain=.example.com"}
                                     << QStringList{"k=x=y"} << "k=x=y";
    QTest::newRow("empty value") << QStringList{} << QStringList{"Set-Cookie: k=; path=/; expires=Fri, 01 Jan 2010"}
                                 << QStringList{"k="} << "k=";
    // Spaces around the value are kept, so they go back exactly as received.
    QTest::newRow("nothing trimmed") << QStringList{} << QStringList{"Set-Cookie: s= v ;path=/"} << QStringList{"s= v "}
                                     << "s= v ";
    // A repeated name replaces the value but keeps the place of the name's first arrival. Here a
    // stays ahead of b with the value 3.
    QTest::newRow("same name twice: last wins, first place kept")
        << QStringList{} << QStringList{"Set-Cookie: a=1", "Set-Cookie: b=2", "Set-Cookie: a=3; secure"}
        << QStringList{"a=3", "b=2"} << "a=3;b=2";
    QTest::newRow("later reply replaces, keeps the rest")
        << QStringList{"a=old", "z=9"} << QStringList{"Set-Cookie: a=new", "Set-Cookie: n=1"}
        << QStringList{"a=new", "z=9", "n=1"} << "a=new;z=9;n=1";
    // The header name is matched in any case, and a Set-Cookie line counts even as the first
    // header.
    QTest::newRow("first header and any case of the name")
        << QStringList{} << QStringList{"set-cookie: s=1", "Server: x", "SET-COOKIE: t=2"} << QStringList{"s=1", "t=2"}
        << "s=1;t=2";
    // Only the exact name Set-Cookie counts. Neither a longer name nor one with a prefix adds a
    // cookie.
    QTest::newRow("longer header name not taken")
        << QStringList{} << QStringList{"Set-Cookie2: x=1", "X-Set-Cookie: y=2"} << QStringList{} << "";
    QTest::newRow("pair without = or name is no cookie")
        << QStringList{} << QStringList{"Set-Cookie: flag; secure", "Set-Cookie: =v", "Set-Cookie: ok=1"}
        << QStringList{"ok=1"} << "ok=1";
    // Header names match in any case, but cookie names are compared case by case. Sid and sid are
    // therefore held apart.
    QTest::newRow("names differing in case are two cookies")
        << QStringList{} << QStringList{"Set-Cookie: Sid=1", "Set-Cookie: sid=2"} << QStringList{"Sid=1", "sid=2"}
        << "Sid=1;sid=2";
    QTest::newRow("reply without cookies keeps the jar")
        << QStringList{"a=1"} << QStringList{"Location: https://x/"} << QStringList{"a=1"} << "a=1";
    // An empty jar gives an empty Cookie text, not a lone separator.
    QTest::newRow("empty jar gives no header") << QStringList{} << QStringList{} << QStringList{} << "";
}

void TestCookieJar::extractCookies()
{
    QFETCH(QStringList, jarBefore);
    QFETCH(QStringList, headerLines);
    QFETCH(QStringList, jarAfter);
    QFETCH(QString, cookieHeader);

    OrderedTextMap jar = jarOf(jarBefore);
    ExtractCookies(headersOf(headerLines), jar);
    QCOMPARE(pairsOf(jar), jarAfter);
    QCOMPARE(BuildCookieToSend(jar), cookieHeader);
}

void TestCookieJar::extractUrl_data()
{
    QTest::addColumn<QStringList>("headerLines");
    QTest::addColumn<QString>("url");

    QTest::newRow("first header") << QStringList{"Location: https://signin.example.com/ws/eBayISAPI.dll?SignIn"}
                                  << "https://signin.example.com/ws/eBayISAPI.dll?SignIn";
    // Only the first Location header counts, whatever its case. A later one is ignored.
    QTest::newRow("first of two, any case")
        << QStringList{"Set-Cookie: a=1", "LOCATION: https://one/", "location: https://two/"} << "https://one/";
    // The address is returned as written. Resolving a relative path against the request is left to
    // the caller.
    QTest::newRow("relative address not completed") << QStringList{"location: /signin?x=1"} << "/signin?x=1";
    QTest::newRow("longer name not taken") << QStringList{"Content-Location: https://x/"} << "";
    QTest::newRow("none") << QStringList{"Set-Cookie: a=1"} << "";
}

void TestCookieJar::extractUrl()
{
    QFETCH(QStringList, headerLines);
    QFETCH(QString, url);
    QCOMPARE(ExtractURL(headersOf(headerLines)), url);
}

void TestCookieJar::jarBounded_data()
{
    QTest::addColumn<int>("held");        // cookies in the jar before the reply: h0..
    QTest::addColumn<int>("arriving");    // new names in the reply: n0..
    QTest::addColumn<QString>("lastKey"); // the last name the jar holds afterwards

    // The last key is n(MaxCookies-1), which is n299 here. With nothing held, the reply's first
    // MaxCookies names fill the jar in arrival order.
    QTest::newRow("reply fills the jar to the bound") << 0 << MaxCookies << QStringLiteral("n299");
    QTest::newRow("names past the bound passed over") << 0 << MaxCookies + 50 << QStringLiteral("n299");
    // Ten held cookies h0..h9 keep their places. Newcomers take the remaining 290 slots, n0..n289,
    // and the other 710 names are passed over.
    QTest::newRow("held cookies stay, newcomers fill the rest") << 10 << 1000 << QStringLiteral("n289");
    QTest::newRow("full jar takes no new name") << MaxCookies << 5 << QStringLiteral("h299");
}

// A reply cannot make the jar, and the Cookie header sent back, grow without end; what the jar held
// (the sign-in) stays in place and still takes new values.
void TestCookieJar::jarBounded()
{
    QFETCH(int, held);
    QFETCH(int, arriving);
    QFETCH(QString, lastKey);
    OrderedTextMap jar;
    for (int i = 0; i < held; ++i)
        jar.setValue(QStringLiteral("h%1").arg(i), QStringLiteral("old"));
    HttpHeaders reply;
    for (int i = 0; i < arriving; ++i)
        reply.append(QStringLiteral("Set-Cookie"), QStringLiteral("n%1=1; path=/").arg(i));
    // h0=new arrives after all the newcomers. In the full-jar row, it still updates h0 in place,
    // because a name already held needs no new slot.
    if (held > 0)
        reply.append(QStringLiteral("Set-Cookie"), QStringLiteral("h0=new"));

    ExtractCookies(reply, jar);
    QCOMPARE(jar.count(), MaxCookies);
    QCOMPARE(jar.key(MaxCookies - 1), lastKey);
    const QString sent = BuildCookieToSend(jar);
    // Held cookies lead the header because they keep their first places. With nothing held, the
    // reply's own order leads.
    QVERIFY(sent.startsWith(held > 0 ? QStringLiteral("h0=new;") : QStringLiteral("n0=1;n1=1;")));
    // The pairs are joined with single ';' separators, so a full jar gives exactly MaxCookies-1 of
    // them.
    QCOMPARE(sent.count(u';'), MaxCookies - 1);
}

void TestCookieJar::controlCharactersDropped_data()
{
    QTest::addColumn<QString>("setCookie");
    const auto add = [](char16_t c, const char* where, const QString& text) {
        // Rows are named by the character's hex code and its position in the cookie.
        QTest::addRow("0x%02X in the %s", unsigned(c), where) << text;
    };
    QList<char16_t> controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls << c;
    // Every C0 control from 0x00 to 0x1F plus DEL (0x7F) is tried in four positions, giving 132
    // rows.
    controls << char16_t(0x7F);
    for (const char16_t c : controls) {
        const QString ch(QChar{c});
        add(c, "value", QStringLiteral("s=ok") + ch + QStringLiteral("x; path=/"));
        add(c, "name", QStringLiteral("s") + ch + QStringLiteral("=ok"));
        add(c, "value's end", QStringLiteral("s=ok") + ch);
        add(c, "name's start", ch + QStringLiteral("s=ok"));
    }
}

// A cookie that holds a control character is never sent back: neither it nor its character reaches
// the Cookie header, the cookie held under its name keeps its value, and the cookies around it stay.
void TestCookieJar::controlCharactersDropped()
{
    QFETCH(QString, setCookie);
    // In the value rows, the bad cookie shares the name s with the held one. The expected header
    // shows s keeping its value and its first place.
    OrderedTextMap jar = jarOf({"s=held"});
    HttpHeaders reply;
    reply.append(QStringLiteral("Set-Cookie"), QStringLiteral("a=1"));
    reply.append(QStringLiteral("Set-Cookie"), setCookie);
    reply.append(QStringLiteral("Set-Cookie"), QStringLiteral("b=2; path=/"));

    ExtractCookies(reply, jar);
    // The cookies on either side of the bad one are still taken, so one bad header drops only its
    // own cookie.
    QCOMPARE(BuildCookieToSend(jar), QStringLiteral("s=held;a=1;b=2"));
}

void TestCookieJar::oversizedCookieDropped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<bool>("kept");

    // The size bound counts UTF-8 bytes of name and value together, not the '=' or the attributes.
    // "s" plus MaxCookieBytes-1 letters is 4,096 bytes and is kept; one more byte is dropped.
    const auto text = [](qsizetype bytes) { return QString(bytes, u'v'); };
    const QString e2 = QStringLiteral("\u00e9"); // two bytes in UTF-8
    QTest::newRow("4,096 bytes") << "s" << text(MaxCookieBytes - 1) << "" << true;
    QTest::newRow("4,097 bytes") << "s" << text(MaxCookieBytes) << "" << false;
    QTest::newRow("4,096 bytes, all name") << text(MaxCookieBytes) << ""
                                           << "" << true;
    QTest::newRow("4,097 bytes, all name") << text(MaxCookieBytes + 1) << ""
                                           << "" << false;
    // The name "s" plus 2,047 letters is 2,048 bytes, and a 2,048-byte value brings the total to
    // exactly 4,096. A 2,049-byte value is one byte over.
    QTest::newRow("4,096 bytes split evenly") << "s" + text(2047) << text(2048) << "" << true;
    QTest::newRow("4,097 bytes split evenly") << "s" + text(2047) << text(2049) << "" << false;
    QTest::newRow("4,096 bytes, long attributes not counted")
        << "s" << text(MaxCookieBytes - 1) << "; path=/" + text(5000) << true;
    // Each é is two bytes, so 2,048 of them plus the name "s" come to 4,097 bytes. This pair is
    // dropped even though it is only 2,049 characters.
    QTest::newRow("2,048 characters, 4,097 bytes") << "s" << e2.repeated(2048) << "" << false;
    // The value is 2,047 é (4,094 bytes) plus "x", so with "s" the cookie comes to exactly 4,096
    // bytes.
    QTest::newRow("2,047 characters, 4,095 bytes") << "s" << e2.repeated(2047) + "x"
                                                   << "" << true;
}

// A cookie whose name and value pass 4,096 bytes is dropped whole: not cut, not sent back, and the
// cookie held under its name keeps its value.
void TestCookieJar::oversizedCookieDropped()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, attributes);
    QFETCH(bool, kept);

    // The held cookie carries the row's own name, so the row shows whether an oversized pair could
    // overwrite it.
    OrderedTextMap jar = jarOf({name + "=held"});
    HttpHeaders reply;
    reply.append(QStringLiteral("Set-Cookie"), QStringLiteral("a=1"));
    reply.append(QStringLiteral("Set-Cookie"), name + '=' + value + attributes);
    reply.append(QStringLiteral("Set-Cookie"), QStringLiteral("b=2"));

    ExtractCookies(reply, jar);
    // A kept cookie replaces the held value in place. A dropped one leaves "held" as it was.
    const QString held = name + '=' + (kept ? value : QStringLiteral("held"));
    QCOMPARE(BuildCookieToSend(jar), held + QStringLiteral(";a=1;b=2"));
}

// However many large cookies replies set, the Cookie header of one request stays bounded by the
// count and the size of a cookie.
void TestCookieJar::cookieHeaderBounded()
{
    OrderedTextMap jar;
    for (int reply = 0; reply < 2; ++reply) {
        HttpHeaders headers;
        for (int i = 0; i < MaxCookies; ++i) {
            // Names are zero-padded, e.g. "r0c000_", so every name in both replies has the same
            // seven characters.
            const QString name = QStringLiteral("r%1c%2_").arg(reply).arg(i, 3, 10, QLatin1Char('0'));
            // The name plus MaxCookieBytes+1-7 letters is one byte over the bound, so every one of
            // these cookies is dropped.
            headers.append(QStringLiteral("Set-Cookie"), name + '=' + QString(MaxCookieBytes + 1 - name.size(), u'x'));
            // Adding "ok" to the name and trimming two letters makes this pair exactly
            // MaxCookieBytes, so it is kept. The first reply fills the jar with these, and the
            // second reply's new names find it full.
            headers.append(QStringLiteral("Set-Cookie"),
                           name + "ok=" + QString(MaxCookieBytes - 2 - name.size(), u'x'));
        }
        ExtractCookies(headers, jar);
    }
    QCOMPARE(jar.count(), MaxCookies);
    // The first key ends in "ok", showing that the oversized r0c000_ never took a slot ahead of
    // it.
    QVERIFY(jar.key(0).endsWith(QLatin1String("ok")));
    const QString sent = BuildCookieToSend(jar);
    // Each full-size pair adds MaxCookieBytes plus one '=', and each gap one ';'. That gives
    // MaxCookies*(MaxCookieBytes+2)-1 bytes, e.g. 300*4,098-1 = 1,229,399.
    QCOMPARE(sent.toUtf8().size(), qsizetype(MaxCookies) * (MaxCookieBytes + 2) - 1);
}

QTEST_GUILESS_MAIN(TestCookieJar)
#include "tst_cookiejar.moc"
