#pragma once
// The preferences file "vantrel.prefs": the stored settings as one line of fields. Pure functions over
// texts; nothing is quoted, so the writer keeps separators out of the values. The list file's records are
// in AuctionListFile.h, included here for the readers of both files.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/AuctionListFile.h"

inline const QString PrefsFileName = QStringLiteral("vantrel.prefs");

// The sixteen stored settings, in record order, and the local clock's offset under which the hours
// offset was set, stored as a seventeenth field.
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
    // Seconds the local clock ran ahead of UTC when `hoursOffsetFor` became the hours offset; none when
    // not known (a file of an earlier version). Another offset now means the site clock may be off.
    std::optional<int> hoursUtcOffset;
    // Not stored: the hours text `hoursUtcOffset` belongs to (the stored hours, once the file is read).
    QString hoursOffsetFor;
};

// The values a start without a preferences file (or with an empty one), a new install, gives: the password
// is sent as typed (the site's passwords are case-sensitive); `idlowercase` stays as the caller had it.
void applyPrefsDefaults(StoredSettings& settings);

// Reads a preferences text into `settings`: an empty text gives the defaults; otherwise fields by
// position, missing texts empty, missing or non-numeric numbers 0, and the two Booleans only when
// field 15 is present and not empty (field 16 missing then reads as off). Field 17, the clock offset
// of the hours, is known only when it is a whole number of seconds within a day.
void applyPrefsRecord(const QString& content, StoredSettings& settings);

// The settings line: sixteen fields joined by ",", and a seventeenth with the clock offset of the hours
// when it is known and belongs to the hours written. Readers take fields by position and ignore those
// past the last they know, so an earlier version reads this line, and this one reads a line of sixteen.
// The password field is always written empty (the password lives in the secret store). Text settings
// lose "," and line ends (each becomes a blank).
QString prefsRecord(const StoredSettings& settings);

// A setting made safe for the settings line: "," and line ends become blanks.
QString sanitiseSetting(const QString& text);
