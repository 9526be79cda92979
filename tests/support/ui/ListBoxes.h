#pragma once
// A list box as a test reads, fills and clicks it, through the QTreeView it is drawn by and that view's
// model: the list's headings and alignments over the model the list shows, whose rows and cells, hidden
// ones included, it reads and writes.
// A click is the user's: a mouse press and release in the middle of a cell of the list's view, which
// runs the list's cell-click hook and then selects the row; a hidden view has laid out no cells, so
// the list's window is shown first.
#include <QAbstractItemModel>
#include <QStringList>
#include <QTest>
#include <QTreeView>
#include <stdexcept>

#include "support/Found.h"
#include "ui/controls/ListBox.h"

namespace testsupport {

// The view the list is drawn by.
inline QTreeView* listView(const ListBox& list)
{
    return found(list.findChild<QTreeView*>(list.objectName() + QStringLiteral("View")), "list view");
}

// The list's rows and cells as the view has them: the model the list shows, with the list's headings.
inline QAbstractItemModel* listModel(const ListBox& list)
{
    return listView(list)->model();
}

// The text of a cell of the list, hidden columns included; "" for a cell the list does not have.
inline QString listCell(const ListBox& list, int row, int col)
{
    return listModel(list)->index(row, col).data(Qt::EditRole).toString();
}

// Every cell of `row`, hidden columns included; empty for a row the list does not have.
inline QStringList listRowCells(const ListBox& list, int row)
{
    QStringList cells;
    const QAbstractItemModel* model = listModel(list);
    if (row < 0 || row >= model->rowCount())
        return cells;
    for (int col = 0; col < model->columnCount(); ++col)
        cells << model->index(row, col).data(Qt::EditRole).toString();
    return cells;
}

// The cells of column `col` of every row, first row first.
inline QStringList listColumn(const ListBox& list, int col)
{
    QStringList texts;
    for (int row = 0; row < list.rowCount(); ++row)
        texts << listCell(list, row, col);
    return texts;
}

// Writes a cell through the list's model; false when the model has no such cell.
inline bool setListCell(ListBox& list, int row, int col, const QString& text)
{
    QAbstractItemModel* model = listModel(list);
    return model->setData(model->index(row, col), text);
}

// Adds a last row through the list's model, as an entry is added: `cells` from the first column on,
// the others empty; cells past the model's columns are not kept. Throws std::logic_error when the model
// takes no row (none set), which fails the test.
inline void addListRow(ListBox& list, const QStringList& cells)
{
    QAbstractItemModel* model = listModel(list);
    const int row = model->rowCount();
    if (!model->insertRows(row, 1))
        throw std::logic_error(list.objectName().toStdString() + ": the list's model takes no rows");
    for (int col = 0; col < cells.size() && col < model->columnCount(); ++col)
        model->setData(model->index(row, col), cells.at(col));
}

// The headings over the shown columns.
inline QStringList listHeadings(const ListBox& list)
{
    QStringList headings;
    const QAbstractItemModel* model = listModel(list);
    for (int col = 0; col < list.columnCount(); ++col)
        headings << model->headerData(col, Qt::Horizontal).toString();
    return headings;
}

// Where a shown cell is, in the coordinates of the view's viewport.
inline QRect listCellRect(const ListBox& list, int row, int col)
{
    return listView(list)->visualRect(listModel(list)->index(row, col));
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
    QTreeView* view = listView(list);
    view->scrollTo(view->model()->index(row, col));
    const QRect cell = listCellRect(list, row, col);
    if (cell.isEmpty() || !view->viewport()->rect().contains(cell.center()))
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    return true;
}

} // namespace testsupport
