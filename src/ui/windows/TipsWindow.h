#pragma once
// The tips window: a fixed help text on installation, first setup and good habits, and "OK".
#include <QWidget>

class EditField;
class PushButton;

class TipsWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit TipsWindow(QWidget* parent = nullptr);
    ~TipsWindow() override;

    EditField* EditField1 = nullptr;
    PushButton* PushButton1 = nullptr;

    void PushButton1_Action();

    // The help text: eleven lines separated by carriage returns.
    static QString helpText();
};

// The open tips window, or a new hidden one.
TipsWindow& tips();
TipsWindow* existingTipsWindow();
