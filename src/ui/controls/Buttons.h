#pragma once
// Buttons. Captions are kept exactly: an "&" is shown as "&" (it is never a mnemonic).
//
// Action fires for changes made by code as for the user's (CheckBox on every change of value,
// RadioButton on becoming on), so handlers run when a form or a handler sets a value. Exceptions
// thrown by handlers are not caught here: they travel up to the application's guard.
#include <QCheckBox>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QToolButton>

class QButtonGroup;
class QMenu;

class CheckBox final : public QCheckBox
{
    Q_OBJECT
public:
    CheckBox(const QString& name, QWidget* parent, const QString& caption = QString());

    bool value() const { return isChecked(); }
    void setValue(bool on) { setChecked(on); }

    void setCaption(const QString& caption);

signals:
    void Action();
};

// Radio buttons with the same parent form one group (turning one on turns the others off), unless
// they are put into an explicit QButtonGroup.
class RadioButton final : public QRadioButton
{
    Q_OBJECT
public:
    RadioButton(const QString& name, QWidget* parent, const QString& caption = QString());

    bool value() const { return isChecked(); }
    // Turning a button off by code leaves its group with none on (until another is turned on).
    void setValue(bool on);

    void setCaption(const QString& caption);

signals:
    void Action(); // on becoming on
};

class PushButton final : public QPushButton
{
    Q_OBJECT
public:
    PushButton(const QString& name, QWidget* parent, const QString& caption = QString());

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

    // Return/Enter not taken by the focused control presses the default button. Call it once the
    // button is on its window.
    void setDefault(bool isDefault);

signals:
    void Action();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindowKeys();

    QString m_caption;
    QWidget* m_watchedWindow = nullptr;
};

// A bevel button: takes no keyboard focus. Without a menu, a click raises Action. With a menu
// (setHasMenu, or the first addMenuRow; QToolButton::menu() then returns it), pressing opens the
// menu and picking a row raises Action with menuValue() = the row's index; a closed menu without a
// pick raises nothing.
class BevelButton final : public QToolButton
{
    Q_OBJECT
public:
    BevelButton(const QString& name, QWidget* parent, const QString& caption = QString());

    void setCaption(const QString& caption);

    void setHasMenu(bool hasMenu);
    void addMenuRow(const QString& text);
    void deleteAllMenuRows();

    // Index of the row picked last (-1 before any pick and for a plain click).
    int menuValue() const { return m_menuValue; }

    // Acts as the user picking `row` of the menu (for tests): throws std::out_of_range.
    void pickMenuRow(int row);

signals:
    void Action();

private:
    QMenu* m_menu = nullptr;
    QStringList m_rows;
    int m_menuValue = -1;
};
