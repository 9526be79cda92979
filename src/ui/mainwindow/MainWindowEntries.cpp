// The main window's commands that add entries (typed and dropped) and act on the selected row.
#include "ui/mainwindow/MainWindow.h"

#include <QMimeData>

#include "core/AuctionListModel.h"
#include "core/FileFormats.h"
#include "core/Settings.h"
#include "core/TextUtilities.h"
#include "core/entry/DroppedAddress.h"
#include "core/entry/ItemAddresses.h"
#include "platform/HostTable.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "ui/Shell.h"
#include "ui/controls/Controls.h"

namespace {

// A new entry from the main window's item fields: the entry window takes them and fetches the page.
void openNewEntry(const MainWindow& main)
{
    if (const auto& open = AppShell().hooks().openNewEntry)
        open(main.item->text(), main.bid->text(), main.autoradio->value(), main.currencypopup->listIndex());
}

// The selected row, or -1 when none is selected.
int selectedRow(const MainWindow& main)
{
    const int row = main.auctionlist->listIndex();
    return row >= 0 && row < main.auctionModel()->rowCount() ? row : -1;
}

} // namespace

void MainWindow::BevelButton2_Action()
{
    lowerCasePasswords({passwd, passwd2});
    item->setText(Cleantext(item->text()));
    bid->setText(Cleantext(bid->text()));
    openNewEntry(*this);
}

void MainWindow::Event_DropObject(const QMimeData* obj, int action)
{
    Q_UNUSED(action)
    if (!obj || !obj->hasText())
        return;
    const entry::DroppedItem dropped = entry::parseDroppedAddress(obj->text());
    if (!dropped.found)
        return;
    item->setText(dropped.itemNumber);
    // Switching a button on turns the other off. eBay Motors exists only in US dollars: its guard
    // answers a Motors address while another currency is chosen, then the dollars are chosen and the
    // Motors button goes on again, so one button is always on.
    if (dropped.motors)
        autoradio->setValue(true);
    else
        ebayradio->setValue(true);
    currencypopup->setListIndex(dropped.motors ? 0 : dropped.currency);
    if (dropped.motors && !autoradio->value())
        autoradio->setValue(true);
    item->setText(QString(item->text()).remove(QLatin1Char(' ')));
    openNewEntry(*this);
}

void MainWindow::BevelButton3_Action()
{
    const int row = selectedRow(*this);
    if (row >= 0)
        m_auctionModel->removeAt(row);
}

void MainWindow::BevelButton4_Action()
{
    const int row = selectedRow(*this);
    const int site = AppShell().settings().country;
    if (row < 0 || site < 0 || site > 3)
        return;
    QString digits;
    if (!entry::cleanItemNumber(m_auctionModel->cell(row, ItemNumber), &digits)) {
        platform::messages().showMessage(entry::ItemNumberDigitsOnly);
        return;
    }
    platform::browser().openAddress(entry::viewItemAddress(platform::hosts().host(site, HostKind::ViewItem), digits));
}

void MainWindow::searchbutton_Open()
{
    searchbutton->deleteAllMenuRows();
    searchbutton->addMenuRow(QStringLiteral("Search USA"));
    searchbutton->addMenuRow(QStringLiteral("Search UK"));
    searchbutton->addMenuRow(QStringLiteral("Search Canada"));
    searchbutton->addMenuRow(QStringLiteral("Search Australia"));
}

void MainWindow::searchbutton_Action()
{
    const int site = searchbutton->menuValue();
    if (site < 0 || site > 3)
        return;
    const int row = selectedRow(*this);
    const QString title = row >= 0 ? m_auctionModel->cell(row, ItemTitle) : QString();
    platform::browser().openAddress(entry::searchAddress(platform::hosts().host(site, HostKind::Search), title));
}

void MainWindow::BevelButton7_Action()
{
    if (const auto& open = AppShell().hooks().openTips)
        open();
}
