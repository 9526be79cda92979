// Opening (restoring from the settings and the list file), saving, quitting and the frame.
#include "ui/mainwindow/MainWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <algorithm>

#include "core/AuctionList.h"
#include "core/AuctionListModel.h"
#include "core/FileFormats.h"
#include "core/FileHandling.h"
#include "core/Settings.h"
#include "core/bidding/BidConversation.h"
#include "core/engines/Engines.h"
#include "core/scheduler/ClockWatch.h"
#include "core/scheduler/Scheduler.h"
#include "platform/Text.h"
#include "ui/Shell.h"
#include "ui/controls/Controls.h"

void MainWindow::Event_Open()
{
    Shell& app = AppShell();
    m_conversation->clearCookies();
    restoreFrame();
    setAcceptDrops(true);
    if (app.settings().autobcheck == QLatin1String("1"))
        enableauto->setValue(true); // its handler switches automatic bidding on

    auctionlist->setColumnAlignment(SnipeDone, Qt::AlignCenter);
    login->setText(app.settings().mainlogin);
    passwd->setText(app.settings().mainpasswd);
    passwd2->setText(app.settings().mainpasswd);
    hours->setText(app.settings().mainhours);
    seconds->setText(app.settings().mainseconds);

    // The handlers keep the settings current; they run here also when the control already shows the
    // value, so the settings always leave in the form the handler writes.
    const bool audioOn = app.settings().audiowarn == QLatin1String("1");
    if (audiowarn->value() != audioOn)
        audiowarn->setValue(audioOn);
    else
        audiowarn_Action();
    const int interval = leadingInt(app.settings().syncindex);
    if (interval >= 0 && interval < syncmenu->listCount() && interval != syncmenu->listIndex())
        syncmenu->setListIndex(interval);
    else
        syncmenu_Change();

    const QString listNote = app.auctionList().open();
    if (app.settings().country >= 0 && app.settings().country < currencypopup->listCount())
        currencypopup->setListIndex(app.settings().country);

    // What the start could not read is said once, so that the empty list or password is not taken as the
    // user's own; so is a local clock that has moved since the hours offset was set. Automatic bidding
    // comes back on by itself: without a password each of its bids would fail at the auction's end, with
    // nothing said before.
    QStringList notes{app.takeSecretStoreNote(), listNote, m_scheduler->clockWatch().start()};
    if (app.settings().autobcheck == QLatin1String("1") && app.settings().mainpasswd.isEmpty())
        notes.append(QStringLiteral("No password - automatic bids will be refused until it is typed in both "
                                    "password fields"));
    notes.removeAll(QString());
    if (!notes.isEmpty())
        editfieldreceive->setText(notes.join(QLatin1Char('\r')));
    // A save's answer from the secret store comes after the save: what it has to say follows the save's
    // status. Nothing is said while quitting.
    app.onSecretStoreNote(this, [this] {
        // A Save under way says it after its own status.
        if (AppShell().isQuitting() || m_saveUnderWay)
            return;
        const QString note = AppShell().takeSecretStoreNote();
        if (!note.isEmpty())
            addStatusLine(note);
    });
    m_opened = true;
}

void MainWindow::restoreFrame()
{
    const Shell& app = AppShell();
    QRect frame(app.settings().winleft, app.settings().wintop, app.settings().winwidth, app.settings().winheight);
    // A frame left on a screen that is gone comes back onto the primary screen, at its size.
    const QRect probe(frame.topLeft(), QSize(std::max(1, frame.width()), std::max(1, frame.height())));
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(probe);
    if (!onScreen) {
        if (const QScreen* primary = QGuiApplication::primaryScreen()) {
            const QRect area = primary->availableGeometry();
            frame.moveTopLeft(area.topLeft() + QPoint(40, 50));
            AppShell().settings().winleft = frame.left();
            AppShell().settings().wintop = frame.top();
        }
    }
    setGeometry(frame);
}

void MainWindow::saveSettingsAndList(std::function<void(bool)> settled)
{
    Shell& app = AppShell();
    app.settings().mainlogin = login->text();
    lowerCasePasswords({passwd}); // the stored password; the second field is only its check
    app.settings().mainpasswd = passwd->text();
    app.settings().mainhours = hours->text();
    app.settings().mainseconds = seconds->text();
    // Both writes go on beside the window; whichever comes second says whether both were made.
    struct Outcome
    {
        int left = 2;
        bool written = true;
        std::function<void(bool)> then;
    };
    auto outcome = std::make_shared<Outcome>(Outcome{2, true, std::move(settled)});
    const auto one = [outcome](bool written) {
        outcome->written = outcome->written && written;
        if (--outcome->left == 0 && outcome->then)
            outcome->then(outcome->written);
    };
    app.savePreferences(this, one);
    app.auctionList().save(this, [one](FileWriter::Outcome result) { one(result == FileWriter::Outcome::Written); });
}

void MainWindow::PushButton9_Action()
{
    // An earlier save's success is no word of this one, which may yet fail or find the disk silent: it
    // goes now, and comes back once both files are on disk, the secret store's news after it.
    const QString saved = QStringLiteral("**Save Successful**");
    QStringList lines = editfieldreceive->text().split(QLatin1Char('\r'));
    if (lines.removeAll(saved) > 0)
        editfieldreceive->setText(lines.join(QLatin1Char('\r')));
    m_saveUnderWay = true;
    saveSettingsAndList([this, saved](bool bothWritten) {
        m_saveUnderWay = false;
        if (bothWritten)
            editfieldreceive->setText(saved);
        const QString note = AppShell().takeSecretStoreNote();
        if (!note.isEmpty())
            addStatusLine(note);
    });
}

void MainWindow::PushButton8_Action()
{
    AppShell().quitProgram(0);
}

void MainWindow::Event_Close()
{
    if (m_closed)
        return;
    m_closed = true;
    // Every way of quitting comes here, having stopped the engines already; a close that comes by itself
    // stops them here: the save below must hold what became of a bid under way, never an entry marked done
    // with nothing said.
    AppShell().engines().stopForQuit();
    // The quit waits for both files and says what it could not keep.
    saveSettingsAndList({});
}

void MainWindow::Event_Resized()
{
    AppShell().settings().winwidth = geometry().width();
    AppShell().settings().winheight = geometry().height();
}

void MainWindow::Event_Moved()
{
    AppShell().settings().wintop = geometry().top();
    AppShell().settings().winleft = geometry().left();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // No close box: a close from the window manager is the "Quit" command.
    if (!AppShell().isQuitting())
        AppShell().quitProgram(0);
    Event_Close();
    event->accept();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_trackFrame)
        QTimer::singleShot(0, this, &MainWindow::startFrameTracking);
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (m_trackFrame)
        Event_Moved();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_trackFrame)
        Event_Resized();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    Event_DropObject(event->mimeData(), static_cast<int>(event->dropAction()));
}
