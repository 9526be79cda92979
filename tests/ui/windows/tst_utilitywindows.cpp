// The about, tips and debug windows.
#include <QAbstractSocket>
#include <QDir>
#include <QTcpServer>
#include <QTest>

#include "platform/HttpClient.h"
#include "platform/Text.h"
#include "support/RequestOpen.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/Widgets.h"
#include "ui/controls/Controls.h"
#include "ui/windows/AboutWindow.h"
#include "ui/windows/DebugWindow.h"
#include "ui/windows/PrefsWindow.h"
#include "ui/windows/TipsWindow.h"
#include "ui/windows/UtilityWindowHooks.h"

// Each test starts a fresh fixture with fixed maker addresses. Cleanup then calls
// destroyUtilityWindows before the fixture finishes, so an accessor such as tips() or DEBUG() in
// the next test builds a new window instead of returning one left over from the last test.
class UtilityWindowsTest final : public QObject
{
    Q_OBJECT
private slots:
    // The hooks are installed once for the whole run, before the first init. The per-test fixtures
    // start later and all use the same hooks.
    void initTestCase() { installUtilityWindowHooks(App()); }
    void init()
    {
        m_fixture.start();
        m_fixture.env->hosts.setMaker(MakerKind::Website, QStringLiteral("http://www.maker.test:8080/home/"));
        m_fixture.env->hosts.setMaker(MakerKind::Support, QStringLiteral("https://help.maker.test/desk/"));
        m_fixture.env->hosts.setMaker(MakerKind::SalesMail, QStringLiteral("sales@maker.test"));
        m_fixture.env->hosts.setMaker(MakerKind::SupportMail, QStringLiteral("support@maker.test"));
    }
    void cleanup()
    {
        destroyUtilityWindows();
        m_fixture.finish();
    }

    void aboutShowsTheMakerAndOpensItsSite();
    void aboutIsOneWindowClosedByOk();
    void aboutOkAnswersReturn();
    void tipsTextAndItsLastLine();
    void tipsTextFollowsTheWindowSize();
    void debugShowsTheFailedPage();
    void debugClearAndClose();
    void debugListenAndDisconnectChangeNothing();
    void debugAreasFollowTheWindowSize();
    void screenshots();

private:
    AppTestFixture m_fixture;
};

void UtilityWindowsTest::aboutShowsTheMakerAndOpensItsSite()
{
    App().About_Action();
    AboutWindow* window = existingAboutWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->StaticText1->text(), QStringLiteral("Vantrel"));
    QCOMPARE(window->StaticText2->text(), QStringLiteral("Version 2.0.2"));
    QCOMPARE(window->StaticText4->text(), QStringLiteral("Ostrane"));
    QCOMPARE(window->StaticText5->text(), QStringLiteral("email: sales@maker.test"));
    QCOMPARE(window->PushButton3->caption(), QStringLiteral("http://www.maker.test:8080"));
    QVERIFY(testsupport::drawsAPicture(*window->Canvas1));

    // The second click opens the site a second time. Both clicks are recorded, and neither one
    // closes the window.
    window->PushButton3->click();
    window->PushButton3->click();
    QCOMPARE(m_fixture.env->browser.addresses,
             QStringList({QStringLiteral("http://www.maker.test:8080"), QStringLiteral("http://www.maker.test:8080")}));
    QVERIFY(window->isVisible());
}

// A second About_Action returns the same window rather than a new one. QTRY waits until OK has
// removed the window, and only then does a further About_Action make a new one.
void UtilityWindowsTest::aboutIsOneWindowClosedByOk()
{
    App().About_Action();
    AboutWindow* first = existingAboutWindow();
    App().About_Action();
    QCOMPARE(existingAboutWindow(), first);
    first->PushButton1->click();
    QTRY_VERIFY(!existingAboutWindow());
    App().About_Action();
    QVERIFY(existingAboutWindow());
}

void UtilityWindowsTest::aboutOkAnswersReturn()
{
    App().About_Action();
    AboutWindow* window = existingAboutWindow();
    // The window must be exposed before the key click, so that Return reaches the window and
    // presses OK.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(!existingAboutWindow());
}

void UtilityWindowsTest::tipsTextAndItsLastLine()
{
    // tips() creates the window hidden, and a second call returns the same object.
    TipsWindow& window = tips();
    QVERIFY(!window.isVisible());
    QCOMPARE(&tips(), &window);
    const QString text = window.EditField1->text();
    // nthField counts from 1. The ten "\r" separators make fields 1 to 11, so field 11 is the last
    // line. That line keeps help.maker.test from the Support entry, but ends in /support.html
    // rather than the entry's /desk/ path.
    QCOMPARE(text.count(QLatin1Char('\r')), 10);
    QCOMPARE(nthField(text, QStringLiteral("\r"), 11),
             QStringLiteral("Other support issues and suggestions are available at "
                            "https://help.maker.test/support.html"));
    QVERIFY(nthField(text, QStringLiteral("\r"), 2)
                .startsWith(QStringLiteral(" To install Vantrel drag the Application to your Hard Drive. \u00A0We")));
    QVERIFY(testsupport::isReadOnly(*window.EditField1));
    window.PushButton1->click();
    QTRY_VERIFY(!existingTipsWindow());
}

