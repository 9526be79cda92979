#pragma once
// The main window: the form (the auction list, the status field, the login, time and sync settings) and
// its handlers, which live in the MainWindow*.cpp files named at each group below. It shows the
// application's engines (the bid conversation, the scheduler, the price sync, the post-bid reader and the
// login check), which outlive it, says what they report and starts them from its controls; it owns the
// time check of "Check Time + Delay". Controls are public and reached by name.
#include <QMainWindow>
#include <QString>

#include <initializer_list>

#include "core/TurboState.h"

class AuctionListModel;
class BevelButton;
class CheckBox;
class ColorRect;
class EditField;
class Engines;
class ListBox;
class ModeTimer;
class PopupMenu;
class PushButton;
class QGroupBox;
class QMimeData;
class QPainter;
class RadioButton;
class Shell;
class StaticText;
class TabPanel;

namespace bidding {
class BidConversation;
}
namespace scheduler {
class Scheduler;
class TimeCheck;
} // namespace scheduler
namespace statussync {
class LoginCheck;
class PriceSync;
} // namespace statussync

class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    // Shows `model` and `engines`, which outlive the window.
    MainWindow(AuctionListModel& model, Engines& engines);
    ~MainWindow() override;

    // The auction list's entries; the list box shows them.
    AuctionListModel* auctionModel() const { return m_auctionModel; }

    // Tab panel and its pages.
    TabPanel* mainTabPanel = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    EditField* editfieldreceive = nullptr;
    CheckBox* audiowarn = nullptr;
    CheckBox* enableauto = nullptr;
    StaticText* StaticText3 = nullptr;
    StaticText* StaticText4 = nullptr;
    EditField* hours = nullptr;
    EditField* seconds = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    StaticText* StaticText1 = nullptr;
    EditField* login = nullptr;
    StaticText* StaticText2 = nullptr;
    EditField* passwd = nullptr;
    StaticText* StaticText7 = nullptr;
    EditField* passwd2 = nullptr;
    BevelButton* verifyloginbutton = nullptr;
    BevelButton* BevelButton6 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    CheckBox* tbidenable = nullptr;
    ColorRect* tcolor1 = nullptr;
    StaticText* tbid1status = nullptr;
    EditField* timeDelayStatus = nullptr;
    EditField* loginStatus = nullptr;
    StaticText* StaticText10 = nullptr;
    BevelButton* officialTimeButton = nullptr;
    // Clock and list.
    QGroupBox* GroupBox1 = nullptr;
    StaticText* etime = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    ListBox* auctionlist = nullptr;
    // Auction item.
    QGroupBox* GroupBox2 = nullptr;
    StaticText* StaticText5 = nullptr;
    EditField* item = nullptr;
    RadioButton* ebayradio = nullptr;
    PopupMenu* currencypopup = nullptr;
    RadioButton* autoradio = nullptr;
    StaticText* StaticText6 = nullptr;
    EditField* bid = nullptr;
    BevelButton* BevelButton2 = nullptr;
    BevelButton* BevelButton1 = nullptr;
    // Price sync.
    QGroupBox* GroupBox7 = nullptr;
    BevelButton* BevelButton5 = nullptr;
    StaticText* StaticText8 = nullptr;
    PopupMenu* syncmenu = nullptr;
    StaticText* StaticText9 = nullptr;
    StaticText* lastsyncfield = nullptr;
    // Bottom row.
    BevelButton* BevelButton3 = nullptr;
    BevelButton* BevelButton4 = nullptr;
    BevelButton* searchbutton = nullptr;
    BevelButton* BevelButton7 = nullptr;
    PushButton* PushButton9 = nullptr;
    PushButton* PushButton8 = nullptr;
    CheckBox* newtimesync = nullptr;
    // Timers.
    ModeTimer* Timer1 = nullptr;
    // Under the form while the list or the settings cannot be written; hidden otherwise.
    StaticText* writeFailureNote = nullptr;

    // Window events (MainWindowOpenClose.cpp; the drop, which opens the entry window, in
    // MainWindowEntries.cpp).
    void Event_Open();
    void Event_Close(); // the saving steps; runs once, when the application quits
    void Event_DropObject(const QMimeData* obj, int action);
    // Moved and Resized write the frame into the settings once the window has been shown (from the event
    // after its showing on: the placement made while showing is not the user's). Starting it earlier by
    // hand is allowed.
    void startFrameTracking() { m_trackFrame = true; }
    bool frameTracking() const { return m_trackFrame; }

    // Saving, opening, quitting (MainWindowOpenClose.cpp).
    void PushButton9_Action();
    void PushButton8_Action();

    // Auction list (MainWindowList.cpp).
    bool auctionlist_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell);
    bool auctionlist_CellClick(int row, int column, int x, int y);
    void auctionlist_DoubleClick();

    // Item, bid, currency and password fields (MainWindowFields.cpp).
    void item_LostFocus();
    void bid_LostFocus();
    void currencypopup_Open();
    void currencypopup_Change();
    void autoradio_Action();
    void passwd_Open();
    void passwd2_Open();
    void passwd2_LostFocus();
    // The stored settings of the fields, written when the user leaves a changed field
    // (MainWindowSettings.cpp).
    void hours_LostFocus();
    void seconds_LostFocus();
    void login_LostFocus();
    void passwd_LostFocus();
    bool CheckPassword();

    // Switches of the status page and the sync interval (MainWindowSwitches.cpp).
    void audiowarn_Action();
    void syncmenu_Change();

    // Adding entries, dropped addresses and list commands (MainWindowEntries.cpp).
    void BevelButton2_Action();
    void BevelButton3_Action();
    void BevelButton4_Action();
    void searchbutton_Open();
    void searchbutton_Action();
    void BevelButton7_Action();

    // "Place Bid Now" (MainWindowBidding.cpp).
    void BevelButton1_Action();

    // The scheduler's switches and the site clock (MainWindowScheduler.cpp).
    void enableauto_Action();
    void Timer1_Action();
    void tbidenable_Action();

    // "Check Time + Delay" and "View Official Time" (MainWindowTimeCheck.cpp).
    void BevelButton6_Open();
    void BevelButton6_Action();
    void officialTimeButton_Action();

    // Price sync and login check (MainWindowSync.cpp).
    void BevelButton5_Action();
    void verifyloginbutton_Action();

    // What the other windows have shown here, through the shell's hooks, and the list's failed writes
    // (MainWindowHooks.cpp).
    void showStatus(const QString& text);
    void addStatusLine(const QString& line);
    void showAssistantAnswers(int site);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Form (MainWindowForm.cpp; the controls in MainWindowForm0.cpp and MainWindowForm1.cpp).
    void Layout();
    void CreateControls();
    void CreateControls0();
    void CreateControls1();
    void CreateControls2();
    // Frame and saving (MainWindowOpenClose.cpp).
    void Event_Resized();
    void Event_Moved();
    // The form's settings, then both files handed to their writers; `settled` once both writes have
    // ended, with whether both were made.
    void saveSettingsAndList(std::function<void(bool)> settled);
    void restoreFrame();
    // The settings file written after a change of a stored setting, and the note of failed writes
    // (MainWindowSettings.cpp).
    void settingsChanged();
    void keepSetting(QString& setting, const QString& text);
    bool m_hoursProposedChanged = false; // the time check's hours, written with its delay
    bool m_saveUnderWay = false;         // Save's writes have not all ended yet
    void createWriteFailureNote();
    void showWriteFailures();
    void createTimeCheck();                                        // MainWindowTimeCheck.cpp
    void showBidding(Engines& engines);                            // MainWindowBidding.cpp
    void showSync(Engines& engines);                               // MainWindowSync.cpp
    void showTurboIndicator(TurboBidState state, bool withColour); // MainWindowBidding.cpp
    // The password `fields` in lower case when the settings send the password so (MainWindowFields.cpp).
    void lowerCasePasswords(std::initializer_list<EditField*> fields);
    Engines* m_engines = nullptr; // the switches that decide for the engines (TurboBid, the sync interval)
    bidding::BidConversation* m_conversation = nullptr;
    scheduler::Scheduler* m_scheduler = nullptr;
    QWidget* m_form = nullptr; // the central widget the controls are placed on
    AuctionListModel* m_auctionModel = nullptr;
    int m_formHeight = 0; // its height in the design, under the menu bar
    bool m_trackFrame = false;
    scheduler::TimeCheck* m_timeCheck = nullptr; // "Check Time + Delay"; its client is "httpTime"
    statussync::PriceSync* m_priceSync = nullptr;
    statussync::LoginCheck* m_loginCheck = nullptr;
    bool m_closed = false;
    bool m_opened = false;      // the Open event has restored the settings into the controls
    QString m_listWriteFailure; // the list's writes fail: what the note says of them
};

// The one main window: made hidden on first use (form built, Open event run), then the same window.
MainWindow& mainWindow();
// The main window when it has been made, else nullptr.
MainWindow* existingMainWindow();
// Deletes the main window (at the end of the program, and between tests).
void destroyMainWindow();
// Wires the shell's hooks for the other windows (Shell::showStatus, ...) to the main window.
void installMainWindowHooks(Shell& app);
