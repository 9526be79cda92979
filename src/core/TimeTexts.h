#pragma once
// Clock and date texts: month words, end times, 12-hour clock texts, the lead-time table, and the
// cutting of the site's time out of an official-time page. Pure functions: no state, no failure reported; a marker
// that is not found only moves the cut.
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace timetext {

// Seconds before the end for LeadTimeIndex "0".."9".
inline constexpr std::array<int, 10> LeadTimeSeconds = {6, 10, 15, 20, 30, 45, 60, 120, 180, 300};

// "Jan".."Dec" (the whole text, ASCII case ignored) give 1..12; any other text 0.
int ReturnMonth(const QString& text);
int monthOfWord(QStringView word); // the same without a copy, for the scheduler's per-row reading

// An EndTime text "Mar 10 2026 14:05:09" on the calendar-second scale (scheduler::calendarSeconds):
// words split at single blanks (month word, day, year, HH:MM:SS; later words ignored). A month word
// other than "Jan".."Dec", a day, year or time field that is no number, or a date or time of day that
// does not exist gives no end: such a row is never bid. A fraction of a second is dropped (the bid
// moment moves earlier, never later).
std::optional<qint64> parseEndTime(QStringView endText);
// The EndTime of an auction that is over: "Completed", ASCII case ignored.
bool isCompletedEnd(const QString& endText);

// The LeadTimeSeconds of a LeadTimeIndex text compared as a whole ("0".."9"); any other text gives 0.
int leadSecondsOf(QStringView index);

// "9:14:05 AM" -> "09:14:05", "12:14:05 AM" -> "00:14:05", "1:02:03 PM" -> "13:02:03"; a text holding
// neither "AM" nor "PM" comes back unchanged. Built for hours written without a leading zero.
QString ConvertTo24hour(const QString& text);

// Words 2 to 4 of a SiteTimeText rearranged for DateValue::parseDateText: "13Jan2008". SiteIndex 0 and 2
// write "Jan 13, 2008", 1 and 3 "13 Jan 2008" (blanks or commas); any other site gives "".
QString ExtractDate(int site, const QString& timeText);

// The 8 characters that begin two before the first ":" (" 9:45:23" for a one-digit hour).
QString ExtractTime(const QString& timeText);

// The SiteTimeText of the page of `site` (0..3; other sites give ""), one line of at most PageValueLimit
// characters (TextUtilities.h). `markersFound` (when given) tells
// whether every marker the cut looks for was on the page, in order.
QString cutSiteTimeText(int site, const QString& page, bool* markersFound = nullptr);

} // namespace timetext
