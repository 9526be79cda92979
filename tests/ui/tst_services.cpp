/*
 * Checks two desktop services. The browser service is expected to hand only http, https and mailto
 * addresses to QDesktopServices, in normalised form, and to drop every other address. The message
 * service must show page text as plain text, with an information or warning icon. UrlRecorder is
 * the handler for every scheme tried, for the whole test case, so an opened address becomes an
 * entry in its list and a refused one leaves the list empty. Message boxes are modal, so a
 * zero-delay timer is queued before each call to read and dismiss the box from inside its own
 * event loop.
 */
#include "ui/DesktopServices.h"

#include "support/ui/UiTestMain.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

// Stands in for the desktop: every address handed to it is kept instead of opened.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Filled in call order. Each browser row clears it first, so its size is the number of opens
    // for that row alone.
    QList<QUrl> urls;
public slots:
    // The slot name must match the "open" string given to setUrlHandler, which invokes the handler
    // by name.
    void open(const QUrl& url) { urls << url; }
};

class TestServices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void browserOpensOnlyWebAndMail_data();
    void browserOpensOnlyWebAndMail();
    void messageBoxes_data();
    void messageBoxes();

private:
    UrlRecorder m_recorder;
    // The empty scheme catches addresses such as "/etc/passwd", so a refusal of those is also seen
    // here rather than on the real desktop.
    const QStringList m_schemes = {QStringLiteral("http"), QStringLiteral("https"),      QStringLiteral("mailto"),
                                   QStringLiteral("file"), QStringLiteral("javascript"), QStringLiteral("ftp"),
                                   QStringLiteral("")};
};

void TestServices::initTestCase()
{
    // Registered once for the whole case. m_recorder is a member, so it lives as long as every
    // test function.
    for (const QString& scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, &m_recorder, "open");
}

void TestServices::cleanupTestCase()
{
    // Unregistered so that QDesktopServices keeps no pointer to m_recorder after the test object
    // is gone.
    for (const QString& scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void TestServices::browserOpensOnlyWebAndMail_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened"); // empty: refused

    QTest::newRow("item page") << "http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=123"
                               << "http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=123";
    QTest::newRow("https") << "https://www.vantrel.com/"
                           << "https://www.vantrel.com/";
    // QUrl stores the scheme in lower case, which is why the expected address reads "http".
    QTest::newRow("upper-case scheme") << "HTTP://www.vantrel.com"
                                       << "http://www.vantrel.com";
    // The blank comes back as %20 because the comparison below uses the QUrl::FullyEncoded form.
    QTest::newRow("search with blanks") << "http://search.ebay.com/red car"
                                        << "http://search.ebay.com/red%20car";
    QTest::newRow("mail") << "mailto:support@vantrel.com"
                          << "mailto:support@vantrel.com";
    QTest::newRow("local file") << "file:///etc/passwd"
                                << "";
    QTest::newRow("script") << "javascript:alert(1)"
                            << "";
    QTest::newRow("other scheme") << "ftp://ftp.example.test/x"
                                  << "";
    QTest::newRow("no scheme") << "/etc/passwd"
                               << "";
    // A web scheme with no host is still expected to be refused.
    QTest::newRow("no host") << "http://"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestServices::browserOpensOnlyWebAndMail()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);
    m_recorder.urls.clear();
    DesktopBrowserService().openAddress(address);
    if (opened.isEmpty()) {
        QVERIFY(m_recorder.urls.isEmpty());
    } else {
        QCOMPARE(m_recorder.urls.size(), 1);
        QCOMPARE(m_recorder.urls.first().toString(QUrl::FullyEncoded), opened);
    }
}

void TestServices::messageBoxes_data()
{
    QTest::addColumn<bool>("caution");
    QTest::addColumn<int>("icon");
    QTest::newRow("message") << false << int(QMessageBox::Information);
    QTest::newRow("caution") << true << int(QMessageBox::Warning);
}

void TestServices::messageBoxes()
{
    QFETCH(bool, caution);
    QFETCH(int, icon);
    // Text from a page must show as written, never as markup.
    const QString text = QStringLiteral("<b>Item</b> & more");
    QString shownText;
    // -1 is not a QMessageBox::Icon value, so if no box appears the icon comparison fails.
    int shownIcon = -1;
    Qt::TextFormat shownFormat = Qt::AutoText;
    // Queued before the call. The timer fires from the modal box's event loop, so the captured
    // locals are set before the comparisons that follow the call. If the active modal widget is
    // not a QMessageBox, they keep their starting values.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shownText = box->text();
        shownIcon = box->icon();
        shownFormat = box->textFormat();
        // Clicking Ok closes the box, so the service call returns and the test goes on.
        box->button(QMessageBox::Ok)->click();
    });
    WidgetMessageService service;
    if (caution)
        service.showCaution(text);
    else
        service.showMessage(text);
    QCOMPARE(shownText, text);
    QCOMPARE(shownIcon, icon);
    // PlainText is what keeps "<b>Item</b>" from being drawn in bold.
    QCOMPARE(shownFormat, Qt::PlainText);
}

VANTREL_UI_TEST_MAIN(TestServices)
#include "tst_services.moc"
