// The price sync in the main window against the local site: what a pass shows in the status field and
// the "Last Price Sync:" field, the selection following the step, the interval menu, and the TurboBid
// indicator set back when a page arrives.
#include <QTest>

#include "core/FileFormats.h"
#include "core/TurboState.h"
#include "core/bidding/BidConversation.h"
#include "core/engines/Engines.h"
#include "core/statussync/PriceSync.h"
#include "fakesite/FakeSite.h"
#include "platform/HttpClient.h"
#include "platform/ModeTimer.h"
#include "support/LocalBidSite.h"
#include "support/SavedPages.h"
#include "support/SyncIntervalCases.h"
#include "support/SyncTimers.h"
#include "support/Timers.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/ListBoxes.h"
#include "support/ui/SyncWireSupport.h"
#include "support/ui/Widgets.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/TurboColour.h"

using fakesite::Reply;
using fakesite::Site;
using syncwire::addRow;
using testpages::savedPage;

namespace {

QByteArray usPage(const QByteArray& price)
{
    return "<p>Current bid:\r</p><td>.............. US $" + price + "</td>";
}

} // namespace

class SyncWindowTest final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_site.start()); }
    void init();
    void cleanup() { m_fixture.finish(); }

    void passShowsInTheWindow();
    void emptyList();
    void selectionFollowsTheStep();
    void intervalMenu_data();
    void intervalMenu();
    void manuallyLeavesARunningPass();
    void turboIndicator_data();
    void turboIndicator();

private:
    MainWindow& window() { return mainWindow(); }
    // Fires one step and waits until its page has been handled (or the step sent nothing).
    void step();
    // "Sync Prices Now", then every step until the pass is over.
    void runPass();

    fakesite::FakeSite m_site;
    AppTestFixture m_fixture;
};

void SyncWindowTest::init()
{
    m_fixture.start();
    m_fixture.env->useSite(m_site);
    m_site.clearRoutes();
    m_site.clearRequests();
}

void SyncWindowTest::step()
{
    window(); // the pass runs under the window, which shows what it reports
    QCOMPARE(testtimers::timerNamed(App().engines().priceSync(), "Timer2").mode(), 1);
    testtimers::fire(testtimers::timerNamed(App().engines().priceSync(), "Timer2"));
    QTRY_VERIFY(!syncRequestOpen(App().engines().priceSync()));
}

void SyncWindowTest::runPass()
{
    MainWindow& w = window();
    w.BevelButton5_Action();
    // One shot per row and one that ends the pass; more would mean the pass does not end.
    for (int shots = 0; testtimers::timerNamed(App().engines().priceSync(), "Timer2").mode() == 1; ++shots) {
        QVERIFY(shots <= w.auctionlist->rowCount());
        step();
        if (QTest::currentTestFailed())
            return;
    }
}

void SyncWindowTest::passShowsInTheWindow()
{
    m_fixture.env->clock.setNow(QDateTime(QDate(2026, 12, 10), QTime(23, 5, 9)));
    m_fixture.env->clock.setTwelveHour(true);
    m_site.route(Site::US, "GET", "/itm/1001", Reply::html(savedPage("sync/us_current.html")));
    m_site.route(Site::US, "GET", "/itm/1002", Reply::html(savedPage("sync/us_closed.html")));
    MainWindow& w = window();
    addRow(w, QStringLiteral("1001"));
    addRow(w, QStringLiteral("1002"));

    runPass();
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(testsupport::listCell(*w.auctionlist, 0, CurrentPrice), QStringLiteral("1234.50"));
    QCOMPARE(testsupport::listCell(*w.auctionlist, 1, EndTime), QStringLiteral("Completed"));
    QCOMPARE(w.editfieldreceive->text(), QStringLiteral("Updating Item:1002\rItem updated successfully"));
    QCOMPARE(w.auctionlist->listIndex(), -1);
    QCOMPARE(w.lastsyncfield->text(), QStringLiteral("Thursday, December 10, 2026  23:05:09"));
}

void SyncWindowTest::emptyList()
{
    MainWindow& w = window();
    w.BevelButton5_Action();
    QCOMPARE(testtimers::timerNamed(App().engines().priceSync(), "Timer2").mode(), 0);
    QCOMPARE(w.lastsyncfield->text(), QStringLiteral("-"));
    // The pass stands at the first row all the same: a row added now is the next one fetched.
    addRow(w, QStringLiteral("61"));
    QCOMPARE(nextStepRow(App().engines().priceSync()), 0);
}

