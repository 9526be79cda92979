// The colour the main window paints the TurboBid indicator in, for each state.
#include "ui/mainwindow/TurboColour.h"

#include <QtTest>

// Registers the enum with QMetaType so that addColumn<TurboBidState> and QFETCH can carry it
// through the data table.
Q_DECLARE_METATYPE(TurboBidState)

class TurboColourTest final : public QObject
{
    Q_OBJECT

private slots:
    // There is one row per state. Ready and Aim are expected to share the same yellow, so the five
    // states use only four colours.
    void colour_data()
    {
        QTest::addColumn<TurboBidState>("state");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("off") << TurboBidState::TurboOff << QColor(0, 0, 0);
        QTest::newRow("enabled") << TurboBidState::TurboEnabled << QColor(0, 255, 0);
        QTest::newRow("ready") << TurboBidState::TurboReady << QColor(255, 255, 0);
        QTest::newRow("aim") << TurboBidState::TurboAim << QColor(255, 255, 0);
        QTest::newRow("fired") << TurboBidState::TurboFired << QColor(255, 0, 0);
    }
    void colour()
    {
        QFETCH(TurboBidState, state);
        QFETCH(QColor, colour);
        // QColor compares its colour spec and components, so the helper must return exactly these
        // RGB values.
        QCOMPARE(turboColour(state), colour);
    }
};

QTEST_GUILESS_MAIN(TurboColourTest)
#include "tst_turbocolour.moc"
