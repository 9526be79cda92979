#include "core/TurboState.h"
#include "ui/mainwindow/TurboColour.h"

#include <QtTest>

Q_DECLARE_METATYPE(TurboBidState)

class TurboStateTest final : public QObject
{
    Q_OBJECT

private slots:
    void indicator_data()
    {
        QTest::addColumn<TurboBidState>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("armed");
        QTest::newRow("off") << TurboBidState::TurboOff << "-" << QColor(0, 0, 0) << false << false;
        QTest::newRow("enabled") << TurboBidState::TurboEnabled << "-" << QColor(0, 255, 0) << true << false;
        QTest::newRow("ready") << TurboBidState::TurboReady << "Ready" << QColor(255, 255, 0) << true << true;
        QTest::newRow("aim") << TurboBidState::TurboAim << "Aim" << QColor(255, 255, 0) << true << true;
        QTest::newRow("fired") << TurboBidState::TurboFired << "Bid!!!" << QColor(255, 0, 0) << true << true;
    }
    void indicator()
    {
        QFETCH(TurboBidState, state);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QFETCH(bool, on);
        QFETCH(bool, armed);
        QCOMPARE(turboText(state), text);
        QCOMPARE(turboColour(state), colour);
        QCOMPARE(turboOn(state), on);
        QCOMPARE(turboArmed(state), armed);
    }
};

QTEST_GUILESS_MAIN(TurboStateTest)
#include "tst_turbostate.moc"
