// The main window as the view of the bid conversation and the scheduler: what its controls switch on
// them (automatic bidding, TurboBid and its warning, "Place Bid Now" over a held page), what it shows of
// them (the site clock, the indicator's colours). That no reply puts off a pending tick is tested on the
// engines themselves (core/scheduler/tst_tick).
#include <QScopeGuard>
#include <QTest>

#include <memory>

#include "core/AuctionList.h"
#include "core/FileFormats.h"
#include "core/bidding/BidConversation.h"
#include "core/engines/Engines.h"
#include "core/scheduler/Scheduler.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"
#include "support/ListRows.h"
#include "support/LocalBidSite.h"
#include "support/TestFiles.h"
#include "support/Ticks.h"
#include "support/Timers.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/ListBoxes.h"
#include "support/ui/Widgets.h"
#include "ui/controls/Controls.h"

using namespace schedtest;
using testrows::at;
using testrows::row;

namespace {

// End 18:30:20; with 15 s before the end and a delay of 2 its aim minute is 18:29, its unarmed bid
// moment 18:30:03.
const QString endA = QStringLiteral("Mar 14 2012 18:30:20");
const QString itemA = QStringLiteral("120000000001");

const QString Warning = QStringLiteral(
    "TurboBid is experimental. Please use at your own risk.  Please see the application note for feature details.");

const QColor Black(0, 0, 0);
const QColor Green(0, 255, 0);
const QColor Yellow(255, 255, 0);

} // namespace

class EngineWiringTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingSwitchesAutomaticBiddingOnAgain();
    void siteClockDisplay_data();
    void siteClockDisplay();
    void switchShowsTheWarningAndTheColour();
    void placeBidNowLetsTheHeldPageGo();
    void quitDuringABidSavesItOpen();
    void failedListWriteStaysInANoteOfItsOwn();

private:
    MainWindow& window() { return mainWindow(); }
    bidding::BidConversation& conversation() { return App().engines().conversation(); }
    QString cell(int row, int column) { return testsupport::listCell(*window().auctionlist, row, column); }
    int count(bool (*test)(const fakesite::Request&)) const { return countOf(m_site->requests(), test); }
    // One tick through the timer at `local`; no real tick comes behind the test's back after it.
    void tickAt(const QDateTime& local);
    void turboOn();
    // Aims row 0 at 18:29:00 and waits until its confirmation page is held.
    void aimAndHold();
    void checkIndicator(const QString& text, const QColor& colour, bool armed);

    AppTestFixture m_fixture;
    std::unique_ptr<fakesite::FakeSite> m_site;
};

void EngineWiringTest::initTestCase()
{
    m_site = std::make_unique<fakesite::FakeSite>();
    QVERIFY(m_site->start());
}

void EngineWiringTest::init()
{
    m_fixture.start();
    m_fixture.env->useSite(*m_site);
    m_site->clearRoutes();
    scriptConversation(*m_site);
    m_site->clearRequests();
    m_fixture.env->clock.setNow(at(18, 0, 0));
    App().settings().mainpasswd = QStringLiteral("pw"); // the window opens with it
}

void EngineWiringTest::cleanup()
{
    if (existingMainWindow())
        QTRY_VERIFY(!App().engines().conversation().running());
    m_fixture.finish();
}

void EngineWiringTest::tickAt(const QDateTime& local)
{
    m_fixture.env->clock.setNow(local);
    QCOMPARE(testticks::tickOnce(App().engines().scheduler()), 1);
    App().settings().autobid = false;
}

void EngineWiringTest::turboOn()
{
    window().seconds->setText(QStringLiteral("2"));
    window().tbidenable->setValue(true);
    checkIndicator(QStringLiteral("-"), Green, false);
}

void EngineWiringTest::aimAndHold()
{
    tickAt(at(18, 29, 0));
    QTRY_VERIFY(conversation().holding());
    QCOMPARE(conversation().heldItem(), itemA);
    checkIndicator(QStringLiteral("Aim"), Yellow, true);
}

