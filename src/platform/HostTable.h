#pragma once
// The host of every kind of page of every site. Built-in defaults are the real hosts; the optional
// INI file "vantrel.hosts" in the preferences folder overrides any of them (format fixed: outside
// tools write it).
#include <QList>
#include <QSslCertificate>
#include <QString>

enum class HostKind {
    Bid,           // bid, confirmation and confirm-bid pages          key "bid"
    SignIn,        // sign-in pages (TLS)                              key "signin"
    Web,           // "/itm/" item pages                               key "web"
    ViewItem,      // "ViewItem" item pages                            key "viewitem"
    Time,          // official-time page                               key "time"
    AssistantTime, // the setup assistant's time page                  key "assistanttime"
    Search         // search pages                                     key "search"
};

enum class MakerKind {
    Server,      // version file and download page (host[:port])      key "server"
    Website,     // shown and opened by the about window (http://host) key "website"
    Forum,       // key "forum"
    Support,     // key "support"
    SupportMail, // key "supportmail"
    SalesMail    // key "salesmail"
};

class HostTable final
{
public:
    HostTable(); // the built-in defaults

    // site is a SiteIndex: 0 United States, 1 United Kingdom, 2 Canada, 3 Australia; Motors uses 0.
    // Returns "host" or "host:port". Throws std::out_of_range for a site outside 0..3.
    QString host(int site, HostKind kind) const;
    void setHost(int site, HostKind kind, const QString& value);
    QString maker(MakerKind kind) const;
    void setMaker(MakerKind kind, const QString& value);

    // Applies the INI text of a hosts file over the current values. Missing keys keep their values.
    // Returns false (with a one-line reason) for malformed text; then nothing is changed.
    bool applyIni(const QString& text, QString* error = nullptr);
    // Reads `path` when it exists and applies it; an unreadable or malformed file is reported once on
    // standard error and the defaults hold. Also loads the [tls] cafile into the trusted extras.
    void loadFile(const QString& path);

    // Reads the certificates (PEM) of the [tls] cafile into the trusted extras; false (with a reason) when the
    // file cannot be read or holds no certificate. No cafile set: the extras are emptied, true.
    bool loadCaCertificates(QString* error = nullptr);

    // Extra trusted CA certificates ([tls] cafile), used by every TLS request.
    const QList<QSslCertificate>& extraCaCertificates() const { return m_extraCas; }

private:
    QString m_hosts[4][7];
    QString m_makers[6];
    QString m_caFile;
    QList<QSslCertificate> m_extraCas;
};
