// "Place Bid Now" against the local site: the five site choices stage by stage on the wire, the sign-in
// options, the inputs as the button tidies and reads them, the presses that start nothing, the site
// fixed at the press whatever is clicked after it, and the debug window for a page that cannot be sent.
#include "support/RequestOpen.h"
#include "support/SyncTimers.h"
#include "support/ui/BidWindow.h"

#include "core/FileFormats.h"
#include "core/engines/Engines.h"
#include "core/scheduler/Scheduler.h"
#include "core/statussync/LoginCheck.h"
#include "core/statussync/PostBidReader.h"
#include "core/statussync/PriceSync.h"
#include "platform/ModeTimer.h"
#include "support/SavedPages.h"
#include "support/StageClients.h"
#include "support/Ticks.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/ListBoxes.h"
#include "support/ui/Widgets.h"
#include "ui/windows/DebugWindow.h"
#include "ui/windows/PrefsWindow.h"

#include <algorithm>

using namespace bidtest;
using testpages::savedPage;

namespace {

// Fills a path or address template for one bid by replacing {bidhost} with the host the fake site
// gives the server, {item} with Item and {bid} with the bid, which defaults to "25.5", the maxbid
// sent at stage one. The text is taken by value, so the caller's template stays untouched and can
// be reused for every row. For example, "...&item={item}&maxbid={bid}" becomes "...&item="
// followed by Item and "&maxbid=25.5".
QString fill(QString text, const QString& bidHost, const QString& bid = QStringLiteral("25.5"))
{
    // QString::replace swaps every occurrence, so ConfirmationPath, which holds {item} twice, has
    // both filled by this one call chain.
    return text.replace(QStringLiteral("{bidhost}"), bidHost)
        .replace(QStringLiteral("{item}"), Item)
        .replace(QStringLiteral("{bid}"), bid);
}

// Builds the sign-in form the test expects to be posted, in field order, because Fields is
// compared as an ordered list. userid sits at position 11 and pass at position 12, the two
// positions signInOptions reads directly.
Fields signInFields(const QString& ru, const QString& user, const QString& pass)
{
    return fieldsOf({{"MfcISAPICommand", "SignInWelcome"},
                     {"siteid", "0"},
                     {"co_partnerId", "2"},
                     {"UsingSSL", "1"},
                     {"ru", ru},
                     {"pp", ""},
                     {"pa1", ""},
                     {"pa2", ""},
                     {"pa3", ""},
                     {"i1", "-1"},
                     {"pageType", "2142"},
                     {"userid", user},
                     {"pass", pass},
                     {"keepMeSignInOption", "0"},
                     {"signinButton", "Sign+In+Securely+%3E"}});
}

// The confirm-bid form of the site, from the hidden values of the page the script serves.
Fields confirmFields(Site site, const QString& user)
{
    // Motors and Australia share one twelve-field layout, and every other site uses the
    // twelve-field layout below. Both layouts put item at position 1, which siteIsFixedAtTheStart
    // relies on. Only the US layout has user at position 7, the position signInOptions reads.
    if (site == Site::Motors || site == Site::Australia) {
        Fields fields = fieldsOf({{"MfcISAPICommand", "MakeBid"}, {"item", Item}, {"maxbid", "25.5"}});
        // The two sites differ only in whether uiid or quant comes first, and the ordered
        // comparison catches a swap.
        if (site == Site::Australia)
            fields << fieldsOf({{"uiid", "M-55aa"}, {"quant", "1"}});
        else
            fields << fieldsOf({{"quant", "1"}, {"uiid", "M-55aa"}});
        // This layout carries an empty userid field as well as the user field, so the user ID
        // travels only in user.
        return fields << fieldsOf({{"userid", ""},
                                   {"key", "k9Z1y"},
                                   {"javascriptenabled", "1"},
                                   {"pass", "mPw0rd"},
                                   {"user", user},
                                   {"mode", "1"},
                                   {"BIN_button", "Confirm Bid"}});
    }
    // This is the form for United States, United Kingdom and Canada. The expected pass value keeps
    // the "&amp;" entity literally, so it must go out exactly as written here, with no decoding.
    return fieldsOf({{"MfcISAPICommand", "MakeBid"},
                     {"item", Item},
                     {"maxbid", "25.5"},
                     {"quant", "1"},
                     {"uiid", "u-3fa9c0de"},
                     {"javascriptenabled", "1"},
                     {"pass", "7Gx2&amp;kQ=="},
                     {"user", user},
                     {"mode", "1"},
                     {"confirmbid", "Confirm Bid"},
                     {"co_partnerid", "2"},
                     {"fb", "0"}});
}

// This is the stage-three GET path, which every site requests on the United States server. It is
// also the tail of the United States return address. Both {item} placeholders are filled by fill.
const QString ConfirmationPath =
    QStringLiteral("/ws/eBayISAPI.dll?MakeBid&item={item}&mode=0&frompage=4340&BidBinInfo=%3CbidInfo%3E%3CID%3E{item}"
                   "%3C%2FID%3E%3CMB%3E%3C%2FMB%3E%3CQTY%3E%3C%2FQTY%3E%3C%2FbidInfo%3E");

} // namespace

// Each private slot is a Qt Test function, and a slot ending in _data supplies the rows for its
// namesake. One FakeSite is started once and shared by all tests, while the fixture is started and
// finished around every test run.
class PlaceBidNowTest final : public QObject
{
    Q_OBJECT
private slots:
    // If the fake site cannot start, initTestCase fails and the whole run stops, since every test
    // sends to it.
    void initTestCase() { QVERIFY(m_site.start()); }
    // The fixture is started before its env is used. Routes and recorded requests are cleared so
    // that one test's script and traffic never leak into the next test's request list.
    void init()
    {
        m_fixture.start();
        m_fixture.env->useSite(m_site);
        m_site.clearRoutes();
        m_site.clearRequests();
    }
    // Finishes the fixture after each test run, so every run begins from a freshly started
    // application.
    void cleanup() { m_fixture.finish(); }

