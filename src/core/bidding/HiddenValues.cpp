#include "core/bidding/HiddenValues.h"

#include "platform/Text.h"

namespace bidding {

namespace {

const QString kValueMarker = QStringLiteral("value=\"");
constexpr int kValueMarkerLength = 7;
// How far before its name marker the uiid field's value attribute may begin.
constexpr int kUiidLookBack = 36;

// From the position of a value marker (0: none found) to the scraper's outcome.
HiddenValue valueAt(const QString& page, int markerPosition)
{
    HiddenValue result;
    if (markerPosition == 0) {
        if (findText(page, QStringLiteral("item may no longer be available")) > 0)
            result.status = QStringLiteral("Problem with item number - Please verify");
        return result;
    }
    const int start = markerPosition + kValueMarkerLength;
    const int end = findText(page, QStringLiteral("\""), start);
    // With no closing quote the length is negative and the cut gives "".
    const QString value = midText(page, start, end - start);
    if (findText(page, QStringLiteral("auction has ended")) > 0) {
        result.status = QStringLiteral("Problem placing bid - Auction Completed");
        return result;
    }
    if (value.isEmpty()) {
        result.status = QStringLiteral("Problem placing bid - Missing Key");
        return result;
    }
    result.value = value;
    return result;
}

// A field whose name is missing has no value: never fall back to the first value of the page.
HiddenValue scrapeAfterName(const QString& page, const QString& nameMarker)
{
    const int name = findText(page, nameMarker);
    return valueAt(page, name == 0 ? 0 : findText(page, kValueMarker, name));
}

} // namespace

HiddenValue ReturnKey(const QString& page)
{
    return scrapeAfterName(page, QStringLiteral("key\""));
}

HiddenValue ReturnPass(const QString& page)
{
    return scrapeAfterName(page, QStringLiteral("pass\""));
}

HiddenValue ReturnUIID(const QString& page)
{
    const int name = findText(page, QStringLiteral("uiid\""));
    if (name == 0)
        return valueAt(page, 0);
    // The search ignores case, so "VALUE=" and "value=" are one marker here.
    const int marker = findText(page, kValueMarker, name - kUiidLookBack);
    return valueAt(page, marker);
}

} // namespace bidding
