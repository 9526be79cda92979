#pragma once
// The local site scripted for whole bid conversations, and the orders and spies that drive the bid
// conversation with no window: the bid page that sends on to the sign-in page with cookies, the sign-in
// page on the HTTPS server, the sign-in reply, the confirmation page with its hidden values and the reply
// to the confirm-bid form, each adding cookies of its own. Routes accept any path of their kind; tests
// assert on what was recorded. The main window's part is in BidWindow.h.
#include <QSignalSpy>
#include <QtTest>
#include <array>
#include <functional>
#include <utility>

#include "core/Site.h"
#include "core/bidding/BidConversation.h"
#include "fakesite/FakeSite.h"
#include "platform/HttpClient.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/SavedPages.h"
#include "support/StageClients.h"

Q_DECLARE_METATYPE(core::Site)

namespace bidtest {

using core::Site;
using fakesite::FakeSite;
using fakesite::Reply;
using fakesite::Request;
using Fields = QList<QPair<QString, QString>>;

inline const QString Item = QStringLiteral("110000000001");
inline const QString OtherItem = QStringLiteral("220000000002");
// Where the bid page sends the browser; the query of the sign-in page it names.
inline const QByteArray SignInPath = "/ws/eBayISAPI.dll?SignIn&co_partnerid=2&ru=makebid";

// The cookie header of each stage after stage 1, as the jar builds it from the replies before.
inline const QByteArray Cookie15 = "nonsession=AQ1;s=BB2";
inline const QByteArray Cookie2 = "nonsession=AQ1;s=CC3;ebay=%5Esbf%3D%23";
inline const QByteArray Cookie3 = "nonsession=AQ1;s=CC3;ebay=%5Esbf%3D%23;secses=DD4";
inline const QByteArray Cookie4 = "nonsession=AQ1;s=CC3;ebay=%5Esbf%3D%23;secses=DD4;cid=EE5=x";

// The server that stands for the hosts the program picks for the site: the local site numbers its servers
// as the hosts table does.
inline fakesite::Site serverOf(Site site)
{
    return fakesite::Site(core::hostsIndex(site));
}

// The confirmation page with every hidden value the site's form needs.
inline QByteArray confirmationPageFor(Site site)
{
    return testpages::savedPage(site == Site::Motors || site == Site::Australia
                                    ? QStringLiteral("bidding/confirm_motors.html")
                                    : QStringLiteral("bidding/confirm_us.html"));
}

// A reply to the confirm-bid form with a Content-Length, as the site sends it.
inline Reply confirmReply(const QByteArray& body)
{
    return Reply::html(body).withHeader("Content-Length", QByteArray::number(body.size()));
}

struct ScriptOptions
{
    Reply confirmReply = bidtest::confirmReply("<p>congrats, you are the high bidder</p>");
    // The stage-1 reply's "location": the site's own sign-in page when null; "none" sends no header.
    QByteArray location;
    // Called as each request arrives, before its reply goes out: 1, 15, 2, 3 or 4.
    std::function<void(int stage)> onStage;
};

inline ScriptOptions replyingWith(const Reply& reply)
{
    ScriptOptions options;
    options.confirmReply = reply;
    return options;
}

// Scripts the five exchanges of a conversation on `site`, each reply adding its cookies, and the post-bid
// item page, which is recorded but never answered, so its reader leaves the result alone.
inline void scriptConversation(FakeSite& fs, Site site, const QByteArray& confirmationPage,
                               const ScriptOptions& options = {})
{
    using schedtest::BidStage;
    const QByteArray target =
        options.location.isNull() ? "https://" + fs.httpsHost(serverOf(site)).toUtf8() + SignInPath : options.location;
    Reply bidPage = target == "none" ? Reply::html("<p>Bid</p>") : Reply::redirect(target);
    bidPage.withCookie("nonsession=AQ1; Domain=.site.test; path=/").withCookie("s=BB2; path=/");
    // By stage, in the order of BidStage, with the number onStage is told.
    const std::array<std::pair<int, Reply>, 5> replies = {{
        {1, bidPage},
        {15, Reply::html(testpages::savedPage(QStringLiteral("bidding/signin_page.html")))
                 .withCookie("s=CC3; path=/")
                 .withCookie("ebay=%5Esbf%3D%23; path=/")},
        {2, Reply::html("<p>Welcome back</p>").withCookie("secses=DD4; path=/; HttpOnly")},
        {3, Reply::html(confirmationPage).withCookie("cid=EE5=x; path=/")},
        {4, options.confirmReply},
    }};
    schedtest::routeConversation(fs,
                                 [replies, onStage = options.onStage](fakesite::Site, BidStage stage, const Request&) {
                                     const auto& [number, reply] = replies[int(stage)];
                                     if (onStage)
                                         onStage(number);
                                     return reply;
                                 });
}

// The order of a bid started from code on `site`, with the account the window tests type in.
inline bidding::BidRequest orderFor(Site site, bool holdForTurbo = false, const QString& item = Item,
                                    const QString& bidLimit = QStringLiteral("25.5"), int currency = 0)
{
    bidding::BidRequest order =
        *bidding::bidOrder(item, bidLimit, currency, site, QStringLiteral("Jo.Buyer"), QStringLiteral("s3cret pw"));
    order.holdForTurbo = holdForTurbo;
    return order;
}

// The order "Place Bid Now" gives for `item` at 25.50 on `site`, in the currency of its hosts (Motors in dollars).
inline bidding::BidRequest pressOrderFor(Site site, const QString& item = Item)
{
    return orderFor(site, false, item, QStringLiteral("25.5"), core::hostsIndex(site));
}

// A list row of `item` with the given result text, ending years ahead.
inline QStringList row(const QString& item, const QString& status = QStringLiteral("old"),
                       const QString& motors = QStringLiteral("false"))
{
    return testrows::row({.item = item,
                          .price = QStringLiteral("20.00"),
                          .end = QStringLiteral("Mar 14 2030 18:30:20"),
                          .limit = QStringLiteral("30.00"),
                          .status = status,
                          .motors = motors});
}

// Waits until the reply to the confirm-bid form has been handled. Made before the bid starts; checks
// right after wait() see the result before any event of the post-bid request.
class ResultSpy final
{
public:
    explicit ResultSpy(bidding::BidConversation& conversation)
        : m_spy(stageClient(conversation, "Stage4Socket"), &HttpClient::PageReceived)
    {}
    bool wait() { return !m_spy.isEmpty() || m_spy.wait(15000); }

private:
    QSignalSpy m_spy;
};

// The confirmation pages (saved under bidding/) a bid stops at before its confirm-bid form, and the status
// text each leaves: the site's own stop (minimum bid), and pages the form cannot be built from
// (`missingValue`), which go to the debug window.
inline void addConfirmStopRows()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("missingValue");