    void placesBidOnEachSite_data();
    void placesBidOnEachSite();
    void signInOptions_data();
    void signInOptions();
    void inputsAreTidiedAndRead_data();
    void inputsAreTidiedAndRead();
    void startsNothing_data();
    void startsNothing();
    void refusesWhatCannotGoOnTheWire_data();
    void refusesWhatCannotGoOnTheWire();
    void noSiteForTheChoiceIsSaid();
    void pressDuringABidStartsNothing();
    void turboBidOnDoesNotHoldThePress();
    void emptyPasswordSendsNothing_data();
    void emptyPasswordSendsNothing();
    void siteIsFixedAtTheStart_data();
    void siteIsFixedAtTheStart();
    void failedPageShownInTheDebugWindow_data();
    void failedPageShownInTheDebugWindow();
    void debugWindowFollowsTheBoxAsItStands_data();
    void debugWindowFollowsTheBoxAsItStands();
    void postBidRequestKeepsItsBid();

private:
    // Started in init and finished in cleanup, so its env and application state last for a single
    // test run.
    AppTestFixture m_fixture;
    // Lives across all tests. It records every request it receives, which the tests read back in
    // arrival order.
    FakeSite m_site;
};

// Each row gives one site's expected stage paths, its return address (the ru field) and the
// currency expected on the placed bid. The currency is 0 for United States and Motors, 1 for
// United Kingdom, 2 for Canada and 3 for Australia.
void PlaceBidNowTest::placesBidOnEachSite_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QString>("stage1Path");
    QTest::addColumn<QString>("stage2Path");
    QTest::addColumn<QString>("returnAddress");
    QTest::addColumn<QString>("stage4Path");
    QTest::addColumn<QString>("itemPagePath");
    QTest::addColumn<int>("currency");

    // The stage-one template. Motors uses the same template with "/ebaymotors" put in front.
    const QString stage1 =
        QStringLiteral("/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid&fb=2&co_partnerid=&item={item}&maxbid={bid}");
    // The sign-in form path for United Kingdom and Canada. The "&amp;" entities are part of the
    // expected path as sent, not a decoded query.
    const QString signIn = QStringLiteral("/ws/eBayISAPI.dll?co_partnerid=2&amp;siteid=0&amp;UsingSSL=1");
    // The return address for every site except United States and Motors. It names port 80
    // explicitly and is filled with the bid host, Item and 25.5.
    const QString ru = QStringLiteral(
        "http://{bidhost}:80/ws/eBayISAPI.dll?MakeBid&amp;co_partnerid=&amp;item={item}&amp;maxbid={bid}");
    // The United States return address points straight at the confirmation path on the bid host.
    const QString usRu = QStringLiteral("http://{bidhost}") + ConfirmationPath;
    const QString confirm = QStringLiteral("/ws/eBayISAPI.dll");
    const QString itemPage = QStringLiteral("/ws/eBayISAPI.dll?ViewItem&item={item}");

    // For United States, the sign-in form is posted to SignInPath, the same path as the sign-in
    // page fetched before it.
    QTest::newRow("United States") << Site::US << stage1 << QString::fromLatin1(SignInPath) << usRu << confirm
                                   << itemPage << 0;
    // For Motors, every path sits under /ebaymotors, and the sign-in form goes to ws2 rather than
    // ws.
    QTest::newRow("Motors") << Site::Motors << "/ebaymotors" + stage1
                            << QStringLiteral(
                                   "/ebaymotors/ws2/eBayISAPI.dll?co_partnerid=2&amp;siteid=0&amp;UsingSSL=1")
                            << QStringLiteral("http://{bidhost}:80/ebaymotors/ws/eBayISAPI.dll?MakeBid&amp;"
                                              "co_partnerid=&amp;item={item}&amp;maxbid={bid}")
                            << "/ebaymotors" + confirm << "/ebaymotors" + itemPage << 0;
    // United Kingdom and Canada share every path and differ only in the expected currency.
    QTest::newRow("United Kingdom") << Site::UK << stage1 << signIn << ru << confirm << itemPage << 1;
    QTest::newRow("Canada") << Site::Canada << stage1 << signIn << ru << confirm << itemPage << 2;
    // Australia posts its sign-in form to /ws2 without the Motors prefix. Its other paths match
    // United Kingdom.
    QTest::newRow("Australia") << Site::Australia << stage1
                               << QStringLiteral("/ws2/eBayISAPI.dll?co_partnerid=2&amp;siteid=0&amp;UsingSSL=1") << ru
                               << confirm << itemPage << 3;
}

