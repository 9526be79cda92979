#include "ui/DesktopServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include "platform/Platform.h"

namespace {

void showBox(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // Texts may carry words from fetched pages: never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void WidgetMessageService::showMessage(const QString& text)
{
    showBox(QMessageBox::Information, text);
}

void WidgetMessageService::showCaution(const QString& text)
{
    showBox(QMessageBox::Warning, text);
}

void DesktopBrowserService::openAddress(const QString& address)
{
    // Addresses are partly made of fetched data: only web pages and mail go to the desktop, never a
    // local file or another program's scheme.
    const QUrl url(address.trimmed());
    if (!url.isValid())
        return;
    const QString scheme = url.scheme().toLower();
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    const bool mail = scheme == QLatin1String("mailto") && !url.path().isEmpty();
    if (web || mail)
        QDesktopServices::openUrl(url);
}

void SystemBeepService::beep()
{
    QApplication::beep();
}

void registerDesktopServices()
{
    static WidgetMessageService messages;
    static DesktopBrowserService browser;
    static SystemBeepService beeper;
    platform::setMessages(&messages);
    platform::setBrowser(&browser);
    platform::setBeeper(&beeper);
}
