// The setup assistant's form, steps and arrows, and what its closing hands to the settings and the
// main window.
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "platform/HttpClient.h"
#include "platform/Text.h"
#include "support/ui/AppTestMain.h"
#include "support/ui/Widgets.h"
#include "ui/controls/Controls.h"
#include "ui/windows/AssistantWindow.h"
#include "ui/windows/Pictures.h"
#include "ui/windows/UtilityWindowHooks.h"

// Each test gets a fresh application fixture. Assistant() hands back the single assistant window
// and builds it from the current settings, so settings written before the first call decide what
// the form shows.
class AssistantTest final : public QObject
{
    Q_OBJECT
private slots:
    // The hooks are installed once for the case, before any fixture starts.
    void initTestCase() { installUtilityWindowHooks(App()); }
    void init() { m_fixture.start(); }
    // Utility windows are destroyed before the fixture finishes. No assistant survives into the
    // next test, so that test's Assistant() builds a new one from its own settings.
    void cleanup()
    {
        destroyUtilityWindows();
        m_fixture.finish();
    }

    void opensOnTheFirstStep();
    void arrowsWalkTheFiveSteps();
    void timeStepCaptionFollowsTheCountryOnArrival_data();
    void timeStepCaptionFollowsTheCountryOnArrival();
    void headingIsErasedBeforeTheNextIsDrawn();
    void picturesComeFromTheResources();
    void openFillsTheAnswersFromTheSettings_data();
    void openFillsTheAnswersFromTheSettings();
    void closingHandsTheAnswersOver_data();
    void closingHandsTheAnswersOver();
    void closingWithoutCountryKeepsTheHomeSite();
    void passwordGoesToTheSecretStoreOnly();
    void firstStartShowsTheAssistantThenTheMainWindow();
    void quitDuringTheFirstStartSavesTheAnswers();
    void screenshots();

private:
    // Clicks the arrow `times` times. A click on a disabled arrow is expected to change nothing,
    // as the walk in arrowsWalkTheFiveSteps checks.
    static void press(BevelButton* arrow, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            arrow->click();
    }

    AppTestFixture m_fixture;
};

void AssistantTest::opensOnTheFirstStep()
{
    // A fresh assistant is hidden, on page 0, with the step label reading "1" and the back arrow
    // disabled. The Time step's caption already names the USA before any country is read.
    AssistantWindow& window = Assistant();
    QVERIFY(!window.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("Setup Assistant"));
    QCOMPARE(window.size(), QSize(400, 316));
    QCOMPARE(window.PagePanel1->value(), 0);
    QCOMPARE(window.HeadingText, QStringLiteral("Introduction"));
    QCOMPARE(window.CurrentStep->text(), QStringLiteral("1"));
    QVERIFY(!window.backButton->isEnabled());
    QVERIFY(window.forwardButton->isEnabled());
    QCOMPARE(window.NumberOfSteps, 5);
    QCOMPARE(testsupport::captionOf(*window.countrybutton), QStringLiteral("Check Time and Delay for USA"));
    // A second call returns the same object, not a new window.
    QCOMPARE(&Assistant(), &window);                                  // one instance
    QCOMPARE(window.StaticText1->text().count(QLatin1Char('\n')), 8); // its eight line breaks shown
}

void AssistantTest::arrowsWalkTheFiveSteps()
{
    // One row per press, in order: which arrow is pressed, then the page, heading and arrow states
    // expected after it.
    struct Expected
    {
        bool forward; // which arrow is pressed
        int page;
        const char* heading;
        bool backEnabled;
        bool forwardEnabled;
    };
    // Four forward presses reach page 4, where forward disables, and a fifth is ignored. Five back
    // presses return to page 0, where back disables, and the last of them is ignored. That makes
    // ten presses in all.
    const Expected walk[] = {
        {true, 1, "Personal Information", true, true},  {true, 2, "Country Information", true, true},
        {true, 3, "Time Synchronizing", true, true},    {true, 4, "Final Question", true, false},
        {true, 4, "Final Question", true, false}, // the disabled arrow does nothing
        {false, 3, "Time Synchronizing", true, true},   {false, 2, "Country Information", true, true},
        {false, 1, "Personal Information", true, true}, {false, 0, "Introduction", false, true},
        {false, 0, "Introduction", false, true},
    };
    AssistantWindow& window = Assistant();
    int step = 0;
    for (const Expected& e : walk) {
        press(e.forward ? window.forwardButton : window.backButton);
        // Pre-incremented so the first failure message reads "press 1". QVERIFY2 prints it beside
        // the failed check.
        const QByteArray where = "press " + QByteArray::number(++step);
        QVERIFY2(window.PagePanel1->value() == e.page, where);
        // The label is one more than the zero-based page, so page 4 shows "5".
        QVERIFY2(window.CurrentStep->text() == QString::number(e.page + 1), where);
        QVERIFY2(window.HeadingText == QLatin1String(e.heading), where);
        QVERIFY2(window.backButton->isEnabled() == e.backEnabled, where);
        QVERIFY2(window.forwardButton->isEnabled() == e.forwardEnabled, where);
    }
}

