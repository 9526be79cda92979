#pragma once
// The login check: the sign-in form it posts, where it posts it, and the verdict on the reply. The
// password travels only over TLS: the form goes to the United States sign-in host, whatever the home
// site, on a TLS client.
#include <QObject>
#include <QString>

#include "platform/OrderedTextMap.h"

class HostTable;
class HttpClient;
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

// The check behind "Verify Login": posts the sign-in form on httpverifylogin and reports the verdict as
// the loginStatus text.
class LoginCheck final : public QObject
{
    Q_OBJECT
public:
    // `client` (a TLS client unless a test hands in another) carries the form; without one the check
    // makes its own TLS client, named httpverifylogin, as its child.
    explicit LoginCheck(QObject* parent = nullptr, HttpClient* client = nullptr);

    // Posts the form for `userId` and `password`, cleaned (and lower-cased when so set) by the caller.
    // An empty password is not sent as one; nor is any password on a client that is not TLS.
    void check(const QString& userId, const QString& password);
    // The program quits: a check on its way is dropped, and no verdict is said.
    void stop();

signals:
    void statusChanged(const QString& text);

private:
    void onConnected();
    void onError(int code);
    void onPageReceived(const QString& address, int status, const HttpHeaders& headers, const QString& content);

    HttpClient* m_httpverifylogin = nullptr;
};

} // namespace statussync
