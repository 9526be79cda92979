#pragma once
// The login check: the sign-in form it posts, where it posts it, and the verdict on the reply. The
// password travels only over TLS: the form goes to the United States sign-in host, whatever the home
// site, on a TLS client.
#include <QString>

#include "platform/OrderedTextMap.h"

class HostTable;
class HttpHeaders;

namespace statussync {

// The sign-in form, fields in the order the site expects them; `userId` and `password` go in as given
// (the caller has cleaned them, and lower-cased the password when so set). siteid is "0" for every site.
OrderedTextMap loginForm(const QString& userId, const QString& password);

// "https://" + the United States sign-in host + "/aw-cgi/eBayISAPI.dll".
QString loginAddress(const HostTable& hosts);

// The text for loginStatus from the reply (status 0: no header block came). In this order:
// an "errmsg=" in the "Location" header names the problem by the digit after it ("1" the user ID,
// "8" the password, else both), whatever the body; a status outside 2xx and 3xx gives the possible
// problem; a non-empty body is "Login verified"; an empty body with an empty or missing "Location" is
// the possible problem, with any other "Location" the problem with both.
QString loginVerdict(int status, const HttpHeaders& headers, const QString& body);

} // namespace statussync
