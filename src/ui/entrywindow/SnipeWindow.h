#pragma once
// The entry window "Snipe Window": one auction's fields, filled from the item page of the site and
// written into the auction list by "OK". At most one exists; closing it discards it.
#include <QString>
#include <QWidget>

#include <optional>

#include "core/AuctionListModel.h"
#include "core/entry/ItemFetch.h"

class EditField;
class PopupMenu;
class PushButton;
class RadioButton;
class StaticText;
class Shell;

// Shown when "OK" finds a bid limit that the bid could not send as it stands.
inline const QString BidLimitPlainNumber =
    QStringLiteral("The bid can only be a plain number such as 25 or 25.50: digits and one decimal point with at most "
                   "two decimals, no comma.");
class SnipeWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit SnipeWindow(QWidget* parent = nullptr);
    ~SnipeWindow() override;

    EditField* sitem = nullptr;
    StaticText* StaticText1 = nullptr;
    EditField* sdescription = nullptr;
    StaticText* StaticText2 = nullptr;
    StaticText* StaticText3 = nullptr;
    EditField* sprice = nullptr;
    StaticText* StaticText4 = nullptr;
    EditField* sbid = nullptr;
    PopupMenu* stime = nullptr;
    StaticText* StaticText5 = nullptr;
    StaticText* StaticText6 = nullptr;
    EditField* sends = nullptr;
    PushButton* updatebutton = nullptr;
    PushButton* PushButton2 = nullptr;
    PushButton* PushButton3 = nullptr;
    PopupMenu* currencypopup = nullptr;
    RadioButton* ebayradio = nullptr;
    RadioButton* autoradio = nullptr;

    // Handlers of the form's controls (SnipeWindow.cpp).
    void sitem_LostFocus();
    void sbid_LostFocus();
    void updatebutton_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void currencypopup_Change();
    void autoradio_Action();

    // The item page fetch (SnipeWindowFetch.cpp): asks the site chosen by the buttons and the home site
    // for the page of the shown item number; its progress goes to the main window's status field
    // through the shell.
    void syncInfo();

    // The row of the auction list this window edits, known by its identity: it follows the row
    // when rows before it are removed and is lost when the row itself goes. Openers of a new entry
    // forget it.
    void setEditedRow(int row);
    void forgetEditedRow();
    // The row's current index while it still holds the item it was opened with, else -1.
    int editedRow() const;

    // Sets the site buttons and the currency as one combination. The order keeps the guards quiet for
    // any combination they allow: the currency first when going to eBay Motors, last otherwise.
    void setSiteAndCurrency(bool motors, int currency);

    // Drops the request in flight without a word: its page belongs to an entry the window no longer
    // shows. Whatever repoints the window at another entry calls it first.
    void abandonFetch();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void createItemFetch();
    // "OK" refused a field: says what it accepts and puts the cursor there; the window stays open.
    void refuseField(QWidget* field, const QString& message);

    entry::ItemFetch* m_fetch = nullptr; // its client is "shttpUpdateBidUSA"
    AuctionEntryId m_editedEntry = AuctionEntryId::None;
    QString m_editedItem;
};

// The open entry window, or a new one built hidden with the form's values.
SnipeWindow& snipewindow();
void destroySnipeWindow();

// Opens the entry window on a row of the main window's list for editing (the double click).
void openEntryWindowForRow(int row);
// Opens the entry window for a new entry with these values, fetching the item when there is one.
void openEntryWindowForNewEntry(const QString& item, const QString& bid, bool motors, int currency);
// Wires the shell's entry window hooks: the double click on a list row (Shell::openEntryForRow) and a
// new entry from the main window's fields (Shell::openNewEntry).
void installEntryWindowHooks(Shell& app);
