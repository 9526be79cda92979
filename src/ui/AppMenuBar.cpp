/*
 * Builds the File and Edit menus, each item a QAction that item() finds again by its objectName.
 * Items start enabled or disabled as addItem is told; each menu's aboutToShow lets the shell set
 * its application commands, and the Edit menu then enables the edit commands only for a focused
 * line or text editor. A chosen edit command goes to editCommand, which acts on the focused widget
 * itself.
 */
#include "ui/AppMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "ui/Shell.h"

AppMenuBar::AppMenuBar(QWidget* parent) : QMenuBar(parent)
{
    setObjectName(QStringLiteral("Menu"));
    // On Linux the bar belongs to the main window; a global menu would hide it from the window.
    setNativeMenuBar(false);
    // File then Edit gives the order of the menus on the bar; updateEditItems runs last because it
    // looks the edit items up by name.
    Untitled1();
    Untitled2();
    updateEditItems();
}

QAction* AppMenuBar::item(const QString& name) const
{
    // Actions are searched before menus, so an action and a menu of the same name resolve to the
    // action; a menu is returned as its menuAction.
    for (QAction* action : findChildren<QAction*>()) {
        if (action->objectName() == name)
            return action;
    }
    for (QMenu* menu : findChildren<QMenu*>()) {
        if (menu->objectName() == name)
            return menu->menuAction();
    }
    return nullptr;
}

QAction* AppMenuBar::addItem(QMenu* menu, const QString& name, const QString& text, const QKeySequence& shortcut,
                             bool autoEnable)
{
    auto* action = new QAction(text, menu);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // autoEnable is only the starting state: false leaves the item disabled until something
    // enables it, such as updateEditItems for the edit commands.
    action->setEnabled(autoEnable);
    menu->addAction(action);
    return action;
}

void AppMenuBar::Untitled1()
{
    auto* file = new QMenu(QStringLiteral("File"), this);
    file->setObjectName(QStringLiteral("UntitledMenu2"));
    addMenu(file);

    QAction* preferences = addItem(file, QStringLiteral("FilePreferences"), QStringLiteral("Preferences"), {}, false);
    preferences->setMenuRole(QAction::PreferencesRole);
    connect(preferences, &QAction::triggered, this, [] { AppShell().FilePreferences_Action(); });

    QAction* quit =
        addItem(file, QStringLiteral("FileQuit"), QStringLiteral("Quit"), QKeySequence(QStringLiteral("Ctrl+Q")), true);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [] { AppShell().quitProgram(0); });

    connect(file, &QMenu::aboutToShow, this, [] { AppShell().Event_EnableMenuItems(); });
}

void AppMenuBar::Untitled2()
{
    auto* edit = new QMenu(QStringLiteral("Edit"), this);
    edit->setObjectName(QStringLiteral("UntitledMenu0"));
    addMenu(edit);

    // A null name marks the separator so the table keeps the menu's order; Clear's empty shortcut
    // text gives an empty key sequence.
    const struct
    {
        const char* name;
        const char* text;
        const char* shortcut;
    } commands[] = {{"EditUndo", "Undo", "Ctrl+Z"}, {nullptr, nullptr, nullptr},      {"EditCut", "Cut", "Ctrl+X"},
                    {"EditCopy", "Copy", "Ctrl+C"}, {"EditPaste", "Paste", "Ctrl+V"}, {"EditClear", "Clear", ""}};
    for (const auto& command : commands) {
        if (!command.name) {
            QAction* separator = edit->addSeparator();
            separator->setObjectName(QStringLiteral("UntitledMenu1"));
            continue;
        }
        const QString name = QString::fromLatin1(command.name);
        QAction* action = addItem(edit, name, QString::fromLatin1(command.text),
                                  QKeySequence(QString::fromLatin1(command.shortcut)), false);
        // A focused text field takes these keys itself; the item only serves choices from the menu.
        action->setShortcutContext(Qt::WidgetShortcut);
        // The name is captured by value, so each item's lambda keeps its own command after the
        // loop ends.
        connect(action, &QAction::triggered, this, [this, name] { editCommand(name); });
    }

    QAction* about = addItem(edit, QStringLiteral("About"), QStringLiteral("About Vantrel"), {}, false);
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, [] { AppShell().About_Action(); });

    QAction* update = addItem(edit, QStringLiteral("AppleCheckforVantrelUpdate"),
                              QStringLiteral("Check for Vantrel Update..."), {}, true);
    update->setMenuRole(QAction::ApplicationSpecificRole);
    connect(update, &QAction::triggered, this, [] { AppShell().AppleCheckforVantrelUpdate_Action(); });

    connect(edit, &QMenu::aboutToShow, this, [this] {
        AppShell().Event_EnableMenuItems();
        updateEditItems();
    });
}

void AppMenuBar::updateEditItems()
{
    QWidget* focus = QApplication::focusWidget();
    // Only the three editor classes count; any other focus, or none (a null pointer fails every
    // qobject_cast), disables all five items.
    const bool textField =
        qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus);
    for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear"}) {
        if (QAction* action = item(QString::fromLatin1(name)))
            action->setEnabled(textField);
    }
}

void AppMenuBar::editCommand(const QString& name)
{
    QWidget* focus = QApplication::focusWidget();
    // A QLineEdit has no textCursor, so it is handled apart; its Clear runs only with a selection,
    // since del() with none removes the character after the cursor.
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        const bool editable = !line->isReadOnly();
        // A read-only field still allows Copy; the other commands are skipped for it.
        if (name == QLatin1String("EditUndo") && editable)
            line->undo();
        else if (name == QLatin1String("EditCut") && editable)
            line->cut();
        else if (name == QLatin1String("EditCopy"))
            line->copy();
        else if (name == QLatin1String("EditPaste") && editable)
            line->paste();
        else if (name == QLatin1String("EditClear") && editable && line->hasSelectedText())
            line->del();
        return;
    }
    // One generic lambda serves QPlainTextEdit and QTextEdit, whose methods share names;
    // removeSelectedText on the copied cursor still edits the document and does nothing without a
    // selection.
    auto run = [&name](auto* editor) {
        const bool editable = !editor->isReadOnly();
        if (name == QLatin1String("EditUndo") && editable)
            editor->undo();
        else if (name == QLatin1String("EditCut") && editable)
            editor->cut();
        else if (name == QLatin1String("EditCopy"))
            editor->copy();
        else if (name == QLatin1String("EditPaste") && editable)
            editor->paste();
        else if (name == QLatin1String("EditClear") && editable)
            editor->textCursor().removeSelectedText();
    };
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        run(plain);
    else if (auto* rich = qobject_cast<QTextEdit*>(focus))
        run(rich);
}

// Forwards to the shell, so setAppShell must have run first.
AppMenuBar& Menu()
{
    return AppShell().menu();
}
