/*
 * Shows an outside item model in a flat, single-selection QTreeView. ListBoxShownModel sits
 * between the two and adds the list's headings and per-column alignment; the headings set the
 * column count, and extra model columns are hidden. ListBoxDelegate runs the owner's background
 * hook before the standard cell drawing. ListBoxView sends left presses to the click hook,
 * double-clicks to DoubleClick and viewport resizes to applyColumnWidths. Every change to
 * headings, model, width string or viewport size recomputes the column widths from the width
 * string.
 */
#include "ui/controls/ListBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <stdexcept>

// The outside model as the list shows it: the list's headings and column alignments over its columns.
// Without an outside model it has no rows.
class ListBoxShownModel final : public QIdentityProxyModel
{
public:
    explicit ListBoxShownModel(QObject* parent) : QIdentityProxyModel(parent) {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Every cell takes the column's stored horizontal alignment, vertically centred; any
        // alignment the outside model returns is overridden.
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(alignment(index.column()) | Qt::AlignVCenter);
        return QIdentityProxyModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The headings replace the model's own horizontal headers; a section past the last heading
        // shows an empty title.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section >= 0 && section < m_headings.size() ? m_headings.at(section) : QString();
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    void setHeadings(const QStringList& headings)
    {
        m_headings = headings;
        // resize keeps the alignments of columns that remain and gives new columns left alignment;
        // e.g. with 2 stored and 3 headings, column 2 becomes left.
        m_alignments.resize(headings.size(), Qt::AlignLeft);
        // columnCount() is the source model's count, so with no source it is 0 and no signal is
        // sent.
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

    const QStringList& headings() const { return m_headings; }

    Qt::Alignment alignment(int col) const
    {
        return col >= 0 && col < m_alignments.size() ? m_alignments.at(col) : Qt::Alignment(Qt::AlignLeft);
    }

    // There is no bounds check here; ListBox::setColumnAlignment checks col against the heading
    // count first. Only the horizontal bits are stored, since data() adds the vertical centring.
    void setAlignment(int col, Qt::Alignment alignment) { m_alignments[col] = alignment & Qt::AlignHorizontal_Mask; }

private:
    QStringList m_headings;
    QVector<Qt::Alignment> m_alignments;
};

namespace {

// Keeps the painter's state around a hook that may throw.
struct PainterStateGuard
{
    // Saving on entry and restoring on exit keeps the hook's clip and pen changes away from the
    // standard drawing, even when the hook throws.
    explicit PainterStateGuard(QPainter& p) : painter(p) { painter.save(); }
    ~PainterStateGuard() { painter.restore(); }
    PainterStateGuard(const PainterStateGuard&) = delete;
    PainterStateGuard& operator=(const PainterStateGuard&) = delete;
    QPainter& painter;
};

} // namespace

// Runs the background hook for each cell, then the usual drawing: the selection highlight is drawn
// over the hook's colour.
class ListBoxDelegate final : public QStyledItemDelegate
{
public:
    explicit ListBoxDelegate(ListBox* owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& given, const QModelIndex& index) const override
    {
        // The list shows no focus ring, also not around the current row when it has the focus.
        QStyleOptionViewItem option = given;
        option.state &= ~QStyle::State_HasFocus;
        bool handled = false;
        if (m_owner->m_paintHook) {
            PainterStateGuard keep(*painter);
            // The clip stops the hook from painting over neighbouring cells.
            painter->setClipRect(option.rect, Qt::IntersectClip);
            handled = m_owner->m_paintHook(*painter, index.row(), index.column(), option.rect);
        }
        if (!handled) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // When the hook has painted, the standard paint runs with the selected state cleared, so
        // the delegate's selection fill does not replace the hook's background.
        QStyleOptionViewItem plain = option;
        plain.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, plain, index);
    }

private:
    ListBox* m_owner;
};

class ListBoxView final : public QTreeView
{
public:
    explicit ListBoxView(ListBox* owner) : QTreeView(owner), m_owner(owner) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        if (index.isValid() && event->button() == Qt::LeftButton) {
            const QRect cell = visualRect(index);
            // The hook gets coordinates relative to the cell; e.g. a press at x 130 in a cell
            // starting at 100 passes x 30. Returning true consumes the press, so the selection
            // does not change.
            if (m_owner->runCellClick(index.row(), index.column(), at.x() - cell.x(), at.y() - cell.y())) {
                event->accept();
                return;
            }
        }
        QTreeView::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // The base handler runs first; only the left button raises DoubleClick.
        QTreeView::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            emit m_owner->DoubleClick();
    }