    QTest::newRow("United States, minimum bid") << Site::US << "confirm_minbid.html"
                                                << "Bid amount too low." << false;
    QTest::newRow("Motors, minimum bid") << Site::Motors << "confirm_minbid.html"
                                         << "Bid amount too low." << false;
    QTest::newRow("United Kingdom, item gone") << Site::UK << "item_gone.html"
                                               << "Problem with Password encoding" << true;
    QTest::newRow("Canada, auction ended") << Site::Canada << "confirm_ended.html"
                                           << "Problem with Password encoding" << true;
    QTest::newRow("Motors, no key") << Site::Motors << "confirm_us.html"
                                    << "Problem with placing bid" << true;
    QTest::newRow("Australia, auction ended") << Site::Australia << "confirm_ended.html"
                                              << "Problem with placing bid" << true;
}

inline bool waitForRequests(const FakeSite& fs, int count, int timeoutMs = 15000)
{
    return QTest::qWaitFor([&] { return fs.requests().size() >= count; }, timeoutMs);
}

inline Fields fieldsOf(std::initializer_list<std::pair<const char*, QString>> pairs)
{
    Fields fields;
    for (const auto& [key, value] : pairs)
        fields.append({QString::fromLatin1(key), value});
    return fields;
}

} // namespace bidtest
