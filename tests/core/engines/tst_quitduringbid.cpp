// A quit while a bid stands at each of its stages (its reply held back by the local site), by each way
// of quitting, with the engines as the program wires them and no window. Every way runs the same core
// calls, the main window's closing: the engines stopped, then the list saved. What differs is how the
// quit arrives: the Quit button inside a handler of its own, SIGTERM and SIGHUP as a signal caught
// while the event loop waits, handed to it through a socket as the program does. The saved entry is
// open with a text when its confirm-bid form had not gone out, and a restart before the auction's end
// bids it; it is done with a text when the form had gone, and a restart sends nothing for it. The bid the
// quit stops is the first of its run, or comes after another bid of the run has gone all the way: nothing
// the earlier bid left may decide what the quit says of the later one.
#include <QSocketNotifier>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "core/FileFormats.h"
#include "core/bidding/BidConversation.h"
#include "support/EngineFixture.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/TestMain.h"

using namespace schedtest;
using testrows::at;
using testrows::row;

namespace {

const QString Item = QStringLiteral("120000000001");
// Bid to its end before Item's bid, in the "later bid" cases: its moment is 18:20:03.
const QString EarlierItem = QStringLiteral("120000000002");
const QString EarlierEnd = QStringLiteral("Mar 14 2012 18:20:20");

// Where the bid stands when the quit comes.
enum class Standing {
    BidPage,      // stage 1
    SignInPage,   // stage 1.5
    SignInForm,   // stage 2
    Confirmation, // stage 3
    FormSent,     // stage 4: the confirm-bid form has reached the site, its reply held back
    TurboHeld,    // a confirmation page held for TurboBid
    TurboFormSent // the held page's form sent at its moment, its reply held back
};

// The signals the program quits on, caught as it catches them: the handler only writes to a socket.
int s_quitSockets[2] = {-1, -1};

extern "C" void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_quitSockets[0], &byte, 1);
}

} // namespace

Q_DECLARE_METATYPE(Standing)

class QuitDuringBidTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void quitLeavesTheEntryHonest_data();
    void quitLeavesTheEntryHonest();

private:
    EngineFixture& engines() { return *m_engines; }
    int count(bool (*test)(const fakesite::Request&)) const { return countOf(m_site.requests(), test); }
    // Bids EarlierItem to its end: "Bid Placed", nothing under way or held.
    void bidEarlierRow();
    // Brings the bid to `standing` and waits there.
    void bringTo(Standing standing);
    // Item's row and its saved record.
    int itemRow() const;
    QStringList savedItem() const;

    fakesite::FakeSite m_site;
    std::unique_ptr<EngineFixture> m_engines;
    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previous[2] = {};
};

void QuitDuringBidTest::initTestCase()
{
    QVERIFY(m_site.start());
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_quitSockets), 0);
    m_notifier = new QSocketNotifier(s_quitSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(s_quitSockets[1], &byte, 1);
        if (m_onSignal)
            m_onSignal();
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    QCOMPARE(::sigaction(SIGTERM, &action, &m_previous[0]), 0);
    QCOMPARE(::sigaction(SIGHUP, &action, &m_previous[1]), 0);
}

void QuitDuringBidTest::cleanupTestCase()
{
    ::sigaction(SIGTERM, &m_previous[0], nullptr);
    ::sigaction(SIGHUP, &m_previous[1], nullptr);
    delete m_notifier;
    ::close(s_quitSockets[0]);
    ::close(s_quitSockets[1]);
}

void QuitDuringBidTest::init()
{
    m_site.clearRoutes();
    scriptConversation(m_site);
    m_site.clearRequests();
    m_engines = std::make_unique<EngineFixture>(m_site);
    engines().delay = QStringLiteral("2");
    engines().env.clock.setNow(at(18, 0, 0));
}

void QuitDuringBidTest::cleanup()
{
    m_onSignal = nullptr;
    if (m_engines)
        engines().engines().stopForQuit();
    m_engines.reset();
}

void QuitDuringBidTest::bidEarlierRow()
{
    engines().list().append(testrows::entriesOf({row({.item = EarlierItem, .end = EarlierEnd})}));
    engines().tickAt(at(18, 20, 3));
    QVERIFY(engines().conversation().running());
    QTRY_COMPARE(engines().list().cell(0, BidStatus), QStringLiteral("Bid Placed"));
    QVERIFY(!engines().conversation().busy());
    QCOMPARE(count(isConfirmBid), 1);
}

int QuitDuringBidTest::itemRow() const
{
    return testrows::column(m_engines->list(), ItemNumber).indexOf(Item);
}

QStringList QuitDuringBidTest::savedItem() const
{
    for (const QStringList& entry : m_engines->savedRows()) {
        if (entry.value(ItemNumber) == Item)
            return entry;
    }
    return {};
}

