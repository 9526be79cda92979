#pragma once
// Small helpers shared by the main-window tests of the price sync and the post-bid status: the rows of
// the list in the window and a column of it.
#include <QStringList>

#include "support/ListRows.h"
#include "support/ui/ListBoxes.h"
#include "ui/controls/ListBox.h"
#include "ui/mainwindow/MainWindow.h"

namespace syncwire {

// A row of the list in the window, with the cells these tests read (testrows::syncRow).
inline void addRow(MainWindow& window, const QString& item, const QString& isMotors = QStringLiteral("false"),
                   const QString& currency = QStringLiteral("0"), const QString& bidLimit = QStringLiteral("100.00"),
                   const QString& result = QString())
{
    testsupport::addListRow(*window.auctionlist, testrows::syncRow(item, isMotors, currency, bidLimit, result));
}

// The cells `cell` of every row in the window, first row first.
inline QStringList column(const MainWindow& window, int cell)
{
    return testsupport::listColumn(*window.auctionlist, cell);
}

} // namespace syncwire
