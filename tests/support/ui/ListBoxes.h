#pragma once
// A list box as a test reads and clicks it. The cells of a row are read from the model the list shows.
// A click is the user's: a mouse press and release in the middle of a cell of the list's view, which
// runs the list's cell-click hook and then selects the row; a hidden view has laid out no cells, so
// the list's window is shown first.
#include <QAbstractItemModel>
#include <QStringList>
#include <QTest>
#include <QTreeView>

#include "ui/controls/ListBox.h"

namespace testsupport {

// Every cell of `row`, hidden columns included; empty for a row the list does not have.
inline QStringList listRowCells(const ListBox& list, int row)
{
    QStringList cells;
    const QAbstractItemModel* model = list.model();
    if (!model || row < 0 || row >= model->rowCount())
        return cells;
    for (int col = 0; col < model->columnCount(); ++col)
        cells << model->index(row, col).data(Qt::EditRole).toString();
    return cells;
}

// Where a shown cell is, in the coordinates of the view's viewport.
inline QRect listCellRect(const ListBox& list, int row, int col)
{
    return list.view()->visualRect(list.view()->model()->index(row, col));
}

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
    const QRect cell = listCellRect(list, row, col);
    if (cell.isEmpty() || !view->viewport()->rect().contains(cell.center()))
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    return true;
}

} // namespace testsupport
