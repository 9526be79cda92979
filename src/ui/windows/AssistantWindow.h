#pragma once
// The setup assistant: five steps on a page panel (welcome, sign-in, home site, time check, finish)
// under a painted heading band, with back and forward arrows and the step number at the bottom. Its
// closing, however it happens, hands the answers to the settings and the main window and shows it.
#include <QImage>
#include <QString>
#include <QWidget>

class BevelButton;
class Canvas;
class EditField;
class PagePanel;
class Placard;
class PushButton;
class QPainter;
class RadioButton;
class StaticText;

namespace scheduler {
class TimeCheck;
}

class AssistantWindow final : public QWidget
{
    Q_OBJECT
public:
    AssistantWindow();
    ~AssistantWindow() override;

    int NumberOfSteps = 0;
    QString HeadingText;

    // On every step.
    Canvas* windowheading = nullptr;
    Placard* Placard1 = nullptr;
    BevelButton* backButton = nullptr;
    BevelButton* BevelButton2 = nullptr;
    StaticText* CurrentStep = nullptr;
    BevelButton* forwardButton = nullptr;
    Canvas* IconCanvas = nullptr;
    PagePanel* PagePanel1 = nullptr;
    // Step 1.
    StaticText* QuestionText = nullptr;
    StaticText* StaticText1 = nullptr;
    StaticText* instructionText = nullptr;
    // Step 2.
    StaticText* StaticText2 = nullptr;
    StaticText* StaticText5 = nullptr;
    EditField* ausername = nullptr;
    StaticText* StaticText6 = nullptr;
    EditField* apassword = nullptr;
    StaticText* StaticText7 = nullptr;
    // Step 3.
    StaticText* StaticText3 = nullptr;
    StaticText* StaticText8 = nullptr;
    RadioButton* cradio1 = nullptr;
    RadioButton* cradio2 = nullptr;
    RadioButton* cradio3 = nullptr;
    RadioButton* cradio4 = nullptr;
    Canvas* Canvas1 = nullptr;
    Canvas* Canvas2 = nullptr;
    Canvas* Canvas3 = nullptr;
    Canvas* Canvas4 = nullptr;
    // Step 4.
    StaticText* StaticText9 = nullptr;
    StaticText* StaticText10 = nullptr;
    BevelButton* countrybutton = nullptr;
    StaticText* StaticText11 = nullptr;
    StaticText* StaticText15 = nullptr;
    StaticText* StaticText16 = nullptr;
    EditField* ahours = nullptr;
    EditField* adelay = nullptr;
    EditField* astatus = nullptr;
    // Step 5.
    StaticText* StaticText4 = nullptr;
    PushButton* PushButton1 = nullptr;

    // Heading band and navigation (AssistantWindow.cpp).
    void windowheading_Open();
    void windowheading_Paint(QPainter& g);
    void backButton_Open();
    void backButton_Action();
    void forwardButton_Open();
    void forwardButton_Action();
    void IconCanvas_Open();
    void PushButton1_Action();
    void StepChange(int step);
    void drawText();

    // Answers and time check (AssistantAnswers.cpp).
    void countrybutton_Action();
    void http2Time_Checked(int site);
    void Event_Close();
    void Event_Open();

    // The long texts of the pages.
    static QString welcomeText();
    static QString loginText();
    static QString countryText();
    static QString timeText();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Form (AssistantForm.cpp).
    void CreateControls();
    void CreatePage0(QWidget* page);
    void CreatePage1(QWidget* page);
    void CreatePage2(QWidget* page);
    void CreatePage3(QWidget* page);
    void CreatePage4(QWidget* page);

    // SiteIndex of the first country button that is on, -1 when none is.
    int checkedSite() const;
    void createTimeCheck();
    void paintHeading();

    QImage m_band;
    bool m_paintingBand = false;
    scheduler::TimeCheck* m_timeCheck = nullptr; // its client is "http2Time"
};

// The open setup assistant, or a new one (hidden until its opener shows it).
AssistantWindow& Assistant();
// The setup assistant when one is open, else nullptr.
AssistantWindow* existingAssistant();
