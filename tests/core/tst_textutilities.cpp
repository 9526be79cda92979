/*
 * Table-driven checks of the text cleaners. Each row pairs one cleaning function, held as a plain
 * function pointer, with an input and the exact string it must return. cleaning_data builds the
 * rows and cleaning calls the pointer and compares the result. A new case for any cleaner with the
 * QString(const QString&) signature therefore needs only a new row.
 */
#include <QTest>

#include "core/TextUtilities.h"
#include "support/TestMain.h"

using Utility = QString (*)(const QString&);
// Registering the function-pointer type is what lets QTest::addColumn and QFETCH carry a cleaner
// in a column; without it the data table cannot hold functions.
Q_DECLARE_METATYPE(Utility)

class TextUtilitiesTest final : public QObject
{
    Q_OBJECT
private slots:
    void cleaning_data();
    void cleaning();
};

void TextUtilitiesTest::cleaning_data()
{
    QTest::addColumn<Utility>("utility");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Each address is bound to a Utility before streaming, so every cleaner listed here must take
    // and return QString exactly as the alias says.
    const Utility cleantext = &Cleantext;
    const Utility cleanResponse = &CleanResponse;
    const Utility cleanAll = &CleanAll;
    const Utility cleantext2 = &Cleantext2;
    const Utility removeTag = &RemoveTag;
    const Utility oneLine = &oneLineCapped;

    // Per these rows, Cleantext drops the dollar and pound signs, ordinary blanks and CR/LF, but
    // keeps digits, commas, the point, tabs and the non-breaking space: " $1,250.00\r\n" becomes
    // "1,250.00".
    QTest::newRow("Cleantext keeps the comma") << cleantext << QStringLiteral(" $1,250.00\r\n") << "1,250.00";
    QTest::newRow("Cleantext pound sign") << cleantext << QStringLiteral("\u00A35.00") << "5.00";
    QTest::newRow("Cleantext blanks") << cleantext << "1 2 3"
                                      << "123";
    QTest::newRow("Cleantext keeps a tab") << cleantext << "12\t5"
                                           << "12\t5";
    QTest::newRow("Cleantext keeps a non-breaking space")
        << cleantext << QStringLiteral("1\u00A02") << QStringLiteral("1\u00A02");
    QTest::newRow("Cleantext empty") << cleantext << ""
                                     << "";
    // CleanResponse removes CR and LF without leaving a blank and turns the comma into a blank:
    // "1,000.00\r\nTry" becomes "1 000.00Try".
    QTest::newRow("CleanResponse joins lines") << cleanResponse << "at least 1,000.00\r\nTry again"
                                               << "at least 1 000.00Try again";
    QTest::newRow("CleanResponse lone LF and CR") << cleanResponse << "a\nb\rc"
                                                  << "abc";
    // CleanAll keeps '{' but turns '}', '|' and '~', tabs, accented letters, control characters
    // and DEL each into one blank; existing blanks stay.
    QTest::newRow("CleanAll bounds") << cleanAll << "a{b}c|d~e"
                                     << "a{b c d e";
    QTest::newRow("CleanAll tab") << cleanAll << "Mar\t12"
                                  << "Mar 12";
    QTest::newRow("CleanAll accented letter") << cleanAll << QStringLiteral("a\u00E9b") << "a b";
    QTest::newRow("CleanAll control and DEL") << cleanAll << QStringLiteral("\x01x\x7F") << " x ";
    QTest::newRow("CleanAll blank stays") << cleanAll << " a "
                                          << " a ";
    // The emoji is a surrogate pair of two UTF-16 units, yet the expected "a b" shows it becomes a
    // single blank.
    QTest::newRow("CleanAll character outside the basic plane") << cleanAll << QStringLiteral("a\U0001F600b") << "a b";
    QTest::newRow("CleanAll empty") << cleanAll << ""
                                    << "";
    // Cleantext2 removes blanks and line ends like Cleantext but, unlike it, keeps the dollar
    // sign.
    QTest::newRow("Cleantext2") << cleantext2 << " my id \r\n"
                                << "myid";
    QTest::newRow("Cleantext2 keeps dollar") << cleantext2 << "$ 5"
                                             << "$5";
    // RemoveTag replaces everything from the first '<' through the last '>' with one blank:
    // "<b>18:30:00</b>" collapses, so the two blanks around it plus the new one give three.
    QTest::newRow("RemoveTag bold time") << removeTag << "Mar-12-09 <b>18:30:00</b> PDT"
                                         << "Mar-12-09   PDT";
    QTest::newRow("RemoveTag two tags") << removeTag << "a<x>b<y>c"
                                        << "a c";
    QTest::newRow("RemoveTag at the start") << removeTag << "<b></b> soon"
                                            << "  soon";
    QTest::newRow("RemoveTag without tag") << removeTag << "Mar 12 2026 18:30:00 PDT"
                                           << "Mar 12 2026 18:30:00 PDT";
    // A '<' with no later '>', or a '>' only before the '<', leaves the text untouched.
    QTest::newRow("RemoveTag without closing") << removeTag << "a<b c"
                                               << "a<b c";
    QTest::newRow("RemoveTag closing before opening") << removeTag << "a>b<c"
                                                      << "a>b<c";
    QTest::newRow("RemoveTag empty") << removeTag << ""
                                     << "";

    // Sixty-four characters is the cap oneLineCapped is held to; each of CR, LF, VT, FF, NEL, LS
    // and PS becomes its own blank, so "\r\n" gives two.
    const QString sixtyFour(64, QLatin1Char('7'));
    QTest::newRow("oneLineCapped line breaks made blanks")
        << oneLine << QStringLiteral("high\r\nbidder\vx\fy\u0085z\u2028w\u2029") << "high  bidder x y z w ";
    QTest::newRow("oneLineCapped keeps 64") << oneLine << sixtyFour << sixtyFour;
    QTest::newRow("oneLineCapped cuts at 64") << oneLine << sixtyFour + QStringLiteral("8\n9") << sixtyFour;
    // Breaks are turned into blanks before cutting, so the blank from "\n" uses one of the 64
    // places and only 63 sevens follow it.
    QTest::newRow("oneLineCapped breaks counted before the cap")
        << oneLine << QStringLiteral("\n") + sixtyFour << QStringLiteral(" ") + sixtyFour.left(63);
    // The emoji would occupy UTF-16 units 64 and 65; keeping only the first would split the pair,
    // so the whole character is dropped and 63 units remain.
    QTest::newRow("oneLineCapped never splits a character at the cap")
        << oneLine << QString(63, QLatin1Char('a')) + QStringLiteral("\U0001F600b") << QString(63, QLatin1Char('a'));
    QTest::newRow("oneLineCapped empty") << oneLine << ""
                                         << "";
}

void TextUtilitiesTest::cleaning()
{
    QFETCH(Utility, utility);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(utility(text), expected);
}

VANTREL_TEST_MAIN(TextUtilitiesTest)
#include "tst_textutilities.moc"
