// The double click on a list row: the entry window opened on that row for editing; and the entry
// window opened for a new entry from the main window's fields.
#include "ui/entrywindow/SnipeWindow.h"

#include "core/AuctionListModel.h"
#include "core/FileFormats.h"
#include "platform/Text.h"
#include "ui/Shell.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/MainWindow.h"

void openEntryWindowForRow(int row)
{
    const AuctionListModel& list = AppShell().auctionModel();
    if (row < 0 || row >= list.rowCount())
        return;
    const AuctionEntry entry = list.entryAt(row);
    SnipeWindow& window = snipewindow();
    window.abandonFetch();
    window.sitem->setText(entry.itemNumber());
    window.sdescription->setText(entry.title());
    window.sprice->setText(entry.price());
    window.sends->setText(entry.endTime());
    window.sbid->setText(entry.limit());
    // A menu index the menu does not have (an edited list file) leaves the menu as it is.
    const int lead = entry.leadTimeIndex();
    if (lead >= 0 && lead < window.stime->listCount())
        window.stime->setListIndex(lead);
    int currency = entry.currencyIndex();
    if (currency < 0 || currency >= window.currencypopup->listCount())
        currency = window.currencypopup->listIndex();
    window.setSiteAndCurrency(entry.isMotors(), currency);
    window.setEditedRow(row);
    window.show();
    window.activateWindow();
}

void openEntryWindowForNewEntry(const QString& item, const QString& bid, bool motors, int currency)
{
    SnipeWindow& window = snipewindow();
    window.abandonFetch();
    window.forgetEditedRow();
    window.sitem->setText(item);
    window.sbid->setText(bid);
    window.sprice->setText(QString());
    window.sends->setText(QString());
    window.sdescription->setText(QString());
    window.show();
    window.activateWindow();
    window.setSiteAndCurrency(motors, currency);
    if (!item.isEmpty())
        window.syncInfo();
}

void installEntryWindowHooks(Shell& app)
{
    app.setHook(&WindowHooks::openEntryForRow, [](int row) { openEntryWindowForRow(row); });
    app.setHook(&WindowHooks::openNewEntry, [](const QString& item, const QString& bid, bool motors, int currency) {
        openEntryWindowForNewEntry(item, bid, motors, currency);
    });
}
