// The entry window's item page fetch: the request of the home site (or eBay Motors), its progress in
// the main window's status field, and the reader that fills title, price and end time.
#include "ui/entrywindow/SnipeWindow.h"

#include "app/VantrelApp.h"
#include "core/entry/ItemAddresses.h"
#include "ui/mainwindow/MainWindow.h"
#include "platform/HostTable.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "ui/controls/Controls.h"
#include "core/scheduler/BidMoment.h"

namespace {

// Read as the tick reads it: an open entry whose end it cannot read would be passed over for good.
bool endTimeUnreadable(const QString& ends)
{
    return scheduler::isOpenRow(QStringLiteral("N"), ends) && !scheduler::parseEndTime(ends);
}

} // namespace

void SnipeWindow::syncInfo()
{
    EditField* status = mainWindow().editfieldreceive;
    status->setText(QString());
    stempbuffer.clear();
    // A new fetch gives up the one before, also when it sends nothing itself.
    abandonFetch();

    const std::optional<core::Site> site = core::itemPageSite(ebayradio->value(), autoradio->value(), App().settings().country);
    if (!site)
        return;
    QString digits;
    if (!entry::cleanItemNumber(sitem->text(), &digits)) {
        platform::messages().showMessage(ItemNumberDigitsOnly);
        return;
    }
    const entry::ItemPageRequest request = entry::itemPageRequest(*site, digits);
    // The reader goes with the request: changing the site buttons while it runs cannot make another
    // site's reader read this page.
    m_pendingSite = site;
    m_pendingItem = digits;
    shttpUpdateBidUSA->get(QStringLiteral("http://") + platform::hosts().host(request.hostSite, request.hostKind) +
                           request.path);
}

void SnipeWindow::abandonFetch()
{
    shttpUpdateBidUSA->close();
    m_pendingSite.reset();
    m_pendingItem.clear();
}

void SnipeWindow::shttpUpdateBidUSA_Connected()
{
    mainWindow().editfieldreceive->setText(QStringLiteral("Updating Item:") + sitem->text());
}

void SnipeWindow::shttpUpdateBidUSA_Error(int code)
{
    Q_UNUSED(code)
    fetchFailed();
}

void SnipeWindow::fetchFailed()
{
    m_pendingSite.reset();
    m_pendingItem.clear();
    mainWindow().editfieldreceive->setText(stempbuffer);
    platform::messages().showMessage(QStringLiteral("item update error"));
}

void SnipeWindow::shttpUpdateBidUSA_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                                 const QString& content)
{
    Q_UNUSED(address)
    Q_UNUSED(headers)
    const std::optional<core::Site> site = m_pendingSite;
    const QString requested = m_pendingItem;
    m_pendingSite.reset();
    m_pendingItem.clear();
    // The item number was changed while the page came: that page belongs to no entry shown here.
    QString shown;
    if (!entry::cleanItemNumber(sitem->text(), &shown) || shown != requested)
        return;
    // An error page or a redirect holds no item: the fields keep what they showed.
    if (status < 200 || status > 299) {
        fetchFailed();
        return;
    }
    if (site) {
        switch (*site) {
        case core::Site::US:
            sUpdateInfoUSA(content);
            break;
        case core::Site::Motors:
            sUpdateInfoAuto(content);
            break;
        case core::Site::UK:
            sUpdateInfoUK(content);
            break;
        case core::Site::Canada:
            sUpdateInfoCanada(content);
            break;
        case core::Site::Australia:
            sUpdateInfoAustralia(content);
            break;
        }
    }
    if (sprice->text().isEmpty())
        platform::messages().showMessage(QStringLiteral("Possible problem- Please make sure you have choosen the "
                                                        "correct currency and whether the auction is eBay Auto"));
}

void SnipeWindow::sUpdateInfoUSA(const QString& text)
{
    applyItemInfo(text, entry::scrapeUSA(text, currencypopup->listIndex()));
}

void SnipeWindow::sUpdateInfoAuto(const QString& text)
{
    applyItemInfo(text, entry::scrapeMotors(text));
}

void SnipeWindow::sUpdateInfoUK(const QString& text)
{
    applyItemInfo(text, entry::scrapeUK(text, currencypopup->listIndex()));
}

void SnipeWindow::sUpdateInfoCanada(const QString& text)
{
    applyItemInfo(text, entry::scrapeCanada(text, currencypopup->listIndex()));
}

void SnipeWindow::sUpdateInfoAustralia(const QString& text)
{
    applyItemInfo(text, entry::scrapeAustralia(text, currencypopup->listIndex()));
}

QString SnipeWindow::CompressSpaces(const QString& text)
{
    return entry::CompressSpaces(text);
}

void SnipeWindow::applyItemInfo(const QString& page, const entry::ItemInfo& info)
{
    stempbuffer = page;
    sprice->setText(info.price);
    sends->setText(info.ends);
    sdescription->setText(info.title);
    EditField* status = mainWindow().editfieldreceive;
    const QString outcome =
        endTimeUnreadable(info.ends) ? EndTimeUnreadable : QStringLiteral("Item updated successfully");
    status->setText(status->text() + QLatin1Char('\r') + outcome);
}