    bool viewportEvent(QEvent* event) override
    {
        const bool result = QTreeView::viewportEvent(event);
        // Percentage and star widths depend on the viewport width, so they are recomputed after
        // the base class has applied the new size.
        if (event->type() == QEvent::Resize)
            m_owner->applyColumnWidths();
        return result;
    }

private:
    ListBox* m_owner;
};

ListBox::ListBox(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    // The view first: children go in the order they were made, and the view must not outlive its model.
    m_view = new ListBoxView(this);
    m_shown = new ListBoxShownModel(this);
    m_view->setObjectName(name + QStringLiteral("View"));
    // The view keeps this one proxy for its whole life and only the proxy's source changes, so the
    // selection model connected below is never replaced.
    m_view->setModel(m_shown);
    m_view->setItemDelegate(new ListBoxDelegate(this));
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setExpandsOnDoubleClick(false);
    m_view->setIndentation(0);
    m_view->setUniformRowHeights(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAllColumnsShowFocus(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setSortingEnabled(false);
    m_view->setDragEnabled(false);
    m_view->setTextElideMode(Qt::ElideRight);
    QHeaderView* header = m_view->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setSortIndicatorShown(false);
    // A 1-pixel minimum matches the floor of 1 pixel set in applyColumnWidths.
    header->setMinimumSectionSize(1);
    // The user may drag column edges, but the next recompute overwrites the dragged widths.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_view);

    // Change fires for selection changes made by code, such as setListIndex, as well as for
    // clicks.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit Change(); });
}

ListBox::~ListBox() = default;

void ListBox::setModel(QAbstractItemModel* model)
{
    if (m_external == model)
        return;
    if (m_external) {
        disconnect(m_external, nullptr, this, nullptr);
        // These two disconnects remove the two connections made below for the old model.
        disconnect(m_external, nullptr, m_view->viewport(), nullptr);
    }
    m_external = model;
    if (model) {
        // Connected before the shown model is: these run ahead of the view's own handling.
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) { forgetRemovedCurrent(first, last); });
        // The background hook may read any cell of a row, so a changed cell redraws the rows shown.
        connect(model, &QAbstractItemModel::dataChanged, m_view->viewport(), qOverload<>(&QWidget::update));
    }
    // A null model leaves the proxy with no source, so the list shows no rows.
    m_shown->setSourceModel(model);
    applyShownColumns();
    applyColumnWidths();
}

void ListBox::applyShownColumns()
{
    if (!m_external)
        return;
    const int shown = columnCount();
    // Model columns past the heading count are hidden; e.g. with 5 model columns and 3 headings,
    // columns 3 and 4 are hidden.
    for (int col = 0; col < m_external->columnCount(); ++col)
        m_view->setColumnHidden(col, col >= shown);
}

void ListBox::forgetRemovedCurrent(int first, int last)
{
    // The view would move the current row, and with it the selection, to a neighbour; a removed
    // selected row leaves the list with none selected.
    QItemSelectionModel* selection = m_view->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // Only a current row inside the removed range first..last is cleared.
    if (current.isValid() && current.row() >= first && current.row() <= last)
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ListBox::setHeadings(const QStringList& headings)
{
    m_shown->setHeadings(headings);
    applyShownColumns();
    applyColumnWidths();
}

int ListBox::columnCount() const
{
    // The column count comes from the headings, not from the model's columns.
    return static_cast<int>(m_shown->headings().size());
}

void ListBox::setColumnWidths(const QString& widths)
{
    m_widths = widths;
    applyColumnWidths();
}

void ListBox::setColumnAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= columnCount())
        throw std::out_of_range(objectName().toStdString() + ": column " + std::to_string(col) + " out of range");
    m_shown->setAlignment(col, alignment);
    m_view->viewport()->update();
}

int ListBox::rowCount() const
{
    return m_external ? m_external->rowCount() : 0;
}

int ListBox::listIndex() const
{
    const QItemSelection selection = m_view->selectionModel()->selection();
    // Selection is single-row, so the first range's top row is the only selected row.
    return selection.isEmpty() ? -1 : selection.first().top();
}

