#pragma once
// Text cleaning shared by every window: entered item numbers and bids, fetched page snippets and
// result texts. Pure functions; none fails, an empty text gives an empty text.
#include <QString>

// Without any blank, CR, LF, "$" or pound sign; every other character (tab, comma, ...) stays.
QString Cleantext(const QString& text);
// Without any CR or LF, and with every "," replaced by one blank.
QString CleanResponse(const QString& text);
// Every character whose code is above 123 or below 32 replaced by one blank; the length stays.
QString CleanAll(const QString& text);
// Without any blank, CR or LF.
QString Cleantext2(const QString& text);
// Everything from the first "<" to the last ">" replaced by one blank. A text without "<", or without
// a ">" after its first "<", comes back unchanged.
QString RemoveTag(const QString& text);

// The most characters a page reader puts into a cell, a field or the status field.
inline constexpr qsizetype PageValueLimit = 64;
// The title's own cap: the site allows 80 characters, and room beyond that still stops a page without
// the marker that ends the cut from filling a cell.
inline constexpr qsizetype TitleLimit = 300;
// A value cut from a page as one line (every line break made one blank) of at most PageValueLimit
// (or `limit`) characters: a page without the marker that ends a cut cannot pour itself into the list,
// the list file or the status field. A character outside the basic plane is never split at the cap.
QString oneLineCapped(const QString& text);
QString oneLineCapped(const QString& text, qsizetype limit);
