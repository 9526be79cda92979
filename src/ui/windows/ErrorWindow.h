#pragma once
// The window shown when a failure reaches the application object: fixed advice and one way out,
// "Quit" (which saves as the main window's "Quit" does). Nothing of the failure is shown.
#include <QDialog>

class EditField;
class PushButton;
class StaticText;

class ErrorWindowDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit ErrorWindowDialog(QWidget* parent = nullptr);

    EditField* EditField1 = nullptr;
    StaticText* StaticText1 = nullptr;
    PushButton* PushButton1 = nullptr;

    void PushButton1_Action();

    // The advice text: ten lines separated by carriage returns.
    static QString adviceText();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The open error window, or a new one (hidden until shown).
ErrorWindowDialog& ErrorWindow();
void destroyErrorWindow();
