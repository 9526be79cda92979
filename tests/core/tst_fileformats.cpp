/*
 * Checks two text formats. The first is the settings line: applyPrefsRecord reads a
 * comma-separated line into StoredSettings, and prefsRecord writes one back, with an optional
 * seventeenth field for the clock offset. The second is the auction list file: auctionRecord
 * writes ten cells as one record, and readAuctionEntries reads raw bytes into entries, choosing an
 * encoding record by record. Settings are compared through describe(), which flattens the sixteen
 * fields into one text. List rows are compared through the testrows helpers, which turn entries,
 * rows and list text into one another.
 */
#include <QTest>

#include "core/AuctionListFile.h"
#include "core/FileFormats.h"
#include "platform/TextDecoding.h"
#include "support/ListRows.h"
#include "support/TestMain.h"

// Each _data slot fills a table whose rows QTest feeds, one at a time, to the slot of the same
// name without the suffix.
class FileFormatsTest final : public QObject
{
    Q_OBJECT
private slots:
    void readPrefs_data();
    void readPrefs();
    void prefsLineIsExact();
    void prefsRoundTrip();
    void prefsSettingsCannotShiftTheLine_data();
    void prefsSettingsCannotShiftTheLine();
    void clockOffsetIsRead_data();
    void clockOffsetIsRead();
    void clockOffsetIsWritten_data();
    void clockOffsetIsWritten();
    void listIsExact();
    void readList_data();
    void readList();
    void cellsCannotShiftARecord_data();
    void cellsCannotShiftARecord();
    void listBytesReadAsTheirText_data();
    void listBytesReadAsTheirText();
    void recordsReadEachInItsEncoding_data();
    void recordsReadEachInItsEncoding();
};

// The settings as one comparable text: the fields in record order, then the two Booleans.
static QString describe(const StoredSettings& s)
{
    // Integers go through QString::number, so a field read as zero shows "0" rather than an empty
    // text. The Booleans become T or F, so a flipped flag changes the compared text.
    return QStringList{s.mainlogin,
                       s.mainpasswd,
                       s.mainhours,
                       s.mainseconds,
                       s.audiowarn,
                       s.syncindex,
                       s.autobcheck,
                       QString::number(s.wintop),
                       QString::number(s.winleft),
                       QString::number(s.winwidth),
                       QString::number(s.winheight),
                       QString::number(s.biddingengine),
                       QString::number(s.country),
                       QString::number(s.wizard),
                       s.idlowercase ? "T" : "F",
                       s.passwordlowercase ? "T" : "F"}
        .join(QLatin1Char('|'));
}

void FileFormatsTest::readPrefs_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");

    // A new install sends the password as typed; a stored line keeps its meaning (rows below).
    QTest::newRow("no file") << ""
                             << "||||0|0|0|50|40|641|500|0|0|0|T|F";
    // Fields fifteen and sixteen set idlowercase from "0" and passwordlowercase from "1", hence
    // "F|T".
    QTest::newRow("full line") << "me,pw,-3.5,2,1,4,1,60,70,800,600,1,2,1,0,1"
                               << "me|pw|-3.5|2|1|4|1|60|70|800|600|1|2|1|F|T";
    // With only fourteen fields, both Booleans keep the True they had before the read.
    QTest::newRow("ends after wizard") << "me,,1,2,0,0,0,10,20,700,500,0,3,1"
                                       << "me||1|2|0|0|0|10|20|700|500|0|3|1|T|T";
    // An idlowercase present without a password field after it sets passwordlowercase to False.
    // That is why "no file" also ends in F.
    QTest::newRow("ends after idlowercase") << "me,,1,2,0,0,0,10,20,700,500,0,3,1,1"
                                            << "me||1|2|0|0|0|10|20|700|500|0|3|1|T|F";
    // A non-numeric idlowercase reads as False, but unlike an empty one it does not stop the
    // password field from being read.
    QTest::newRow("idlowercase not a number") << "me,,1,2,0,0,0,10,20,700,500,0,3,1,x,1"
                                              << "me||1|2|0|0|0|10|20|700|500|0|3|1|F|T";
    // An empty idlowercase leaves both Booleans untouched, even though the password field holds
    // "0".
    QTest::newRow("empty idlowercase skips both") << "me,,1,2,0,0,0,10,20,700,500,0,3,1,,0"
                                                  << "me||1|2|0|0|0|10|20|700|500|0|3|1|T|T";
    // Compare with "no file": a line with text but missing fields gives empty texts and zero
    // numbers, not the 50, 40, 641 and 500 window defaults that empty content gets.
    QTest::newRow("two fields") << "me,pw"
                                << "me|pw||||||0|0|0|0|0|0|0|T|T";
    // Numbers are read from their leading digits after any blanks: "12.7" gives 12, " 30x" gives
    // 30, "1e3" gives 1 and "-0.9" gives 0. A text with no leading digits, such as "abc", gives 0.
    QTest::newRow("odd numbers") << ",,,,,,,12.7,-5,abc, 30x,1e3,-0.9,2"
                                 << "|||||||12|-5|0|30|1|0|2|T|T";
    QTest::newRow("fields past sixteen ignored") << "a,b,c,d,e,f,g,1,2,3,4,5,6,7,0,0,extra,more"
                                                 << "a|b|c|d|e|f|g|1|2|3|4|5|6|7|F|F";
    // Fifteen commas make sixteen empty fields, so the empty idlowercase keeps both Booleans True.
    QTest::newRow("only commas") << ",,,,,,,,,,,,,,,"
                                 << "|||||||0|0|0|0|0|0|0|T|T";
}

