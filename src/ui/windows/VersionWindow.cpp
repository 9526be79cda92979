/*
 * Runs the update check in a small modal dialog. CheckVersion keeps the running version and the
 * download page, shows the window and sends a GET for the version file. The outcome comes back
 * through VersionSocket's signals. A 2xx page that begins with a number is compared with the
 * running version by leading number; any other page, or an error, shows the problem text. Either
 * button closes the window, which deletes itself, and versionWIndow then builds a fresh one.
 */
#include "ui/windows/VersionWindow.h"

#include <QPointer>

#include "ui/mainwindow/FormHelpers.h"
#include "ui/mainwindow/MainWindow.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "ui/controls/Controls.h"
#include "ui/windows/WindowPlacement.h"

namespace {

// A QPointer becomes null when its window is deleted on close, so the accessor knows to build a
// new one.
QPointer<VersionWindow> s_versionWindow;

const QString ProblemText = QStringLiteral("Problem receiving version information");

} // namespace

// Skips spaces and tabs, then one optional dot, and asks whether a digit follows: "  1.2" and "
// .5" give true, "v2" and "." give false, and an empty or all-blank body gives false because at
// reaches size.
bool beginsWithNumber(const QString& body)
{
    qsizetype at = 0;
    while (at < body.size() && (body.at(at) == QLatin1Char(' ') || body.at(at) == QLatin1Char('\t')))
        ++at;
    if (at < body.size() && body.at(at) == QLatin1Char('.'))
        ++at;
    return at < body.size() && body.at(at) >= QLatin1Char('0') && body.at(at) <= QLatin1Char('9');
}

VersionWindow::VersionWindow(QWidget* parent) : QDialog(parent)
{
    // Closing deletes the window, which clears s_versionWindow.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("versionWIndow"));
    CreateControls();
}

VersionWindow::~VersionWindow() = default;

void VersionWindow::CreateControls()
{
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The size is fixed before centring because centreOnMainScreen places the window by its size.
    setFixedSize(304, 103);
    centreOnMainScreen(this);

    versionmessage = new StaticText(QStringLiteral("versionmessage"), this);
    versionmessage->setGeometry(20, 6, 264, 20);
    versionmessage->setAlignment(Qt::AlignCenter);
    setFormTextSize(versionmessage, 11);

    ProgressBar1 = new ProgressBar(QStringLiteral("ProgressBar1"), this);
    ProgressBar1->setGeometry(20, 38, 264, 12);
    ProgressBar1->setScale(0);
    ProgressBar1->setValue(0);

    versionOK = new PushButton(QStringLiteral("versionOK"), this, QStringLiteral("OK"));
    versionOK->setGeometry(215, 63, 69, 20);
    setFormTextSize(versionOK, 12);
    // Both buttons stay hidden until PageReceived or showProblem reports an outcome.
    versionOK->setVisible(false);
    connect(versionOK, &PushButton::Action, this, &VersionWindow::versionOK_Action);

    downloadButton = new PushButton(QStringLiteral("downloadButton"), this, QStringLiteral("Download"));
    downloadButton->setGeometry(20, 62, 127, 20);
    setFormTextSize(downloadButton, 12);
    downloadButton->setVisible(false);
    connect(downloadButton, &PushButton::Action, this, &VersionWindow::downloadButton_Action);

    VersionSocket = new HttpClient(HttpClient::Kind::Plain, this);
    VersionSocket->setObjectName(QStringLiteral("VersionSocket"));
    connect(VersionSocket, &HttpClient::Connected, this, &VersionWindow::VersionSocket_Connected);
    connect(VersionSocket, &HttpClient::PageReceived, this, &VersionWindow::VersionSocket_PageReceived);
    connect(VersionSocket, &HttpClient::Error, this, &VersionWindow::VersionSocket_Error);
}

void VersionWindow::CheckVersion(const QString& versionFileAddress, const QString& runningVersion,
                                 const QString& downloadPageAddress)
{
    currentVersion = runningVersion;
    thePage = downloadPageAddress;
    // Hides the buttons left from an earlier check if the window is still open, before the new
    // answer arrives.
    downloadButton->setVisible(false);
    versionOK->setVisible(false);
    show();
    raise();
    versionmessage->setText(QStringLiteral("Checking for version information"));
    // Returns at once; the result arrives later through Connected, PageReceived or Error.
    VersionSocket->get(versionFileAddress);
}

void VersionWindow::VersionSocket_Connected()
{
    ProgressBar1->setScale(0);
}

void VersionWindow::VersionSocket_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                               const QString& content)
{
    Q_UNUSED(address)
    Q_UNUSED(headers)
    // An error page, a redirection or a body that is no version file tells nothing about the version.
    if (status < 200 || status > 299 || !beginsWithNumber(content)) {
        showProblem();
        return;
    }
    // Set to 100 on every outcome, here and in showProblem.
    ProgressBar1->setScale(100);
    versionOK->setVisible(true);
    // Only a strictly greater number counts as newer, so an equal number reads as up to date.
    if (leadingNumber(currentVersion) < leadingNumber(content)) {
        versionmessage->setText(QStringLiteral("A new version is available for download."));
        downloadButton->setVisible(true);
    } else {
        versionmessage->setText(QStringLiteral("Your current version is up to date."));
    }
}

void VersionWindow::VersionSocket_Error(int code)
{
    // Every error code gives the same problem text.
    Q_UNUSED(code)
    showProblem();
}

// The Download button stays hidden, and OK appears so the dialog can be closed.
void VersionWindow::showProblem()
{
    versionmessage->setText(ProblemText);
    ProgressBar1->setScale(100);
    versionOK->setVisible(true);
}

void VersionWindow::versionOK_Action()
{
    close();
}

void VersionWindow::downloadButton_Action()
{
    // The browser opens the page stored by CheckVersion, then the window closes and deletes
    // itself.
    platform::browser().openAddress(thePage);
    close();
}

VersionWindow& versionWIndow()
{
    if (!s_versionWindow)
        s_versionWindow = new VersionWindow(existingMainWindow());
    return *s_versionWindow;
}

VersionWindow* existingVersionWindow()
{
    return s_versionWindow.data();
}
