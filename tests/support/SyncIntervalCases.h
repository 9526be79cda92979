#pragma once
// The price sync menu's choices and what each leaves the interval timer (syncropricetimer) in, one table
// for the sync itself and for the window's menu. Each row makes the choice `before`, then `index`:
// "Manually" leaves the period of the choice before it, and an index beyond the menu leaves the timer
// as the choice before left it (the menu cannot be set there).
#include <QtTest>

namespace synctest {

// `menuOnly`: only the rows the menu can be set to.
inline void addSyncIntervalRows(bool menuOnly)
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("period");
    QTest::newRow("Manually after 4 hours") << 5 << 0 << 0 << 14400000;
    QTest::newRow("Manually after 1 hour") << 3 << 0 << 0 << 3600000;
    QTest::newRow("15 Minutes after 4 hours") << 5 << 1 << 2 << 900000;
    QTest::newRow("15 Minutes after 1 hour") << 3 << 1 << 2 << 900000;
    QTest::newRow("30 Minutes") << 5 << 2 << 2 << 1800000;
    QTest::newRow("1 hour") << 5 << 3 << 2 << 3600000;
    QTest::newRow("1 hour chosen again") << 3 << 3 << 2 << 3600000;
    QTest::newRow("2 hours after 4 hours") << 5 << 4 << 2 << 7200000;
    QTest::newRow("2 hours after 1 hour") << 3 << 4 << 2 << 7200000;
    QTest::newRow("4 hours after 2 hours") << 4 << 5 << 2 << 14400000;
    QTest::newRow("4 hours chosen again") << 5 << 5 << 2 << 14400000;
    if (!menuOnly)
        QTest::newRow("beyond the menu") << 5 << 6 << 2 << 14400000;
}

} // namespace synctest
