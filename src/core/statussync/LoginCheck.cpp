/*
 * Posts a sign-in form and turns the reply into a status text. check() refuses an empty password
 * or a non-TLS client before anything is sent, then posts loginForm() to loginAddress(). The
 * client's Connected, Error and PageReceived signals each become one statusChanged text, the last
 * through loginVerdict(), which reads only the status, headers and body.
 */
#include "core/statussync/LoginCheck.h"

#include "core/statussync/SyncTexts.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Text.h"

namespace statussync {

OrderedTextMap loginForm(const QString& userId, const QString& password)
{
    OrderedTextMap form;
    form.setValue(QStringLiteral("MfcISAPICommand"), QStringLiteral("SignInWelcome"));
    form.setValue(QStringLiteral("siteid"), QStringLiteral("0"));
    form.setValue(QStringLiteral("co_partnerId"), QStringLiteral("2"));
    form.setValue(QStringLiteral("UsingSSL"), QStringLiteral("0"));
    form.setValue(QStringLiteral("ru"), QString());
    form.setValue(QStringLiteral("pp"), QString());
    form.setValue(QStringLiteral("pa1"), QString());
    form.setValue(QStringLiteral("pa2"), QString());
    form.setValue(QStringLiteral("pa3"), QString());
    form.setValue(QStringLiteral("i1"), QStringLiteral("-1"));
    form.setValue(QStringLiteral("pageType"), QStringLiteral("559"));
    form.setValue(QStringLiteral("userid"), userId);
    form.setValue(QStringLiteral("pass"), password);
    return form;
}

QString loginAddress(const HostTable& hosts)
{
    return QStringLiteral("https://") + hosts.host(0, HostKind::SignIn) + QStringLiteral("/aw-cgi/eBayISAPI.dll");
}

QString loginVerdict(int status, const HttpHeaders& headers, const QString& body)
{
    const QString location = headers.value(QStringLiteral("Location"));
    // findText counts from 1 and gives 0 when the text is absent, so 0 here means no error code.
    // For "/x?errmsg=8" the marker is at 4, so at + 7 is 11, the character '8', which gives the
    // password problem.
    const int at = findText(location, QStringLiteral("errmsg="), 1);
    if (at > 0) {
        // Only the first digit of the code counts.
        const QString code = midText(location, at + 7, 1);
        if (code == QLatin1String("1"))
            return texts::UserIdProblem;
        if (code == QLatin1String("8"))
            return texts::PasswordProblem;
        return texts::LoginProblem;
    }
    // Status 0 (no header block came) falls here, as do 4xx and 5xx replies; a redirect without
    // errmsg passes on.
    if (status < 200 || status > 399)
        return texts::PossibleLoginProblem;
    if (!body.isEmpty())
        return texts::LoginVerified;
    // An empty body with a Location that carries no errmsg is still taken as a failed sign-in.
    if (location.isEmpty())
        return texts::PossibleLoginProblem;
    return texts::LoginProblem;
}

LoginCheck::LoginCheck(QObject* parent, HttpClient* client) : QObject(parent), m_httpverifylogin(client)
{
    // A client handed in is used as given and is not re-parented; only the one made here is owned
    // by the check.
    if (!m_httpverifylogin) {
        // Carries the password: never in the clear.
        m_httpverifylogin = new HttpClient(HttpClient::Kind::Tls, this);
        m_httpverifylogin->setObjectName(QStringLiteral("httpverifylogin"));
    }
    connect(m_httpverifylogin, &HttpClient::PageReceived, this, &LoginCheck::onPageReceived);
    connect(m_httpverifylogin, &HttpClient::Connected, this, &LoginCheck::onConnected);
    connect(m_httpverifylogin, &HttpClient::Error, this, &LoginCheck::onError);
}

void LoginCheck::check(const QString& userId, const QString& password)
{
    // A password that could not be read (or was never typed) is not sent as an empty one.
    if (password.isEmpty()) {
        emit statusChanged(QStringLiteral("Login not checked - the password is empty"));
        return;
    }
    // The password goes out only on a verified TLS connection.
    if (m_httpverifylogin->kind() != HttpClient::Kind::Tls) {
        emit statusChanged(texts::LoginConnectError);
        return;
    }
    m_httpverifylogin->setFormData(loginForm(userId, password));
    m_httpverifylogin->post(loginAddress(platform::hosts()));
}

void LoginCheck::stop()
{
    m_httpverifylogin->close();
}

void LoginCheck::onConnected()
{
    emit statusChanged(texts::VerifyingLogin);
}

void LoginCheck::onError(int code)
{
    // Every error code gives the same text, and the form is not posted again.
    Q_UNUSED(code)
    emit statusChanged(texts::LoginConnectError);
}

void LoginCheck::onPageReceived(const QString& address, int status, const HttpHeaders& headers, const QString& content)
{
    Q_UNUSED(address)
    m_httpverifylogin->close();
    emit statusChanged(loginVerdict(status, headers, content));
}

} // namespace statussync
