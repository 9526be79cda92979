#pragma once
// The program's own HTTP/1.0 client: one object per kind of request, plain or TLS by its kind (not by
// the scheme written in the address). One new connection per request, close-delimited raw content,
// no redirect followed, only the headers the program sets plus "Host", reply headers kept in arrival
// order with repeats. A new request on a busy object silences the old one: no late event from it.
// This file holds the socket's states (connect, send, read, stall, deadline, cap); what goes on the
// wire and how a reply is read are in HttpWire.h.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/HttpWire.h"

class QTcpSocket;
class QTimer;

// How long a request may take and how much it may bring; what the program uses unless its owner says otherwise.
struct HttpLimits
{
    int connectTimeoutMs = 20000;
    int stallTimeoutMs = 60000;
    // However slowly bytes keep coming, a request ends this long after it started.
    int deadlineMs = 60000;
    qint64 maxBodyBytes = 8 * 1024 * 1024;
};

class HttpClient : public QObject
{
    Q_OBJECT
public:
    enum class Kind {
        Plain, // default port 80
        Tls    // default port 443, certificate always verified
    };
    explicit HttpClient(Kind kind, QObject* parent = nullptr, const HttpLimits& limits = {});
    ~HttpClient() override;

    Kind kind() const { return m_kind; }

    // Both return at once; the outcome arrives as events. An empty or invalid address ends in Error,
    // delivered queued after the call has returned.
    void get(const QString& address);
    void post(const QString& address);
    // Encodes the body at once; it stays until set again or a GET is sent.
    void setFormData(const OrderedTextMap& form);
    // Stays on the object for its later requests; the empty value removes the header.
    void setRequestHeader(const QString& name, const QString& value);
    // Drops the connection and any reply still outstanding; raises no event.
    void close();

    // Error codes (not shown to the user).
    enum ErrorCode {
        InvalidAddress = 1,
        ConnectionRefused = 2,
        HostNotFound = 3,
        ConnectTimeout = 4,
        TlsFailure = 5,
        OtherSocketError = 6,
        ReplyTooLarge = 7 // the content went past the cap: what arrived is not the whole page
    };

signals:
    void Connected();
    // Every byte of the request has been handed to the system: the reply is being waited for.
    void RequestSent();
    void Error(int code);
    // content is the raw body decoded by the charset the reply or the page names, else as UTF-8 when it
    // is valid UTF-8, else as Windows-1252.
    void PageReceived(const QString& address, int status, const HttpHeaders& headers, const QString& content);

private:
    void start(const QByteArray& method, const QString& address);
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onSocketError();
    void onConnectTimeout();
    void onStall();
    void onDeadline();
    void finishWithPage();
    void finishWithWhatArrived();
    void finishWithError(int code);
    void dropSocket();
    void queueError(int code);
    bool takeInput();
    void noteBytesWritten();

    Kind m_kind;
    HttpRequestHeaders m_requestHeaders;
    QByteArray m_body;
    QPointer<QTcpSocket> m_socket;
    QTimer* m_connectTimer = nullptr;
    QTimer* m_stallTimer = nullptr;
    QTimer* m_deadlineTimer = nullptr;
    QElapsedTimer m_sinceInput;
    QString m_address;
    QByteArray m_method;
    QByteArray m_requestBytes;
    QByteArray m_received;
    qsizetype m_contentStart = -1; // where the content starts in m_received, -1 until the header block ends
    bool m_connected = false;
    bool m_tcpConnected = false; // TLS: the TCP connection stands, the handshake is under way
    bool m_requestSent = false;
    quint64 m_generation = 0;
    HttpLimits m_limits;
};

namespace platform {
// Loads the TLS backend and builds the trust store every TLS request uses (system CAs plus the hosts
// file's extras), so that the first sign-in of a run does not pay for them. Cheap when already done.
void prepareTls();
} // namespace platform