void ListBox::setListIndex(int index)
{
    if (index == -1) {
        // The current row goes too: a focused list would otherwise still mark it.
        m_view->selectionModel()->clear();
        return;
    }
    // checkRow throws std::out_of_range for any row past the end and for negatives other than -1.
    checkRow(index);
    const QModelIndex at = m_view->model()->index(index, 0);
    // ClearAndSelect with Rows replaces any earlier selection with the whole row and makes it the
    // current row.
    m_view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(at);
}

bool ListBox::selected(int row) const
{
    checkRow(row);
    return m_view->selectionModel()->isRowSelected(row, QModelIndex());
}

void ListBox::setSelected(int row, bool on)
{
    checkRow(row);
    // Turning off a row that is not selected does nothing; turning a row on selects only that row.
    if (on)
        setListIndex(row);
    else if (selected(row))
        setListIndex(-1);
}

void ListBox::setCellBackgroundPaint(CellBackgroundPaint hook)
{
    m_paintHook = std::move(hook);
    m_view->viewport()->update();
}

void ListBox::setCellClick(CellClick hook)
{
    m_clickHook = std::move(hook);
}

void ListBox::checkRow(int row) const
{
    if (row < 0 || row >= rowCount())
        throw std::out_of_range(objectName().toStdString() + ": row " + std::to_string(row) + " out of range (" +
                                std::to_string(rowCount()) + " rows)");
}

bool ListBox::runCellClick(int row, int col, int x, int y)
{
    // Without a hook the press goes through the normal selection handling.
    return m_clickHook ? m_clickHook(row, col, x, y) : false;
}

void ListBox::applyColumnWidths()
{
    const int columns = columnCount();
    if (columns == 0)
        return;
    // The viewport width excludes the vertical scroll bar, so the columns fill exactly the visible
    // area.
    const double total = m_view->viewport()->width();

    // Fixed and percentage widths first; stars and unlisted columns share what is left.
    QVector<double> widths(columns, 0.0);
    QVector<double> stars(columns, 0.0);
    const QStringList parts = m_widths.split(QLatin1Char(','));
    double used = 0.0;
    double starTotal = 0.0;
    for (int col = 0; col < columns; ++col) {
        // Each column reads its own comma-separated entry. A missing or blank entry counts as "*".
        // An unparsable fixed or percentage width gives 0, and an unparsable star weight gives
        // weight 0.
        const QString part = col < parts.size() ? parts.at(col).trimmed() : QString();
        bool ok = false;
        if (part.endsWith(QLatin1Char('%'))) {
            const double share = part.chopped(1).trimmed().toDouble(&ok);
            // Example: "50, 20%, *, 2*" in a 400-pixel viewport gives 50 and 80 fixed, 130 used,
            // 270 left, shared 1:2 as 90 and 180.
            widths[col] = ok ? std::max(0.0, total * share / 100.0) : 0.0;
        } else if (part.endsWith(QLatin1Char('*'))) {
            const QString weight = part.chopped(1).trimmed();
            stars[col] = weight.isEmpty() ? 1.0 : std::max(0.0, weight.toDouble(&ok));
        } else if (!part.isEmpty()) {
            const double pixels = part.toDouble(&ok);
            widths[col] = ok ? std::max(0.0, pixels) : 0.0;
        } else {
            stars[col] = 1.0;
        }
        used += widths[col];
        starTotal += stars[col];
    }
    // When the fixed widths exceed the viewport, nothing is left, and star columns fall to the
    // 1-pixel floor.
    const double rest = std::max(0.0, total - used);
    // Without any star column, space left over stays unfilled to the right.
    if (starTotal > 0.0) {
        for (int col = 0; col < columns; ++col)
            widths[col] += rest * stars[col] / starTotal;
    }
    // Round at the column edges so the columns add up to the list's width without a gap.
    double edge = 0.0;
    int shownEdge = 0;
    for (int col = 0; col < columns; ++col) {
        edge += widths[col];
        // Rounding the running edge instead of each width keeps the total exact; e.g. three
        // columns of 33.33 in 100 pixels give edges 33, 67 and 100, so widths of 33, 34 and 33.
        const int next = static_cast<int>(std::lround(edge));
        m_view->setColumnWidth(col, std::max(1, next - shownEdge));
        shownEdge = next;
    }
}
