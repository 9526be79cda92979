// The entry window's item page fetch: the window's values go in, the fields and (through the shell) the
// main window's status field show what comes out.
#include "ui/entrywindow/SnipeWindow.h"

#include "core/Settings.h"
#include "ui/Shell.h"
#include "ui/controls/Controls.h"

void SnipeWindow::createItemFetch()
{
    m_fetch = new entry::ItemFetch(QStringLiteral("shttpUpdateBidUSA"), this);
    // The number and currency are read as the page arrives, whatever was chosen meanwhile.
    m_fetch->setShownReader([this] { return entry::ItemFetch::Shown{sitem->text(), currencypopup->listIndex()}; });
    connect(m_fetch, &entry::ItemFetch::statusChanged, this, [](const QString& text) {
        if (const auto& show = AppShell().hooks().showStatus)
            show(text);
    });
    connect(m_fetch, &entry::ItemFetch::statusLineAdded, this, [](const QString& line) {
        if (const auto& add = AppShell().hooks().addStatusLine)
            add(line);
    });
    connect(m_fetch, &entry::ItemFetch::itemRead, this,
            [this](const QString& title, const QString& price, const QString& ends) {
                sprice->setText(price);
                sends->setText(ends);
                sdescription->setText(title);
            });
}

void SnipeWindow::syncInfo()
{
    m_fetch->start(core::itemPageSite(ebayradio->value(), autoradio->value(), AppShell().settings().country),
                   sitem->text(), currencypopup->listIndex());
}

void SnipeWindow::abandonFetch()
{
    m_fetch->abandon();
}
