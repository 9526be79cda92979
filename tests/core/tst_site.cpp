// The site type: what each site stands for, and the choosers that pick one from the site buttons, a
// row's Motors flag, the home site and a bid's currency, including the pairs they refuse.
#include "core/Site.h"

#include "platform/Platform.h"
#include "support/PlatformDoubles.h"

#include <QtTest>

#include <optional>

using core::Site;
using OptSite = std::optional<Site>;

class TestSite final : public QObject
{
    Q_OBJECT

private slots:
    void perSite_data();
    void perSite();
    void fromButtons_data();
    void fromButtons();
    void fromFlag_data();
    void fromFlag();
    void motorsGuard_data();
    void motorsGuard();
};

void TestSite::perSite_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<int>("hosts");
    QTest::addColumn<bool>("motors");
    QTest::addColumn<QString>("flag");

    QTest::newRow("United States") << Site::US << 0 << false << "false";
    QTest::newRow("United Kingdom") << Site::UK << 1 << false << "false";
    QTest::newRow("Canada") << Site::Canada << 2 << false << "false";
    QTest::newRow("Australia") << Site::Australia << 3 << false << "false";
    QTest::newRow("Motors, on the United States hosts") << Site::Motors << 0 << true << "true";
}

void TestSite::perSite()
{
    QFETCH(Site, site);
    QFETCH(int, hosts);
    QFETCH(QString, flag);
    QCOMPARE(core::hostsIndex(site), hosts);
    QTEST(core::isMotors(site), "motors");
    QCOMPARE(core::motorsText(site), flag);
    // What a row or a bid order keeps of a site gives that site back.
    QCOMPARE(core::siteForRow(flag, hosts), OptSite(site));
    QCOMPARE(core::siteForCurrency(flag, hosts), OptSite(site));
}

// The bid chooser and the item-page chooser read the same buttons; they differ only off the United
// States home site, where the item page is the home site's whatever the buttons say.
void TestSite::fromButtons_data()
{
    QTest::addColumn<bool>("ebay");
    QTest::addColumn<bool>("motors");
    QTest::addColumn<int>("country");
    QTest::addColumn<OptSite>("bidSite");
    QTest::addColumn<OptSite>("pageSite");

    const OptSite none;
    QTest::newRow("eBay, US") << true << false << 0 << OptSite(Site::US) << OptSite(Site::US);
    QTest::newRow("Motors, US") << false << true << 0 << OptSite(Site::Motors) << OptSite(Site::Motors);
    QTest::newRow("both on, US: eBay wins") << true << true << 0 << OptSite(Site::US) << OptSite(Site::US);
    QTest::newRow("neither, US") << false << false << 0 << none << none;
    QTest::newRow("eBay, UK") << true << false << 1 << OptSite(Site::UK) << OptSite(Site::UK);
    QTest::newRow("eBay, Canada") << true << false << 2 << OptSite(Site::Canada) << OptSite(Site::Canada);
    QTest::newRow("eBay, Australia") << true << false << 3 << OptSite(Site::Australia) << OptSite(Site::Australia);
    QTest::newRow("both on, Canada") << true << true << 2 << OptSite(Site::Canada) << OptSite(Site::Canada);
    QTest::newRow("Motors, UK: no bid") << false << true << 1 << none << OptSite(Site::UK);
    QTest::newRow("Motors, Australia: no bid") << false << true << 3 << none << OptSite(Site::Australia);
    QTest::newRow("neither, Canada") << false << false << 2 << none << OptSite(Site::Canada);
    QTest::newRow("home site 4") << true << false << 4 << none << none;
    QTest::newRow("home site -1") << true << false << -1 << none << none;
    QTest::newRow("Motors, home site 4") << false << true << 4 << none << none;
}

void TestSite::fromButtons()
{
    QFETCH(bool, ebay);
    QFETCH(bool, motors);
    QFETCH(int, country);
    QTEST(core::siteFromButtons(ebay, motors, country), "bidSite");
    QTEST(core::itemPageSite(ebay, motors, country), "pageSite");
}

// A row's flag goes with the home site (siteForRow: bids from the list, the price sync's page) or with
// the bid's currency (siteForCurrency: the post-bid page and the sync's price reader): one rule.
void TestSite::fromFlag_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<int>("index");
    QTest::addColumn<OptSite>("site");

    const OptSite none;
    QTest::newRow("regular 0") << "false" << 0 << OptSite(Site::US);
    QTest::newRow("regular 1") << "false" << 1 << OptSite(Site::UK);
    QTest::newRow("regular 2, case ignored") << "False" << 2 << OptSite(Site::Canada);
    QTest::newRow("regular 3") << "FALSE" << 3 << OptSite(Site::Australia);
    QTest::newRow("Motors 0") << "true" << 0 << OptSite(Site::Motors);
    QTest::newRow("Motors 0, case ignored") << "TRUE" << 0 << OptSite(Site::Motors);
    QTest::newRow("Motors 1: none") << "true" << 1 << none;
    QTest::newRow("Motors 2: none") << "true" << 2 << none;
    QTest::newRow("Motors 3: none") << "true" << 3 << none;
    QTest::newRow("regular 4") << "false" << 4 << none;
    QTest::newRow("regular 7") << "false" << 7 << none;
    QTest::newRow("regular -1") << "false" << -1 << none;
    QTest::newRow("empty flag") << "" << 0 << none;
    QTest::newRow("flag neither") << "yes" << 0 << none;
    QTest::newRow("flag with a blank") << " true" << 0 << none;
}

void TestSite::fromFlag()
{
    QFETCH(QString, flag);
    QFETCH(int, index);
    QTEST(core::siteForRow(flag, index), "site");
    QTEST(core::siteForCurrency(flag, index), "site");
}

// The guard both windows' site buttons and currency menus run: Motors only with US dollars, and the
// one text it shows.
void TestSite::motorsGuard_data()
{
    QTest::addColumn<bool>("motors");
    QTest::addColumn<int>("currency");
    QTest::addColumn<bool>("refused");

    QTest::newRow("Motors, US dollars") << true << 0 << false;
    QTest::newRow("Motors, UK pounds") << true << 1 << true;
    QTest::newRow("Motors, Australian dollars") << true << 3 << true;
    QTest::newRow("Motors, no currency chosen") << true << -1 << false;
    QTest::newRow("eBay, UK pounds") << false << 1 << false;
    QTest::newRow("eBay, US dollars") << false << 0 << false;
}

void TestSite::motorsGuard()
{
    QFETCH(bool, motors);
    QFETCH(int, currency);
    QFETCH(bool, refused);
    RecordingMessageService messages;
    MessageService* before = platform::setMessages(&messages);
    const bool answer = core::refuseMotorsCurrency(motors, currency);
    platform::setMessages(before);
    QCOMPARE(answer, refused);
    QCOMPARE(messages.messages,
             refused ? QStringList{QStringLiteral("Currently you can only bid eBay Motors in US Dollars")}
                     : QStringList{});
}

QTEST_APPLESS_MAIN(TestSite)
#include "tst_site.moc"
