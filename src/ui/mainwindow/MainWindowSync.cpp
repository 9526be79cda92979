// The price sync, the reading of the item page after a placed bid, and the login check: the window
// starts them from its controls and shows what they report.
#include "ui/mainwindow/MainWindow.h"

#include "core/Settings.h"
#include "core/TextUtilities.h"
#include "core/engines/Engines.h"
#include "core/statussync/LoginCheck.h"
#include "core/statussync/PostBidReader.h"
#include "core/statussync/PriceSync.h"
#include "ui/Shell.h"
#include "ui/controls/Controls.h"

// Wires the price sync, the post-bid reader and the login check, all taken from the engines, to
// the window's fields. The two pointers kept here are what BevelButton5_Action and
// verifyloginbutton_Action call through, so this has to run before either button is used.
void MainWindow::showSync(Engines& engines)
{
    m_priceSync = &engines.priceSync();
    connect(m_priceSync, &statussync::PriceSync::statusChanged, editfieldreceive, &EditField::setText);
    connect(m_priceSync, &statussync::PriceSync::statusAppended, editfieldreceive, &EditField::appendText);
    connect(m_priceSync, &statussync::PriceSync::lastSyncChanged, lastsyncfield, &StaticText::setText);
    // A fetched row becomes the list's selection and is deselected again once it has been read, so
    // the selection follows the entry the sync is on.
    connect(m_priceSync, &statussync::PriceSync::rowFetched, this, [this](int row) { auctionlist->setListIndex(row); });
    connect(m_priceSync, &statussync::PriceSync::rowRead, this,
            [this](int row) { auctionlist->setSelected(row, false); });

    statussync::PostBidReader* postBidReader = &engines.postBidReader();
    connect(postBidReader, &statussync::PostBidReader::statusChanged, editfieldreceive, &EditField::setText);
    connect(postBidReader, &statussync::PostBidReader::statusAppended, editfieldreceive, &EditField::appendText);

    m_loginCheck = &engines.loginCheck();
    connect(m_loginCheck, &statussync::LoginCheck::statusChanged, loginStatus, &EditField::setText);
}

void MainWindow::BevelButton5_Action()
{
    m_priceSync->start();
}

void MainWindow::verifyloginbutton_Action()
{
    // A failed CheckPassword ends the action with nothing sent. Otherwise login and both passwords
    // are passed through Cleantext2 and written back, so the check is sent the same text the
    // fields then show.
    lowerCasePasswords({passwd, passwd2});
    if (!CheckPassword())
        return;
    passwd->setText(Cleantext2(passwd->text()));
    passwd2->setText(Cleantext2(passwd2->text()));
    login->setText(Cleantext2(login->text()));
    m_loginCheck->check(login->text(), passwd->text());
}
