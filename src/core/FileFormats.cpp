/*
 * Reads and writes the preferences line. applyPrefsRecord splits a text on "," and fills
 * StoredSettings by position. prefsRecord joins the settings back, passing text values through
 * sanitiseSetting so that no value adds a field or a line. Field 17, the clock offset, is written
 * only when it is known and was set for the hours being written. It is read back only when it
 * parses as whole seconds within a day either way.
 */
#include "core/FileFormats.h"

#include "platform/Text.h"

namespace {

// Field 17, after the sixteen an earlier version reads.
constexpr int HoursUtcOffsetField = 17;
// Local time zones lie within 14 hours of UTC; a day either way is room enough.
constexpr int MaxUtcOffset = 24 * 3600;

// Fields are numbered from 1, and a number past the end gives "": asking for field 17 of a
// sixteen-field line yields an empty text.
QString field(const QStringList& fields, int number)
{
    return number <= fields.size() ? fields.at(number - 1) : QString();
}

QString lineEndsToBlanks(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// "7200" gives 7200. "90000" lies beyond 86400 and gives none, as do "" and any text toInt
// rejects.
std::optional<int> utcOffsetOf(const QString& text)
{
    bool ok = false;
    const int seconds = text.toInt(&ok);
    if (!ok || seconds < -MaxUtcOffset || seconds > MaxUtcOffset)
        return std::nullopt;
    return seconds;
}

} // namespace

void applyPrefsDefaults(StoredSettings& settings)
{
    settings.mainlogin.clear();
    settings.mainpasswd.clear();
    settings.mainhours.clear();
    settings.mainseconds.clear();
    settings.audiowarn = QStringLiteral("0");
    settings.syncindex = QStringLiteral("0");
    settings.autobcheck = QStringLiteral("0");
    settings.wintop = 50;
    settings.winleft = 40;
    settings.winwidth = 641;
    settings.winheight = 500;
    settings.biddingengine = 0;
    settings.country = 0;
    settings.wizard = 0;
    settings.passwordlowercase = false;
    settings.hoursUtcOffset.reset();
    settings.hoursOffsetFor.clear();
}

void applyPrefsRecord(const QString& content, StoredSettings& settings)
{
    // An empty text means defaults throughout, except idlowercase, which applyPrefsDefaults leaves
    // as the caller had it.
    if (content.isEmpty()) {
        applyPrefsDefaults(settings);
        return;
    }
    const QStringList fields = content.split(QLatin1Char(','));
    settings.mainlogin = field(fields, 1);
    settings.mainpasswd = field(fields, 2);
    settings.mainhours = field(fields, 3);
    settings.mainseconds = field(fields, 4);
    settings.audiowarn = field(fields, 5);
    settings.syncindex = field(fields, 6);
    settings.autobcheck = field(fields, 7);
    settings.wintop = leadingInt(field(fields, 8));
    settings.winleft = leadingInt(field(fields, 9));
    settings.winwidth = leadingInt(field(fields, 10));
    settings.winheight = leadingInt(field(fields, 11));
    settings.biddingengine = leadingInt(field(fields, 12));
    settings.country = leadingInt(field(fields, 13));
    settings.wizard = leadingInt(field(fields, 14));
    // With field 15 empty or missing, as in a line of fourteen fields, both Booleans keep their
    // earlier values.
    if (!field(fields, 15).isEmpty()) {
        settings.idlowercase = leadingNumber(field(fields, 15)) != 0;
        settings.passwordlowercase = leadingNumber(field(fields, 16)) != 0;
    }
    settings.hoursUtcOffset = utcOffsetOf(field(fields, HoursUtcOffsetField));
    // The offset just read counts as belonging to the hours just read, so prefsRecord writes it
    // back unless mainhours changes in between.
    settings.hoursOffsetFor = settings.mainhours;
}

QString sanitiseSetting(const QString& text)
{
    QString result = lineEndsToBlanks(text);
    result.replace(QLatin1Char(','), QLatin1Char(' '));
    return result;
}

QString prefsRecord(const StoredSettings& settings)
{
    QStringList fields;
    // Seventeen slots, the most fields this line ever holds.
    fields.reserve(HoursUtcOffsetField);
    fields << sanitiseSetting(settings.mainlogin) << QString() // the password never goes to the file
           << sanitiseSetting(settings.mainhours) << sanitiseSetting(settings.mainseconds)
           << sanitiseSetting(settings.audiowarn) << sanitiseSetting(settings.syncindex)
           << sanitiseSetting(settings.autobcheck) << QString::number(settings.wintop)
           << QString::number(settings.winleft) << QString::number(settings.winwidth)
           << QString::number(settings.winheight) << QString::number(settings.biddingengine)
           << QString::number(settings.country) << QString::number(settings.wizard)
           << QString(settings.idlowercase ? QStringLiteral("1") : QStringLiteral("0"))
           << QString(settings.passwordlowercase ? QStringLiteral("1") : QStringLiteral("0"));
    // An offset noted for other hours than those written says nothing about them.
    if (settings.hoursUtcOffset && settings.hoursOffsetFor == settings.mainhours)
        fields << QString::number(*settings.hoursUtcOffset);
    return fields.join(QLatin1Char(','));
}