void FileFormatsTest::readPrefs()
{
    QFETCH(QString, content);
    QFETCH(QString, expected);
    StoredSettings settings; // the Booleans are True, as after start-up
    // A login that is already set shows that every row overwrites the field, even with an empty
    // text.
    settings.mainlogin = QStringLiteral("stale");
    applyPrefsRecord(content, settings);
    QCOMPARE(describe(settings), expected);
}

void FileFormatsTest::prefsLineIsExact()
{
    StoredSettings s;
    s.mainlogin = "me";
    // The password is given a value so that the exact line proves it is left out.
    s.mainpasswd = "Secret";
    s.mainhours = "-3.5";
    s.mainseconds = "2";
    s.audiowarn = "1";
    s.syncindex = "4";
    s.autobcheck = "0";
    s.wintop = -20;
    s.winleft = 70;
    s.winwidth = 800;
    s.winheight = 600;
    s.biddingengine = 1;
    s.country = 3;
    s.wizard = 1;
    s.idlowercase = false;
    s.passwordlowercase = true;
    // Sixteen fields, fifteen commas, nothing around them; the password field stays empty.
    QCOMPARE(prefsRecord(s), QStringLiteral("me,,-3.5,2,1,4,0,-20,70,800,600,1,3,1,0,1"));
}

void FileFormatsTest::prefsRoundTrip()
{
    StoredSettings written;
    written.mainlogin = "someone";
    written.mainhours = "8";
    written.mainseconds = "1";
    written.audiowarn = "0";
    written.syncindex = "2";
    written.autobcheck = "1";
    written.wintop = 5;
    written.winleft = 6;
    written.winwidth = 641;
    written.winheight = 445;
    written.country = 1;
    written.wizard = 1;
    written.idlowercase = true;
    written.passwordlowercase = false;
    // Read into fresh settings, so each field that matches must have come from the line.
    StoredSettings read;
    applyPrefsRecord(prefsRecord(written), read);
    QCOMPARE(describe(read), describe(written));
    // Writing what was read gives the same line, so one read-and-write pass changes nothing
    // further.
    QCOMPARE(prefsRecord(read), prefsRecord(written));
}

void FileFormatsTest::prefsSettingsCannotShiftTheLine_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("line");

    // The comma in the login becomes a blank, so the line keeps sixteen fields. The defaults write
    // the two Booleans as 1,1 and each number as 0.
    QTest::newRow("comma in the user ID") << "me,you"
                                          << "1"
                                          << "me you,,1,,,,,0,0,0,0,0,0,0,1,1";
    // The carriage return and the line feed each become one blank: "me\r\nx" gives "me  x" and
    // "1\n" gives "1 ".
    QTest::newRow("line ends") << "me\r\nx"
                               << "1\n"
                               << "me  x,,1 ,,,,,0,0,0,0,0,0,0,1,1";
}

void FileFormatsTest::prefsSettingsCannotShiftTheLine()
{
    QFETCH(QString, login);
    QFETCH(QString, hours);
    QFETCH(QString, line);
    StoredSettings s;
    s.mainlogin = login;
    s.mainhours = hours;
    QCOMPARE(prefsRecord(s), line);
    StoredSettings read;
    applyPrefsRecord(prefsRecord(s), read);
    QCOMPARE(read.wizard, 0);
    // The hours read back as they were written, with the line feed already turned into a blank.
    QCOMPARE(read.mainhours, QString(hours).replace('\n', ' '));
}

