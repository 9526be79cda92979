#include "app/StoreWaitBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

const QString StoreNotAnswered =
    QStringLiteral("The secret store has not answered yet, so the password is not saved yet. It may be waiting for you "
                   "to unlock or create a keyring in a window of its own.\n\nWait Longer to let it finish, or Quit "
                   "Without Saving: the secret store then keeps what it held before, and a new password must be "
                   "typed again at the next start.");

} // namespace

QPointer<QMessageBox> showStoreWaitBox(std::function<void(bool waitLonger)> chosen)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Vantrel"), StoreNotAnswered);
    box->setObjectName(QLatin1String(StoreWaitBoxName));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Above the store's prompt, which comes up while the quit waits.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    QPushButton* wait = box->addButton(QStringLiteral("Wait Longer"), QMessageBox::AcceptRole);
    wait->setObjectName(QStringLiteral("waitLonger"));
    QPushButton* quit = box->addButton(QStringLiteral("Quit Without Saving"), QMessageBox::DestructiveRole);
    quit->setObjectName(QStringLiteral("quitWithoutSaving"));
    box->setDefaultButton(wait);
    box->setEscapeButton(wait);
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [wait, chosen = std::move(chosen)](QAbstractButton* button) { chosen(button == wait); });
    box->open();
    box->raise();
    box->activateWindow();
    return box;
}