void EngineWiringTest::checkIndicator(const QString& text, const QColor& colour, bool armed)
{
    QCOMPARE(window().tbid1status->text(), text);
    QCOMPARE(testsupport::colourInTheMiddle(*window().tcolor1), colour);
    QCOMPARE(App().settings().tbidstatus, armed);
}

void EngineWiringTest::openingSwitchesAutomaticBiddingOnAgain()
{
    QVERIFY(writeWholeFile(m_fixture.env->applicationPath(AuctionListFileName),
                           auctionRecord(row(QStringLiteral("880000000001"), endA))));
    App().settings().autobcheck = QStringLiteral("1");
    App().settings().mainseconds = QStringLiteral("2");
    MainWindow& opened = window();
    QVERIFY(opened.enableauto->value());
    QVERIFY(App().settings().autobid);
    QCOMPARE(testtimers::timerNamed(App().engines().scheduler(), "autobidtimer").mode(), 1);
    QCOMPARE(App().settings().autobcheck, QStringLiteral("1"));

    m_fixture.env->clock.setNow(at(18, 30, 3));
    testtimers::fire(testtimers::timerNamed(App().engines().scheduler(), "autobidtimer"));
    QCOMPARE(testsupport::listCell(*opened.auctionlist, 0, SnipeDone), QStringLiteral("Y"));
    QCOMPARE(testtimers::timerNamed(App().engines().scheduler(), "autobidtimer").mode(), 1);
    opened.enableauto->setValue(false);
    QCOMPARE(App().settings().autobcheck, QStringLiteral("0"));
    QVERIFY(!App().settings().autobid);
}

void EngineWiringTest::siteClockDisplay_data()
{
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<bool>("twelveHour");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no offset") << "" << at(18, 30, 3) << false << "18:30:03";
    QTest::newRow("into the next day") << "3" << at(23, 50, 0) << false << "02:50:00";
    QTest::newRow("half hour back over midnight") << "-0.5" << at(0, 10, 0) << false << "23:40:00";
    QTest::newRow("12-hour clock, evening") << "" << at(23, 5, 9) << true << "23:05:09";
    QTest::newRow("12-hour clock, after midnight") << "" << at(0, 0, 30) << true << "00:00:30";
}

void EngineWiringTest::siteClockDisplay()
{
    QFETCH(QString, hours);
    QFETCH(QDateTime, local);
    QFETCH(bool, twelveHour);
    QFETCH(QString, shown);
    QCOMPARE(window().etime->text(), QStringLiteral("00:00:00"));
    QCOMPARE(window().Timer1->mode(), 2);
    QCOMPARE(testtimers::periodOf(*window().Timer1), 500);
    window().hours->setText(hours);
    m_fixture.env->clock.setNow(local);
    m_fixture.env->clock.setTwelveHour(twelveHour);
    testtimers::fire(*window().Timer1);
    QCOMPARE(window().etime->text(), shown);
}

void EngineWiringTest::switchShowsTheWarningAndTheColour()
{
    checkIndicator(QStringLiteral("-"), Black, false);
    window().tbidenable->setValue(true);
    QVERIFY(App().settings().tbid);
    QCOMPARE(m_fixture.env->messages.cautions, QStringList{Warning});
    checkIndicator(QStringLiteral("-"), Green, false);

    window().tbidenable->setValue(false);
    QVERIFY(!App().settings().tbid);
    checkIndicator(QStringLiteral("-"), Black, false);
    QCOMPARE(m_fixture.env->messages.cautions.size(), 1);

    window().tbidenable->setValue(true);
    QCOMPARE(m_fixture.env->messages.cautions, (QStringList{Warning, Warning}));
    QVERIFY(m_fixture.env->messages.messages.isEmpty());
}

