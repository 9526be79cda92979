#pragma once
// The update check: fetches the maker's version file, compares its leading number with the running
// version, and offers the download page in the browser when a newer one is published. Nothing is
// downloaded, installed or stored.
#include <QDialog>
#include <QString>

class HttpClient;
class HttpHeaders;
class ProgressBar;
class PushButton;
class StaticText;

class VersionWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit VersionWindow(QWidget* parent = nullptr);
    ~VersionWindow() override;

    QString currentVersion;
    QString thePage;

    StaticText* versionmessage = nullptr;
    ProgressBar* ProgressBar1 = nullptr;
    PushButton* versionOK = nullptr;
    PushButton* downloadButton = nullptr;
    HttpClient* VersionSocket = nullptr;

    void versionOK_Action();
    void VersionSocket_PageReceived(const QString& address, int status, const HttpHeaders& headers,
                                    const QString& content);
    void VersionSocket_Error(int code);
    void VersionSocket_Connected();
    void downloadButton_Action();
    // Shows the window and sends the request; the outcome arrives as an event of VersionSocket.
    void CheckVersion(const QString& versionFileAddress, const QString& runningVersion,
                      const QString& downloadPageAddress);

private:
    void CreateControls();
    void showProblem();
};

// The open update-check window, or a new hidden one.
VersionWindow& versionWIndow();
// The update-check window when one is open, else nullptr.
VersionWindow* existingVersionWindow();

// Whether a version file's body begins with a number (blanks and tabs before it allowed).
bool beginsWithNumber(const QString& body);