// Runs one full bid per site and checks the six requests in order. They are the stage-one GET over
// plain HTTP, the sign-in page GET over TLS, the sign-in POST over TLS, the confirmation GET on
// the US server, the confirm POST over plain HTTP, and the item-page GET. Each request is checked
// for method, server, path, cookie and form.
void PlaceBidNowTest::placesBidOnEachSite()
{
    QFETCH(Site, site);
    QFETCH(QString, stage1Path);
    QFETCH(QString, stage2Path);
    QFETCH(QString, returnAddress);
    QFETCH(QString, stage4Path);
    QFETCH(QString, itemPagePath);
    QFETCH(int, currency);

    // Routes this site's stages on the fake site, with the confirmation page for the site.
    scriptConversation(m_site, site, confirmationPageFor(site));
    // With both lower-case options on, the expected sign-in fields are "jo.buyer" and "s3cret pw".
    App().settings().idlowercase = true;
    App().settings().passwordlowercase = true;
    MainWindow& window = prepareWindow(site);
    // Row 0 matches the bid item and must end as "Bid Placed". Row 1, for another item, must keep
    // its "old" status.
    testsupport::addListRow(*window.auctionlist, row(Item));
    testsupport::addListRow(*window.auctionlist, row(OtherItem));
    // Both spies are made before the click, so neither the result nor bidPlaced can fire before
    // they listen.
    ResultSpy result(App().engines().conversation());
    QSignalSpy placed(&App().engines().conversation(), &bidding::BidConversation::bidPlaced);
    window.BevelButton1->click();

    // The result can arrive before the sixth request, the item-page read, so the requests are
    // awaited separately before they are counted.
    QVERIFY(result.wait());
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("Bid Placed"));
    QCOMPARE(testsupport::listCell(*window.auctionlist, 0, BidStatus), QStringLiteral("Bid Placed"));
    QVERIFY(waitForRequests(m_site, 6));
    const QList<Request> requests = m_site.requests();
    QCOMPARE(requests.size(), 6);
    // bidHost is the host the fake site reports for this server. It is what {bidhost} in the
    // expected paths becomes.
    const fakesite::Site server = serverOf(site);
    const QString bidHost = m_site.httpHost(server);

    const Request& bidPage = requests[0];
    QCOMPARE(bidPage.method, "GET");
    QVERIFY(!bidPage.tls);
    QCOMPARE(bidPage.site, server);
    QCOMPARE(QString::fromUtf8(bidPage.path), fill(stage1Path, bidHost));
    // Only the first request goes out without a cookie. Each later stage must send its own
    // expected cookie value.
    QVERIFY(!bidPage.hasHeader("Cookie"));

    const Request& signInPage = requests[1];
    QCOMPARE(signInPage.method, "GET");
    QVERIFY(signInPage.tls);
    QCOMPARE(signInPage.site, server);
    // The sign-in page path is the same for every site. Only the path the form is posted to varies
    // by row.
    QCOMPARE(signInPage.path, SignInPath);
    QCOMPARE(signInPage.header("Cookie"), Cookie15);

    const Request& signInForm = requests[2];
    QCOMPARE(signInForm.method, "POST");
    QVERIFY(signInForm.tls);
    QCOMPARE(signInForm.site, server);
    QCOMPARE(QString::fromUtf8(signInForm.path), stage2Path);
    QCOMPARE(signInForm.header("Cookie"), Cookie2);
    // The ru field must be the row's return address filled for this host, with the default bid
    // 25.5.
    QCOMPARE(signInForm.formFields(),
             signInFields(fill(returnAddress, bidHost), QStringLiteral("jo.buyer"), QStringLiteral("s3cret pw")));

    // Every site confirms on the United States bid page.
    const Request& confirmation = requests[3];
    QCOMPARE(confirmation.method, "GET");
    QVERIFY(!confirmation.tls);
    QCOMPARE(confirmation.site, fakesite::Site::US);
    QCOMPARE(QString::fromUtf8(confirmation.path), fill(ConfirmationPath, bidHost));
    // The confirmation request is made to the US server, yet it still carries Cookie3 from the
    // stage before it.
    QCOMPARE(confirmation.header("Cookie"), Cookie3);

    const Request& confirmBid = requests[4];
    QCOMPARE(confirmBid.method, "POST");
    QVERIFY(!confirmBid.tls);
    QCOMPARE(confirmBid.site, server);
    QCOMPARE(QString::fromUtf8(confirmBid.path), stage4Path);
    QCOMPARE(confirmBid.header("Cookie"), Cookie4);
    // The confirm form must match the site's field layout exactly, including field order, with the
    // user lower-cased by idlowercase.
    QCOMPARE(confirmBid.formFields(), confirmFields(site, QStringLiteral("jo.buyer")));

    const Request& itemPage = requests[5];
    QCOMPARE(itemPage.method, "GET");
    QVERIFY(!itemPage.tls);
    QCOMPARE(itemPage.site, server);
    QCOMPARE(QString::fromUtf8(itemPage.path), fill(itemPagePath, bidHost));

    // Placing the bid must update only the row for the bid item.
    QCOMPARE(testsupport::listCell(*window.auctionlist, 1, BidStatus), QStringLiteral("old"));
    // The conversation's site reads "true" through motorsText only for Motors.
    QCOMPARE(core::motorsText(App().engines().conversation().site()),
             site == Site::Motors ? QStringLiteral("true") : QStringLiteral("false"));
    // The placed bid carries the currency the window was read with.
    QCOMPARE(placed.size(), 1);
    // Argument 2 of bidPlaced is the currency, which must equal the row's currency column.
    QCOMPARE(placed.at(0).at(2).toInt(), currency);
    QCOMPARE(App().settings().biddingengine, 0);
    const auto& bid = App().engines().conversation();
    // The conversation must no longer be busy once the result has come.
    QVERIFY(!bid.busy());
    // The item page is read for this bid.
    const statussync::PostBidOrder read = App().engines().postBidReader().order();
    QCOMPARE(read.itemNumber, Item);
    QCOMPARE(read.whatType, core::motorsText(site));
    QCOMPARE(read.whatDollar, currency);
}

