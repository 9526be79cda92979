/*
 * Builds the modal error dialog: a read-only field holding the fixed advice, a centred heading,
 * and a Quit button that asks the shell to quit with code 0. Escape and close requests are
 * intercepted so that the dialog ends only with the program quitting. At most one dialog is held
 * in a guarded pointer. ErrorWindow() creates it hidden on first use, and destroyErrorWindow
 * deletes it explicitly, since the dialog does not set delete-on-close.
 */
#include "ui/windows/ErrorWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStringList>

#include "platform/HostTable.h"
#include "platform/Platform.h"
#include "ui/Shell.h"
#include "ui/controls/Controls.h"
#include "ui/mainwindow/FormHelpers.h"
#include "ui/mainwindow/MainWindow.h"

namespace {

// Becomes null after destroyErrorWindow, or when the parent deletes the dialog along with its
// other children.
QPointer<ErrorWindowDialog> s_errorWindow;

} // namespace

ErrorWindowDialog::ErrorWindowDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ErrorWindow"));
    setWindowTitle(QStringLiteral("Untitled"));
    // No close box and no resizing: "Quit" is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    // Modal: once shown, the dialog blocks input to the program's other windows.
    setModal(true);
    setFixedSize(300, 300);

    EditField1 = new EditField(QStringLiteral("EditField1"), this, EditField::Lines::Multi);
    EditField1->setGeometry(20, 37, 260, 228);
    EditField1->setBorder(true);
    EditField1->setScrollBar(true);
    EditField1->setReadOnly(true);
    EditField1->setText(adviceText());
    setFormTextSize(EditField1, 12);

    StaticText1 =
        new StaticText(QStringLiteral("StaticText1"), this, QStringLiteral("THE PROGRAM HAS CAUSED AN ERROR"));
    StaticText1->setGeometry(20, 5, 260, 20);
    StaticText1->setAlignment(Qt::AlignCenter);
    setFormTextSize(StaticText1, 12);

    PushButton1 = new PushButton(QStringLiteral("PushButton1"), this, QStringLiteral("Quit"));
    PushButton1->setGeometry(211, 271, 69, 20);
    setFormTextSize(PushButton1, 12);
    // With auto-default off, the dialog's own Enter handling does not select Quit as the default
    // button.
    PushButton1->setAutoDefault(false);
    connect(PushButton1, &PushButton::Action, this, &ErrorWindowDialog::PushButton1_Action);

    setTabOrder(EditField1, PushButton1);
}

QString ErrorWindowDialog::adviceText()
{
    // Ten entries; the empty ones become blank lines between paragraphs after the join below.
    const QStringList lines = {
        QStringLiteral("The program has caused an error and needs to shutdow.  Some quick things to think about:"),
        QStringLiteral("1. Make sure you are running the program from your Harddrive.  From a location that has both "
                       "Read & Write permissions.  We suggest installing into your home directory."),
        QStringLiteral("2. After correct installation, please delete the preference file.  The file is called "
                       "\"vantrel.prefs\" and can be located using Finder."),
        QStringLiteral("3. If the above two suggestions don't solve your problem, try deleting the \"vantrel.data\" "
                       "file.  Sometimes this can become corrupted."),
        QString(),
        QStringLiteral("If all else fails please visit the support forum located on the Ostrane Website."),
        QString(),
        platform::hosts().maker(MakerKind::Website),
        QString(),
        QStringLiteral("Ostrane")};
    // Carriage-return join: for example, the entries "a", "" and "b" become "a\r\rb".
    return lines.join(QLatin1Char('\r'));
}

void ErrorWindowDialog::PushButton1_Action()
{
    AppShell().quitProgram(0);
}

void ErrorWindowDialog::closeEvent(QCloseEvent* event)
{
    // Closing is for quitting only; a close asked for otherwise is "Quit".
    if (!AppShell().isQuitting())
        AppShell().quitProgram(0);
    event->accept();
}

void ErrorWindowDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape would reject (hide) the dialog: the window stays until "Quit".
    if (event->key() == Qt::Key_Escape) {
        // Accepting Escape here keeps QDialog from rejecting the dialog, which would hide it.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

ErrorWindowDialog& ErrorWindow()
{
    if (!s_errorWindow)
        s_errorWindow = new ErrorWindowDialog(existingMainWindow());
    return *s_errorWindow;
}

void destroyErrorWindow()
{
    // Deleting a null pointer does nothing, so this is a no-op when no dialog exists.
    delete s_errorWindow.data();
}
