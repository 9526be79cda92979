// The entry window's handlers: field tidying, the Motors guards, "Cancel" and "OK", and its one
// instance.
#include "ui/entrywindow/SnipeWindow.h"

#include <QCloseEvent>
#include <QPointer>

#include "core/AuctionList.h"
#include "core/AuctionListModel.h"
#include "core/FileFormats.h"
#include "core/Site.h"
#include "core/TextUtilities.h"
#include "core/bidding/BidOrder.h"
#include "core/entry/ItemAddresses.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "ui/Shell.h"
#include "ui/SiteButtons.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/MainWindow.h"

namespace {

QPointer<SnipeWindow> s_snipeWindow;

} // namespace

SnipeWindow::~SnipeWindow()
{
    // The base class still hides and closes the controls after this body has run; none of their
    // signals may reach a handler of this half-destroyed window then.
    for (QObject* control : findChildren<QObject*>())
        QObject::disconnect(control, nullptr, this, nullptr);
}

void SnipeWindow::sitem_LostFocus()
{
    sitem->setText(replaceFirst(sitem->text(), QStringLiteral(" "), QString()));
}

void SnipeWindow::sbid_LostFocus()
{
    QString text = replaceFirst(sbid->text(), QStringLiteral(" "), QString());
    text = replaceFirst(text, QStringLiteral("$"), QString());
    text = replaceFirst(text, QStringLiteral("\u00A3"), QString());
    sbid->setText(text);
}

void SnipeWindow::updatebutton_Action()
{
    if (!sitem->text().isEmpty())
        syncInfo();
}

void SnipeWindow::PushButton2_Action()
{
    close();
}

void SnipeWindow::currencypopup_Change()
{
    keepMotorsInDollars(*autoradio, *ebayradio, *currencypopup);
}

void SnipeWindow::autoradio_Action()
{
    keepMotorsInDollars(*autoradio, *ebayradio, *currencypopup);
}

void SnipeWindow::setSiteAndCurrency(bool motors, int currency)
{
    const bool knownCurrency = currency >= 0 && currency < currencypopup->listCount();
    if (motors) {
        if (knownCurrency)
            currencypopup->setListIndex(currency);
        autoradio->setValue(true);
    } else {
        ebayradio->setValue(true);
        if (knownCurrency)
            currencypopup->setListIndex(currency);
    }
}

void SnipeWindow::PushButton3_Action()
{
    const QString itemNumber = Cleantext(sitem->text());
    QString bidLimit = Cleantext(sbid->text());
    if (bidLimit.isEmpty())
        bidLimit = QStringLiteral("0.00");
    // Checked before anything is kept: a limit the bid cannot send would only be refused at the
    // auction's end, and "12,50" read as 1250 would bid a hundredfold. Without an item nothing is kept.
    if (!itemNumber.isEmpty()) {
        if (!entry::cleanItemNumber(itemNumber, nullptr)) {
            refuseField(sitem, entry::ItemNumberDigitsOnly);
            return;
        }
        if (!bidding::isPlainBidLimit(bidLimit)) {
            refuseField(sbid, BidLimitPlainNumber);
            return;
        }
    }
    sdescription->setText(QString(sdescription->text()).replace(QLatin1Char(','), QLatin1Char(' ')));
    sitem->setText(itemNumber);
    sbid->setText(bidLimit);

    AuctionListModel& list = AppShell().auctionModel();
    if (!sitem->text().isEmpty()) {
        const int target = editedRow();
        // An edit keeps the entry's done mark and result; a new entry is open.
        AuctionEntry entry = target >= 0 ? list.entryAt(target) : AuctionEntry{};
        if (target < 0)
            entry.setCell(SnipeDone, QStringLiteral("N"));
        // The cells hold what the list file will hold, so the list and the file never disagree.
        const auto set = [&entry](int cell, const QString& text) { entry.setCell(cell, sanitiseCell(cell, text)); };
        set(ItemNumber, sitem->text());
        set(ItemTitle, sdescription->text());
        set(CurrentPrice, sprice->text());
        set(EndTime, sends->text());
        set(BidLimit, sbid->text());
        set(LeadTimeIndex, QString::number(stime->listIndex()));
        set(IsMotors, core::motorsText(!ebayradio->value()));
        set(CurrencyIndex, QString::number(currencypopup->listIndex()));
        if (target >= 0)
            list.setEntryAt(target, entry);
        else
            list.append(entry);
    }
    // The one list writer: replaces the file atomically, or removes it when the list is empty. A failed
    // save has shown its message; the row stays in the list for the next save.
    AppShell().auctionList().save();
    close();
}

void SnipeWindow::refuseField(QWidget* field, const QString& message)
{
    platform::messages().showMessage(message);
    field->setFocus();
}

void SnipeWindow::setEditedRow(int row)
{
    forgetEditedRow();
    const AuctionListModel& list = AppShell().auctionModel();
    if (row < 0 || row >= list.rowCount())
        return;
    m_editedEntry = list.idAt(row);
    m_editedItem = list.cell(row, ItemNumber);
}

void SnipeWindow::forgetEditedRow()
{
    m_editedEntry = AuctionEntryId::None;
    m_editedItem.clear();
}

int SnipeWindow::editedRow() const
{
    const AuctionListModel& list = AppShell().auctionModel();
    const int row = list.rowOf(m_editedEntry);
    if (row < 0)
        return -1;
    return list.cell(row, ItemNumber) == m_editedItem ? row : -1;
}

void SnipeWindow::closeEvent(QCloseEvent* event)
{
    // The window is gone from here on: its request is abandoned and the next opener gets a new one,
    // even before this one has been deleted.
    abandonFetch();
    if (s_snipeWindow == this)
        s_snipeWindow = nullptr;
    event->accept();
}

SnipeWindow& snipewindow()
{
    if (!s_snipeWindow)
        s_snipeWindow = new SnipeWindow(&mainWindow());
    return *s_snipeWindow;
}

void destroySnipeWindow()
{
    delete s_snipeWindow.data();
}
