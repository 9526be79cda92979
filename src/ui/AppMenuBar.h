#pragma once
// The program's one menu bar: File ("Preferences", "Quit") and Edit (the standard edit commands,
// "About Vantrel", "Check for Vantrel Update..."). Linux has no global menu bar, so the main window
// carries it. Items are QActions whose objectName is the item's name.
#include <QMenuBar>

class QAction;

class AppMenuBar final : public QMenuBar
{
    Q_OBJECT
public:
    explicit AppMenuBar(QWidget* parent = nullptr);

    // The item or menu of that name (nullptr when there is none).
    QAction* item(const QString& name) const;

    void Untitled1(); // the File menu
    void Untitled2(); // the Edit menu

    // Enables the edit commands when a text field has the focus (and only then).
    void updateEditItems();

private:
    QAction* addItem(QMenu* menu, const QString& name, const QString& text, const QKeySequence& shortcut,
                     bool autoEnable);
    void editCommand(const QString& name);
};

// The one menu bar of the application object.
AppMenuBar& Menu();
