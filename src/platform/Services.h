#pragma once
// Outside effects that tests must be able to see without a person at the screen: message boxes,
// the web browser and the beep. Each has a real implementation and a recording one.
#include <QString>
#include <QStringList>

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
// until the windowed program registers its desktop services (platform::setRealServices).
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

// Recording implementations for tests: nothing is shown, every call is kept in order.
class RecordingMessageService final : public MessageService
{
public:
    void showMessage(const QString& text) override { messages << text; }
    void showCaution(const QString& text) override { cautions << text; }
    QStringList messages;
    QStringList cautions;
};

class RecordingBrowserService final : public BrowserService
{
public:
    void openAddress(const QString& address) override { addresses << address; }
    QStringList addresses;
};

class RecordingBeepService final : public BeepService
{
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};
