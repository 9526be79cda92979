// The double click on a list row: the entry window opened on that row for editing.
#include "ui/entrywindow/SnipeWindow.h"

#include "core/FileFormats.h"
#include "app/VantrelApp.h"
#include "ui/mainwindow/MainWindow.h"
#include "platform/Text.h"
#include "ui/controls/Controls.h"

void openEntryWindowForRow(int row)
{
    const ListBox* list = mainWindow().auctionlist;
    if (row < 0 || row >= list->rowCount())
        return;
    SnipeWindow& window = snipewindow();
    window.abandonFetch();
    window.sitem->setText(list->cell(row, ItemNumber));
    window.sdescription->setText(list->cell(row, ItemTitle));
    window.sprice->setText(list->cell(row, CurrentPrice));
    window.sends->setText(list->cell(row, EndTime));
    window.sbid->setText(list->cell(row, BidLimit));
    // A menu index the menu does not have (an edited list file) leaves the menu as it is.
    const int lead = leadingInt(list->cell(row, LeadTimeIndex));
    if (lead >= 0 && lead < window.stime->listCount())
        window.stime->setListIndex(lead);
    int currency = leadingInt(list->cell(row, CurrencyIndex));
    if (currency < 0 || currency >= window.currencypopup->listCount())
        currency = window.currencypopup->listIndex();
    window.setSiteAndCurrency(sameText(list->cell(row, IsMotors), QStringLiteral("true")), currency);
    window.setEditedRow(row);
    window.show();
    window.activateWindow();
}

void installEntryWindowHooks(VantrelApp& app)
{
    app.openEntryForRow = [](int row) { openEntryWindowForRow(row); };
}