void UtilityWindowsTest::tipsTextFollowsTheWindowSize()
{
    TipsWindow& window = tips();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(400, 380);
    // The layout follows the window: 400 - 20 - 360 leaves a 20 px right margin. The button's
    // right edge is 311 + 69 = 380, which is the same 20 px inset. QTRY is used because the
    // geometry only updates once the resize event has been handled.
    QTRY_COMPARE(window.EditField1->geometry(), QRect(20, 14, 360, 323));
    QCOMPARE(window.PushButton1->geometry(), QRect(311, 349, 69, 20));
}

void UtilityWindowsTest::debugShowsTheFailedPage()
{
    const QString first = QStringLiteral("<html><form>no pass value\r\n</form></html>");
    // showPageInDebugWindow creates and shows the debug window with the page in EditField1. The
    // page text is kept exactly, including its "\r\n".
    showPageInDebugWindow(first);
    DebugWindow* window = existingDebugWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Debug Error window"));
    QCOMPARE(window->EditField1->text(), first);
    QVERIFY(window->StaticText1->text().endsWith(QStringLiteral("as a text file to support@maker.test")));

    // A second failure replaces the page in the same window.
    showPageInDebugWindow(QStringLiteral("second page"));
    QCOMPARE(existingDebugWindow(), window);
    QCOMPARE(window->EditField1->text(), QStringLiteral("second page"));
}

void UtilityWindowsTest::debugClearAndClose()
{
    // Clear empties only the upper area, and box2 keeps "lower". Close destroys the window, so the
    // next DEBUG() returns a new one with both areas empty.
    DebugWindow& window = DEBUG();
    QVERIFY(window.isVisible()); // visible from its creation
    window.EditField1->setText(QStringLiteral("page"));
    window.box2->setText(QStringLiteral("lower"));
    window.PushButton3->click(); // "Clear"
    QCOMPARE(window.EditField1->text(), QString());
    QCOMPARE(window.box2->text(), QStringLiteral("lower"));
    window.PushButton1->click(); // "Close"
    QTRY_VERIFY(!existingDebugWindow());
    QCOMPARE(DEBUG().EditField1->text(), QString());
    QCOMPARE(DEBUG().box2->text(), QString());
}

void UtilityWindowsTest::debugListenAndDisconnectChangeNothing()
{
    DebugWindow& window = DEBUG();
    window.EditField1->setText(QStringLiteral("page"));
    // Disconnect before any Listen, and Listen pressed twice, create no server or socket and leave
    // the text as it was.
    window.PushButton4->click(); // "Disconnect" before any "Listen"
    window.PushButton2->click(); // "Listen"
    window.PushButton2->click();
    QVERIFY(!requestOpen(window.Socket1));
    QVERIFY(window.findChildren<QTcpServer*>().isEmpty());
    QVERIFY(window.findChildren<QAbstractSocket*>().isEmpty());
    QCOMPARE(window.EditField1->text(), QStringLiteral("page"));
    QCOMPARE(window.box2->text(), QString());
    QVERIFY(window.isVisible());
}

void UtilityWindowsTest::debugAreasFollowTheWindowSize()
{
    DebugWindow& window = DEBUG();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // At 445x543, both text areas are 414 wide from x = 14. box2 ends at 359 + 131 = 490. The
    // button ends at 328 x 522, which leaves 21 px below it.
    window.resize(445, 543);
    QTRY_COMPARE(window.EditField1->geometry(), QRect(14, 62, 414, 185));
    QCOMPARE(window.box2->geometry(), QRect(14, 359, 414, 131));
    QCOMPARE(window.PushButton1->geometry(), QRect(259, 502, 69, 20));
    QCOMPARE(window.StaticText1->geometry(), QRect(14, 14, 311, 56));
}

void UtilityWindowsTest::screenshots()
{
    // VANTREL_SCREENSHOTS=<folder> keeps the pictures for a look by eye.
    const QString folder = qEnvironmentVariable("VANTREL_SCREENSHOTS");
    const QList<QPair<QWidget*, QString>> windows = {{&aboutwindow(), QStringLiteral("about.png")},
                                                     {&prefs(), QStringLiteral("prefs.png")},
                                                     {&tips(), QStringLiteral("tips.png")},
                                                     {&DEBUG(), QStringLiteral("debug.png")}};
    // Each of the four windows is shown and grabbed, and the grab must match the widget size.
    // Files are written only when VANTREL_SCREENSHOTS names a folder.
    for (const auto& [window, file] : windows) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QPixmap picture = window->grab();
        QCOMPARE(picture.size(), window->size());
        if (!folder.isEmpty())
            QVERIFY(picture.save(QDir(folder).filePath(file)));
    }
}

VANTREL_APP_TEST_MAIN(UtilityWindowsTest)
#include "tst_utilitywindows.moc"
