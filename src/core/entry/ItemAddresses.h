#pragma once
// Addresses built from an entry's item number or title.
#include <QString>

namespace entry {

// Shown when an item number that is to go into an address holds anything but digits and blanks.
inline const QString ItemNumberDigitsOnly = QStringLiteral("The item number can only hold digits.");

// An item number goes into an address only as digits: blanks are dropped, and an empty number or one
// holding anything else is refused (false, `out` untouched).
bool cleanItemNumber(QString in, QString* out);

// The item's "ViewItem" page on `host` (host[:port]); `itemDigits` must have passed cleanItemNumber.
QString viewItemAddress(const QString& host, const QString& itemDigits);

// The search for items like `title` on `host`. The query is the title's first three fields w1 w2 w3
// (pieces between single blanks), each percent-encoded; when w1 is not empty a "+" follows w1 if w2 is
// not empty and follows w2 if w3 is not empty. An empty title (no selected row) gives an empty query.
QString searchQuery(const QString& title);
QString searchAddress(const QString& host, const QString& title);

} // namespace entry
