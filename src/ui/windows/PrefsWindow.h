#pragma once
// The preferences window: the sign-in options, the debug switch, the bid-engine value and the home
// site, and the way back to the setup assistant at the next start. The home site changes the moment
// it is chosen; the rest when the window closes, by "OK" or by any other means. The committed settings
// are written to the preferences file at once.
#include <QWidget>

class CheckBox;
class PopupMenu;
class PushButton;
class QGroupBox;
class RadioButton;
class StaticText;

class PrefsWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit PrefsWindow(QWidget* parent = nullptr);
    ~PrefsWindow() override;

    RadioButton* bide1 = nullptr;
    RadioButton* bide2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    CheckBox* CheckBox1 = nullptr;
    CheckBox* idbox = nullptr;
    CheckBox* passwordbox = nullptr;
    CheckBox* webencode = nullptr;
    CheckBox* enabledebug = nullptr;
    StaticText* StaticText2 = nullptr;
    PopupMenu* PopupMenu1 = nullptr;
    PushButton* PushButton2 = nullptr;
    PushButton* PushButton1 = nullptr;

    void PushButton1_Action();
    void PopupMenu1_Open();
    void PopupMenu1_Change();
    void PushButton2_Action();
    void Event_Open();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void commitSettings();
};

// The open preferences window, shown or hidden, or a new hidden one.
PrefsWindow& prefs();
// The preferences window when one exists, else nullptr.
PrefsWindow* existingPrefs();