void FileFormatsTest::clockOffsetIsRead_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("offset"); // -1: not known

    const QString line = QStringLiteral("me,,-8,2,0,0,0,10,20,700,500,0,0,1,1,1");
    QTest::newRow("an earlier version's sixteen fields") << line << -1;
    // The seventeenth field is read as a whole number of seconds.
    QTest::newRow("an hour east") << line + ",3600" << 3600;
    QTest::newRow("Pacific daylight time") << line + ",-25200" << -25200;
    QTest::newRow("UTC") << line + ",0" << 0;
    QTest::newRow("empty") << line + "," << -1;
    // Unlike the window numbers, where " 30x" reads as 30, trailing text here makes the offset
    // unknown.
    QTest::newRow("not a number") << line + ",3600x" << -1;
    // 86401 is one second more than the number of seconds in a day, and it reads as not known,
    // while -25200 is accepted.
    QTest::newRow("beyond a day") << line + ",86401" << -1;
    QTest::newRow("fields past seventeen ignored") << line + ",-3600,later,fields" << -3600;
    // A line too short to reach field seventeen leaves the offset unknown.
    QTest::newRow("a short line") << QStringLiteral("me,,-8") << -1;
}

// The clock offset of the hours rides as field 17: an earlier version's line reads with the offset not
// known, and the sixteen fields an earlier version reads are the same with or without it.
void FileFormatsTest::clockOffsetIsRead()
{
    QFETCH(QString, content);
    QFETCH(int, offset);
    StoredSettings settings;
    applyPrefsRecord(content, settings);
    // value_or(-1) turns an empty optional into the rows' -1 marker.
    QCOMPARE(settings.hoursUtcOffset.value_or(-1), offset);
    // The hours an offset belongs to are set to the hours read from the same line, whether or not
    // an offset was read.
    QCOMPARE(settings.hoursOffsetFor, settings.mainhours);

    StoredSettings sixteen;
    // The line is cut to its first sixteen fields. Because describe() omits the offset, this shows
    // the seventeenth field changes none of the others.
    applyPrefsRecord(content.split(u',').mid(0, 16).join(u','), sixteen);
    QCOMPARE(describe(settings), describe(sixteen));
}

void FileFormatsTest::clockOffsetIsWritten_data()
{
    QTest::addColumn<QString>("hours");
    QTest::addColumn<int>("offset"); // -1: not known
    QTest::addColumn<QString>("offsetFor");
    QTest::addColumn<QString>("tail");

    // The tail holds fields fifteen to seventeen: idlowercase, passwordlowercase and the offset.
    // The offset is written only when hoursOffsetFor equals the hours being written.
    QTest::newRow("known for the hours written") << "-8" << -25200 << "-8"
                                                 << "1,1,-25200";
    QTest::newRow("not known: an earlier version's line") << "-8" << -1 << "-8"
                                                          << "1,1";
    // The hours changed without their offset being noted: the offset says nothing about them.
    QTest::newRow("noted for other hours") << "-7" << -25200 << "-8"
                                           << "1,1";
    // Empty hours still equal an empty hoursOffsetFor, so the offset is written.
    QTest::newRow("empty hours") << "" << 3600 << ""
                                 << "1,1,3600";
}

void FileFormatsTest::clockOffsetIsWritten()
{
    QFETCH(QString, hours);
    QFETCH(int, offset);
    QFETCH(QString, offsetFor);
    QFETCH(QString, tail);
    StoredSettings s;
    s.mainlogin = "me";
    s.mainhours = hours;
    s.wizard = 1;
    // The -1 marker leaves hoursUtcOffset as an empty optional.
    if (offset != -1)
        s.hoursUtcOffset = offset;
    s.hoursOffsetFor = offsetFor;
    const QString line = prefsRecord(s);
    // After the hours come four empty text fields, six zeros (the window numbers, the bidding
    // engine and the country), then the wizard's 1.
    QCOMPARE(line, "me,," + hours + ",,,,,0,0,0,0,0,0,1," + tail);

    StoredSettings read;
    applyPrefsRecord(line, read);
    QCOMPARE(describe(read), describe(s));
    // Sixteen commas mean seventeen fields, so an offset reads back exactly when one was written.
    QCOMPARE(read.hoursUtcOffset.has_value(), line.count(u',') == 16);
    QCOMPARE(prefsRecord(read), line);
}

