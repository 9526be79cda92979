#pragma once
// Small helpers shared by the main-window tests of the price sync, the post-bid status and the login
// check: list rows and the local site's requests.
#include <QStringList>
#include <QTest>

#include "fakesite/FakeSite.h"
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

inline QStringList column(const MainWindow& window, int cell)
{
    QStringList texts;
    for (int row = 0; row < window.auctionlist->rowCount(); ++row)
        texts << window.auctionlist->cell(row, cell);
    return texts;
}

// Paths the site saw, in order.
inline QStringList requestedPaths(const fakesite::FakeSite& site)
{
    QStringList paths;
    for (const fakesite::Request& request : site.requests())
        paths << QString::fromLatin1(request.path);
    return paths;
}

} // namespace syncwire