void AssistantTest::timeStepCaptionFollowsTheCountryOnArrival_data()
{
    QTest::addColumn<int>("country"); // the button on when step 4 is reached, -1 none
    QTest::addColumn<QString>("caption");
    QTest::newRow("none keeps the form's") << -1 << "Check Time and Delay for USA";
    QTest::newRow("United States") << 0 << "Check Time and Delay for USA";
    QTest::newRow("United Kingdom") << 1 << "Check Time and Delay for UK";
    QTest::newRow("Canada") << 2 << "Check Time and Delay for Canada";
    QTest::newRow("Australia") << 3 << "Check Time and Delay for Australia";
}

void AssistantTest::timeStepCaptionFollowsTheCountryOnArrival()
{
    QFETCH(int, country);
    // 9 matches none of the four buttons, so only the row's own choice is on when step 4 is
    // reached.
    App().settings().country = 9; // no button on at opening
    AssistantWindow& window = Assistant();
    RadioButton* buttons[] = {window.cradio1, window.cradio2, window.cradio3, window.cradio4};
    if (country >= 0)
        buttons[country]->setValue(true);
    // Three presses go from page 0 to page 3, the Time step.
    press(window.forwardButton, 3);
    QTEST(testsupport::captionOf(*window.countrybutton), "caption");

    // Another country changes the caption only at the next arrival on step 4, by either arrow.
    window.cradio4->setValue(true);
    // The caption still names the row's country even with Australia now on, because it is set only
    // on arrival.
    QTEST(testsupport::captionOf(*window.countrybutton), "caption");
    // Going forward to step 5 and back again counts as a new arrival on step 4, which now reads
    // Australia.
    press(window.forwardButton);
    press(window.backButton);
    QCOMPARE(testsupport::captionOf(*window.countrybutton), QStringLiteral("Check Time and Delay for Australia"));
}

void AssistantTest::headingIsErasedBeforeTheNextIsDrawn()
{
    // Each grab is converted to one pixel format before comparing, so only the pixels decide
    // equality.
    AssistantWindow& window = Assistant();
    window.show();
    // Waits until the window is exposed so the band has been painted before the first grab.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage introduction = window.windowheading->grab().toImage();
    press(window.forwardButton);
    const QImage personal = window.windowheading->grab().toImage();
    QVERIFY(personal != introduction.convertToFormat(personal.format()));
    // Back on step 1 the band shows exactly the first heading again: the longer one left nothing behind.
    press(window.backButton);
    QCOMPARE(window.windowheading->grab().toImage(), introduction.convertToFormat(personal.format()));
    // A repaint (the band uncovered) shows the current step's heading, not the first one.
    press(window.forwardButton);
    // Re-grabbed after the press, so this image comes from a fresh paint of the current step.
    QCOMPARE(window.windowheading->grab().toImage().convertToFormat(personal.format()), personal);
    // These fixed pixels pin the band's painted colours at rows 2, 26 and 27 of column 200 and at
    // the left edge.
    QCOMPARE(personal.pixelColor(200, 2), QColor(204, 204, 255));
    QCOMPARE(personal.pixelColor(200, 27), QColor(119, 119, 119));
    QCOMPARE(personal.pixelColor(200, 26), QColor(153, 153, 255));
    QCOMPARE(personal.pixelColor(0, 10), QColor(255, 255, 255));
}