// A row either presses the button or hands an order straight to startBid, which the row names call
// "scheduler". The last two columns are the user ID and password expected in the sign-in form
// after the case and web-encoding options apply.
void PlaceBidNowTest::signInOptions_data()
{
    QTest::addColumn<bool>("viaButton");
    QTest::addColumn<bool>("idLower");
    QTest::addColumn<bool>("passwordLower");
    QTest::addColumn<bool>("webEncoded");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("sentUser");
    QTest::addColumn<QString>("sentPassword");

    // With both options on, the button sends the user ID and password lower-cased.
    QTest::newRow("button, lower case") << true << true << true << false << "Jo.Buyer"
                                        << "Pa ss"
                                        << "jo.buyer"
                                        << "pa ss";
    // With the option off the password keeps the case typed: a lower-cased one would fail every sign-in.
    QTest::newRow("button, password option off") << true << false << false << false << "Jo.Buyer"
                                                 << "Pa ss"
                                                 << "Jo.Buyer"
                                                 << "Pa ss";
    // Web encoding touches only the password. "pa-ss.1" goes out as "pa%2Dss%2E1", while the user
    // ID is only lower-cased.
    QTest::newRow("button, web encoded") << true << true << true << true << "Jo.Buyer"
                                         << "Pa-ss.1"
                                         << "jo.buyer"
                                         << "pa%2Dss%2E1";
    QTest::newRow("scheduler, both options off") << false << false << false << false << "Jo.Buyer"
                                                 << "Pa ss"
                                                 << "Jo.Buyer"
                                                 << "Pa ss";
    // The space in the user ID is sent as typed, while the same space in the password becomes %20.
    QTest::newRow("scheduler, user ID never encoded") << false << false << false << true << "Jo Buyer"
                                                      << "Pa ss"
                                                      << "Jo Buyer"
                                                      << "Pa%20ss";
    // The expected password shows lower-casing applied before encoding, as the row name says.
    QTest::newRow("scheduler, lower-cased before encoding")
        << false << true << true << true << "Jo.Buyer" << QString::fromUtf8("P\u00C4 \u20AC") << "jo.buyer"
        << "p%E4%20%20AC";
}

// Sets the three options before the window is prepared, then starts one US bid either way. It
// checks the sign-in form's userid and pass fields, the password fields after a button press, and
// the confirm form's user field.
void PlaceBidNowTest::signInOptions()
{
    QFETCH(bool, viaButton);
    QFETCH(bool, idLower);
    QFETCH(bool, passwordLower);
    QFETCH(bool, webEncoded);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, sentUser);
    QFETCH(QString, sentPassword);

    scriptConversation(m_site, Site::US, confirmationPageFor(Site::US));
    VantrelApp& app = App();
    // Set before prepareWindow, so the window is built with these options already in place.
    app.settings().idlowercase = idLower;
    app.settings().passwordlowercase = passwordLower;
    app.settings().webencoded = webEncoded;
    MainWindow& window = prepareWindow(Site::US);
    window.login->setText(login);
    window.passwd->setText(password);
    // Both password fields get the same text, so the mismatch check, which startsNothing shows
    // refusing the press, lets the bid start.
    window.passwd2->setText(password);
    ResultSpy result(App().engines().conversation());
    if (viaButton) {
        window.BevelButton1->click();
    } else {
        // On this path the order carries the fields exactly as typed. Any lower-casing or encoding
        // in the sent form must therefore come from the conversation, and startBid must report
        // Started.
        bidding::BidRequest order = orderFor(Site::US);
        order.login = window.login->text();
        order.password = window.passwd->text();
        QCOMPARE(App().engines().conversation().startBid(order), bidding::StartResult::Started);
    }

    QVERIFY(result.wait());
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("Bid Placed"));
    const QList<Request> requests = m_site.requests();
    // Only five requests are needed here, the sign-in form at index 2 and the confirm form at
    // index 4. The item-page request may not have arrived yet.
    QVERIFY(requests.size() >= 5);
    const Fields signIn = requests[2].formFields();
    // Positions 11 and 12 are userid and pass in the sign-in field order.
    QCOMPARE(signIn.at(11), qMakePair(QStringLiteral("userid"), sentUser));
    QCOMPARE(signIn.at(12), qMakePair(QStringLiteral("pass"), sentPassword));
    // A button press writes the lower-cased password back into both fields when the option is on.
    // The fields never show web encoding, because the expected text applies only toLower.
    if (viaButton) {
        const QString shown = passwordLower ? password.toLower() : password;
        QCOMPARE(window.passwd->text(), shown);
        QCOMPARE(window.passwd2->text(), shown);
    }
    // The confirm-bid form takes the user ID by its own option only.
    QCOMPARE(requests[4].formFields().at(7), qMakePair(QStringLiteral("user"), idLower ? login.toLower() : login));
}

// Each row gives what is typed, what the item and bid fields show after the press, and the maxbid
// that stage one sends.
void PlaceBidNowTest::inputsAreTidiedAndRead_data()
{
    QTest::addColumn<QString>("typedItem");
    QTest::addColumn<QString>("typedBid");
    QTest::addColumn<QString>("itemField");
    QTest::addColumn<QString>("bidField");
    QTest::addColumn<QString>("maxbid");

    // Blanks are dropped from the item, and the dollar sign and blanks from the bid. The field
    // shows "25.50", while "25.5" goes on the wire with the trailing zero dropped.
    QTest::newRow("blanks and dollar") << " 110 000 000 001 "
                                       << " $25.50 " << Item << "25.50"
                                       << "25.5";
    // The pound sign and the inner blank go, so "12.5 0" shows as "12.50" and is sent as "12.5".
    QTest::newRow("pound sign") << Item << QString::fromUtf8("\u00A312.5 0") << Item << "12.50"
                                << "12.5";
    // "1000.00" already reads cleanly, so the field keeps it, while the wire gets "1000" with both
    // trailing zeros and the point dropped.
    QTest::newRow("trailing zeros dropped") << Item << "1000.00" << Item << "1000.00"
                                            << "1000";
}

// Checks the fields straight after the click, before any reply, so the tidying must happen during
// the press itself. It then checks the stage-one path.
void PlaceBidNowTest::inputsAreTidiedAndRead()
{
    QFETCH(QString, typedItem);
    QFETCH(QString, typedBid);
    QFETCH(QString, itemField);
    QFETCH(QString, bidField);
    QFETCH(QString, maxbid);

    scriptConversation(m_site, Site::US, confirmationPageFor(Site::US));
    MainWindow& window = prepareWindow(Site::US, typedItem, typedBid);
    ResultSpy result(App().engines().conversation());
    window.BevelButton1->click();
    QCOMPARE(window.item->text(), itemField);
    QCOMPARE(window.bid->text(), bidField);
    // The first stage is already on the wire with the bid as read at the press.
    QVERIFY(waitForRequests(m_site, 1));
    // The stage-one path must end with the tidied item and the maxbid as sent.
    QVERIFY(m_site.requests().at(0).path.endsWith("&item=" + Item.toUtf8() + "&maxbid=" + maxbid.toUtf8()));
    // The bid is awaited to its end so the conversation is finished before cleanup.
    QVERIFY(result.wait());
}

