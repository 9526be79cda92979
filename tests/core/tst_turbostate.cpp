/*
 * Checks how each turbo-bid state shows in the window: its indicator text and whether it counts as
 * on and as armed. Only Off is not on. Off and Enabled both show "-" and are unarmed, while Ready,
 * Aim and Fired are armed and each has its own text.
 */
#include "core/TurboState.h"

#include <QtTest>

// Registering the enum lets QTest::addColumn and QFETCH carry it in the data table.
Q_DECLARE_METATYPE(TurboBidState)

class TurboStateTest final : public QObject
{
    Q_OBJECT

private slots:
    void indicator_data()
    {
        QTest::addColumn<TurboBidState>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("armed");
        QTest::newRow("off") << TurboBidState::TurboOff << "-" << false << false;
        QTest::newRow("enabled") << TurboBidState::TurboEnabled << "-" << true << false;
        QTest::newRow("ready") << TurboBidState::TurboReady << "Ready" << true << true;
        QTest::newRow("aim") << TurboBidState::TurboAim << "Aim" << true << true;
        QTest::newRow("fired") << TurboBidState::TurboFired << "Bid!!!" << true << true;
    }
    void indicator()
    {
        QFETCH(TurboBidState, state);
        QFETCH(QString, text);
        QFETCH(bool, on);
        QFETCH(bool, armed);
        QCOMPARE(turboText(state), text);
        QCOMPARE(turboOn(state), on);
        QCOMPARE(turboArmed(state), armed);
    }
};

QTEST_GUILESS_MAIN(TurboStateTest)
#include "tst_turbostate.moc"
