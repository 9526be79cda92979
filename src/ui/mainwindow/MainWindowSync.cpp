// The price sync, the reading of the item page after a placed bid, and the login check: the window
// makes the three objects, starts them from its controls and shows what they report.
#include "ui/mainwindow/MainWindow.h"

#include "app/VantrelApp.h"
#include "core/Site.h"
#include "core/TextUtilities.h"
#include "core/sync/LoginCheck.h"
#include "core/sync/PostBidReader.h"
#include "core/sync/PriceSync.h"
#include "platform/ModeTimer.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/BidConversation.h"
#include "ui/mainwindow/SchedulerState.h"

void MainWindow::createSync()
{
    VantrelApp& app = App();
    m_priceSync = new statussync::PriceSync(*m_auctionModel, app.settings(), this);
    syncropricetimer = m_priceSync->intervalTimer();
    connect(m_priceSync, &statussync::PriceSync::statusChanged, editfieldreceive, &EditField::setText);
    connect(m_priceSync, &statussync::PriceSync::statusAppended, editfieldreceive, &EditField::appendText);
    connect(m_priceSync, &statussync::PriceSync::lastSyncChanged, lastsyncfield, &StaticText::setText);
    connect(m_priceSync, &statussync::PriceSync::rowFetched, this, [this](int row) { auctionlist->setListIndex(row); });
    connect(m_priceSync, &statussync::PriceSync::rowRead, this,
            [this](int row) { auctionlist->setSelected(row, false); });
    connect(m_priceSync, &statussync::PriceSync::pageArrived, this, [this] {
        // A held TurboBid stays armed: its confirm-bid form still has to go out.
        const bidding::BidConversation& bid = bidding::conversation(*this);
        if (!bid.holding())
            bid.resetTurboIndicator();
    });

    m_postBidReader = new statussync::PostBidReader(*m_auctionModel, this);
    httpUpdatebidUSA = m_postBidReader->client();
    // The conversation asks for the page on the client itself and notes its bid: the page is read for
    // that bid, or, when no conversation asked, for App's bid fields.
    m_postBidReader->setOrderSource([this]() -> statussync::PostBidOrder {
        const bidding::BidConversation& bid = bidding::conversation(*this);
        if (!bid.postBidItem().isEmpty())
            return {bid.postBidItem(), core::motorsText(bid.postBidMotors()), bid.postBidCurrency()};
        const VantrelApp& app = App();
        return {app.gitemnumber, app.whattype, app.whatdollar};
    });
    connect(m_postBidReader, &statussync::PostBidReader::statusChanged, editfieldreceive, &EditField::setText);
    connect(m_postBidReader, &statussync::PostBidReader::statusAppended, editfieldreceive, &EditField::appendText);
    connect(m_postBidReader, &statussync::PostBidReader::failed, m_priceSync, &statussync::PriceSync::resume);
    connect(m_postBidReader, &statussync::PostBidReader::read, this, [this] {
        if (App().settings().autobid)
            scheduler::rearmTick(*this);
    });

    m_loginCheck = new statussync::LoginCheck(this);
    connect(m_loginCheck, &statussync::LoginCheck::statusChanged, loginStatus, &EditField::setText);
}

void MainWindow::BevelButton5_Action()
{
    m_priceSync->start();
}

void MainWindow::verifyloginbutton_Action()
{
    if (App().settings().passwordlowercase) {
        passwd->setText(passwd->text().toLower());
        passwd2->setText(passwd2->text().toLower());
    }
    if (!CheckPassword())
        return;
    passwd->setText(Cleantext2(passwd->text()));
    passwd2->setText(Cleantext2(passwd2->text()));
    login->setText(Cleantext2(login->text()));
    m_loginCheck->check(login->text(), passwd->text());
}
