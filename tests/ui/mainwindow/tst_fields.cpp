// The item, bid, currency and password fields, and the switches of the status page.
#include <QLineEdit>
#include <QTest>

#include "core/bidding/BidConversation.h"
#include "core/engines/Engines.h"
#include "core/scheduler/Scheduler.h"
#include "core/statussync/PriceSync.h"
#include "platform/ModeTimer.h"
#include "support/Timers.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/Widgets.h"
#include "ui/controls/Controls.h"

namespace {

// Message expected whenever Motors and a currency other than US Dollars would be on together, from
// either direction.
const QString MotorsInDollarsOnly = QStringLiteral("Currently you can only bid eBay Motors in US Dollars");
const QString PasswordsDiffer = QStringLiteral("Passwords don't match. Please retype both Passwords");

} // namespace

// Each slot gets a fresh fixture and main window from init and gives them up in cleanup, so
// settings and messages do not carry over.
class FieldsTest final : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_fixture.start();
        m_window = &mainWindow();
    }
    void cleanup() { m_fixture.finish(); }

    void leavingItem_data();
    void leavingItem();
    void leavingBid_data();
    void leavingBid();
    void leavingFieldsByFocus();
    void currencyGuard_data();
    void currencyGuard();
    void motorsGuard_data();
    void motorsGuard();
    void currencyOpensOnTheHomeSite();
    void leavingSecondPassword_data();
    void leavingSecondPassword();
    void checkPassword_data();
    void checkPassword();
    void autoBidSwitch();
    void audioWarning();

private:
    AppTestFixture m_fixture;
    MainWindow* m_window = nullptr;
};

// Leaving the item field drops only the leading blank: " 12 34" becomes "12 34", with the inner
// blank kept.
void FieldsTest::leavingItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("left");
    QTest::newRow("two blanks") << " 12 34"
                                << "12 34";
    QTest::newRow("no blank") << "1234"
                              << "1234";
    QTest::newRow("empty") << ""
                           << "";
}

void FieldsTest::leavingItem()
{
    QFETCH(QString, text);
    m_window->item->setText(text);
    m_window->item_LostFocus();
    QTEST(m_window->item->text(), "left");
}

// Leaving the bid field drops blanks at the front and one currency sign: " $12 50" loses the blank
// and the dollar but keeps the inner blank, "$$5" keeps its second dollar, and a pound sign goes
// as well.
void FieldsTest::leavingBid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("left");
    QTest::newRow("blank, dollar, inner blank") << " $12 50"
                                                << "12 50";
    QTest::newRow("two dollars") << "$$5"
                                 << "$5";
    QTest::newRow("pound sign") << QStringLiteral("\u00A37.25") << "7.25";
    QTest::newRow("nothing to remove") << "15.00"
                                       << "15.00";
}

void FieldsTest::leavingBid()
{
    QFETCH(QString, text);
    m_window->bid->setText(text);
    m_window->bid_LostFocus();
    QTEST(m_window->bid->text(), "left");
}

// The same trimming must happen through a real focus change, not only through a direct call to
// item_LostFocus; the window is shown and activated so the inner line edits can take focus.
void FieldsTest::leavingFieldsByFocus()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->activateWindow();
    m_window->item->setText(" 99");
    testsupport::lineEditOf(*m_window->item)->setFocus();
    QTRY_VERIFY(testsupport::lineEditOf(*m_window->item)->hasFocus());
    testsupport::lineEditOf(*m_window->bid)->setFocus();
    QTRY_COMPARE(m_window->item->text(), QStringLiteral("99"));
}

// Currency indexes used here: 0 is US Dollars, 1 UK Pounds, 2 Canadian Dollars.
void FieldsTest::currencyGuard_data()
{
    QTest::addColumn<bool>("motorsOn");
    QTest::addColumn<int>("currency");
    QTest::addColumn<bool>("warned");
    QTest::newRow("UK Pounds with Motors") << true << 1 << true;
    QTest::newRow("US Dollars with Motors") << true << 0 << false;
    QTest::newRow("Canadian Dollars without Motors") << false << 2 << false;
}

void FieldsTest::currencyGuard()
{
    QFETCH(bool, motorsOn);
    QFETCH(int, currency);
    QFETCH(bool, warned);
    m_window->autoradio->setValue(motorsOn); // US Dollars is chosen: no guard yet
    m_window->currencypopup->setListIndex(currency);
    if (currency == 0)
        m_window->currencypopup_Change(); // choosing the item shown already is no change of the index
    QCOMPARE(m_fixture.env->messages.messages, warned ? QStringList{MotorsInDollarsOnly} : QStringList{});
    QCOMPARE(m_window->currencypopup->listIndex(), currency);
    // Only the warned case switches Motors off, for example Motors on with UK Pounds gives true &&
    // !true, so false; the currency chosen stays as it was.
    QCOMPARE(m_window->autoradio->value(), motorsOn && !warned);
    QCOMPARE(m_window->ebayradio->value(), !m_window->autoradio->value());
}

// The guard from the other side: clicking the Motors radio while a currency other than US Dollars
// is chosen.
void FieldsTest::motorsGuard_data()
{
    QTest::addColumn<int>("currency");
    QTest::addColumn<bool>("motorsStays");
    QTest::newRow("Canadian Dollars") << 2 << false;
    QTest::newRow("US Dollars") << 0 << true;
}

