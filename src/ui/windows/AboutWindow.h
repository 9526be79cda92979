#pragma once
// The about window: logo, name, version text, maker and its sales address, a button that opens the
// maker's web site in the browser, and "OK".
#include <QDialog>

class Canvas;
class PushButton;
class StaticText;

class AboutWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
    ~AboutWindow() override;

    PushButton* PushButton1 = nullptr;
    StaticText* StaticText1 = nullptr;
    StaticText* StaticText2 = nullptr;
    Canvas* Canvas1 = nullptr;
    StaticText* StaticText4 = nullptr;
    StaticText* StaticText5 = nullptr;
    PushButton* PushButton3 = nullptr;

    void PushButton1_Action();
    void PushButton3_Action();
};

// The open about window, or a new hidden one.
AboutWindow& aboutwindow();
AboutWindow* existingAboutWindow();

// "scheme://host[:port]" of a web address: what is shown and opened as the maker's home page.
QString schemeAndHost(const QString& address);