void AssistantTest::picturesComeFromTheResources()
{
    // Each picture must load from the resources, which means it is not null, and have exactly the
    // listed size in pixels.
    const struct
    {
        QPixmap picture;
        QSize size;
    } expected[] = {{pictures::usa(), {48, 32}},          {pictures::uk(), {48, 32}},
                    {pictures::canada(), {48, 32}},       {pictures::australia(), {48, 32}},
                    {pictures::alogoonly(), {134, 123}},  {pictures::smallIcon(400), {16, 16}},
                    {pictures::smallIcon(402), {16, 16}}, {pictures::largeIcon(404), {32, 32}}};
    for (const auto& e : expected) {
        QVERIFY(!e.picture.isNull());
        QCOMPARE(e.picture.size(), e.size);
    }
    AssistantWindow& window = Assistant();
    // The three canvases must actually paint a picture, and both arrows must carry icons.
    QVERIFY(testsupport::drawsAPicture(*window.Canvas1));
    QVERIFY(testsupport::drawsAPicture(*window.Canvas4));
    QVERIFY(testsupport::drawsAPicture(*window.IconCanvas));
    QVERIFY(!window.backButton->icon().isNull());
    QVERIFY(!window.forwardButton->icon().isNull());
}

void AssistantTest::openFillsTheAnswersFromTheSettings_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<int>("checked"); // index of the button on, -1 none
    // A settings country of 0 to 3 maps to cradio1 to cradio4. Values 4 and -1 leave all four
    // buttons off.
    QTest::newRow("United States") << 0 << 0;
    QTest::newRow("United Kingdom") << 1 << 1;
    QTest::newRow("Canada") << 2 << 2;
    QTest::newRow("Australia") << 3 << 3;
    QTest::newRow("outside the four") << 4 << -1;
    QTest::newRow("negative") << -1 << -1;
}

void AssistantTest::openFillsTheAnswersFromTheSettings()
{
    QFETCH(int, country);
    QFETCH(int, checked);
    App().settings().mainlogin = QStringLiteral("Buyer One");
    // The blank and the carriage return check that the password is shown exactly as stored, not
    // trimmed.
    App().settings().mainpasswd = QStringLiteral("pa ss\r");
    App().settings().mainhours = QStringLiteral("-5.5");
    App().settings().mainseconds = QStringLiteral("3");
    App().settings().country = country;
    AssistantWindow& window = Assistant();
    QCOMPARE(window.ausername->text(), QStringLiteral("Buyer One"));
    QCOMPARE(window.apassword->text(), QStringLiteral("pa ss\r"));
    // The password field echoes in password mode even when filled from the settings.
    QCOMPARE(testsupport::lineEditOf(*window.apassword)->echoMode(), QLineEdit::Password);
    QCOMPARE(window.ahours->text(), QStringLiteral("-5.5"));
    QCOMPARE(window.adelay->text(), QStringLiteral("3"));
    const RadioButton* buttons[] = {window.cradio1, window.cradio2, window.cradio3, window.cradio4};
    // Exactly one button is on. When checked is -1, i == checked never holds, so none is on.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(buttons[i]->value(), i == checked);
}

void AssistantTest::closingHandsTheAnswersOver_data()
{
    // Four forward presses reach step 5, where Finish (PushButton1) sits. The other rows close
    // with the window's close box on steps 2 and 1.
    QTest::addColumn<int>("forwardPresses");
    QTest::addColumn<bool>("byFinish");
    QTest::newRow("Finish on step 5") << 4 << true;
    QTest::newRow("close box on step 2") << 1 << false;
    QTest::newRow("close box on step 1") << 0 << false;
}

