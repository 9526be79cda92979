#pragma once
// The main window set up for a bid conversation scripted with BidScript.h: the account, item and bid
// typed in, the site chosen with its buttons and currency, and the status field watched.
#include "support/BidScript.h"

#include <QDeadlineTimer>

#include "app/VantrelApp.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/MainWindow.h"

namespace bidtest {

// The site buttons, home site and currency of a site choice.
inline void chooseSite(MainWindow& window, Site site)
{
    VantrelApp& app = App();
    window.currencypopup->setListIndex(0);
    switch (site) {
    case Site::US:
        app.settings().country = 0;
        break;
    case Site::Motors:
        app.settings().country = 0;
        break;
    case Site::UK:
        app.settings().country = 1;
        break;
    case Site::Canada:
        app.settings().country = 2;
        break;
    case Site::Australia:
        app.settings().country = 3;
        break;
    }
    if (site == Site::Motors)
        window.autoradio->setValue(true);
    else
        window.ebayradio->setValue(true);
    if (site != Site::Motors)
        window.currencypopup->setListIndex(app.settings().country);
}

// The main window ready for "Place Bid Now" on `site`.
inline MainWindow& prepareWindow(Site site, const QString& item = Item, const QString& bid = QStringLiteral("25.50"))
{
    MainWindow& window = mainWindow();
    window.login->setText(QStringLiteral("Jo.Buyer"));
    window.passwd->setText(QStringLiteral("s3cret pw"));
    window.passwd2->setText(QStringLiteral("s3cret pw"));
    window.item->setText(item);
    window.bid->setText(bid);
    chooseSite(window, site);
    return window;
}

// Waits until the status field shows `text` (it is checked at every change, so a text that is
// replaced within the same event is missed: use it for texts that end a conversation).
inline bool waitForStatus(MainWindow& window, const QString& text, int timeoutMs = 15000)
{
    QSignalSpy changes(window.editfieldreceive, &EditField::TextChange);
    QDeadlineTimer deadline(timeoutMs);
    while (window.editfieldreceive->text() != text) {
        if (deadline.hasExpired() || !changes.wait(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    return true;
}

} // namespace bidtest
