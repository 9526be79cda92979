/*
 * Builds and shows the warning box that a quit raises while the secret store has not answered. It
 * returns a guarded pointer, which turns null once the box deletes itself. Each button click
 * reaches the caller as one flag, true only for Wait Longer.
 */
#include "app/StoreWaitBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

const QString StoreNotAnswered =
    QStringLiteral("The secret store has not answered yet, so whether it has saved the password is not known. It may "
                   "be waiting for you to unlock or create a keyring in a window of its own.\n\nWait Longer to let it "
                   "answer, or Quit Without Waiting: what the secret store does with the request already sent is then "
                   "not known. If the next start does not find the password, type it again then.");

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
    QPushButton* quit = box->addButton(QStringLiteral("Quit Without Waiting"), QMessageBox::DestructiveRole);
    quit->setObjectName(QStringLiteral("quitWithoutWaiting"));
    // Enter and Escape both choose Wait Longer, so only a click on the other button gives up
    // waiting.
    box->setDefaultButton(wait);
    box->setEscapeButton(wait);
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [wait, chosen = std::move(chosen)](QAbstractButton* button) { chosen(button == wait); });
    box->open();
    box->raise();
    box->activateWindow();
    return box;
}