void AssistantTest::closingHandsTheAnswersOver()
{
    QFETCH(int, forwardPresses);
    QFETCH(bool, byFinish);
    // The settings start on Canada (2) while the form picks the United Kingdom (cradio2). A
    // country of 1 afterwards therefore proves the form's choice was handed over.
    App().settings().country = 2;
    AssistantWindow& window = Assistant();
    window.show();
    window.ausername->setText(QStringLiteral("buyer1"));
    window.apassword->setText(QStringLiteral("Secret#1"));
    window.ahours->setText(QStringLiteral("-8"));
    window.adelay->setText(QStringLiteral("2"));
    window.cradio2->setValue(true);
    // Zero presses close from step 1, so handing over does not depend on which step is showing.
    press(window.forwardButton, forwardPresses);
    if (byFinish)
        window.PushButton1->click();
    else
        window.close();

    const VantrelApp& app = App();
    QCOMPARE(app.settings().mainlogin, QStringLiteral("buyer1"));
    QCOMPARE(app.settings().mainpasswd, QStringLiteral("Secret#1"));
    QCOMPARE(app.settings().mainhours, QStringLiteral("-8"));
    QCOMPARE(app.settings().mainseconds, QStringLiteral("2"));
    // wizard becomes 1 on both Finish and the close box.
    QCOMPARE(app.settings().wizard, 1);
    QCOMPARE(app.settings().country, 1);
    MainWindow* main = existingMainWindow();
    QVERIFY(main);
    QCOMPARE(main->login->text(), QStringLiteral("buyer1"));
    QCOMPARE(main->passwd->text(), QStringLiteral("Secret#1"));
    QCOMPARE(main->passwd2->text(), QStringLiteral("Secret#1"));
    QCOMPARE(main->hours->text(), QStringLiteral("-8"));
    QCOMPARE(main->seconds->text(), QStringLiteral("2"));
    // The currency list index equals the handed-over country, 1.
    QCOMPARE(main->currencypopup->listIndex(), 1);
    // Closing the assistant, by either route, leaves the main window shown.
    QVERIFY(main->isVisible());
    // QTRY polls while processing events, so a removal that completes after close returns still
    // passes.
    QTRY_VERIFY(!existingAssistant()); // closing discards the window
    // No message box or caution is raised on the way.
    QVERIFY(m_fixture.env->messages.messages.isEmpty());
    // The answers are on disk and the password in the store at once, not at the next save.
    QTRY_VERIFY(apptest::writesSettled());
    // Comma-separated fields counted from 1: the login, an empty field, hours -8 and delay 2, with
    // field 13 holding the country 1 and field 14 the wizard flag 1. The password is not among
    // them.
    QCOMPARE(m_fixture.prefsFile(), QStringLiteral("buyer1,,-8,2,0,0,,0,0,0,0,0,1,1,0,0,0"));
    // The secret store maps the login to the password.
    QTRY_COMPARE(m_fixture.env->secrets.secrets,
                 (QMap<QString, QString>{{QStringLiteral("buyer1"), QStringLiteral("Secret#1")}}));
}

void AssistantTest::closingWithoutCountryKeepsTheHomeSite()
{
    // 6 is none of the four buttons, so closing hands over no country. The settings keep 6, the
    // currency list stays at 0 and the empty login stays empty, while wizard still becomes 1.
    App().settings().country = 6;
    AssistantWindow& window = Assistant();
    window.close();
    QCOMPARE(App().settings().country, 6);
    QCOMPARE(App().settings().wizard, 1);
    QCOMPARE(existingMainWindow()->currencypopup->listIndex(), 0);
    QCOMPARE(App().settings().mainlogin, QString());
    QCOMPARE(existingMainWindow()->login->text(), QString());
}

void AssistantTest::passwordGoesToTheSecretStoreOnly()
{
    AssistantWindow& window = Assistant();
    window.ausername->setText(QStringLiteral("buyer1"));
    window.apassword->setText(QStringLiteral("Zq9secret"));
    window.close();
    MainWindow& main = *existingMainWindow();
    // Saving from the main window writes both the preferences file and the secret store.
    main.PushButton9_Action(); // "Save"
    QTRY_VERIFY(apptest::writesSettled());
    QTRY_COMPARE(m_fixture.env->secrets.secrets.value(QStringLiteral("buyer1")), QStringLiteral("Zq9secret"));
    const QString prefsFile = m_fixture.prefsFile();
    QVERIFY(prefsFile.startsWith(QStringLiteral("buyer1,")));
    // The password appears in neither the preferences file nor the main window's receive field.
    QVERIFY(!prefsFile.contains(QStringLiteral("Zq9secret")));
    QVERIFY(!main.editfieldreceive->text().contains(QStringLiteral("Zq9secret")));
}