void FileFormatsTest::listIsExact()
{
    // Each record is its ten cells joined by commas, then a trailing comma and a lone carriage
    // return, with no line feed.
    const QList<QStringList> rows = {
        {"1234", "Old brass desk lamp", "12.50", "Mar 10 2026 14:05:09", "N", "20.00", "2", "", "false", "0"},
        {"5678", "Camera", "", "Completed", "Y", "0.00", "9", "Bid Placed", "true", "0"}};
    const QString text = testrows::listText(rows);
    QCOMPARE(text, QStringLiteral("1234,Old brass desk lamp,12.50,Mar 10 2026 14:05:09,N,20.00,2,,false,0,\r"
                                  "5678,Camera,,Completed,Y,0.00,9,Bid Placed,true,0,\r"));
    QCOMPARE(testrows::listRows(text), rows);
}

void FileFormatsTest::readList_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QList<QStringList>>("rows");

    // Ten empty texts, the row that an empty record reads as.
    const QStringList empty(10);
    QTest::newRow("empty") << "" << QList<QStringList>{};
    // Only text ended by a carriage return counts as a record, so this line gives nothing.
    QTest::newRow("no carriage return") << "1,a,b,c,N,1,2,,false,0," << QList<QStringList>{};
    // The unterminated text after the last carriage return is dropped.
    QTest::newRow("last record without its carriage return")
        << "1,a,,,N,,,,false,0,\r2,b,,,N,,,,false,0,"
        << QList<QStringList>{{"1", "a", "", "", "N", "", "", "", "false", "0"}};
    // Each carriage return ends a record, even with nothing before it.
    QTest::newRow("two carriage returns") << "\r\r" << QList<QStringList>{empty, empty};
    QTest::newRow("few pieces") << "1,a\r" << QList<QStringList>{{"1", "a", "", "", "", "", "", "", "", ""}};
    QTest::newRow("more pieces than ten")
        << "0,1,2,3,4,5,6,7,8,9,10,11\r" << QList<QStringList>{{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}};
    // Only the carriage return separates records; a line feed is kept as cell text.
    QTest::newRow("line feed stays in the cell")
        << "1\n,a\r" << QList<QStringList>{{"1\n", "a", "", "", "", "", "", "", "", ""}};
}

void FileFormatsTest::readList()
{
    QFETCH(QString, content);
    QFETCH(QList<QStringList>, rows);
    QCOMPARE(testrows::listRows(content), rows);
    // The byte reader must give the same rows as the text reader.
    const QList<AuctionEntry> entries = readAuctionEntries(content.toUtf8());
    QCOMPARE(testrows::rowsOf(entries), rows);
    // Each entry keeps its record as the UTF-8 form of what auctionRecord writes for its cells.
    for (const AuctionEntry& entry : entries)
        QCOMPARE(entry.record(), auctionRecord(entry.cells()).toUtf8());
}

void FileFormatsTest::cellsCannotShiftARecord_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("record");

    // Commas in the price and limit columns are removed: "1,250.00" is written as "1250.00".
    QTest::newRow("thousands separators removed")
        << QStringList{"1", "t", "1,250.00", "e", "N", "2,000.00", "2", "", "false", "0"}
        << "1,t,1250.00,e,N,2000.00,2,,false,0,\r";
    // Elsewhere each comma becomes one blank, so "Lamp, brass" keeps its own blank and gains a
    // second one.
    QTest::newRow("other commas become blanks")
        << QStringList{"1", "Lamp, brass", "1", "Mar 1, 2026", "N", "2", "2", "Bid Placed, outbid", "false", "0"}
        << "1,Lamp  brass,1,Mar 1  2026,N,2,2,Bid Placed  outbid,false,0,\r";
    // The three characters "\r\n " become three blanks.
    QTest::newRow("line ends become blanks")
        << QStringList{"1", "a\rb", "1", "e", "N", "2", "2", "High Bidder\r\n Current Bid Price is :5", "false", "0"}
        << "1,a b,1,e,N,2,2,High Bidder   Current Bid Price is :5,false,0,\r";
    QTest::newRow("non-ASCII beside separators")
        << QStringList{"1", "L\u00e4mpchen, \u00ff\u20ac", "1,5", "e", "N", "\u20ac2,0", "2", "", "false", "0"}
        << "1,L\u00e4mpchen  \u00ff\u20ac,15,e,N,\u20ac20,2,,false,0,\r";
    QTest::newRow("empty cells") << QStringList(10) << ",,,,,,,,,,\r";
    // The writer keeps byte-order marks as ordinary cell text.
    QTest::newRow("byte-order mark at a cell's start")
        << QStringList{QStringLiteral("\ufeff1"), QStringLiteral("\ufeff\ufefft")}
        << QStringLiteral("\ufeff1,\ufeff\ufefft,,,,,,,,,\r");
    QTest::newRow("short row padded") << QStringList{"1", "t"} << "1,t,,,,,,,,,\r";
    QTest::newRow("long row cut") << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}
                                  << "0,1,2,3,4,5,6,7,8,9,\r";
}

