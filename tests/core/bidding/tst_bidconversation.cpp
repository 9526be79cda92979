// The bid conversation's ends other than a result, driven on the conversation itself with no window:
// each stage's connection error, the sign-in address that is not followed, the stops before the
// confirm-bid form (with the page for the debug window), and the conversation's own guarantees: one runs
// at a time, only the scheduler's TurboBid start holds its page, the price sync comes back to the chosen
// interval and the password stays private.
#include "support/BidScript.h"
#include "support/ListRows.h"

#include "core/FileFormats.h"
#include "core/bidding/HiddenValues.h"
#include "platform/ModeTimer.h"
#include "support/EngineFixture.h"
#include "support/RequestOpen.h"
#include "support/SavedPages.h"
#include "support/StageClients.h"
#include "support/TestMain.h"
#include "support/Timers.h"

#include <memory>

using namespace bidtest;
using bidding::StartResult;
using testpages::savedPage;

namespace {

// Loopback address whose port comes from FakeSite::closedPort(); put in place of a stage's host,
// it makes that stage's connection fail, as the refused-connection rows expect.
QString closedHost()
{
    return QStringLiteral("127.0.0.1:%1").arg(FakeSite::closedPort());
}

// Filled by recordMessage while it is the installed Qt message handler. It sits at file scope
// because a plain function handler has nowhere else to write, and passwordStaysPrivate clears it
// before use.
QStringList g_messages;

// Matches QtMessageHandler and keeps only the text, dropping type and context, so every qDebug or
// qWarning raised during the bid is captured instead of printed.
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages << message;
}

} // namespace

// The fake site is started once in initTestCase and outlives every test. init builds a fresh
// EngineFixture and cleanup destroys it, so settings, list rows, held pages and the conversation
// do not carry from one test function to the next.
class BidConversationTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_site.start()); }
    // Routes, recorded requests and the certificate choice live on the shared fake site, so they
    // are reset here; otherwise an earlier script or the tls row would change the next test's
    // replies and request counts.
    void init()
    {
        m_engines = std::make_unique<EngineFixture>(m_site);
        m_site.clearRoutes();
        m_site.clearRequests();
        m_site.setUntrustedCertificate(false);
    }
    void cleanup() { m_engines.reset(); }

    void connectionErrors_data();
    void connectionErrors();
    void signInAddressNotFollowed_data();
    void signInAddressNotFollowed();
    void stopsBeforeTheForm_data();
    void stopsBeforeTheForm();
    void unitedStatesPageWithoutPassIsSent();
    void turboBidHoldsForTheScheduler();
    void heldPageReleased();
    void heldPageThatStopsEndsWithinTheSend();
    void turboBidSwitchedOffBeforeTheHold();
    void schedulerStartIsRefusedWhileRunning();
    void passwordStaysPrivate();

private:
    EngineFixture& engines() { return *m_engines; }
    bidding::BidConversation& conversation() { return m_engines->conversation(); }
    // Reads one cell of the fixture's list; row 0 is the single entry each test adds.
    QString cell(int row, int column) const { return m_engines->list().cell(row, column); }
    // Appends exactly one entry built from the given cells.
    void addRow(const QStringList& cells) { m_engines->list().append(testrows::entriesOf({cells})); }
    // The home site of `site` in the settings, as its choice leaves it.
    void chooseSite(Site site);
    // Waits until the status text is `text` (a text replaced within the same event is missed: use it
    // for texts that end a conversation).
    bool waitForStatus(const QString& text);

    FakeSite m_site;
    std::unique_ptr<EngineFixture> m_engines;
};

void BidConversationTest::chooseSite(Site site)
{
    m_engines->settings.country = core::hostsIndex(site);
}

