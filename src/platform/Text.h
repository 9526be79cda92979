#pragma once
// 1-based text primitives shared by every subsystem.
// One case rule holds program-wide: marker searches and comparisons with fixed texts ignore the
// case of ASCII letters (and only of ASCII letters).
#include <QString>

// Position (1-based) of the first occurrence of `what` that begins at or after `start`, 0 when none.
// A start below 1 searches from the first character; an empty `what` gives 0.
int findText(const QString& text, const QString& what, int start = 1);

// `length` characters from 1-based `start` (fewer when the text ends). A start below 1 counts from
// the first character; a negative length gives the empty text.
QString midText(const QString& text, int start, int length);
// Everything from 1-based `start` to the end (start below 1: the whole text).
QString midText(const QString& text, int start);
// The first / last `count` characters (fewer when the text is shorter; count <= 0 gives "").
QString leftText(const QString& text, int count);
QString rightText(const QString& text, int count);

// Replace the first / every occurrence of `what` (ASCII case ignored). An empty `what` changes nothing.
QString replaceFirst(const QString& text, const QString& what, const QString& with);
QString replaceAll(const QString& text, const QString& what, const QString& with);

// Equality ignoring the case of ASCII letters.
bool sameText(const QString& a, const QString& b);

// The leading number of a text: leading blanks and tabs skipped, an optional sign, digits with an
// optional decimal point and fraction. A text that is no number reads as 0.
double leadingNumber(const QString& text);
// The leading number truncated toward zero and clamped into the int range.
int leadingInt(const QString& text);

// The n-th (1-based) field of `text` split at `separator`; "" when there are fewer fields.
QString nthField(const QString& text, const QString& separator, int n);