void FileFormatsTest::cellsCannotShiftARecord()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, record);
    QCOMPARE(auctionRecord(cells), record);
    // An entry keeps its cells as they were set, separators and all, and gives the same record.
    const AuctionEntry entry = testrows::entryFrom(cells);
    QCOMPARE(entry.record(), record.toUtf8());
    // The expected cells are the first ten, padded with empty texts when there are fewer.
    QStringList kept = cells.mid(0, AuctionCellCount);
    kept.resize(AuctionCellCount);
    QCOMPARE(entry.cells(), kept);
    for (int column = 0; column < AuctionCellCount; ++column)
        QCOMPARE(entry.cell(column), kept.at(column));
    // Reading the written record gives ten cells whose record is the same text again, even though
    // these cells differ from the input once commas and line ends are replaced.
    const QList<QStringList> back = testrows::listRows(record);
    QCOMPARE(back.size(), 1);
    QCOMPARE(back.first().size(), 10);
    QCOMPARE(auctionRecord(back.first()), record);
}

// A list file's records in one encoding give the records of their text: UTF-8 when they are valid UTF-8 (a
// leading byte-order mark dropped), else Windows-1252, wherever in a record the fault is. Bytes after the
// last record decide nothing, though they still count as text. The first item shows which was taken.
void FileFormatsTest::listBytesReadAsTheirText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("firstItem");

    const QByteArray e = "\xC3\xA9"; // "é" in UTF-8
    const QString utf8 = QStringLiteral("\u00e9");
    // The same two bytes read as two characters when the record is taken as Windows-1252.
    const QString windows1252 = QStringLiteral("\u00c3\u00a9");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << QString();
    QTest::newRow("byte-order mark, then records") << "\xEF\xBB\xBF" + e + ",a,\r2,b,\r" << utf8;
    QTest::newRow("UTF-8 beside ASCII records")
        << "1,a,\r" + e + ",\xE2\x82\xAC,\r3,\xF0\x9F\x94\xA6,\r" << QStringLiteral("1");
    QTest::newRow("a later mark is a character") << QByteArray("1,a,\r\xEF\xBB\xBF"
                                                               "2,\xEF\xBB\xBF\r")
                                                 << QStringLiteral("1");
    // The length is given so that the null byte is kept. The line feed after the first carriage
    // return opens the second record's item.
    QTest::newRow("null and line feed kept") << e + QByteArray("\0,a,\r\n2,b,\r", 10) << utf8 + QChar(0);
    QTest::newRow("Windows-1252 after the last record") << e + ",a,\r\xE9" << utf8;
    QTest::newRow("sequence cut short after the last record") << e + ",a,\r\xC3" << utf8;
    QTest::newRow("byte-order mark, then a stray byte after the records") << "\xEF\xBB\xBF" + e + ",a,\r\xE9" << utf8;
    // There is no carriage return, so there is no entry; the stray byte still counts as text.
    QTest::newRow("no record, a stray byte") << QByteArray("\xE9") << QString();
    // A sequence cut short inside a record makes that record read as Windows-1252.
    QTest::newRow("sequence cut short before a record's end") << e + ",\xC3\r" << windows1252;
    QTest::newRow("sequence cut short before a separator") << e + ",\xC3,\r" << windows1252;
    QTest::newRow("overlong sequence") << e + ",\xC0\xAF,\r" << windows1252;
    QTest::newRow("encoded surrogate") << e + ",\xED\xA0\x80,\r" << windows1252;
    QTest::newRow("undefined Windows-1252 byte") << e + ",\x81,\r" << windows1252;
}

