#pragma once
// The local site scripted for whole bid conversations, and what the tests look for on its wire: the first
// request of a conversation (the bid page), the confirmation page and the confirm-bid form, and each
// stage's reply held back. The one router of a conversation's stages is here; the bidding unit tests
// answer them with their own replies (BidScript.h).
#include <QByteArray>
#include <QList>
#include <QSignalSpy>
#include <QString>

#include <array>
#include <functional>

#include "core/bidding/BidConversation.h"
#include "fakesite/FakeSite.h"
#include "support/SavedPages.h"

namespace schedtest {

inline const QByteArray PlacedPage = "<html><body><p>congrats - you are the high bidder</p></body></html>";

// The five requests of a conversation, in order.
enum class BidStage { BidPage, SignInPage, SignInForm, Confirmation, ConfirmBid };

// The routes of each stage on every site's servers, in the order they are set: later routes win, so the
// confirm-bid form's paths must come after the sign-in form's "/ws*".
struct StageRoute
{
    BidStage stage;
    const char* method;
    const char* path;
};
inline constexpr StageRoute StageRoutes[] = {
    {BidStage::BidPage, "GET", "/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid*"},
    {BidStage::BidPage, "GET", "/ebaymotors/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid*"},
    {BidStage::SignInPage, "GET", "/ws/eBayISAPI.dll?SignIn*"},
    {BidStage::SignInForm, "POST", "/ws*"},
    {BidStage::SignInForm, "POST", "/ebaymotors/ws2*"},
    {BidStage::Confirmation, "GET", "/ws/eBayISAPI.dll?MakeBid&item=*"},
    {BidStage::ConfirmBid, "POST", "/ws/eBayISAPI.dll"},
    {BidStage::ConfirmBid, "POST", "/ebaymotors/ws/eBayISAPI.dll"},
};
inline constexpr fakesite::Site BidSites[] = {fakesite::Site::US, fakesite::Site::UK, fakesite::Site::Canada,
                                              fakesite::Site::Australia};

// The reply to a request of `stage` on the server of `site`.
using StageAnswer = std::function<fakesite::Reply(fakesite::Site site, BidStage stage, const fakesite::Request&)>;

// Routes every stage of a conversation on every site's servers to `answer`. The item page read after the
// bid never comes, so the result text stays in the cells.
inline void routeConversation(fakesite::FakeSite& site, const StageAnswer& answer)
{
    fakesite::Reply stall;
    stall.fault = fakesite::Reply::Fault::Stall;
    for (const fakesite::Site s : BidSites) {
        for (const StageRoute& route : StageRoutes) {
            site.route(s, route.method, route.path,
                       [answer, s, stage = route.stage](const fakesite::Request& r) { return answer(s, stage, r); });
        }
        site.route(s, "GET", "/ws/eBayISAPI.dll?ViewItem*", stall);
        site.route(s, "GET", "/ebaymotors/ws/eBayISAPI.dll?ViewItem*", stall);
    }
}

// Every site answers the conversation to its end with "Bid Placed": the bid page sends the browser to
// the site's own sign-in page, the confirmation page is a saved one that holds every hidden value a
// site needs, and the confirm-bid form is answered with a page the reply classifier reads as placed.
inline void scriptConversation(fakesite::FakeSite& site)
{
    using fakesite::Reply;
    Reply placed = Reply::html(PlacedPage);
    placed.withHeader("Content-Length", QByteArray::number(PlacedPage.size()));
    // By stage, in the order of BidStage; the bid page's is per site.
    const std::array<Reply, 5> replies = {
        Reply(),
        Reply::html(testpages::savedPage(QStringLiteral("bidding/signin_page.html"))),
        Reply::html("<html><body>Welcome</body></html>"),
        Reply::html(testpages::savedPage(QStringLiteral("bidding/confirm_motors.html"))),
        placed,
    };
    std::array<QByteArray, std::size(BidSites)> signIn;
    for (const fakesite::Site s : BidSites)
        signIn[int(s)] = "https://" + site.httpsHost(s).toLatin1() + "/ws/eBayISAPI.dll?SignIn";
    routeConversation(site, [replies, signIn](fakesite::Site s, BidStage stage, const fakesite::Request&) {
        return stage == BidStage::BidPage ? Reply::redirect(signIn[int(s)]) : replies[int(stage)];
    });
}

// An aim for `item` on the United States site as scriptConversation answers it, waited for until its
// confirmation page is held for TurboBid (TurboBid must be on in the settings the conversation reads).
// False when the conversation did not start or ended without holding a page.
inline bool aimAndHold(fakesite::FakeSite& site, bidding::BidConversation& conversation, const QString& item)
{
    scriptConversation(site);
    bidding::BidRequest order;
    order.itemNumber = item;
    order.bidLimit = QStringLiteral("9.00");
    order.password = QStringLiteral("pw");
    order.holdForTurbo = true;
    QSignalSpy held(&conversation, &bidding::BidConversation::held);
    QSignalSpy ended(&conversation, &bidding::BidConversation::ended);
    if (conversation.startBid(order) != bidding::StartResult::Started)
        return false;
    // Four requests, one of them over TLS: room for a loaded machine.
    for (int i = 0; i < 6 && held.isEmpty() && ended.isEmpty(); ++i)
        held.wait(5000);
    return !held.isEmpty() && conversation.holding();
}

// The first request of a conversation: the bid page.
inline bool isBidPage(const fakesite::Request& request)
{
    return request.method == "GET" && request.path.contains("MfcISAPICommand=MakeBid");
}

// Stage 3: the confirmation page.
inline bool isConfirmationPage(const fakesite::Request& request)
{
    return request.method == "GET" && request.path.startsWith("/ws/eBayISAPI.dll?MakeBid&item=");
}

// Stage 4: the confirm-bid form.
inline bool isConfirmBid(const fakesite::Request& request)
{
    return request.method == "POST" &&
           (request.path == "/ws/eBayISAPI.dll" || request.path == "/ebaymotors/ws/eBayISAPI.dll");
}

template <typename Test> int countOf(const QList<fakesite::Request>& requests, Test test)
{
    int count = 0;
    for (const fakesite::Request& request : requests)
        count += test(request) ? 1 : 0;
    return count;
}

// The sign-in page (stage 1.5) and the sign-in form (stage 2), both on the sign-in host.
inline bool isSignInPage(const fakesite::Request& request)
{
    return request.tls && request.method == "GET";
}
inline bool isSignInForm(const fakesite::Request& request)
{
    return request.tls && request.method == "POST";
}

inline bool isStage(const fakesite::Request& request, BidStage stage)
{
    switch (stage) {
    case BidStage::BidPage:
        return isBidPage(request);
    case BidStage::SignInPage:
        return isSignInPage(request);
    case BidStage::SignInForm:
        return isSignInForm(request);
    case BidStage::Confirmation:
        return isConfirmationPage(request);
    case BidStage::ConfirmBid:
        return isConfirmBid(request);
    }
    return false;
}

// Over scriptConversation: the reply to `stage` is held back on every site (its request is recorded,
// nothing comes back), so that a conversation stands at that stage. Holding the sign-in form holds the
// confirm-bid form too, which is not reached anyway. scriptConversation again answers it.
inline void holdStage(fakesite::FakeSite& site, BidStage stage)
{
    fakesite::Reply stall;
    stall.fault = fakesite::Reply::Fault::Stall;
    for (const fakesite::Site s : BidSites) {
        for (const StageRoute& route : StageRoutes) {
            if (route.stage == stage)
                site.route(s, route.method, route.path, stall);
        }
    }
}

} // namespace schedtest