// The step selects its row in place of the user's choice, and the parse deselects it.
void SyncWindowTest::selectionFollowsTheStep()
{
    m_site.route(Site::US, "GET", "/itm/*", Reply::html(usPage("2.00")));
    MainWindow& w = window();
    addRow(w, QStringLiteral("61"));
    addRow(w, QStringLiteral("62"));
    w.auctionlist->setListIndex(1);

    w.BevelButton5_Action();
    testtimers::fire(testtimers::timerNamed(App().engines().priceSync(), "Timer2"));
    QCOMPARE(w.auctionlist->listIndex(), 0);
    QCOMPARE(w.editfieldreceive->text(), QString());
    QTRY_VERIFY(!syncRequestOpen(App().engines().priceSync()));
    QCOMPARE(w.auctionlist->listIndex(), -1);

    testtimers::fire(testtimers::timerNamed(App().engines().priceSync(), "Timer2"));
    QCOMPARE(w.auctionlist->listIndex(), 1);
    QTRY_VERIFY(!syncRequestOpen(App().engines().priceSync()));
    QCOMPARE(w.auctionlist->listIndex(), -1);
}

// The menu's choice reaches the price sync and the settings.
void SyncWindowTest::intervalMenu_data()
{
    synctest::addSyncIntervalRows(true);
}

void SyncWindowTest::intervalMenu()
{
    QFETCH(int, before);
    QFETCH(int, index);
    MainWindow& w = window();
    w.syncmenu->setListIndex(before);
    w.syncmenu->setListIndex(index);
    QTEST(syncIntervalTimer(App().engines().priceSync()).mode(), "mode");
    QTEST(testtimers::periodOf(syncIntervalTimer(App().engines().priceSync())), "period");
    QCOMPARE(App().settings().syncindex, QString::number(index));
}

void SyncWindowTest::manuallyLeavesARunningPass()
{
    MainWindow& w = window();
    addRow(w, QStringLiteral("51"));
    w.syncmenu->setListIndex(3);
    w.BevelButton5_Action();
    w.syncmenu->setListIndex(0);
    QCOMPARE(syncIntervalTimer(App().engines().priceSync()).mode(), 0);
    QCOMPARE(testtimers::periodOf(syncIntervalTimer(App().engines().priceSync())), 3600000);
    QCOMPARE(App().settings().syncindex, QStringLiteral("0"));
    QCOMPARE(testtimers::timerNamed(App().engines().priceSync(), "Timer2").mode(), 1);
}

void SyncWindowTest::turboIndicator_data()
{
    QTest::addColumn<bool>("tbid");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("armed");

    using S = TurboBidState;
    QTest::newRow("armed, no page held") << true << false << int(S::TurboReady) << int(S::TurboEnabled) << false;
    QTest::newRow("page held") << true << true << int(S::TurboAim) << int(S::TurboAim) << true;
    QTest::newRow("TurboBid off") << false << false << int(S::TurboOff) << int(S::TurboOff) << false;
}

void SyncWindowTest::turboIndicator()
{
    QFETCH(bool, tbid);
    QFETCH(bool, held);
    QFETCH(int, before);
    QFETCH(int, after);
    m_site.route(Site::US, "GET", "/itm/*", Reply::html(usPage("4.00")));
    MainWindow& w = window();
    addRow(w, QStringLiteral("95"));
    App().settings().tbid = tbid;
    if (held)
        QVERIFY(schedtest::aimAndHold(m_site, App().engines().conversation(), QStringLiteral("95")));
    const auto beforeState = TurboBidState(before);
    App().settings().tbidstatus = turboArmed(beforeState);
    w.tbid1status->setText(turboText(beforeState));
    w.tcolor1->setFillColor(turboColour(beforeState));

    runPass();
    const auto afterState = TurboBidState(after);
    QTEST(App().settings().tbidstatus, "armed");
    QCOMPARE(w.tbid1status->text(), turboText(afterState));
    QCOMPARE(testsupport::colourInTheMiddle(*w.tcolor1), turboColour(afterState));
    QCOMPARE(testsupport::listCell(*w.auctionlist, 0, CurrentPrice), QStringLiteral("4.00"));
}

VANTREL_APP_TEST_MAIN(SyncWindowTest)
#include "tst_syncwindow.moc"