// Each row should leave the conversation idle. The status column is what editfieldreceive then
// shows, and "before" means the press left the status untouched.
void PlaceBidNowTest::startsNothing_data()
{
    QTest::addColumn<QString>("typedItem");
    QTest::addColumn<QString>("typedBid");
    QTest::addColumn<QString>("password2");
    QTest::addColumn<QString>("status");

    QTest::newRow("empty item") << "  "
                                << "25"
                                << "s3cret pw"
                                << "before";
    QTest::newRow("passwords differ") << Item << "25"
                                      << "other"
                                      << "Problem with password fields - Please retype both passwords";
    // With the option off (the fixture's default) the fields are compared as typed.
    QTest::newRow("passwords differ in case") << Item << "25"
                                              << "S3cret pw"
                                              << "Problem with password fields - Please retype both passwords";
    // The empty item ends the press before the passwords are compared.
    QTest::newRow("passwords differ, empty item") << ""
                                                  << "25"
                                                  << "other"
                                                  << "before";
}

// Moves to tab 2 and sets a known status before the press. Even a press that starts nothing must
// return the window to tab 0, set the expected status and open no stage-one request.
void PlaceBidNowTest::startsNothing()
{
    QFETCH(QString, typedItem);
    QFETCH(QString, typedBid);
    QFETCH(QString, password2);
    QFETCH(QString, status);

    MainWindow& window = prepareWindow(Site::US, typedItem, typedBid);
    window.passwd2->setText(password2);
    window.editfieldreceive->setText(QStringLiteral("before"));
    // Tab 2 is chosen so that the return to index 0 can be seen.
    window.mainTabPanel->setValue(2);
    window.BevelButton1->click();
    QCOMPARE(window.mainTabPanel->currentIndex(), 0);
    QCOMPARE(window.editfieldreceive->text(), status);
    // requestOpen on the stage-one client being false shows no request was begun, not just that
    // none reached the site yet.
    QVERIFY(!requestOpen(stageClient(App().engines().conversation(), "stage1socket")));
    QVERIFY(!App().engines().conversation().busy());
}

// Rows whose item or bid must never reach the stage-one query. Each gives the status expected on
// the window and on the row.
void PlaceBidNowTest::refusesWhatCannotGoOnTheWire_data()
{
    QTest::addColumn<QString>("typedItem");
    QTest::addColumn<QString>("typedBid");
    QTest::addColumn<QString>("status");

    const QString badItem = QStringLiteral("Item number must be digits only - bid not placed");
    const QString badBid = QStringLiteral("Bid amount must be a plain number such as 25 or 25.50 - bid not placed");
    // An item carrying "&" and "=" would add its own parameter to the stage-one query, so it fails
    // the digits-only rule.
    QTest::newRow("query in the item") << "1100&maxbid=1"
                                       << "25" << badItem;
    QTest::newRow("letters in the item") << "11000a0001"
                                         << "25" << badItem;
    // A minus sign fails the plain-number rule, so this row gets the plain-number message rather
    // than the more-than-0 message.
    QTest::newRow("negative bid") << Item << "-5" << badBid;
    // Read up to the comma this would bid 1 where 1250 was meant.
    QTest::newRow("thousands comma") << Item << "$1,250" << badBid;
    QTest::newRow("no number") << Item << "abc" << badBid;
    // Refused outright rather than read as 1000.
    QTest::newRow("exponent") << Item << "1e3" << badBid;
    // No site bids in fractions of a cent: refused rather than rounded or sent as typed.
    QTest::newRow("three decimals") << Item << "10.125" << badBid;
    // No bid limit is never sent as a bid of 0.
    const QString noBid = QStringLiteral("Bid amount must be more than 0 - bid not placed");
    // Once blanks and currency signs are stripped nothing is left, which is treated as 0 and
    // refused with the more-than-0 message.
    QTest::newRow("bid of signs only") << Item << QString::fromUtf8(" $\u00A3 ") << noBid;
    QTest::newRow("zero") << Item << "0" << noBid;
    // Tidied to zero, so it gets the same refusal as a plain "0".
    QTest::newRow("zero with decimals") << Item << "$0.00" << noBid;
}

// The list row is keyed by the item as typed, even a bad one, so the refusal is written into a
// matching row. sanitiseCell gives the form the status must take in the BidStatus cell.
void PlaceBidNowTest::refusesWhatCannotGoOnTheWire()
{
    QFETCH(QString, typedItem);
    QFETCH(QString, typedBid);
    QFETCH(QString, status);

    MainWindow& window = prepareWindow(Site::US, typedItem, typedBid);
    testsupport::addListRow(*window.auctionlist, row(window.item->text()));
    window.BevelButton1->click();
    QCOMPARE(window.editfieldreceive->text(), status);
    QCOMPARE(testsupport::listCell(*window.auctionlist, 0, BidStatus), sanitiseCell(BidStatus, status));
    QVERIFY(!requestOpen(stageClient(App().engines().conversation(), "stage1socket")));
    QVERIFY(!App().engines().conversation().busy());
}

