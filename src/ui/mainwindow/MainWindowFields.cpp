// The item, bid, currency and password fields.
#include "ui/mainwindow/MainWindow.h"

#include "core/Settings.h"
#include "core/Site.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "ui/Shell.h"
#include "ui/SiteButtons.h"
#include "ui/controls/Controls.h"

void MainWindow::item_LostFocus()
{
    item->setText(replaceFirst(item->text(), QStringLiteral(" "), QString()));
}

void MainWindow::bid_LostFocus()
{
    bid->setText(replaceFirst(bid->text(), QStringLiteral(" "), QString()));
    bid->setText(replaceFirst(bid->text(), QStringLiteral("$"), QString()));
    bid->setText(replaceFirst(bid->text(), QStringLiteral("\u00A3"), QString()));
}

void MainWindow::currencypopup_Open()
{
    // The stored country doubles as the currency index, and it is applied only when it falls
    // inside the popup's list; otherwise the current choice stays.
    if (AppShell().settings().country >= 0 && AppShell().settings().country < currencypopup->listCount())
        currencypopup->setListIndex(AppShell().settings().country);
}

void MainWindow::currencypopup_Change()
{
    // The Motors button and the currency popup run the same guard, so whichever of them changes,
    // Motors is kept in US dollars.
    keepMotorsInDollars(*autoradio, *ebayradio, *currencypopup);
}

void MainWindow::autoradio_Action()
{
    keepMotorsInDollars(*autoradio, *ebayradio, *currencypopup);
}

void MainWindow::passwd_Open()
{
    passwd->setPassword(true);
}

void MainWindow::passwd2_Open()
{
    passwd2->setPassword(true);
}

void MainWindow::passwd2_LostFocus()
{
    // Lower-casing first means both fields are compared in the case they will be sent in; only a
    // match goes on to store the password setting.
    lowerCasePasswords({passwd, passwd2});
    if (passwd->text() != passwd2->text())
        platform::messages().showMessage(QStringLiteral("Passwords don't match. Please retype both Passwords"));
    else
        passwd_LostFocus();
}

// The fields keep the case typed unless the password is to be sent in lower case.
void MainWindow::lowerCasePasswords(std::initializer_list<EditField*> fields)
{
    if (!AppShell().settings().passwordlowercase)
        return;
    for (EditField* field : fields)
        field->setText(field->text().toLower());
}

bool MainWindow::CheckPassword()
{
    // A mismatch is reported in the status field, not a dialog, and "Place Bid Now" stops on the
    // false result.
    if (passwd->text() == passwd2->text())
        return true;
    editfieldreceive->setText(QStringLiteral("Problem with password fields - Please retype both passwords"));
    return false;
}
