#pragma once
// The conversation's cookie jar and the scans of reply headers: a plain name-to-value jar in the
// order names first arrived, filled from "Set-Cookie" and sent whole as one "Cookie" header.
#include <QString>

#include "platform/OrderedTextMap.h"

class HttpHeaders;

namespace bidding {

// Adds every "Set-Cookie" of the reply to `jar`: the pair before the first ";" (attributes dropped),
// the name before its first "=", the value after it (may hold "="), nothing trimmed or decoded.
// A name already in the jar keeps its place and takes the new value. A pair without "=" or with an
// empty name is no cookie and is passed over, and so is one whose name or value holds a control
// character (0x00-0x1F, 0x7F), or whose name and value together pass MaxCookieBytes in UTF-8: it is
// never sent back, and a cookie of that name already held keeps its value. The jar holds at most MaxCookies names: once
// it is full a new name is passed over, so that a reply flooding the jar cannot push out the cookies already held (the
// sign-in's) nor change their order; names already held still take new values. So the "Cookie" header of one request
// stays under MaxCookies * (MaxCookieBytes + 2) bytes.
inline constexpr int MaxCookies = 300;
inline constexpr int MaxCookieBytes = 4096;
void ExtractCookies(const HttpHeaders& headers, OrderedTextMap& jar);

// The value of the first "location" header, unchanged; "" when there is none.
QString ExtractURL(const HttpHeaders& headers);

// The "Cookie" header value: name=value pairs in the jar's order joined by ";" (no blank, no
// trailing ";"); "" for an empty jar, which the client takes as "send no Cookie header".
QString BuildCookieToSend(const OrderedTextMap& jar);

} // namespace bidding