void AssistantTest::firstStartShowsTheAssistantThenTheMainWindow()
{
    App().Event_Open(); // no preferences file
    AssistantWindow* window = existingAssistant();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // On a first start the main window appears only once the assistant is finished.
    QVERIFY(!existingMainWindow());
    // Four presses reach step 5, then Finish is clicked.
    press(window->forwardButton, 4);
    window->PushButton1->click();
    QVERIFY(existingMainWindow());
    QVERIFY(existingMainWindow()->isVisible());
    QCOMPARE(App().settings().wizard, 1);
    QTRY_VERIFY(!existingAssistant());
}

void AssistantTest::quitDuringTheFirstStartSavesTheAnswers()
{
    App().Event_Open(); // no preferences file: the assistant is up, no main window yet
    AssistantWindow* window = existingAssistant();
    QVERIFY(window);
    window->ausername->setText(QStringLiteral("buyer7"));
    window->ahours->setText(QStringLiteral("-8"));
    window->cradio3->setValue(true);
    // Quitting while the assistant is still open must still save what was typed.
    App().quitProgram();
    // Exactly one exit call is made.
    QTRY_COMPARE(apptest::exits().calls, 1);
    // Closing the assistant made the main window only to save: the answers are kept, but a quit is no
    // Finish, so the next start asks again.
    QVERIFY(!existingMainWindow() || !existingMainWindow()->isVisible());
    const QString prefsFile = m_fixture.prefsFile();
    QVERIFY2(prefsFile.startsWith(QStringLiteral("buyer7,,-8,")), qPrintable(prefsFile));
    // nthField counts from 1. Field 13 is the country, 2 from cradio3, and field 14 is the wizard
    // flag, still 0.
    QCOMPARE(nthField(prefsFile, QStringLiteral(","), 13), QStringLiteral("2")); // country
    QCOMPARE(nthField(prefsFile, QStringLiteral(","), 14), QStringLiteral("0")); // wizard

    // The next start: the assistant again, with the answers given so far; Finish ends it for good.
    destroyUtilityWindows();
    destroyMainWindow();
    App().startSession();
    m_fixture.openProgram();
    window = existingAssistant();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->ausername->text(), QStringLiteral("buyer7"));
    QCOMPARE(window->ahours->text(), QStringLiteral("-8"));
    // cradio3 is on again because the saved country is 2.
    QVERIFY(window->cradio3->value());
    press(window->forwardButton, 4);
    window->PushButton1->click();
    // Finish on this second start sets wizard to 1.
    QCOMPARE(App().settings().wizard, 1);
    QVERIFY(existingMainWindow()->isVisible());
}

void AssistantTest::screenshots()
{
    // VANTREL_SCREENSHOTS=<folder> keeps the pictures for a look by eye.
    const QString folder = qEnvironmentVariable("VANTREL_SCREENSHOTS");
    // Steps 1 and 4 are always grabbed and must differ. The other steps and the main window are
    // grabbed and saved only when a folder is given.
    App().settings().country = 2;
    AssistantWindow& window = Assistant();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPixmap first = window.grab();
    press(window.forwardButton, 3);
    window.ahours->setText(QStringLiteral("-8"));
    window.adelay->setText(QStringLiteral("2"));
    const QPixmap fourth = window.grab();
    // 400 by 316 is the same size checked at opening.
    QCOMPARE(first.size(), QSize(400, 316));
    QVERIFY(first.toImage() != fourth.toImage());
    if (!folder.isEmpty()) {
        QVERIFY(first.save(QDir(folder).filePath(QStringLiteral("assistant1.png"))));
        QVERIFY(fourth.save(QDir(folder).filePath(QStringLiteral("assistant4.png"))));
        press(window.backButton);
        QVERIFY(window.grab().save(QDir(folder).filePath(QStringLiteral("assistant3.png"))));
        press(window.backButton);
        QVERIFY(window.grab().save(QDir(folder).filePath(QStringLiteral("assistant2.png"))));
        window.close();
        // Closing the assistant brings up the main window, which must be exposed before it is
        // grabbed.
        MainWindow* main = existingMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QVERIFY(main->grab().save(QDir(folder).filePath(QStringLiteral("mainwindow.png"))));
    }
}

VANTREL_APP_TEST_MAIN(AssistantTest)
#include "tst_assistant.moc"
