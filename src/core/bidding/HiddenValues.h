#pragma once
// The hidden values "key", "pass" and "uiid" of the bid confirmation page, which the confirm-bid
// form sends back. Each scraper gives the value (or "") and the status text it would show.
#include <QString>

namespace bidding {

struct HiddenValue
{
    QString value;  // "" when the page has no usable value
    QString status; // the status text to show, "" to leave the status field alone
};

// The value of the first value attribute at or after the name marker `key"`.
HiddenValue ReturnKey(const QString& page);
// The value of the first value attribute at or after the name marker `pass"` (the page's own hidden
// value, not the user's password).
HiddenValue ReturnPass(const QString& page);
// The value of the first value attribute that begins at most 36 characters before the name marker
// `uiid"`, or after it.
HiddenValue ReturnUIID(const QString& page);

} // namespace bidding