// The window is prepared for Motors, and the country is set to 2 only after that. Pressing then
// gives NoSiteChoice on both the status and the row, and nothing is started. siteIsFixedAtTheStart
// makes the same change midway through a bid, and there the bid still completes.
void PlaceBidNowTest::noSiteForTheChoiceIsSaid()
{
    MainWindow& window = prepareWindow(Site::Motors);
    App().settings().country = 2;
    testsupport::addListRow(*window.auctionlist, row(Item));
    window.BevelButton1->click();
    QCOMPARE(window.editfieldreceive->text(), QString(bidding::texts::NoSiteChoice));
    QCOMPARE(testsupport::listCell(*window.auctionlist, 0, BidStatus), QString(bidding::texts::NoSiteChoice));
    QVERIFY(!requestOpen(stageClient(App().engines().conversation(), "stage1socket")));
    QVERIFY(!App().engines().conversation().busy());
}

// A second press while a bid runs must only report AlreadyBidding. It must neither start a second
// conversation nor alter the fields typed since.
void PlaceBidNowTest::pressDuringABidStartsNothing()
{
    scriptConversation(m_site, Site::US, confirmationPageFor(Site::US));
    MainWindow& window = prepareWindow(Site::US);
    testsupport::addListRow(*window.auctionlist, row(Item));
    testsupport::addListRow(*window.auctionlist, row(OtherItem));
    ResultSpy result(App().engines().conversation());
    window.BevelButton1->click();
    // running() is already true right after the click, so the second press falls inside the first
    // bid.
    QVERIFY(App().engines().conversation().running());

    window.item->setText(OtherItem);
    // The password field must still read "Typed Again" after the second press, so that press reads
    // and tidies nothing.
    window.passwd->setText(QStringLiteral("Typed Again"));
    window.BevelButton1->click();
    QCOMPARE(window.editfieldreceive->text(), QString(bidding::texts::AlreadyBidding));
    QCOMPARE(window.passwd->text(), QStringLiteral("Typed Again"));

    QVERIFY(result.wait());
    // Only the first press reached the site: one conversation, for the first item.
    QVERIFY(m_site.requests().at(0).path.contains("&item=" + Item.toUtf8() + "&"));
    for (const Request& request : m_site.requests())
        QVERIFY(!request.path.contains(OtherItem.toUtf8()));
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("Bid Placed"));
    QCOMPARE(testsupport::listCell(*window.auctionlist, 0, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(testsupport::listCell(*window.auctionlist, 1, BidStatus), QStringLiteral("old"));
    // Only the stage-one path contains "MfcISAPICommand=MakeBid". The confirmation path has
    // "MakeBid&item" and the confirm POST has no query, so a count of 1 means exactly one bid
    // began.
    int bidPages = 0;
    for (const Request& request : m_site.requests())
        bidPages += request.path.contains("MfcISAPICommand=MakeBid") ? 1 : 0;
    QCOMPARE(bidPages, 1);
}

// With turbo bid on, a Place Bid Now press still runs straight through. It holds no item, and the
// turbo status shows "-" with the colour tile's middle green (0, 255, 0).
void PlaceBidNowTest::turboBidOnDoesNotHoldThePress()
{
    scriptConversation(m_site, Site::US, confirmationPageFor(Site::US));
    App().settings().tbid = true;
    MainWindow& window = prepareWindow(Site::US);
    ResultSpy result(App().engines().conversation());
    window.BevelButton1->click();
    QVERIFY(result.wait());
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("Bid Placed"));
    QVERIFY(App().engines().conversation().heldItem().isEmpty());
    QVERIFY(!App().engines().conversation().holding());
    QCOMPARE(window.tbid1status->text(), QStringLiteral("-"));
    QCOMPARE(testsupport::colourInTheMiddle(*window.tcolor1), QColor(0, 255, 0));
}

// The three ways a sign-in could begin with an empty password: the button, a scheduler tick for a
// due row, and the login check.
void PlaceBidNowTest::emptyPasswordSendsNothing_data()
{
    QTest::addColumn<QString>("start");
    QTest::newRow("Place Bid Now") << "press";
    QTest::newRow("scheduled row") << "tick";
    QTest::newRow("login check") << "login";
}

// Both password fields are emptied, and each start is checked to send nothing at all. The
// catch-all POST route means a login check that was sent would get an answer and be seen.
void PlaceBidNowTest::emptyPasswordSendsNothing()
{
    QFETCH(QString, start);
    scriptConversation(m_site, Site::US, confirmationPageFor(Site::US));
    m_site.route("POST", "*", Reply::html("<p>signed in</p>"));
    MainWindow& window = prepareWindow(Site::US);
    // As the window opens when the secret store could not give the password.
    window.passwd->setText(QString());
    window.passwd2->setText(QString());
    QStringList entry = row(Item);
    // The row ends at 18:30:20. The tick path moves the clock to 18:30:05, 15 seconds before that,
    // with the seconds field at 2.
    entry[EndTime] = QStringLiteral("Mar 14 2012 18:30:20");
    testsupport::addListRow(*window.auctionlist, entry);
    // List index 1 of the sync menu. After a refused start, the price-sync interval timer must be
    // in mode 2.
    window.syncmenu->setListIndex(1);
    window.editfieldreceive->setText(QStringLiteral("before"));
    window.loginStatus->setText(QStringLiteral("before"));

    if (start == QLatin1String("press")) {
        window.BevelButton1->click();
    } else if (start == QLatin1String("tick")) {
        m_fixture.env->clock.setNow(QDateTime(QDate(2012, 3, 14), QTime(18, 30, 5)));
        window.seconds->setText(QStringLiteral("2"));
        // Runs the scheduler exactly once, so only this row's start can be attempted.
        testticks::tickOnce(App().engines().scheduler());
        App().settings().autobid = false;
    } else {
        // Starts the login check directly, the same way its button would.
        window.verifyloginbutton_Action();
    }
    QVERIFY(!App().engines().conversation().busy());
    QVERIFY(!requestOpen(stageClient(App().engines().conversation(), "stage1socket")));
    // Besides the stage-one client, the login check's HttpClient named "httpverifylogin" must have
    // no open request.
    QVERIFY(!requestOpen(App().engines().loginCheck().findChild<HttpClient*>(QStringLiteral("httpverifylogin"))));
    QTest::qWait(0); // an error of an empty address would come queued
    // Nothing reached the fake site, not even a request that failed.
    QVERIFY(m_site.requests().isEmpty());
    // The login check reports only through loginStatus, so the bid status and row checks apply to
    // the other two starts.
    if (start == QLatin1String("login")) {
        QCOMPARE(window.loginStatus->text(), QStringLiteral("Login not checked - the password is empty"));
        return;
    }
    QCOMPARE(window.editfieldreceive->text(), QString(bidding::texts::NoPassword));
    QCOMPARE(testsupport::listCell(*window.auctionlist, 0, BidStatus), QString(bidding::texts::NoPassword));
    QCOMPARE(syncIntervalTimer(App().engines().priceSync()).mode(), 2);
}

