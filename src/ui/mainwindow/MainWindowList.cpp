// The auction list's handlers: row colouring, click and double click.
#include "ui/mainwindow/MainWindow.h"

#include <QPainter>

#include "core/FileFormats.h"
#include "app/VantrelApp.h"
#include "platform/Text.h"
#include "ui/controls/Controls.h"

bool MainWindow::auctionlist_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell)
{
    Q_UNUSED(column) // the whole row is coloured
    if (row < 0 || row >= auctionlist->rowCount())
        return false;
    const double limit = leadingNumber(auctionlist->cell(row, BidLimit));
    const double price = leadingNumber(auctionlist->cell(row, CurrentPrice));
    if (price >= limit)
        g.fillRect(cell, QColor(255, 208, 112));
    return false;
}

bool MainWindow::auctionlist_CellClick(int row, int column, int x, int y)
{
    Q_UNUSED(column)
    Q_UNUSED(x)
    Q_UNUSED(y)
    if (row < 0 || row >= auctionlist->rowCount())
        return false;
    editfieldreceive->setText(auctionlist->cell(row, BidStatus));
    item->setText(auctionlist->cell(row, ItemNumber));
    // The currency first: its guard runs before the site buttons follow the row.
    const int currency = leadingInt(auctionlist->cell(row, CurrencyIndex));
    if (currency >= 0 && currency < currencypopup->listCount())
        currencypopup->setListIndex(currency);
    if (sameText(auctionlist->cell(row, IsMotors), QStringLiteral("true")))
        autoradio->setValue(true);
    else
        ebayradio->setValue(true);
    return false;
}

void MainWindow::auctionlist_DoubleClick()
{
    const int row = auctionlist->listIndex();
    if (row < 0 || row >= auctionlist->rowCount())
        return;
    App().whatrecord = row;
    if (App().openEntryForRow)
        App().openEntryForRow(row);
}
