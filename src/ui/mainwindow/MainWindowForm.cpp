#include "ui/mainwindow/MainWindow.h"

#include <QPointer>

#include "core/AuctionList.h"
#include "core/AuctionListModel.h"
#include "core/bidding/BidConversation.h"
#include "core/engines/Engines.h"
#include "core/scheduler/Scheduler.h"
#include "platform/HttpClient.h"
#include "ui/AppMenuBar.h"
#include "ui/Shell.h"
#include "ui/controls/ListBox.h"
#include "ui/mainwindow/FirstPaint.h"

namespace {

QPointer<MainWindow> s_mainWindow;

} // namespace

MainWindow::MainWindow(AuctionListModel& model, Engines& engines)
{
    setObjectName(QStringLiteral("main"));
    Layout();
    CreateControls();
    createWriteFailureNote();
    // The entries are the application's: they outlive the window that shows them.
    m_auctionModel = &model;
    auctionlist->setModel(m_auctionModel);
    m_engines = &engines;
    showSync(engines);
    showBidding(engines);
    // Long before any bid, so that the first sign-in does not load the TLS library and read the trust
    // store at the moment of the bid; but only once the window is on the screen, since reading the
    // system's trust store takes longer than showing a long list does. The list's file records, which
    // make a bid's writes cheap, wait for the same moment, and so does the scheduler's order of the
    // opened list's due rows (first: the first tick may be due soon).
    runAfterFirstPaint(*this, [] {
        AppShell().engines().scheduler().prepareOrder();
        platform::prepareTls();
        AppShell().auctionList().prepareRecords();
    });
}

MainWindow::~MainWindow()
{
    // The base class still hides and closes the controls after this body has run; none of their
    // signals may reach a handler of this half-destroyed window then.
    for (QObject* control : findChildren<QObject*>())
        QObject::disconnect(control, nullptr, this, nullptr);
    // The engines outlive the window: they must not read its fields any more.
    m_conversation->setHoursReader({});
    m_scheduler->setFieldsReader({});
}

void MainWindow::Layout()
{
    setMenuBar(&Menu());
    setWindowTitle(QStringLiteral("Vantrel"));
    // A document window with zoom and minimize buttons and no close box: it closes only by quitting.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setMinimumSize(640, 445);
    setMaximumSize(32000, 32000);
    resize(640, 500);

    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("mainForm"));
    setCentralWidget(m_form);
    // The controls are placed for the design size; anchored ones follow the form when it is resized.
    m_formHeight = 500 - menuBar()->sizeHint().height();
    m_form->resize(640, m_formHeight);
}

void MainWindow::CreateControls()
{
    CreateControls0();
    CreateControls1();
    CreateControls2();
    // The controls' Open events, before the window's own.
    passwd_Open();
    passwd2_Open();
    BevelButton6_Open();
    currencypopup_Open();
    searchbutton_Open();
}

MainWindow& mainWindow()
{
    if (!s_mainWindow) {
        s_mainWindow = new MainWindow(AppShell().auctionModel(), AppShell().engines());
        s_mainWindow->Event_Open();
    }
    return *s_mainWindow;
}

MainWindow* existingMainWindow()
{
    return s_mainWindow.data();
}

void destroyMainWindow()
{
    delete s_mainWindow.data();
}