// The spy is made before the first check, so a change that arrives between the check and the wait
// is still counted. The loop re-reads the status after each signal because intermediate texts fire
// it too. One 15 second deadline covers all the waits, and false comes back once it expires or a
// wait times out.
bool BidConversationTest::waitForStatus(const QString& text)
{
    QSignalSpy changes(&conversation(), &bidding::BidConversation::statusText);
    QDeadlineTimer deadline(15000);
    while (m_engines->status() != text) {
        if (deadline.hasExpired() || !changes.wait(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    return true;
}

// In failing, 1 to 4 are stage numbers and 15 marks stage 1.5, the sign-in host, numbered the same
// way the onStage callback numbers it. syncMode is the sync timer's expected mode after the error:
// in these rows it is 2 for any chosen interval index from 1 up, and 0 when index 0 turns the sync
// off.
void BidConversationTest::connectionErrors_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("syncIndex");
    QTest::addColumn<int>("syncMode");

    QTest::addColumn<QString>("fault"); // "": the stage's host refuses the connection

    QTest::newRow("stage 1") << Site::US << 1 << "Error - Stage 1" << 1 << 2 << "";
    // A failure at the sign-in host is reported with the Stage 2 text, as the certificate row also
    // shows.
    QTest::newRow("stage 1.5") << Site::Canada << 15 << "Error - Stage 2" << 3 << 2 << "";
    QTest::newRow("stage 2") << Site::UK << 2 << "Error - Stage 2" << 5 << 2 << "";
    QTest::newRow("stage 3") << Site::Australia << 3 << "Error - Stage 3" << 2 << 2 << "";
    QTest::newRow("stage 4") << Site::UK << 4 << "Error - Stage 4 USA" << 1 << 2 << "";
    QTest::newRow("stage 4, Motors, sync off") << Site::Motors << 4 << "Error - Stage 4 USA" << 0 << 0 << "";
    // A bid page that never says where to sign in ends before any password goes out.
    QTest::newRow("stage 1 closed before the reply") << Site::US << 1 << "Error - Stage 2" << 1 << 2 << "closed";
    // The bid page stalls and the 300 ms limit set in the test ends it; this is reported with the
    // Stage 2 text, like a page closed before its reply.
    QTest::newRow("stage 1 stalls") << Site::UK << 1 << "Error - Stage 2" << 2 << 2 << "stall";
    // A fault row replaces no host, so here the sign-in host listens but its certificate is marked
    // untrusted, and the refusal is reported as Stage 2.
    QTest::newRow("sign-in certificate refused") << Site::US << 15 << "Error - Stage 2" << 1 << 2 << "tls";
}

void BidConversationTest::connectionErrors()
{
    QFETCH(Site, site);
    QFETCH(int, failing);
    QFETCH(QString, text);
    QFETCH(int, syncIndex);
    QFETCH(int, syncMode);
    QFETCH(QString, fault);

    // A stalled bid page ends within the test.
    bidding::StageLimits limits;
    limits.bidPage.stallTimeoutMs = 300;
    // The limits are a constructor argument, so the fixture built by init is dropped and a new one
    // is built with them; everything the test sets comes after, on the new fixture.
    m_engines.reset();
    m_engines = std::make_unique<EngineFixture>(m_site, limits);
    // Taken by reference into the onStage callback, which changes hosts while the conversation
    // runs; it stays valid because m_engines is not replaced again in this test.
    HostTable& hosts = engines().env.hosts;
    const int index = core::hostsIndex(site);
    const QString closed = closedHost();
    ScriptOptions options;
    if (!fault.isEmpty()) {
        // The stage's host answers, but not with a reply.
    } else if (failing == 1) {
        // Stage 1 connects to the site's bid host, so pointing that host at the closed port fails
        // the first request.
        hosts.setHost(index, HostKind::Bid, closed);
    } else if (failing == 15) {
        // The sign-in host is closed and the bid page's redirect names that same closed address.
        // The address therefore matches the configured sign-in host and is followed, and only the
        // connection itself fails.
        hosts.setHost(index, HostKind::SignIn, closed);
        options.location = "https://" + closed.toUtf8() + SignInPath;
    }
    if (failing == 3)
        hosts.setHost(0, HostKind::Bid, closed); // the confirmation page is on the United States host
    // Stages 2 and 4 go to the hosts of stages 1.5 and 1: the host goes away while the stage before is answered.
    options.onStage = [&hosts, index, closed, failing](int stage) {
        if (failing == 2 && stage == 15)
            hosts.setHost(index, HostKind::SignIn, closed);
        if (failing == 4 && stage == 3)
            hosts.setHost(index, HostKind::Bid, closed);
    };
    scriptConversation(m_site, site, confirmationPageFor(site), options);
    Reply broken;
    // Stall is chosen only for the stall row; any other value gives CloseBeforeHeaders, which the
    // closed row routes and the remaining rows never use.
    broken.fault = fault == QLatin1String("stall") ? Reply::Fault::Stall : Reply::Fault::CloseBeforeHeaders;
    if (fault == QLatin1String("closed") || fault == QLatin1String("stall"))
        m_site.route(serverOf(site), "GET", "/ws/eBayISAPI.dll?MfcISAPICommand=MakeBid*", broken);
    // Set only for the tls row; it is cleared again at the end of the test and by init.
    m_site.setUntrustedCertificate(fault == QLatin1String("tls"));

    chooseSite(site);
    addRow(row(Item));
    engines().chooseSyncInterval(syncIndex);
    engines().priceSync().pause(); // already paused when the bid starts
    QCOMPARE(conversation().startBid(pressOrderFor(site)), StartResult::Started);
    QVERIFY(waitForStatus(text));
    // The error returns the sync timer to the mode for the chosen interval, even though the sync
    // was paused before the start.
    QCOMPARE(engines().syncTimer().mode(), syncMode);
    // Written to the entry as well: an earlier result must not stand for a bid that failed.
    QCOMPARE(cell(0, BidStatus), text);
    QVERIFY(!conversation().busy());

    // Not stuck: the next press starts a new conversation.
    QCOMPARE(conversation().startBid(pressOrderFor(site)), StartResult::Started);
    QVERIFY(conversation().running());
    // The second conversation is left running; only the certificate mark is restored here, since
    // it lives on the fake site that outlives the fixture.
    m_site.setUntrustedCertificate(false);
}

// Braced names are placeholders that the test fills in with the fake site's own addresses, so each
// rejected address names a real host. Every row must end at Stage 2 after the bid page alone.
void BidConversationTest::signInAddressNotFollowed_data()
{
    QTest::addColumn<QString>("location");

    QTest::newRow("no location header") << "none";
    QTest::newRow("empty location") << "";
    QTest::newRow("plain port of the same host") << "https://{http}/ws/eBayISAPI.dll?SignIn";
    QTest::newRow("another site's sign-in host") << "https://{uk}/ws/eBayISAPI.dll?SignIn";
    QTest::newRow("another name of a listening host") << "https://localhost:{ukport}/ws/eBayISAPI.dll?SignIn";
    QTest::newRow("user info before another host") << "https://{signin}@elsewhere.test/ws/eBayISAPI.dll";
    QTest::newRow("blank in the address") << "https://{signin}/ws/eBayISAPI.dll?SignIn&ru=a b";
    QTest::newRow("tab in the address") << "https://{signin}/ws/eBayISAPI.dll?SignIn&ru=a\tb";
}

void BidConversationTest::signInAddressNotFollowed()
{
    QFETCH(QString, location);

    // Each replace returns the same string, so the four run in turn on location; the placeholders
    // do not overlap, so their order does not matter.
    location.replace(QStringLiteral("{http}"), m_site.httpHost(fakesite::Site::US))
        .replace(QStringLiteral("{uk}"), m_site.httpsHost(fakesite::Site::UK))
        .replace(QStringLiteral("{signin}"), m_site.httpsHost(fakesite::Site::US))
        .replace(QStringLiteral("{ukport}"), QString::number(m_site.httpsPort(fakesite::Site::UK)));
    ScriptOptions options;
    options.location = location.toUtf8();
    scriptConversation(m_site, Site::US, confirmationPageFor(Site::US), options);

    chooseSite(Site::US);
    // The entry starts out saying Bid Placed, so the later compare shows that the error overwrote
    // an earlier result.
    addRow(row(Item, QStringLiteral("Bid Placed")));
    // Interval index 2 is chosen, and mode 2 is expected after the error, as in connectionErrors.
    engines().chooseSyncInterval(2);
    QCOMPARE(conversation().startBid(pressOrderFor(Site::US)), StartResult::Started);
    QVERIFY(waitForStatus(QStringLiteral("Error - Stage 2")));
    QCOMPARE(cell(0, BidStatus), QStringLiteral("Error - Stage 2"));
    QCOMPARE(engines().syncTimer().mode(), 2);
    // The stage 1.5 client never opened a request, so the redirect was refused before any
    // connection to the named address.
    QVERIFY(!requestOpen(stageClient(conversation(), "stage15socket")));
    QVERIFY(!conversation().busy());
    QCOMPARE(m_site.requests().size(), 1); // the bid page only: no cookie, no password went anywhere
}

void BidConversationTest::stopsBeforeTheForm_data()
{
    // The site, page, text and missingValue columns come from this shared helper; each row names a
    // saved page under bidding/ that ends the conversation before the confirm-bid form.
    addConfirmStopRows();
}

void BidConversationTest::stopsBeforeTheForm()
{
    QFETCH(Site, site);
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(bool, missingValue);

    const QByteArray pageBytes = savedPage(QStringLiteral("bidding/") + page);
    scriptConversation(m_site, site, pageBytes);
    // Turbo, its status, auto-bid and the fired indicator are all set first, so the checks below
    // show the stop put each one back: tbidstatus cleared, the indicator back to "-" in the
    // enabled colour, and the sync at mode 2.
    engines().settings.debugBoxTicked = true;
    engines().settings.tbid = true;
    engines().settings.tbidstatus = true;
    engines().settings.autobid = true;
    chooseSite(site);
    engines().showTurbo(TurboBidState::TurboFired);
    addRow(row(Item));
    engines().chooseSyncInterval(1);

    QCOMPARE(conversation().startBid(pressOrderFor(site)), StartResult::Started);
    QVERIFY(waitForStatus(text));
    QCOMPARE(cell(0, BidStatus), text);
    QCOMPARE(engines().syncTimer().mode(), 2);
    // The auto-bid timer ends in mode 0 when the page lacks a value and in mode 1 otherwise.
    QCOMPARE(testtimers::timerNamed(engines().scheduler(), "autobidtimer").mode(), missingValue ? 0 : 1);
    QVERIFY(!engines().settings.tbidstatus);
    QCOMPARE(engines().turboText, QStringLiteral("-"));
    QCOMPARE(engines().turboColour, TurboBidState::TurboEnabled);
    QVERIFY(!requestOpen(stageClient(conversation(), "Stage4Socket")));
    QVERIFY(!conversation().busy());
    // Four requests precede the confirm-bid form, which is request index 4 in the tests below.
    QCOMPARE(m_site.requests().size(), 4);

    // A page that lacks a value goes to the debug window while the debug box is ticked.
    QCOMPARE(engines().failedPages, missingValue ? QStringList{QString::fromUtf8(pageBytes)} : QStringList());
}

// The item_gone page on the United States site still reaches stage 4. The spy is made before the
// start so the connection is seen, and the form goes out with uiid and pass empty instead of
// stopping.
void BidConversationTest::unitedStatesPageWithoutPassIsSent()
{
    scriptConversation(m_site, Site::US, savedPage(QStringLiteral("bidding/item_gone.html")));
    chooseSite(Site::US);
    QSignalSpy connected(stageClient(conversation(), "Stage4Socket"), &HttpClient::Connected);
    ResultSpy result(conversation());
    QCOMPARE(conversation().startBid(pressOrderFor(Site::US)), StartResult::Started);
    QVERIFY(connected.wait(15000));
    QCOMPARE(engines().status(), QStringLiteral("Stage 4 - Confirming bid"));
    QVERIFY(result.wait());
    // Index 4 is the fifth request, the confirm-bid form; fields 4 and 6 are the ones the page did
    // not supply.
    const Fields form = m_site.requests().at(4).formFields();
    QCOMPARE(form.at(4), qMakePair(QStringLiteral("uiid"), QString()));
    QCOMPARE(form.at(6), qMakePair(QStringLiteral("pass"), QString()));
}

// Auto-bid is switched off and its timer set to mode 0 before the start, so mode 1 and autobid
// true afterwards show the hold turned them back on. The sync stays at mode 0 until the held page
// is sent.
void BidConversationTest::turboBidHoldsForTheScheduler()
{
    const QByteArray page = confirmationPageFor(Site::US);
    scriptConversation(m_site, Site::US, page);
    engines().settings.tbid = true;
    engines().settings.tbidstatus = true;
    chooseSite(Site::US);
    engines().scheduler().setAutomatic(true);
    testtimers::timerNamed(engines().scheduler(), "autobidtimer").setMode(0);
    engines().settings.autobid = false;
    addRow(row(Item));
    engines().chooseSyncInterval(1);
    engines().priceSync().pause(); // the scheduler pauses the sync itself
    bidding::BidConversation& bid = conversation();
    QCOMPARE(bid.startBid(orderFor(Site::US, true)), StartResult::Started);

    QVERIFY(waitForStatus(QStringLiteral("Stage 3 - TurboBid Holding")));
    QVERIFY(bid.holding());
    QVERIFY(!bid.running());
    QCOMPARE(bid.heldItem(), Item);
    QCOMPARE(engines().turboText, QStringLiteral("Aim"));
    QCOMPARE(testtimers::timerNamed(engines().scheduler(), "autobidtimer").mode(), 1);
    QVERIFY(engines().settings.autobid);
    QCOMPARE(engines().syncTimer().mode(), 0);
    // Four requests: the conversation stopped just before the confirm-bid form.
    QCOMPARE(m_site.requests().size(), 4);

    // No other conversation starts on top of the held page (its callers let it go first).
    QCOMPARE(bid.startBid(orderFor(Site::US)), StartResult::Busy);
    // A held page is only sent for its own item; another item is refused and the hold stays in
    // place.
    QVERIFY(!bid.sendHeld(OtherItem));
    QVERIFY(bid.holding());
    QVERIFY(!requestOpen(stageClient(conversation(), "Stage4Socket")));

    ResultSpy result(conversation());
    // Sending the held item resumes at stage 4. After the result, the sync, turbo indicator,
    // tbidstatus and held item are all back to their idle values.
    QVERIFY(bid.sendHeld(Item));
    QVERIFY(result.wait());
    QCOMPARE(engines().status(), QStringLiteral("Bid Placed"));
    QCOMPARE(cell(0, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(engines().syncTimer().mode(), 2);
    QCOMPARE(engines().turboText, QStringLiteral("-"));
    QVERIFY(!engines().settings.tbidstatus);
    QVERIFY(!bid.busy());
    QVERIFY(bid.heldItem().isEmpty());
    // The fifth request is the form, posted with the cookie from the earlier stages.
    const Request& confirmBid = m_site.requests().at(4);
    QCOMPARE(confirmBid.method, "POST");
    QCOMPARE(confirmBid.header("Cookie"), Cookie4);
    // The pass value is compared both to its literal text and to what ReturnPass reads from the
    // same page, so the form carries it unchanged from the held page.
    QCOMPARE(confirmBid.formFields().at(6), qMakePair(QStringLiteral("pass"), QStringLiteral("7Gx2&amp;kQ==")));
    // The form was made from the page held, as the site served it.
    QCOMPARE(confirmBid.formFields().at(6).second, bidding::ReturnPass(QString::fromUtf8(page)).value);
}

// Discarding a hold ends the conversation at once: status, entry and sync are checked with no
// wait, and the released page can no longer be sent.
void BidConversationTest::heldPageReleased()
{
    scriptConversation(m_site, Site::UK, confirmationPageFor(Site::UK));
    engines().settings.tbid = true;
    chooseSite(Site::UK);
    addRow(row(Item));
    engines().chooseSyncInterval(4);
    bidding::BidConversation& bid = conversation();
    QCOMPARE(bid.startBid(orderFor(Site::UK, true)), StartResult::Started);
    QVERIFY(waitForStatus(QStringLiteral("Stage 3 - TurboBid Holding")));
    QCOMPARE(engines().syncTimer().mode(), 0);

    bid.discardHeld();
    QCOMPARE(engines().status(), QString(bidding::texts::HoldReleased));
    QCOMPARE(cell(0, BidStatus), QString(bidding::texts::HoldReleased));
    // Interval index 4 was chosen, and mode 2 comes back once the hold ends.
    QCOMPARE(engines().syncTimer().mode(), 2);
    QVERIFY(!bid.busy());
    QVERIFY(!bid.sendHeld(Item));
    QVERIFY(!requestOpen(stageClient(conversation(), "Stage4Socket")));
    // A fresh start works straight after the release.
    QCOMPARE(bid.startBid(orderFor(Site::UK)), StartResult::Started);
}

// The confirm_minbid page is held like any confirmation page, but sending it stops inside
// sendHeld. sendHeld returns true, yet the conversation is no longer running, the end texts are
// already set when it returns, and no stage 4 request is made.
void BidConversationTest::heldPageThatStopsEndsWithinTheSend()
{
    scriptConversation(m_site, Site::Motors, savedPage(QStringLiteral("bidding/confirm_minbid.html")));
    engines().settings.tbid = true;
    engines().settings.tbidstatus = true;
    chooseSite(Site::Motors);
    addRow(row(Item, QStringLiteral("old"), QStringLiteral("true")));
    engines().chooseSyncInterval(1);
    bidding::BidConversation& bid = conversation();
    QCOMPARE(bid.startBid(orderFor(Site::Motors, true)), StartResult::Started);
    QVERIFY(waitForStatus(QStringLiteral("Stage 3 - TurboBid Holding")));

    // The indicator is set to fired just before sending, so its return to "-" and the enabled
    // colour shows that the stop reset it.
    engines().showTurbo(TurboBidState::TurboFired);
    QVERIFY(bid.sendHeld(Item));
    QVERIFY(!bid.running());
    QCOMPARE(engines().status(), QStringLiteral("Bid amount too low."));
    QCOMPARE(cell(0, BidStatus), QStringLiteral("Bid amount too low."));
    QCOMPARE(engines().turboText, QStringLiteral("-"));
    QCOMPARE(engines().turboColour, TurboBidState::TurboEnabled);
    QVERIFY(!engines().settings.tbidstatus);
    QCOMPARE(engines().syncTimer().mode(), 2);
    QVERIFY(!requestOpen(stageClient(conversation(), "Stage4Socket")));
}

void BidConversationTest::turboBidSwitchedOffBeforeTheHold()
{
    ScriptOptions options;
    // The callback turns TurboBid off while stage 3 is answered, so the conversation reaches the
    // hold with it off and ends with the switched-off text instead of holding.
    options.onStage = [this](int stage) {
        if (stage == 3)
            engines().settings.tbid = false;
    };
    scriptConversation(m_site, Site::US, confirmationPageFor(Site::US), options);
    engines().settings.tbid = true;
    chooseSite(Site::US);
    addRow(row(Item));
    bidding::BidConversation& bid = conversation();
    QCOMPARE(bid.startBid(orderFor(Site::US, true)), StartResult::Started);
    QVERIFY(waitForStatus(QString(bidding::texts::TurboSwitchedOff)));
    QCOMPARE(cell(0, BidStatus), QString(bidding::texts::TurboSwitchedOff));
    QVERIFY(!bid.busy());
    QVERIFY(!requestOpen(stageClient(conversation(), "Stage4Socket")));
    // Four requests: nothing was sent past the confirmation page.
    QCOMPARE(m_site.requests().size(), 4);
}

void BidConversationTest::schedulerStartIsRefusedWhileRunning()
{
    scriptConversation(m_site, Site::US, confirmationPageFor(Site::US));
    chooseSite(Site::US);
    bidding::BidConversation& bid = conversation();
    // Refused orders never reach the wire, from the scheduler either.
    QCOMPARE(bid.startBid(orderFor(Site::US, false, Item, QStringLiteral("1,000"))), StartResult::Refused);
    QVERIFY(!requestOpen(stageClient(conversation(), "stage1socket")));

    // A valid order starts. A second order for another site and item while it runs is Busy, and
    // the running conversation keeps the United States as its site.
    QCOMPARE(bid.startBid(orderFor(Site::US, false, Item, QStringLiteral("12.50"))), StartResult::Started);
    QCOMPARE(bid.startBid(orderFor(Site::UK, false, OtherItem, QStringLiteral("99"))), StartResult::Busy);
    QCOMPARE(bid.site(), Site::US);

    ResultSpy result(conversation());
    QVERIFY(result.wait());
    // The busy start touched nothing: every request is the first order's.
    for (const Request& request : m_site.requests())
        QVERIFY(!request.path.contains(OtherItem.toUtf8()));
    QCOMPARE(engines().status(), QStringLiteral("Bid Placed"));
    const QList<Request> requests = m_site.requests();
    // The bid text reaches the first address and the form exactly as given: 12.50 keeps its
    // trailing zero.
    QVERIFY(requests.at(0).path.endsWith("&item=" + Item.toUtf8() + "&maxbid=12.50"));
    QCOMPARE(requests.at(4).formFields().at(2), qMakePair(QStringLiteral("maxbid"), QStringLiteral("12.50")));
}

void BidConversationTest::passwordStaysPrivate()
{
    // The marker zq9 in the password lets status texts, log messages and raw requests be searched
    // for it.
    const QString password = QStringLiteral("zq9 private pw");
    scriptConversation(m_site, Site::Australia, confirmationPageFor(Site::Australia));
    chooseSite(Site::Australia);
    bidding::BidRequest order = pressOrderFor(Site::Australia);
    order.password = password;
    g_messages.clear();
    // The handler is swapped in around the whole bid and restored before QVERIFY; QVERIFY returns
    // early on failure and would otherwise leave the handler installed for later tests.
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    ResultSpy result(conversation());
    QCOMPARE(conversation().startBid(order), StartResult::Started);
    const bool done = result.wait();
    qInstallMessageHandler(previous);
    QVERIFY(done);

    const QStringList statuses = engines().statusTexts;
    QVERIFY(statuses.contains(QStringLiteral("Bid Placed")));
    for (const QString& text : statuses)
        QVERIFY2(!text.contains(QStringLiteral("zq9")), qPrintable(text));
    for (const QString& message : std::as_const(g_messages))
        QVERIFY2(!message.contains(QStringLiteral("zq9")), "the password reached a log message");
    // On the wire only in the sign-in form, over TLS to the configured sign-in host.
    const QList<Request> requests = m_site.requests();
    // Only the third request, index 2, the sign-in form, may contain the marker; every other
    // request must not.
    for (int i = 0; i < requests.size(); ++i) {
        const bool holds = requests[i].raw.contains("zq9");
        QCOMPARE(holds, i == 2);
    }
    QVERIFY(requests[2].tls);
    QCOMPARE(requests[2].site, fakesite::Site::Australia);
}

VANTREL_TEST_MAIN(BidConversationTest)
#include "tst_bidconversation.moc"
