#pragma once
// The debug window: shows the confirmation page on which a bid stopped, for the user to copy and send
// to the maker. It saves nothing and talks to no server.
#include <QWidget>

class EditField;
class HttpClient;
class PushButton;
class StaticText;

class DebugWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit DebugWindow(QWidget* parent = nullptr);
    ~DebugWindow() override;

    EditField* EditField1 = nullptr;
    PushButton* PushButton1 = nullptr;
    PushButton* PushButton2 = nullptr;
    PushButton* PushButton3 = nullptr;
    PushButton* PushButton4 = nullptr;
    StaticText* StaticText1 = nullptr;
    EditField* box2 = nullptr;
    HttpClient* Socket1 = nullptr;

    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void PushButton4_Action();
};

// The open debug window, or a new one; the window is visible from its creation.
DebugWindow& DEBUG();
DebugWindow* existingDebugWindow();

// For the bid conversation's stage 4 on a page that lacks a value it needs, while the preferences'
// debug box is ticked: the page replaces the upper text of the debug window, which is shown and brought
// forward.
void showPageInDebugWindow(const QString& page);
