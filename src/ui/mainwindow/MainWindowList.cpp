// The auction list's handlers: row colouring, click and double click.
#include "ui/mainwindow/MainWindow.h"

#include <QPainter>

#include "core/AuctionListModel.h"
#include "core/FileFormats.h"
#include "platform/Text.h"
#include "ui/Shell.h"
#include "ui/controls/Controls.h"

bool MainWindow::auctionlist_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell)
{
    Q_UNUSED(column) // the whole row is coloured
    if (row < 0 || row >= m_auctionModel->rowCount())
        return false;
    const AuctionEntry& entry = m_auctionModel->entryAt(row);
    if (entry.priceValue() >= entry.limitValue())
        g.fillRect(cell, QColor(255, 208, 112));
    return false;
}

bool MainWindow::auctionlist_CellClick(int row, int column, int x, int y)
{
    Q_UNUSED(column)
    Q_UNUSED(x)
    Q_UNUSED(y)
    if (row < 0 || row >= m_auctionModel->rowCount())
        return false;
    // A copy: the fields' handlers run in between.
    const AuctionEntry entry = m_auctionModel->entryAt(row);
    editfieldreceive->setText(entry.result());
    item->setText(entry.itemNumber());
    // The currency first: its guard runs before the site buttons follow the row.
    const int currency = entry.currencyIndex();
    if (currency >= 0 && currency < currencypopup->listCount())
        currencypopup->setListIndex(currency);
    if (entry.isMotors())
        autoradio->setValue(true);
    else
        ebayradio->setValue(true);
    return false;
}

void MainWindow::auctionlist_DoubleClick()
{
    const int row = auctionlist->listIndex();
    if (row < 0 || row >= m_auctionModel->rowCount())
        return;
    if (const auto& open = AppShell().hooks().openEntryForRow)
        open(row);
}
