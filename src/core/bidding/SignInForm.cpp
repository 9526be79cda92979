/*
 * Builds what the sign-in stage sends: the user ID and password as the form carries them, the
 * return address of the item's bid page, the address the form is posted to, and the form itself.
 * It also builds the address of the confirmation page. signInForm takes the return address as an
 * argument, so that address is built first with signInReturnAddress. The functions keep no state
 * and read only their arguments and the host tables.
 */
#include "core/bidding/SignInForm.h"

#include "platform/Text.h"

namespace bidding {

using core::Site;

namespace {

// Only the 62 ASCII letters and digits pass; accented letters and every other script are encoded
// by WebEncrypt.
bool isAsciiAlphanumeric(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

// The United States bid page after the host: the item twice, once as the ID inside BidBinInfo.
QString usBidPagePath(const QString& itemNumber)
{
    return QStringLiteral("/ws/eBayISAPI.dll?MakeBid&item=") + itemNumber +
           QStringLiteral("&mode=0&frompage=4340&BidBinInfo=%3CbidInfo%3E%3CID%3E") + itemNumber +
           QStringLiteral("%3C%2FID%3E%3CMB%3E%3C%2FMB%3E%3CQTY%3E%3C%2FQTY%3E%3C%2FbidInfo%3E");
}

} // namespace

QString WebEncrypt(const QString& text)
{
    QString encoded;
    // Most characters become three ("%20"); code points above 0xFF take more, and the string just
    // grows past the reservation.
    encoded.reserve(text.size() * 3);
    // Iterating code points rather than UTF-16 units encodes a character outside the BMP once, by
    // its full code point.
    for (const char32_t c : text.toUcs4()) {
        if (isAsciiAlphanumeric(c))
            encoded += QChar(static_cast<char16_t>(c));
        else
            encoded += u'%' + QString::number(static_cast<uint>(c), 16).toUpper();
    }
    return encoded;
}

QString signInUserId(const QString& userId, bool idLowerCase)
{
    return idLowerCase ? userId.toLower() : userId;
}

QString signInPassword(const SignInSettings& settings)
{
    // Lower-casing comes before encoding so the hex digits stay upper-case: "Ab*" with both
    // options gives "ab%2A", where the reverse order would give "ab%2a".
    const QString password = settings.passwordLowerCase ? settings.password.toLower() : settings.password;
    return settings.webEncoded ? WebEncrypt(password) : password;
}

QString signInReturnAddress(Site site, const BidHosts& hosts, const QString& itemNumber, const QString& bidLimit)
{
    const QString host = QStringLiteral("http://") + hosts.bid[core::hostsIndex(site)];
    // For the United States `bidLimit` is not used, and the item number appears twice in the path.
    if (site == Site::US)
        return host + usBidPagePath(itemNumber);

    // The other sites take the bid page with ":80" and the five-character "&amp;" as written.
    QString rest = QStringLiteral(":80/ws/eBayISAPI.dll?MakeBid&amp;co_partnerid=&amp;item=myitem&amp;maxbid=mybid");
    if (core::isMotors(site))
        rest = QStringLiteral(":80/ebaymotors/ws/eBayISAPI.dll?MakeBid&amp;co_partnerid=&amp;item=myitem"
                              "&amp;maxbid=mybid");
    rest = replaceAll(rest, QStringLiteral("myitem"), itemNumber);
    rest = replaceAll(rest, QStringLiteral("mybid"), bidLimit);
    return host + rest;
}

QString signInPostAddress(Site site, const BidHosts& hosts, const QString& fetchedSignInAddress)
{
    const QString query = QStringLiteral("/eBayISAPI.dll?co_partnerid=2&amp;siteid=0&amp;UsingSSL=1");
    const QString host = QStringLiteral("https://") + hosts.signIn[core::hostsIndex(site)];
    switch (site) {
    case Site::US:
        // The United States posts back to the sign-in page it fetched, so the host built above
        // goes unused.
        return fetchedSignInAddress;
    case Site::UK:
    case Site::Canada:
        return host + QStringLiteral("/ws") + query;
    case Site::Australia:
        return host + QStringLiteral("/ws2") + query;
    case Site::Motors:
        return host + QStringLiteral("/ebaymotors/ws2") + query;
    }
    return QString();
}

OrderedTextMap signInForm(const SignInSettings& settings, const QString& returnAddress)
{
    // The map keeps the order of the setValue calls, so reordering these lines reorders the posted
    // fields.
    OrderedTextMap form;
    form.setValue(QStringLiteral("MfcISAPICommand"), QStringLiteral("SignInWelcome"));
    form.setValue(QStringLiteral("siteid"), 0);
    form.setValue(QStringLiteral("co_partnerId"), 2);
    form.setValue(QStringLiteral("UsingSSL"), 1);
    form.setValue(QStringLiteral("ru"), returnAddress);
    form.setValue(QStringLiteral("pp"), QString());
    form.setValue(QStringLiteral("pa1"), QString());
    form.setValue(QStringLiteral("pa2"), QString());
    form.setValue(QStringLiteral("pa3"), QString());
    form.setValue(QStringLiteral("i1"), -1);
    form.setValue(QStringLiteral("pageType"), 2142);
    form.setValue(QStringLiteral("userid"), signInUserId(settings.userId, settings.idLowerCase));
    form.setValue(QStringLiteral("pass"), signInPassword(settings));
    form.setValue(QStringLiteral("keepMeSignInOption"), 0);
    form.setValue(QStringLiteral("signinButton"), QStringLiteral("Sign+In+Securely+%3E"));
    return form;
}

QString confirmationPageAddress(const BidHosts& hosts, const QString& itemNumber)
{
    // Bid host index 0 is taken whatever the site.
    return QStringLiteral("http://") + hosts.bid[0] + usBidPagePath(itemNumber);
}

} // namespace bidding
