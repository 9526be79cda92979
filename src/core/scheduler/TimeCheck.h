#pragma once
// The time check object: asks a site's official-time page and, from the local clock read as the page
// arrives, proposes the hours offset and the connection delay (read by OfficialTimePage.h). The main
// window ("Check Time + Delay") and the setup assistant each own one; they differ only in the page they
// ask for and the heading of the result.
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class HttpClient;
class HttpHeaders;

namespace scheduler {

class TimeCheck final : public QObject
{
    Q_OBJECT
public:
    enum class PageKind {
        Official, // the main window's official-time page of the site itself
        Assistant // the setup assistant's time page (the United States reads the Canada site's page)
    };

    // What the check reads when the page arrives, not when it was started: the site the page is cut
    // for (none: the site the check was started for) and the entered hours and delay texts, which
    // the proposals only fill when empty.
    struct Entries
    {
        std::optional<int> site;
        QString hours;
        QString delay;
    };
    using EntriesReader = std::function<Entries()>;

    // The client is a child of the check and carries `clientName` as its object name.
    TimeCheck(PageKind kind, const QString& clientName, QObject* parent = nullptr);

    // The time page of `site` (SiteIndex 0..3) for `kind`; "" for an official page of any other site.
    static QString pageAddress(PageKind kind, int site);

    // Without a reader the check reads the started site and empty entries.
    void setEntriesReader(EntriesReader reader) { m_readEntries = std::move(reader); }

    // Clears the status and asks for the page of `site`. The assistant with no site (below 0) asks
    // nothing; an official check of an unknown site ends as a failed connection.
    void start(int site);

signals:
    void statusChanged(const QString& text);
    // The new texts of the hours and delay fields after a readable page (unchanged when entered).
    void hoursProposed(const QString& text);
    void delayProposed(const QString& text);
    // The hours offset (entered, or filled in by this check) agrees with the page's: it holds under the
    // local clock as it runs now. After the proposals.
    void hoursConfirmed(const QString& hours);
    // A readable page of `site` was checked; emitted before the status and proposals.
    void checked(int site);
    // No connection, no 2xx page, or no readable site time: the fields stay as they are.
    void failed();

private:
    void onConnected();
    void onError(int code);
    void onPageReceived(const QString& address, int status, const HttpHeaders& headers, const QString& content);
    void fail();

    PageKind m_kind;
    HttpClient* m_client = nullptr;
    EntriesReader m_readEntries;
    int m_site = -1; // the site the check was last started for
};

} // namespace scheduler
