#include "support/EngineFixture.h"

EngineFixture::EngineFixture(const fakesite::FakeSite& site) : env(site)
{
    conversation.setHoursReader([this] { return hours; });
    scheduler.setFieldsReader([this] { return scheduler::Scheduler::Fields{hours, delay, login, password}; });

    const auto noteStatus = [this](const QString& text) { statusTexts.append(text); };
    const auto noteTurbo = [this](TurboBidState state, bool withColour) {
        turboText = ::turboText(state);
        if (withColour)
            turboColour = state;
    };
    QObject::connect(&conversation, &bidding::BidConversation::statusText, &conversation, noteStatus);
    QObject::connect(&scheduler, &scheduler::Scheduler::statusText, &scheduler, noteStatus);
    QObject::connect(&conversation, &bidding::BidConversation::turboIndicator, &conversation, noteTurbo);
    QObject::connect(&scheduler, &scheduler::Scheduler::turboIndicator, &scheduler, noteTurbo);
    QObject::connect(&conversation, &bidding::BidConversation::bidPlaced, &conversation,
                     [this](const QString& item, core::Site site, int currency) {
                         placed.append({item, site, currency});
                     });
    QObject::connect(&conversation, &bidding::BidConversation::failedPage, &conversation,
                     [this](const QString& page) { failedPages.append(page); });
}

void EngineFixture::chooseSyncInterval(int index)
{
    settings.syncindex = QString::number(index);
    priceSync.setInterval(index);
}

void EngineFixture::switchTurbo(bool on)
{
    if (on) {
        settings.tbid = true;
        turboColour = TurboBidState::TurboEnabled;
        return;
    }
    scheduler.turboSwitchedOff();
    settings.tbid = false;
}

void EngineFixture::showTurbo(TurboBidState state)
{
    turboText = ::turboText(state);
    turboColour = state;
}
