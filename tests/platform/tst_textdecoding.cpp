// Bytes from files and pages to text: the charset a page names, else UTF-8 when valid, else Windows-1252.
#include "platform/TextDecoding.h"

#include <QTest>

// Checks decodeText, which gets bytes alone, and decodePage, which also gets a Content-Type value
// to take a charset from.
class TestTextDecoding : public QObject
{
    Q_OBJECT

private slots:
    void decodeText_data();
    void decodeText();
    void decodePage_data();
    void decodePage();
};

// With no charset named, bytes that are valid UTF-8 as a whole are read as UTF-8, and anything
// else is read as Windows-1252.
void TestTextDecoding::decodeText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // The digit is appended separately because a hex escape in a literal takes every hex digit
    // after it, so writing it inside the literal would join it to the escape.
    QTest::newRow("valid UTF-8") << QByteArray("Caf\xc3\xa9 \xc2\xa3") + '5' << QStringLiteral("Caf\u00e9 \u00a35");
    QTest::newRow("Latin-1") << QByteArray("Caf\xe9 lamp \xa3") + '5' << QStringLiteral("Caf\u00e9 lamp \u00a35");
    QTest::newRow("0x80 is the euro sign") << QByteArray("\x80") + '5' << QStringLiteral("\u20ac5");
    QTest::newRow("Windows-1252 quotes and dashes")
        << QByteArray("\x93hi\x94 \x96 \x85") << QStringLiteral("\u201chi\u201d \u2013 \u2026");
    // Windows-1252 leaves these five bytes unassigned, and each becomes the code point of the same
    // number.
    QTest::newRow("bytes Windows-1252 leaves undefined kept")
        << QByteArray("\x81\x8d\x8f\x90\x9d") << QStringLiteral("\u0081\u008d\u008f\u0090\u009d");
    // A character cut off at the end makes the whole input invalid UTF-8, so every byte is read as
    // Windows-1252.
    QTest::newRow("UTF-8 cut inside a character") << QByteArray("Caf\xc3") << QStringLiteral("Caf\u00c3");
    // A leading UTF-8 byte-order mark is removed rather than kept as a character.
    QTest::newRow("UTF-8 byte-order mark dropped") << QByteArray("\xef\xbb\xbfx") << QStringLiteral("x");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestTextDecoding::decodeText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(platform::decodeText(bytes), text);
}

// The charset comes first from the Content-Type, then from a meta tag near the start of the page;
// only without either is it guessed as in decodeText.
void TestTextDecoding::decodePage_data()
{
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("text");

    const QByteArray latin = QByteArray("Caf\xe9 \xa3") + '5';
    const QString latinText = QStringLiteral("Caf\u00e9 \u00a35");
    QTest::newRow("header names Latin-1") << "text/html; charset=ISO-8859-1" << latin << latinText;
    // A named Latin-1 charset is read as Windows-1252, so 0x80 still becomes the euro sign.
    QTest::newRow("header's Latin-1 read as Windows-1252")
        << "text/html; charset=iso-8859-1" << QByteArray("\x80") << QStringLiteral("\u20ac");
    QTest::newRow("header names UTF-8, quoted")
        << "text/html; charset=\"utf-8\"" << QByteArray("\xe2\x82\xac") << QStringLiteral("\u20ac");
    QTest::newRow("header wins over the meta tag")
        << "text/html;charset=utf-8" << QByteArray("<meta charset=iso-8859-1>\xc3\xa9")
        << QStringLiteral("<meta charset=iso-8859-1>\u00e9");
    // A named UTF-8 is used even for invalid bytes, which become the replacement character instead
    // of falling back.
    QTest::newRow("header names UTF-8 of bytes that are not")
        << "text/html; charset=utf-8" << QByteArray("\xe9") << QStringLiteral("\ufffd");
    QTest::newRow("meta charset") << "text/html" << QByteArray("<html><META CHARSET='windows-1252'>\x80")
                                  << QStringLiteral("<html><META CHARSET='windows-1252'>\u20ac");
    QTest::newRow("meta http-equiv")
        << "text/html" << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\xe9")
        << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\u00e9");
    QTest::newRow("meta names UTF-8 over Latin-1-looking bytes")
        << "" << QByteArray("<meta charset=utf-8>\xc3\xa9") << QStringLiteral("<meta charset=utf-8>\u00e9");
    // A meta tag naming UTF-16 is taken to mean UTF-8.
    QTest::newRow("meta naming UTF-16 means UTF-8")
        << "" << QByteArray("<meta charset=utf-16>\xc3\xa9") << QStringLiteral("<meta charset=utf-16>\u00e9");
    // Only the start of the page is searched for a meta tag; 9000 leading spaces push this one
    // past it, so its byte falls back to Windows-1252.
    QTest::newRow("meta past the part looked at is not taken")
        << "" << QByteArray(9000, ' ') + "<meta charset=utf-8>\xe9"
        << QString(9000, u' ') + QStringLiteral("<meta charset=utf-8>\u00e9");
    // An unrecognised charset name is ignored, and the bytes are guessed as if none were named.
    QTest::newRow("unknown charset: Latin-1 bytes") << "text/html; charset=x-nonesuch" << latin << latinText;
    QTest::newRow("none named, valid UTF-8") << "text/html" << QByteArray("Caf\xc3\xa9") << QStringLiteral("Caf\u00e9");
    QTest::newRow("none named, Latin-1") << "text/html" << latin << latinText;
    QTest::newRow("none named, 0x80") << "" << QByteArray("\x80") << QStringLiteral("\u20ac");
}

void TestTextDecoding::decodePage()
{
    QFETCH(QString, contentType);
    QFETCH(QByteArray, page);
    QFETCH(QString, text);
    QCOMPARE(platform::decodePage(page, contentType), text);
}

QTEST_GUILESS_MAIN(TestTextDecoding)
#include "tst_textdecoding.moc"