// With Canadian Dollars chosen the click is refused, leaving the eBay radio on, the currency
// unchanged and one message shown; with US Dollars Motors stays on and nothing is said.
void FieldsTest::motorsGuard()
{
    QFETCH(int, currency);
    QFETCH(bool, motorsStays);
    m_window->currencypopup->setListIndex(currency);
    m_window->autoradio->click();
    QCOMPARE(m_window->autoradio->value(), motorsStays);
    QCOMPARE(m_window->ebayradio->value(), !motorsStays);
    QCOMPARE(m_window->currencypopup->listIndex(), currency);
    QCOMPARE(m_fixture.env->messages.messages, motorsStays ? QStringList{} : QStringList{MotorsInDollarsOnly});
}

// The currency menu takes its starting entry from the country setting when the window is built, so
// the window is destroyed before the setting is changed; country 3 opens on Australian Dollars.
void FieldsTest::currencyOpensOnTheHomeSite()
{
    destroyMainWindow();
    App().settings().country = 3;
    QCOMPARE(mainWindow().currencypopup->currentText(), QStringLiteral("Australian Dollars"));
}

// With lower-casing on, the first field is lower-cased before the compare, so "PassWord" becomes
// "password" and matches; with it off the two differ, a message comes and both texts are left as
// typed.
void FieldsTest::leavingSecondPassword_data()
{
    QTest::addColumn<bool>("lowercase");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("firstAfter");
    QTest::addColumn<QString>("secondAfter");
    QTest::addColumn<bool>("warned");
    QTest::newRow("differ in case, lower-casing on") << true << "PassWord"
                                                     << "password"
                                                     << "password"
                                                     << "password" << false;
    QTest::newRow("differ in case, lower-casing off") << false << "PassWord"
                                                      << "password"
                                                      << "PassWord"
                                                      << "password" << true;
    QTest::newRow("same, lower-casing off") << false << "PassWord"
                                            << "PassWord"
                                            << "PassWord"
                                            << "PassWord" << false;
    // An empty first field against "x" is a mismatch, while two empty fields count as matching and
    // say nothing.
    QTest::newRow("first empty") << true << ""
                                 << "x"
                                 << ""
                                 << "x" << true;
    QTest::newRow("both empty") << true << ""
                                << ""
                                << ""
                                << "" << false;
}

void FieldsTest::leavingSecondPassword()
{
    QFETCH(bool, lowercase);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, warned);
    App().settings().passwordlowercase = lowercase;
    m_window->passwd->setText(first);
    m_window->passwd2->setText(second);
    m_window->passwd2_LostFocus();
    QTEST(m_window->passwd->text(), "firstAfter");
    QTEST(m_window->passwd2->text(), "secondAfter");
    QCOMPARE(m_fixture.env->messages.messages, warned ? QStringList{PasswordsDiffer} : QStringList{});
}

// The compare is exact and case-sensitive, and two empty fields count as equal.
void FieldsTest::checkPassword_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << "abc"
                           << "abc" << true;
    QTest::newRow("both empty") << ""
                                << "" << true;
    QTest::newRow("case differs") << "abc"
                                  << "ABC" << false;
    QTest::newRow("one empty") << "abc"
                               << "" << false;
}

// On a mismatch CheckPassword writes its own text into the status field; on a match the status
// keeps the "before" set here, and in either case both password fields keep their text.
void FieldsTest::checkPassword()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    m_window->editfieldreceive->setText("before");
    m_window->passwd->setText(first);
    m_window->passwd2->setText(second);
    QCOMPARE(m_window->CheckPassword(), same);
    QCOMPARE(m_window->editfieldreceive->text(),
             same ? QStringLiteral("before")
                  : QStringLiteral("Problem with password fields - Please retype both passwords"));
    QCOMPARE(m_window->passwd->text(), first);
    QCOMPARE(m_window->passwd2->text(), second);
}

// Each click toggles the automatic bidding setting, stores "1" or "0" in autobcheck, and sets the
// scheduler's autobidtimer to mode 1 when on and mode 0 when off.
void FieldsTest::autoBidSwitch()
{
    m_window->enableauto->click();
    QVERIFY(App().settings().autobid);
    QCOMPARE(App().settings().autobcheck, QStringLiteral("1"));
    QCOMPARE(testtimers::timerNamed(App().engines().scheduler(), "autobidtimer").mode(), 1);
    // The first tick comes just after the clock's next whole second, as every later one.
    QCOMPARE(testtimers::periodOf(testtimers::timerNamed(App().engines().scheduler(), "autobidtimer")),
             scheduler::nextTickWait());
    m_window->enableauto->click();
    QVERIFY(!App().settings().autobid);
    QCOMPARE(App().settings().autobcheck, QStringLiteral("0"));
    QCOMPARE(testtimers::timerNamed(App().engines().scheduler(), "autobidtimer").mode(), 0);
}

// Each click toggles the audio warning setting, which is stored as the text "1" or "0".
void FieldsTest::audioWarning()
{
    m_window->audiowarn->click();
    QCOMPARE(App().settings().audiowarn, QStringLiteral("1"));
    m_window->audiowarn->click();
    QCOMPARE(App().settings().audiowarn, QStringLiteral("0"));
}

VANTREL_APP_TEST_MAIN(FieldsTest)
#include "tst_fields.moc"
