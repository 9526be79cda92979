#pragma once
// The sign-in form of the second stage: the user ID and password options, the password's web
// encoding, the return address, the address the form is posted to, and the confirmation page's
// address that the reply leads to.
#include <QString>

#include "core/bidding/BidOrder.h"
#include "platform/OrderedTextMap.h"

namespace bidding {

// What the sign-in form takes from the user's settings.
struct SignInSettings
{
    QString userId;   // as typed
    QString password; // as typed
    bool idLowerCase = true;
    bool passwordLowerCase = true;
    bool webEncoded = false;
};

// Letters and digits (ASCII) stay; every other character becomes "%" and its code point in
// upper-case hex without leading zeros (tab "%9", blank "%20", U+20AC "%20AC").
QString WebEncrypt(const QString& text);

// The user ID as it goes into the sign-in form and the confirm-bid forms: lower-cased when asked,
// never encoded.
QString signInUserId(const QString& userId, bool idLowerCase);
// The password as it goes into the sign-in form: lower-cased when asked, then web-encoded when asked.
QString signInPassword(const SignInSettings& settings);

// The return address "ru": the bid page of the item on the site's bid host.
QString signInReturnAddress(core::Site site, const BidHosts& hosts, const QString& itemNumber, const QString& bidLimit);

// Where the form is posted: for the United States the sign-in page that was fetched
// (`fetchedSignInAddress`), for the other sites a fixed address on their sign-in host.
QString signInPostAddress(core::Site site, const BidHosts& hosts, const QString& fetchedSignInAddress);

// The fifteen fields of the sign-in form, in the order the site expects them.
OrderedTextMap signInForm(const SignInSettings& settings, const QString& returnAddress);

// The confirmation page fetched after signing in: the United States bid page of the item, for every
// site, Motors included.
QString confirmationPageAddress(const BidHosts& hosts, const QString& itemNumber);

} // namespace bidding
