/*
 * Implements the four button controls. Each one names itself, shows its caption with every "&"
 * doubled so Qt draws it literally, and forwards one Qt signal to its single Action signal.
 * RadioButton::setValue lifts the group's exclusiveness for a moment so a checked button can be
 * switched off. PushButton, once made default, filters its window's key presses and clicks itself
 * on Return or Enter. BevelButton keeps its row texts in m_rows apart from its QMenu, so the menu
 * can be rebuilt whenever it is turned on. A picked row always goes through pickMenuRow, which
 * records the index and emits Action.
 */
#include "ui/controls/Buttons.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QMenu>
#include <stdexcept>

namespace {

// Captions are shown as written: a single "&" would otherwise become a mnemonic.
QString shownCaption(const QString& caption)
{
    QString shown = caption;
    // For example, "Save & Quit" becomes "Save && Quit", which Qt draws as "Save & Quit" with no
    // underlined letter.
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return shown;
}

std::out_of_range rowOutOfRange(const QObject* control, int row)
{
    // The message names the control by its object name, e.g. "tools: menu row 5 out of range".
    return std::out_of_range(control->objectName().toStdString() + ": menu row " + std::to_string(row) +
                             " out of range");
}

} // namespace

CheckBox::CheckBox(const QString& name, QWidget* parent, const QString& caption) : QCheckBox(parent)
{
    setObjectName(name);
    setCaption(caption);
    // toggled also fires for setChecked and setValue calls from code, so Action runs for those
    // changes too.
    connect(this, &QCheckBox::toggled, this, [this] { emit Action(); });
}

void CheckBox::setCaption(const QString& caption)
{
    QCheckBox::setText(shownCaption(caption));
}

RadioButton::RadioButton(const QString& name, QWidget* parent, const QString& caption) : QRadioButton(parent)
{
    setObjectName(name);
    setCaption(caption);
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        // The button that a group switches off gets toggled(false); it is ignored, so one change
        // in a group raises exactly one Action.
        if (on)
            emit Action();
    });
}

void RadioButton::setValue(bool on)
{
    // Turning a button on, or "off" when it is already off, needs no help from the group; only the
    // checked-to-off case reaches the code below.
    if (on || !isChecked()) {
        setChecked(on);
        return;
    }
    // An exclusive group refuses to turn its checked button off; code may do it all the same. The
    // exclusiveness comes back even when a handler of the change throws.
    struct Exclusiveness
    {
        RadioButton* button;
        QButtonGroup* buttons;
        bool exclusive;
        ~Exclusiveness()
        {
            if (buttons)
                buttons->setExclusive(exclusive);
            else
                button->setAutoExclusive(exclusive);
        }
    };
    QButtonGroup* buttons = group();
    // This records the exclusiveness of whichever owner holds it: the explicit QButtonGroup if
    // there is one, otherwise the button's own auto-exclusive flag.
    const Exclusiveness restore{this, buttons, buttons ? buttons->exclusive() : autoExclusive()};
    if (buttons)
        buttons->setExclusive(false);
    else
        setAutoExclusive(false);
    // With exclusiveness lifted, the uncheck is accepted and emits toggled(false), which raises no
    // Action; restore's destructor then puts the old setting back.
    setChecked(false);
}

void RadioButton::setCaption(const QString& caption)
{
    QRadioButton::setText(shownCaption(caption));
}

PushButton::PushButton(const QString& name, QWidget* parent, const QString& caption) : QPushButton(parent)
{
    setObjectName(name);
    // With autoDefault on, a focused button inside a QDialog would become the default; with it
    // off, only an explicit setDefault(true) makes a button default.
    setAutoDefault(false);
    setCaption(caption);
    connect(this, &QPushButton::clicked, this, [this] { emit Action(); });
}

void PushButton::setCaption(const QString& caption)
{
    // The caption is kept unescaped, so caption() returns "a & b" rather than the shown "a && b".
    m_caption = caption;
    QPushButton::setText(shownCaption(caption));
}

void PushButton::setDefault(bool isDefault)
{
    QPushButton::setDefault(isDefault);
    // Turning default off leaves the filter installed; eventFilter then does nothing because
    // isDefault() is false.
    if (isDefault)
        watchWindowKeys();
}

void PushButton::watchWindowKeys()
{
    QWidget* top = window();
    // While the button has no parent, window() is the button itself, so nothing is watched;
    // setDefault must be called again once the button sits on its window.
    if (top == this || top == m_watchedWindow)
        return;
    // After a reparent, the filter moves from the old window to the new one.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    top->installEventFilter(this);
}

bool PushButton::eventFilter(QObject* watched, QEvent* event)
{
    // Keys reach the window only when the focused control left them alone (a multi-line field
    // keeps its Return, a line field passes it on).
    if (watched == m_watchedWindow && event->type() == QEvent::KeyPress && isVisible() && isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && isDefault()) {
            // click() emits clicked, which raises Action; returning true consumes the key so the
            // window does not act on it as well.
            click();
            return true;
        }
    }
    return QPushButton::eventFilter(watched, event);
}

BevelButton::BevelButton(const QString& name, QWidget* parent, const QString& caption) : QToolButton(parent)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setCaption(caption);
    connect(this, &QToolButton::clicked, this, [this] {
        // m_menuValue is reset only here, so menuValue() reads -1 after a plain click.
        if (m_menu)
            return; // with a menu, only a picked row is an action
        m_menuValue = -1;
        emit Action();
    });
}

void BevelButton::setCaption(const QString& caption)
{
    QToolButton::setText(shownCaption(caption));
}

void BevelButton::setHasMenu(bool hasMenu)
{
    if (hasMenu == (m_menu != nullptr))
        return;
    if (hasMenu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(objectName() + QStringLiteral("Menu"));
        setMenu(m_menu);
        // InstantPopup opens the menu on press instead of treating the press as a click.
        setPopupMode(QToolButton::InstantPopup);
        // The rows added while the menu was off are restored, in order, from m_rows.
        for (const QString& row : std::as_const(m_rows))
            m_menu->addAction(shownCaption(row));
        connect(m_menu, &QMenu::triggered, this, [this](QAction* action) {
            // A menu position equals an index into m_rows, because both lists are appended in the
            // same order and cleared together.
            const int row = static_cast<int>(m_menu->actions().indexOf(action));
            if (row >= 0)
                pickMenuRow(row);
        });
    } else {
        setMenu(nullptr);
        setPopupMode(QToolButton::DelayedPopup);
        // Deleting the menu drops its actions, but m_rows keeps the texts for the next
        // setHasMenu(true).
        delete m_menu;
        m_menu = nullptr;
    }
}

void BevelButton::addMenuRow(const QString& text)
{
    // The menu must exist before the append: if the text were appended first, the rebuild in
    // setHasMenu would add the new row and the next line would add it a second time.
    setHasMenu(true);
    m_rows.append(text);
    m_menu->addAction(shownCaption(text));
}

void BevelButton::deleteAllMenuRows()
{
    m_rows.clear();
    // The menu itself stays, so the button keeps opening a menu, now an empty one.
    if (m_menu)
        m_menu->clear();
}

void BevelButton::pickMenuRow(int row)
{
    // Valid rows are 0 to m_rows.size() - 1; e.g. with 3 rows, row 3 throws.
    if (row < 0 || row >= m_rows.size())
        throw rowOutOfRange(this, row);
    m_menuValue = row;
    emit Action();
}
