// "Place Bid Now", and the bid conversation and the scheduler as the main window shows them: their
// status texts go into the status field, their TurboBid states onto the indicator.
#include "ui/mainwindow/MainWindow.h"

#include "core/AuctionList.h"
#include "core/AuctionListModel.h"
#include "core/Settings.h"
#include "core/TextUtilities.h"
#include "core/bidding/BidConversation.h"
#include "core/bidding/ReplyClassifier.h"
#include "core/engines/Engines.h"
#include "core/scheduler/ClockWatch.h"
#include "core/scheduler/Scheduler.h"
#include "platform/Text.h"
#include "ui/Shell.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/TurboColour.h"

namespace texts = bidding::texts;

namespace {

// The number read from the bid field, as the text that goes into the bid page's address: no exponent,
// no trailing zeros ("12.5", "1", "1250").
QString bidLimitText(double value)
{
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

void MainWindow::showBidding(Engines& engines)
{
    m_conversation = &engines.conversation();
    m_scheduler = &engines.scheduler();
    m_conversation->setHoursReader([this] { return hours->text(); });
    m_scheduler->setFieldsReader([this] {
        return scheduler::Scheduler::Fields{hours->text(), seconds->text(), login->text(), passwd->text()};
    });

    // However the hours offset changes (typed, a time check, the assistant), the clock offset it is set
    // under is noted; the field's restore at open shows the stored hours and notes nothing new.
    connect(hours, &EditField::TextChange, this, [this] { m_scheduler->clockWatch().noteHours(hours->text()); });

    const auto showStatus = [this](const QString& text) { editfieldreceive->setText(text); };
    connect(m_conversation, &bidding::BidConversation::statusText, this, showStatus);
    connect(m_scheduler, &scheduler::Scheduler::statusText, this, showStatus);
    connect(m_conversation, &bidding::BidConversation::turboIndicator, this, &MainWindow::showTurboIndicator);
    connect(m_scheduler, &scheduler::Scheduler::turboIndicator, this, &MainWindow::showTurboIndicator);
    connect(m_conversation, &bidding::BidConversation::failedPage, this, [](const QString& page) {
        if (const auto& show = AppShell().hooks().showDebugPage)
            show(page);
    });
}

void MainWindow::showTurboIndicator(TurboBidState state, bool withColour)
{
    tbid1status->setText(turboText(state));
    if (withColour) {
        tcolor1->setFillColor(turboColour(state));
        tcolor1->repaint();
    }
}

void MainWindow::BevelButton1_Action()
{
    Shell& app = AppShell();
    bidding::BidConversation& conversation = *m_conversation;
    mainTabPanel->setValue(0);
    // Nothing of a running bid may change, not even the password fields its sign-in reads. A page held
    // for TurboBid is no bid under way: it is let go below, and its row is bid at its own moment.
    if (conversation.running()) {
        editfieldreceive->setText(texts::AlreadyBidding);
        return;
    }
    lowerCasePasswords({passwd, passwd2});
    item->setText(Cleantext(item->text()));
    bid->setText(Cleantext(bid->text()));
    if (item->text().isEmpty())
        return;
    if (!CheckPassword())
        return;
    // Read as a leading number, "1,250" would bid 1: only a plain decimal is converted. An empty or zero
    // bid is refused as well, never sent as a bid of 0.
    QString refused;
    if (!bidding::validBidOrder(item->text(), bid->text(), &refused)) {
        conversation.refuse(item->text(), refused);
        return;
    }
    editfieldreceive->setText(QString());
    app.settings().biddingengine = 0;
    // "Place Bid Now" is never held for TurboBid; the scheduler starts its own.
    const std::optional<bidding::BidRequest> order =
        bidding::bidOrder(item->text(), bidLimitText(leadingNumber(bid->text())), currencypopup->listIndex(),
                          core::siteFromButtons(ebayradio->value(), autoradio->value(), app.settings().country),
                          login->text(), passwd->text());
    if (!order) {
        conversation.refuse(item->text(), texts::NoSiteChoice);
        return;
    }
    if (m_scheduler->letGoHeldPage())
        editfieldreceive->setText(QString());
    conversation.startBid(*order);
}