// What the preferences' debug box does to a failed confirmation page ("OK" pressed or not) before the
// press: "tick", "untick", "ok" (the window closed with "OK"), "close" (closed by other means).
void PlaceBidNowTest::debugWindowFollowsTheBoxAsItStands_data()
{
    // steps is the sequence applied to the preferences window before the press. shown is whether
    // the debug window must exist after the failure.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("shown");

    // Only the box's last committed or current state counts: unticking after a ticked OK in a new
    // window turns showing off again.
    QTest::newRow("never opened") << QStringList{} << false;
    QTest::newRow("opened, left unticked") << QStringList{"open"} << false;
    QTest::newRow("ticked, OK not pressed") << QStringList{"tick"} << true;
    QTest::newRow("ticked, then unticked") << QStringList{"tick", "untick"} << false;
    QTest::newRow("ticked and OK") << QStringList{"tick", "ok"} << true;
    QTest::newRow("OK with it ticked, then unticked in a new window") << QStringList{"tick", "ok", "untick"} << false;
    // A close by other means commits the box as "OK" does.
    QTest::newRow("ticked, window closed without OK") << QStringList{"tick", "close"} << true;
    QTest::newRow("OK with it ticked, then unticked and closed without OK")
        << QStringList{"tick", "ok", "untick", "close"} << false;
}

// The saved US confirmation page is served on a Motors bid and ends in "Problem with placing bid".
// The debug window must then exist exactly when the steps left the box ticked, holding the whole
// page.
void PlaceBidNowTest::debugWindowFollowsTheBoxAsItStands()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, shown);

    const QByteArray page = savedPage(QStringLiteral("bidding/confirm_us.html"));
    scriptConversation(m_site, Site::Motors, page);
    MainWindow& window = prepareWindow(Site::Motors);
    // "ok" presses PushButton1 and "close" closes the window, and each waits until no preferences
    // window exists. "tick" and "untick" set enabledebug. "open" only calls prefs().
    for (const QString& step : std::as_const(steps)) {
        if (step == QLatin1String("ok")) {
            prefs().PushButton1->click();
            QTRY_VERIFY(!existingPrefs());
        } else if (step == QLatin1String("close")) {
            prefs().close();
            QTRY_VERIFY(!existingPrefs());
        } else if (step != QLatin1String("open")) {
            // true for "tick" and false for "untick".
            prefs().enabledebug->setValue(step == QLatin1String("tick"));
        } else {
            prefs();
        }
    }
    window.BevelButton1->click();
    QVERIFY(waitForStatus(window, QStringLiteral("Problem with placing bid")));
    DebugWindow* debug = existingDebugWindow();
    // The window must exist exactly when the row says shown.
    QCOMPARE(debug != nullptr, shown);
    if (debug)
        QCOMPARE(debug->EditField1->text(), QString::fromUtf8(page));
}

// A row gives the site at the press, whether the second row clicked midway is a Motors row, and
// the country set midway.
void PlaceBidNowTest::siteIsFixedAtTheStart_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<bool>("clickMotorsRow");
    QTest::addColumn<int>("countryMidway");

    QTest::newRow("United States, then a Motors row clicked") << Site::US << true << 0;
    QTest::newRow("United States, then home site UK") << Site::US << false << 1;
    // Country 2 with Motors is the choice that noSiteForTheChoiceIsSaid refuses at the press. Set
    // midway, it must not disturb the running bid.
    QTest::newRow("Motors, then an eBay row clicked and home site Canada") << Site::Motors << false << 2;
}

