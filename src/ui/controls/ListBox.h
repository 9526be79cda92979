#pragma once
// A multi-column list with headings over the rows of an outside model (setModel), which the list does
// not own: the model's first columnCount() columns are shown under the list's headings, the others are
// hidden but read and written the same way. Without a model the list has no rows.
// Rows are numbered from 0; cells by their column in the model.
//
// Range rules: a row outside 0..rowCount()-1 or a negative cell number throws std::out_of_range.
// A cell past the model's last column reads as "" and is not written.
// One row at most is selected; none is required.
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractItemModel;
class QPainter;
class QTreeView;
class ListBoxShownModel;
class ListBoxView;

class ListBox final : public QWidget
{
    Q_OBJECT
public:
    // Called for each shown cell before the list draws it, with the painter clipped to the cell
    // and the cell's rectangle in the painter's coordinates. Returning true keeps the list from
    // drawing the cell's background and selection highlight (the text is drawn either way).
    using CellBackgroundPaint = std::function<bool(QPainter& painter, int row, int col, const QRect& cell)>;
    // Called when the user presses the mouse on a cell, with the position relative to the cell,
    // before the click selects the row; returning true stops the selection.
    using CellClick = std::function<bool(int row, int col, int x, int y)>;

    ListBox(const QString& name, QWidget* parent);
    ~ListBox() override;

    // Columns.
    void setHeadings(const QStringList& headings); // also sets the number of shown columns
    QStringList headings() const;
    int columnCount() const;
    // Widths as a comma-separated list: "16%" a share of the list's width, "120" pixels, "*" a
    // share of what is left. Re-applied whenever the list is resized.
    void setColumnWidths(const QString& widths);
    QString columnWidths() const { return m_widths; }
    int columnWidth(int col) const;                            // shown width in pixels
    void setColumnAlignment(int col, Qt::Alignment alignment); // throws for a col outside the shown ones

    // Shows the rows of `model`, which the list does not own; nullptr shows none. Its columns are the
    // cells, and rows are added with insertRows and setData. A selected row the model removes leaves
    // the list with none selected.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const; // nullptr when there is none

    // Rows, through the model; adding rows without one throws std::logic_error.
    void addRow(const QString& cell0); // a new last row, its other cells empty
    void addRow(const QStringList& cells);
    void addRows(const QList<QStringList>& rows);
    int rowCount() const;

    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);

    // Selection.
    int listIndex() const;        // the selected row, -1 when none
    void setListIndex(int index); // -1 clears; outside -1..rowCount()-1 throws std::out_of_range
    bool selected(int row) const;
    void setSelected(int row, bool on);

    // Hooks (empty by default). An exception from a hook goes on up to the application's guard.
    void setCellBackgroundPaint(CellBackgroundPaint hook);
    void setCellClick(CellClick hook);

    QTreeView* view() const;

signals:
    void DoubleClick();
    void Change(); // the selected row changed

private:
    friend class ListBoxView;
    friend class ListBoxDelegate;

    void checkRow(int row) const;
    void applyShownColumns();
    void forgetRemovedCurrent(int first, int last);
    void applyColumnWidths();
    bool runCellClick(int row, int col, int x, int y);

    ListBoxView* m_view = nullptr;
    QPointer<QAbstractItemModel> m_external;
    ListBoxShownModel* m_shown = nullptr; // the outside model with the list's headings and alignments
    QString m_widths;
    CellBackgroundPaint m_paintHook;
    CellClick m_clickHook;
};
