#pragma once
// The main window: the auction list, the status field, the login and time settings, and the views of
// the bid conversation and the scheduler, which it makes and wires to its controls; the price sync's
// timers and HTTP client objects. Controls are public and reached by name.
#include <QMainWindow>
#include <QString>

#include "core/scheduler/TurboState.h"
#include "platform/OrderedTextMap.h"

class AuctionListModel;
class BevelButton;
class CheckBox;
class ColorRect;
class EditField;
class HttpClient;
class HttpHeaders;
class ListBox;
class ModeTimer;
class PopupMenu;
class PushButton;
class QGroupBox;
class QMimeData;
class QPainter;
class RadioButton;
class StaticText;
class TabPanel;

namespace bidding {
class BidConversation;
}
namespace scheduler {
class Scheduler;
class TimeCheck;
}

class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // The auction list's entries; the list box shows them.
    AuctionListModel* auctionModel() const { return m_auctionModel; }

    // The bid conversation and the scheduler this window shows.
    bidding::BidConversation& bidConversation() const { return *m_conversation; }
    scheduler::Scheduler& bidScheduler() const { return *m_scheduler; }

    // Fields of the price sync.
    QString tempbuffer;       // the page a price or post-bid parser works on
    QString gitem;            // ItemNumber of the row the price sync fetches
    QString gprice;           // the price text on its way into CurrentPrice
    int gcount = 0;           // 1-based number of the next row the price sync fetches
    QString syncIsAuto;       // IsMotors of the row being synced
    int syncWhatCurrency = 0; // CurrencyIndex of the row being synced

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
    ModeTimer* Timer2 = nullptr;
    ModeTimer* syncropricetimer = nullptr;
    // HTTP client objects.
    HttpClient* httpUpdatebidUSA = nullptr;
    HttpClient* httpSyncPrice = nullptr;
    HttpClient* httpverifylogin = nullptr;

    // Form (MainWindowForm*.cpp).
    void Layout();
    void CreateControls();
    void CreateControls0();
    void CreateControls1();
    void CreateControls2();

    // Window events (MainWindowOpenClose.cpp; the drop is the entry window's).
    void Event_Open();
    void Event_Close(); // the saving steps; runs once, when the application quits
    void Event_Resized();
    void Event_Moved();
    void Event_DropObject(const QMimeData* obj, int action);
    // Moved and Resized write the frame into the settings once the window has been shown (from the event
    // after its showing on: the placement made while showing is not the user's). Starting it earlier by
    // hand is allowed.
    void startFrameTracking() { m_trackFrame = true; }
    bool frameTracking() const { return m_trackFrame; }

    // Saving, opening, quitting (MainWindowOpenClose.cpp).
    void PushButton9_Action();
    void PushButton8_Action();
    // The entries of the list as cells, and the list file written from them.
    QList<QStringList> auctionRows() const;
    bool SaveAuctionList();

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
    bool CheckPassword();

    // Switches of the status page (MainWindowSwitches.cpp).
    void enableauto_Action();
    void audiowarn_Action();
    void syncmenu_Change();

    // Adding entries, dropped addresses and list commands (built with the entry window).
    void BevelButton2_Action();
    QString ExtractNumber(const QString& text);
    QString ExtractCountry(const QString& text);
    QString ExtractType(const QString& text);
    QString ExtractNumber2(const QString& text);
    void BevelButton3_Action();
    void BevelButton4_Action();
    void searchbutton_Open();
    void searchbutton_Action();
    void BevelButton7_Action();

    // "Place Bid Now" (MainWindowBidding.cpp)
    void BevelButton1_Action();

    // scheduler and site clock (built with the scheduler)
    void Timer1_Action();
    void autobidtimer_Action(); // the scheduler's tick, run now
    void tbidenable_Action();
    void BevelButton6_Open();
    void BevelButton6_Action();
    void officialTimeButton_Action();
    int ReturnMonth(const QString& text);
    int ReturnSeconds(const QString& text);
    QString ConvertTo24hour(const QString& text);
    QString ReturnUSATime(const QString& text);
    QString ReturnUKTime(const QString& text);
    QString ReturnCanadaTime(const QString& text);
    QString ReturnAustraliaTime(const QString& text);
    QString ExtractDate(int site, const QString& text);
    QString ExtractTime(const QString& text);

    // price sync and login check (built with the price sync)
    void BevelButton5_Action();
    void Timer2_Action();
    void syncropricetimer_Action();
    void verifyloginbutton_Action();
    void httpUpdatebidUSA_Error(int code);
    void httpUpdatebidUSA_Connected();
    void httpUpdatebidUSA_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                       const QString& content);
    void httpSyncPrice_Error(int code);
    void httpSyncPrice_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                    const QString& content);
    void httpSyncPrice_Connected();
    void httpverifylogin_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                      const QString& content);
    void httpverifylogin_Connected();
    void httpverifylogin_Error(int code);
    void UpdateUSABid(const QString& text);
    void UpdateAutoBid(const QString& text);
    void UpdateUKBid(const QString& text);
    void UpdateCanadaBid(const QString& text);
    void UpdateAustraliaBid(const QString& text);
    void SyncPriceAuto(const QString& text);
    void SyncPriceUniversal(int currency, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void saveSettingsAndList(bool* prefsWritten, bool* listWritten);
    void restoreFrame();
    void createTimeCheck();    // MainWindowTimeCheck.cpp
    void createEngines();      // MainWindowBidding.cpp
    void showTurboIndicator(TurboBidState state, bool withColour);
    bidding::BidConversation* m_conversation = nullptr;
    scheduler::Scheduler* m_scheduler = nullptr;
    QWidget* m_form = nullptr; // the central widget the controls are placed on
    AuctionListModel* m_auctionModel = nullptr;
    int m_formHeight = 0;      // its height in the design, under the menu bar
    bool m_trackFrame = false;
    scheduler::TimeCheck* m_timeCheck = nullptr; // "Check Time + Delay"; its client is "httpTime"
    bool m_closed = false;
};

// The one main window: made hidden on first use (form built, Open event run), then the same window.
MainWindow& mainWindow();
// The main window when it has been made, else nullptr.
MainWindow* existingMainWindow();
// Deletes the main window (at the end of the program, and between tests).
void destroyMainWindow();
