#pragma once
// Small helpers shared by the main-window tests of the price sync and the post-bid status: the rows of
// the list in the window and a column of it.
#include <QStringList>

#include "support/ListRows.h"
#include "ui/controls/ListBox.h"
#include "ui/mainwindow/MainWindow.h"

namespace syncwire {

// A row of the list in the window, with the cells these tests read.
inline void addRow(MainWindow& window, const QString& item, const QString& isMotors = QStringLiteral("false"),
                   const QString& currency = QStringLiteral("0"), const QString& bidLimit = QStringLiteral("100.00"),
                   const QString& result = QString())
{
    window.auctionlist->addRow(testrows::row({.item = item,
                                              .title = QStringLiteral("Title ") + item,
                                              .price = QStringLiteral("1.00"),
                                              .end = QStringLiteral("Mar 10 2026 14:05:09"),
                                              .limit = bidLimit,
                                              .lead = QStringLiteral("3"),
                                              .status = result,
                                              .motors = isMotors,
                                              .currency = currency}));
}

// The cells `cell` of every row, first row first.
inline QStringList column(const MainWindow& window, int cell)
{
    QStringList texts;
    for (int row = 0; row < window.auctionlist->rowCount(); ++row)
        texts << window.auctionlist->cell(row, cell);
    return texts;
}

} // namespace syncwire
