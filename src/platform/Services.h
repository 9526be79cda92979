#pragma once
// Outside effects that tests must be able to see without a person at the screen: message boxes,
// the web browser and the beep. Each is an interface with the desktop's implementation; tests install
// recording ones.
#include <QString>

class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual void showMessage(const QString& text) = 0; // modal box with an OK button
    virtual void showCaution(const QString& text) = 0; // the same with a caution icon
};

class BrowserService
{
public:
    virtual ~BrowserService() = default;
    virtual void openAddress(const QString& address) = 0;
};

class BeepService
{
public:
    virtual ~BeepService() = default;
    virtual void beep() = 0;
};

// What a program without windows has: messages on standard error, no browser, no beep. They stand in
// where the desktop's services are not installed.
class StandardErrorMessageService final : public MessageService
{
public:
    void showMessage(const QString& text) override;
    void showCaution(const QString& text) override;
};

class NoBrowserService final : public BrowserService
{
public:
    void openAddress(const QString&) override {}
};

class NoBeepService final : public BeepService
{
public:
    void beep() override {}
};