// Changes the window's site choice during stage one and checks that every later request still
// follows the site taken at the press.
void PlaceBidNowTest::siteIsFixedAtTheStart()
{
    QFETCH(Site, site);
    QFETCH(bool, clickMotorsRow);
    QFETCH(int, countryMidway);

    MainWindow& window = prepareWindow(site);
    testsupport::addListRow(*window.auctionlist, row(Item));
    testsupport::addListRow(*window.auctionlist,
                            row(OtherItem, QStringLiteral("other"), clickMotorsRow ? "true" : "false"));
    // The midway click goes through the list's view, so the window must be shown and exposed
    // first.
    window.show(); // the click below goes through the list's view
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ScriptOptions options;
    // scriptConversation calls this as each stage is served. At stage 1 it clicks row 1 and
    // changes the country while the bid is in flight.
    options.onStage = [&window, countryMidway](int stage) {
        if (stage == 1) {
            // A failing QVERIFY here only returns from the lambda. The failure is still recorded,
            // and the test goes on.
            QVERIFY(testsupport::clickListCell(*window.auctionlist, 1, 0));
            App().settings().country = countryMidway;
        }
    };
    scriptConversation(m_site, site, confirmationPageFor(site), options);

    ResultSpy result(App().engines().conversation());
    window.BevelButton1->click();
    QVERIFY(result.wait());
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("Bid Placed"));
    QCOMPARE(testsupport::listCell(*window.auctionlist, 0, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(testsupport::listCell(*window.auctionlist, 1, BidStatus), QStringLiteral("other"));
    // The click did switch the window's Motors choice, yet the requests below stay on the starting
    // site.
    QCOMPARE(window.autoradio->value(), clickMotorsRow);

    QVERIFY(waitForRequests(m_site, 6));
    const QList<Request> requests = m_site.requests();
    const bool motors = site == Site::Motors;
    // The sign-in form goes to the starting site's path: the Motors ws2 path, or SignInPath for
    // United States.
    QCOMPARE(requests[2].path,
             motors ? QByteArray("/ebaymotors/ws2/eBayISAPI.dll?co_partnerid=2&amp;siteid=0&amp;UsingSSL=1")
                    : SignInPath);
    // The confirm POST must reach the US server either way. Its path prefix, item field and
    // twelve-field size all follow the starting site.
    QCOMPARE(requests[4].site, fakesite::Site::US);
    QCOMPARE(requests[4].path, motors ? QByteArray("/ebaymotors/ws/eBayISAPI.dll") : QByteArray("/ws/eBayISAPI.dll"));
    QCOMPARE(requests[4].formFields().at(1), qMakePair(QStringLiteral("item"), Item));
    QCOMPARE(requests[4].formFields().size(), 12);
    // Only a Motors start reads its item page under /ebaymotors/.
    QCOMPARE(requests[5].path.startsWith("/ebaymotors/"), motors);
    // The post-bid reader is given the starting site's Motors text, not the clicked row's.
    QCOMPARE(App().engines().postBidReader().order().whatType, core::motorsText(site));
}

void PlaceBidNowTest::failedPageShownInTheDebugWindow_data()
{
    // Rows give site, page, text and missingValue. Each page is loaded from the saved "bidding/"
    // pages.
    addConfirmStopRows();
}

// With debugging on, a confirmation page the form cannot be built from is shown; a stop the site
// itself says (minimum bid) is not.
void PlaceBidNowTest::failedPageShownInTheDebugWindow()
{
    // missingValue marks a page the confirm form cannot be built from, the only case that must
    // open the debug window.
    QFETCH(Site, site);
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(bool, missingValue);

    const QByteArray pageBytes = savedPage(QStringLiteral("bidding/") + page);
    scriptConversation(m_site, site, pageBytes);
    MainWindow& window = prepareWindow(site);
    // The box is ticked without pressing OK, which debugWindowFollowsTheBoxAsItStands shows is
    // enough.
    prefs().enabledebug->setValue(true);
    window.BevelButton1->click();
    QVERIFY(waitForStatus(window, text));

    DebugWindow* debug = existingDebugWindow();
    QCOMPARE(debug != nullptr, missingValue);
    if (debug) {
        QCOMPARE(debug->EditField1->text(), QString::fromUtf8(pageBytes));
        // The window must also be visible, not just created.
        QVERIFY(debug->isVisible());
    }
}

// The item page of a placed bid is read for that bid; a later bid that is not placed requests no item
// page and leaves the kept bid alone.
void PlaceBidNowTest::postBidRequestKeepsItsBid()
{
    // The first bid, on Motors, is placed and its item-page request reaches the site before the
    // routes change.
    scriptConversation(m_site, Site::Motors, confirmationPageFor(Site::Motors));
    MainWindow& window = prepareWindow(Site::Motors);
    // The same conversation object runs both bids, which is what puts the second bid in a position
    // to overwrite the reader's order.
    auto& bid = App().engines().conversation();
    {
        // Each bid gets its own ResultSpy, scoped so it listens only to that bid.
        ResultSpy result(bid);
        window.BevelButton1->click();
        QVERIFY(result.wait());
    }
    QCOMPARE(App().engines().postBidReader().order().itemNumber, Item);
    // The Motors bid's order reads "true".
    QCOMPARE(App().engines().postBidReader().order().whatType, QStringLiteral("true"));
    // Its item page must reach the site while the route that never answers it is still there: once the
    // routes change it would be answered, and its reader would write into the later bid's status.
    QVERIFY(waitForRequests(m_site, 6));

    // The Canadian script answers the confirm stage with an invalid-password page, so the second
    // bid ends unplaced.
    m_site.clearRoutes();
    scriptConversation(m_site, Site::Canada, confirmationPageFor(Site::Canada),
                       replyingWith(confirmReply("Your password is not valid")));
    // The returned window is not kept. The second click goes to the window from the first call.
    prepareWindow(Site::Canada, OtherItem);
    // Cleared after the first bid's six requests arrived, so later holds only what the second bid
    // sent.
    m_site.clearRequests();
    QSignalSpy placed(&bid, &bidding::BidConversation::bidPlaced);
    {
        ResultSpy result(bid);
        window.BevelButton1->click();
        QVERIFY(result.wait());
    }
    QCOMPARE(window.editfieldreceive->text(), QStringLiteral("Problem logging in - Please check password"));
    // The later bid went out for the other item on the Canadian site, and was not placed.
    const QList<Request> later = m_site.requests();
    // Finds the second bid's stage-one request by its item, then checks it went to the Canadian
    // server.
    const auto bidPage = std::find_if(later.begin(), later.end(), [](const Request& request) {
        return request.path.contains("&item=" + OtherItem.toUtf8() + "&");
    });
    QVERIFY(bidPage != later.end());
    QCOMPARE(bidPage->site, serverOf(Site::Canada));
    // No bidPlaced for the second bid.
    QVERIFY(placed.isEmpty());
    // The reader still holds the placed bid: the later one never asked for its item page.
    const statussync::PostBidOrder read = App().engines().postBidReader().order();
    QCOMPARE(read.itemNumber, Item);
    QCOMPARE(read.whatType, QStringLiteral("true"));
    // The currency stays 0, the first bid's Motors currency, rather than Canada's 2.
    QCOMPARE(read.whatDollar, 0);
}

VANTREL_APP_TEST_MAIN(PlaceBidNowTest)
#include "tst_placebidnow.moc"
