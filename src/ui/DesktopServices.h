#pragma once
// The desktop's own outside effects: modal message boxes, the web browser and the system beep.
#include "platform/Services.h"

class WidgetMessageService final : public MessageService
{
public:
    void showMessage(const QString& text) override;
    void showCaution(const QString& text) override;
};

class DesktopBrowserService final : public BrowserService
{
public:
    void openAddress(const QString& address) override;
};

class SystemBeepService final : public BeepService
{
public:
    void beep() override;
};

// Installs the three as the program's services (before any of them is asked for).
void registerDesktopServices();
