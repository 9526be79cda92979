#pragma once
// The two data files: the one-line preferences record "vantrel.prefs" and the auction list
// "vantrel.data" (ten comma-terminated cells per record, each record closed by a carriage return).
// Pure functions over texts; nothing is quoted, so the writers keep separators out of the values.
#include <QList>
#include <QString>
#include <QStringList>

inline const QString PrefsFileName = QStringLiteral("vantrel.prefs");
inline const QString AuctionListFileName = QStringLiteral("vantrel.data");

// The ten cells of an auction row, in record order.
enum AuctionCell {
    ItemNumber = 0,
    ItemTitle = 1,
    CurrentPrice = 2,
    EndTime = 3,
    SnipeDone = 4,
    BidLimit = 5,
    LeadTimeIndex = 6,
    BidStatus = 7,
    IsMotors = 8,
    CurrencyIndex = 9
};
inline constexpr int AuctionCellCount = 10;

// The sixteen stored settings, in record order.
struct StoredSettings
{
    QString mainlogin;
    QString mainpasswd;
    QString mainhours;
    QString mainseconds;
    QString audiowarn;
    QString syncindex;
    QString autobcheck;
    int wintop = 0;
    int winleft = 0;
    int winwidth = 0;
    int winheight = 0;
    int biddingengine = 0;
    int country = 0;
    int wizard = 0;
    bool idlowercase = true;
    bool passwordlowercase = true;
};

// The values a start without a preferences file (or with an empty one), a new install, gives: the password
// is sent as typed (the site's passwords are case-sensitive); `idlowercase` stays as the caller had it.
void applyPrefsDefaults(StoredSettings& settings);

// Reads a preferences text into `settings`: an empty text gives the defaults; otherwise fields by
// position, missing texts empty, missing or non-numeric numbers 0, and the two Booleans only when
// field 15 is present and not empty (field 16 missing then reads as off).
void applyPrefsRecord(const QString& content, StoredSettings& settings);

// The settings line: sixteen fields joined by ",". The password field is always written empty (the
// password lives in the secret store). Text settings lose "," and line ends (each becomes a blank).
QString prefsRecord(const StoredSettings& settings);

// A cell made safe for the record: in CurrentPrice and BidLimit a "," is a thousands separator and is
// removed; any other "," and every CR or LF becomes a blank.
QString sanitiseCell(int cell, const QString& text);
// A setting made safe for the settings line: "," and line ends become blanks.
QString sanitiseSetting(const QString& text);

// One record: exactly ten sanitised cells (missing ones empty, extra ones dropped), each followed by
// ",", then a carriage return.
QString auctionRecord(const QStringList& cells);
// The whole file text of a list: the records of all rows, first row first.
QString writeAuctionList(const QList<QStringList>& rows);
// Rows of a file text: one per carriage return; text after the last one is not a record. Each row has
// exactly ten cells (missing pieces empty, pieces after the tenth ignored).
QList<QStringList> parseAuctionList(const QString& content);