void EngineWiringTest::placeBidNowLetsTheHeldPageGo()
{
    const QString other = QStringLiteral("120000000009");
    testsupport::addListRow(*window().auctionlist, row(itemA, endA));
    testsupport::addListRow(*window().auctionlist, row(other, QStringLiteral("Mar 14 2012 19:00:00")));
    turboOn();
    aimAndHold();

    window().ebayradio->setValue(true);
    window().item->setText(other);
    window().bid->setText(QStringLiteral("40.00"));
    window().BevelButton1->click();
    QVERIFY(!conversation().holding());
    QVERIFY(conversation().running());
    checkIndicator(QStringLiteral("-"), Green, false);
    QTRY_COMPARE(cell(1, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(count(isConfirmBid), 1);
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("N"));

    tickAt(at(18, 30, 3));
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("Y"));
    QTRY_COMPARE(cell(0, BidStatus), QStringLiteral("Bid Placed"));
    QCOMPARE(count(isConfirmBid), 2);
    QCOMPARE(count(isBidPage), 3);
}

// Quit while the bid waits for its sign-in page: the window stops the bid before it saves the list, so
// the entry is saved open with a text, not done with nothing said.
void EngineWiringTest::quitDuringABidSavesItOpen()
{
    holdStage(*m_site, BidStage::SignInPage);
    testsupport::addListRow(*window().auctionlist, row(itemA, endA));
    window().seconds->setText(QStringLiteral("2"));
    tickAt(at(18, 30, 3));
    QTRY_COMPARE(count(isSignInPage), 1);
    QCOMPARE(cell(0, SnipeDone), QStringLiteral("Y"));

    window().PushButton8_Action();
    QTRY_COMPARE(apptest::exits().calls, 1);
    QVERIFY(!conversation().busy());
    const QStringList saved = testrows::listRows(m_fixture.listFile()).value(0);
    QCOMPARE(saved.value(SnipeDone), QStringLiteral("N"));
    QCOMPARE(saved.value(BidStatus), QString(bidding::texts::QuitBeforeBid));
}

// A list file that cannot be written while bidding (its folder cannot be made): a note of its own says
// so, after the bid's result, which stays in the status field; later status texts leave the note alone,
// no message box comes, and the next write that succeeds (Save) takes the note away.
void EngineWiringTest::failedListWriteStaysInANoteOfItsOwn()
{
    testsupport::addListRow(*window().auctionlist, row(itemA, endA));
    window().seconds->setText(QStringLiteral("2"));
    QVERIFY(writeWholeFile(m_fixture.env->applicationPath(QStringLiteral("blocker")), QStringLiteral("x")));
    FixedFolders blocked(m_fixture.env->folders.preferencesFolder(),
                         m_fixture.env->applicationPath(QStringLiteral("blocker")) + QStringLiteral("/app"));
    platform::setFolders(&blocked);
    auto restore = qScopeGuard([this] { platform::setFolders(&m_fixture.env->folders); });
    QVERIFY(!window().writeFailureNote->isVisibleTo(&window()));
    tickAt(at(18, 30, 3));
    QTRY_COMPARE(window().writeFailureNote->text(), AuctionList::writeFailedText());
    QVERIFY(window().writeFailureNote->isVisibleTo(&window()));
    // Said as the write fails, while the bid may still run: its texts go on in the status field, and the
    // note stays as it is.
    QTRY_VERIFY2(window().editfieldreceive->text().startsWith(QStringLiteral("Bid Placed")),
                 qPrintable(window().editfieldreceive->text()));
    const QString status = window().editfieldreceive->text();
    QVERIFY2(!status.contains(AuctionList::writeFailedText()), qPrintable(status));
    QCOMPARE(window().writeFailureNote->text(), AuctionList::writeFailedText());
    for (const char* text : {"one", "two", "three"})
        window().showStatus(QString::fromLatin1(text));
    QCOMPARE(window().writeFailureNote->text(), AuctionList::writeFailedText());
    QCOMPARE(m_fixture.env->messages.messages, QStringList());

    restore.dismiss();
    platform::setFolders(&m_fixture.env->folders);
    window().PushButton9_Action();
    QTRY_VERIFY(apptest::writesSettled());
    QCOMPARE(window().writeFailureNote->text(), QString());
    QVERIFY(!window().writeFailureNote->isVisibleTo(&window()));
}

VANTREL_APP_TEST_MAIN(EngineWiringTest)
#include "tst_enginewiring.moc"
