#pragma once
// A click on a list box as the user makes it: a mouse press and release in the middle of a cell of its
// view, which runs the list's cell-click hook and then selects the row. A hidden view has laid out no
// cells, so the list's window is shown first.
#include <QTest>
#include <QTreeView>

#include "ui/controls/ListBox.h"

namespace testsupport {

// False when the cell cannot be brought on screen (the caller fails the test).
[[nodiscard]] inline bool clickListCell(ListBox& list, int row, int col)
{
    QWidget* window = list.window();
    if (!window->isVisible()) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
    }
    QTreeView* view = list.view();
    view->scrollTo(view->model()->index(row, col));
    const QRect cell = list.cellRect(row, col);
    if (cell.isEmpty() || !view->viewport()->rect().contains(cell.center()))
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    return true;
}

} // namespace testsupport