void QuitDuringBidTest::bringTo(Standing standing)
{
    // Ends 18:30:20; with the delay "2" and 15 s before the end its moment is 18:30:03. TurboBid aims at
    // 18:29 and sends from 18:30:17.
    engines().list().append(testrows::entriesOf({row({.item = Item})}));
    switch (standing) {
    case Standing::BidPage:
    case Standing::SignInPage:
    case Standing::SignInForm:
    case Standing::Confirmation:
    case Standing::FormSent: {
        const auto stage = static_cast<BidStage>(standing);
        holdStage(m_site, stage);
        const qsizetype before = m_site.requests().size();
        engines().tickAt(at(18, 30, 3));
        QTRY_COMPARE(
            countOf(m_site.requests().mid(before), [stage](const fakesite::Request& r) { return isStage(r, stage); }),
            1);
        QVERIFY(engines().conversation().running());
        return;
    }
    case Standing::TurboHeld:
    case Standing::TurboFormSent:
        engines().settings.tbid = true;
        engines().tickAt(at(18, 29, 0));
        QTRY_VERIFY(engines().conversation().holding());
        if (standing == Standing::TurboHeld)
            return;
        const int sent = count(isConfirmBid);
        holdStage(m_site, BidStage::ConfirmBid);
        engines().tickAt(at(18, 30, 17));
        QTRY_COMPARE(count(isConfirmBid), sent + 1);
        QVERIFY(engines().conversation().running());
        return;
    }
}

void QuitDuringBidTest::quitLeavesTheEntryHonest_data()
{
    QTest::addColumn<int>("signal"); // 0: the Quit button
    QTest::addColumn<bool>("later"); // another bid of the run went all the way before
    QTest::addColumn<Standing>("standing");
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("text");

    const QString notBid = bidding::texts::QuitBeforeBid;
    const QString unread = bidding::texts::QuitBeforeReply;
    const struct
    {
        const char* name;
        Standing standing;
        const char* done;
        QString text;
    } standings[] = {
        {"bid page", Standing::BidPage, "N", notBid},
        {"sign-in page", Standing::SignInPage, "N", notBid},
        {"sign-in form", Standing::SignInForm, "N", notBid},
        {"confirmation page", Standing::Confirmation, "N", notBid},
        {"confirm-bid form sent", Standing::FormSent, "Y", unread},
        {"TurboBid page held", Standing::TurboHeld, "N", notBid},
        {"TurboBid form sent", Standing::TurboFormSent, "Y", unread},
    };
    const struct
    {
        const char* name;
        int signal;
    } origins[] = {{"Quit button", 0}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
    for (const bool later : {false, true}) {
        for (const auto& origin : origins) {
            for (const auto& s : standings) {
                QTest::addRow("%s, %s, %s", later ? "later bid" : "first bid", origin.name, s.name)
                    << origin.signal << later << s.standing << QString::fromLatin1(s.done) << s.text;
            }
        }
    }
}

void QuitDuringBidTest::quitLeavesTheEntryHonest()
{
    QFETCH(int, signal);
    QFETCH(bool, later);
    QFETCH(Standing, standing);
    QFETCH(QString, done);
    QFETCH(QString, text);
    if (later) {
        bidEarlierRow();
        if (QTest::currentTestFailed())
            return;
    }
    const int bidPagesBefore = count(isBidPage);
    const int formsBefore = count(isConfirmBid);
    bringTo(standing);
    if (QTest::currentTestFailed())
        return;
    const qsizetype sentBefore = m_site.requests().size();

    bool quitDone = false;
    bool saved = false;
    const auto quit = [&] {
        saved = engines().quit();
        quitDone = true;
    };
    if (signal == 0) {
        quit();
    } else {
        m_onSignal = quit;
        QCOMPARE(::raise(signal), 0);
        QTRY_VERIFY(quitDone);
    }
    QVERIFY(saved);
    QVERIFY(!engines().conversation().busy());

    const QStringList entry = savedItem();
    QCOMPARE(entry.value(ItemNumber), Item);
    QCOMPARE(entry.value(SnipeDone), done);
    QCOMPARE(entry.value(BidStatus), text);
    QCOMPARE(engines().env.messages.messages.size(), 0);

    // A restart before the auction's end, the site answering every stage again.
    scriptConversation(m_site);
    engines().restart();
    engines().tickAt(at(18, 30, 5));
    if (done == QLatin1String("Y")) {
        QVERIFY(!engines().conversation().running());
        QCOMPARE(m_site.requests().size(), sentBefore);
        return;
    }
    QVERIFY(engines().conversation().running());
    QTRY_COMPARE(engines().list().cell(itemRow(), BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(engines().list().cell(itemRow(), SnipeDone), QStringLiteral("Y"));
    QCOMPARE(count(isBidPage), bidPagesBefore + 2);
    QCOMPARE(count(isConfirmBid), formsBefore + 1);
}

VANTREL_TEST_MAIN(QuitDuringBidTest)
#include "tst_quitduringbid.moc"
