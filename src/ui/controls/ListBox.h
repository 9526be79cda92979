#pragma once
// A multi-column list with headings over the rows of an outside model (setModel), which the list does
// not own: the model's first columnCount() columns are shown under the list's headings, the others are
// hidden. Without a model the list has no rows. Rows are numbered from 0.
//
// The list is drawn by a QTreeView child named after the list ("auctionlist" has "auctionlistView"),
// whose model is the outside one with the list's headings and alignments: its rows and cells, hidden
// ones included, are read and written through the outside model's.
//
// Range rules: a row outside 0..rowCount()-1 throws std::out_of_range.
// One row at most is selected; none is required.
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractItemModel;
class QPainter;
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
    int columnCount() const;
    // Widths as a comma-separated list: "16%" a share of the list's width, "120" pixels, "*" a
    // share of what is left. Re-applied whenever the list is resized.
    void setColumnWidths(const QString& widths);
    void setColumnAlignment(int col, Qt::Alignment alignment); // throws for a col outside the shown ones

    // Shows the rows of `model`, which the list does not own; nullptr shows none. Its columns are the
    // cells. A selected row the model removes leaves the list with none selected.
    void setModel(QAbstractItemModel* model);
    int rowCount() const;

    // Selection.
    int listIndex() const;        // the selected row, -1 when none
    void setListIndex(int index); // -1 clears; outside -1..rowCount()-1 throws std::out_of_range
    bool selected(int row) const;
    void setSelected(int row, bool on);

    // Hooks (empty by default). An exception from a hook goes on up to the application's guard.
    void setCellBackgroundPaint(CellBackgroundPaint hook);
    void setCellClick(CellClick hook);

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