void FileFormatsTest::listBytesReadAsTheirText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, firstItem);
    // The text is the bytes up to and including the last carriage return. With none, lastIndexOf
    // gives -1, so first(0) is empty.
    const QString text = platform::decodeText(bytes.first(bytes.lastIndexOf('\r') + 1));
    // A byte-order mark alone decodes to nothing, so it is not counted as text.
    const bool anyByte = !platform::decodeText(bytes).isEmpty();
    // The flag starts opposite to the expected value, so the reader must set it either way.
    bool anyText = !anyByte;
    const QList<AuctionEntry> entries = readAuctionEntries(bytes, &anyText);
    QCOMPARE(testrows::rowsOf(entries), testrows::listRows(text));
    QCOMPARE(anyText, anyByte);
    QCOMPARE(entries.isEmpty() ? QString() : entries.first().itemNumber(), firstItem);
    // Kept as UTF-8 whichever way the bytes were read: their records are the cells' records.
    for (const AuctionEntry& entry : entries)
        QCOMPARE(entry.record(), auctionRecord(entry.cells()).toUtf8());
}

// Each record is read in its own encoding: one written by another program, or a stray byte on a line of
// its own, leaves the UTF-8 records around it as they are.
void FileFormatsTest::recordsReadEachInItsEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QStringList>>("read"); // each entry's item and title

    const QByteArray mark = "\xEF\xBB\xBF";
    const QByteArray cafe = "1,Caf\xC3\xA9 lamp,\r";
    const QByteArray creme = "2,Cr\xC3\xA8me jug \xE2\x82\xAC,\r";
    const QByteArray naive = "3,Na\xC3\xAFve print,\r";
    const QByteArray cafe1252 = "1,Caf\xE9 lamp,\r";
    const QByteArray creme1252 = "2,Cr\xE8me jug \x80,\r";
    const QByteArray naive1252 = "3,Na\xEFve print,\r";
    const QStringList cafeRead{"1", QStringLiteral("Caf\u00e9 lamp")};
    const QStringList cremeRead{"2", QStringLiteral("Cr\u00e8me jug \u20ac")};
    const QStringList naiveRead{"3", QStringLiteral("Na\u00efve print")};
    const QList<QStringList> all{cafeRead, cremeRead, naiveRead};

    QTest::newRow("UTF-8") << cafe + creme + naive << all;
    QTest::newRow("Windows-1252") << cafe1252 + creme1252 + naive1252 << all;
    QTest::newRow("Windows-1252 record first") << cafe1252 + creme + naive << all;
    QTest::newRow("Windows-1252 record in the middle") << cafe + creme1252 + naive << all;
    QTest::newRow("Windows-1252 record last") << cafe + creme + naive1252 << all;
    QTest::newRow("Windows-1252 record, then a stray byte after the records")
        << cafe + creme1252 + "\xE9" << QList<QStringList>{cafeRead, cremeRead};
    // The stray line becomes a record of its own: an item holding that character and an empty
    // title.
    QTest::newRow("a stray byte on a line between records")
        << cafe + "\xE9\r" + naive << QList<QStringList>{cafeRead, {QStringLiteral("\u00e9"), ""}, naiveRead};
    // A sequence cut short at a record's end is that record's fault alone, not the next one's.
    QTest::newRow("sequence cut short at a record's end")
        << cafe + "2,Cr\xC3\r" + naive << QList<QStringList>{cafeRead, {"2", QStringLiteral("Cr\u00c3")}, naiveRead};
    // The piece past the tenth is cut off. The record still reads as "2" and "Vase", and the
    // records on either side are unchanged.
    QTest::newRow("Windows-1252 only in a piece after the tenth")
        << cafe + "2,Vase,,,,,,,,,\xE9,\r" + naive << QList<QStringList>{cafeRead, {"2", "Vase"}, naiveRead};
    // The mark before the first record is dropped, and the records after it are read each in its
    // own encoding.
    QTest::newRow("byte-order mark, then a UTF-8 record") << mark + cafe + creme1252 + naive << all;
    // The mark is dropped from the first item even when that record reads as Windows-1252.
    QTest::newRow("byte-order mark, then a Windows-1252 record") << mark + cafe1252 + creme + naive << all;
}

void FileFormatsTest::recordsReadEachInItsEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QStringList>, read);
    QList<QStringList> items;
    // Only the item and the title are compared, the two cells where these rows put text.
    for (const AuctionEntry& entry : readAuctionEntries(bytes))
        items.append({entry.itemNumber(), entry.title()});
    QCOMPARE(items, read);
}

VANTREL_TEST_MAIN(FileFormatsTest)
#include "tst_fileformats.moc"
