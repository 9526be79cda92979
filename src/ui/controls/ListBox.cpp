#include "ui/controls/ListBox.h"

#include <QAbstractTableModel>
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

// Rows of text cells; the shown columns are the first `columns` cells of each row.
class ListBoxModel final : public QAbstractTableModel
{
public:
    explicit ListBoxModel(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            const QStringList& row = m_rows.at(index.row());
            return index.column() < row.size() ? row.at(index.column()) : QString();
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(alignment(index.column()) | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headings.size())
            return m_headings.at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

    void setHeadings(const QStringList& headings)
    {
        beginResetModel();
        m_headings = headings;
        m_alignments.resize(headings.size(), Qt::AlignLeft);
        endResetModel();
    }

    const QStringList& headings() const { return m_headings; }

    Qt::Alignment alignment(int col) const
    {
        return col >= 0 && col < m_alignments.size() ? m_alignments.at(col) : Qt::Alignment(Qt::AlignLeft);
    }

    void setAlignment(int col, Qt::Alignment alignment)
    {
        m_alignments[col] = alignment & Qt::AlignHorizontal_Mask;
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::TextAlignmentRole});
    }

    void append(const QList<QStringList>& rows)
    {
        if (rows.isEmpty())
            return;
        const int first = rowCount();
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
        m_rows.append(rows);
        endInsertRows();
    }

    void remove(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }

    void clear()
    {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }

    const QStringList& row(int row) const { return m_rows.at(row); }

    void setCell(int row, int col, const QString& text)
    {
        QStringList& cells = m_rows[row];
        while (cells.size() <= col)
            cells.append(QString());
        cells[col] = text;
        markChanged(row);
    }

private:
    // A loader writes ten cells per row for thousands of rows: the changed rows are gathered and
    // reported to the view once, when the event loop next runs. The background hook may read any
    // cell of a row, so the whole shown row is redrawn.
    void markChanged(int row)
    {
        if (m_changedFirst < 0) {
            m_changedFirst = m_changedLast = row;
            QMetaObject::invokeMethod(
                this, [this] { reportChanged(); }, Qt::QueuedConnection);
            return;
        }
        m_changedFirst = std::min(m_changedFirst, row);
        m_changedLast = std::max(m_changedLast, row);
    }

    void reportChanged()
    {
        const int last = std::min(m_changedLast, rowCount() - 1);
        if (m_changedFirst >= 0 && m_changedFirst <= last && columnCount() > 0)
            emit dataChanged(index(m_changedFirst, 0), index(last, columnCount() - 1), {Qt::DisplayRole});
        m_changedFirst = m_changedLast = -1;
    }

    QList<QStringList> m_rows;
    QStringList m_headings;
    int m_changedFirst = -1;
    int m_changedLast = -1;
    QVector<Qt::Alignment> m_alignments;
};

// An outside model as the list shows it: the list's headings and column alignments over its columns.
class ListBoxShownModel final : public QIdentityProxyModel
{
public:
    ListBoxShownModel(const ListBoxModel* own, QObject* parent) : QIdentityProxyModel(parent), m_own(own) {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(m_own->alignment(index.column()) | Qt::AlignVCenter);
        return QIdentityProxyModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section >= 0 && section < m_own->headings().size() ? m_own->headings().at(section) : QString();
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    void headingsChanged()
    {
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

private:
    const ListBoxModel* m_own;
};

namespace {

// Keeps the painter's state around a hook that may throw.
struct PainterStateGuard
{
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
            painter->setClipRect(option.rect, Qt::IntersectClip);
            handled = m_owner->m_paintHook(*painter, index.row(), index.column(), option.rect);
        }
        if (!handled) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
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
            if (m_owner->runCellClick(index.row(), index.column(), at.x() - cell.x(), at.y() - cell.y())) {
                event->accept();
                return;
            }
        }
        QTreeView::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QTreeView::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            emit m_owner->DoubleClick();
    }

    bool viewportEvent(QEvent* event) override
    {
        const bool result = QTreeView::viewportEvent(event);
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
    m_model = new ListBoxModel(this);
    m_view->setObjectName(name + QStringLiteral("View"));
    m_view->setModel(m_model);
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
    header->setMinimumSectionSize(1);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_view);

    connectSelection();
}

ListBox::~ListBox() = default;

void ListBox::connectSelection()
{
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit Change(); });
}

void ListBox::setModel(QAbstractItemModel* model)
{
    if (m_external == model)
        return;
    if (m_external)
        disconnect(m_external, nullptr, this, nullptr);
    m_external = model;
    QItemSelectionModel* oldSelection = m_view->selectionModel();
    if (model) {
        // Connected before the shown model is: these run ahead of the view's own handling.
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) { forgetRemovedCurrent(first, last); });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) { noteRemovedRows(first, last); });
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int, int last) { m_lastIndex = last; });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { m_lastIndex = -1; });
        // The background hook may read any cell of a row, so a changed cell redraws the rows shown.
        connect(model, &QAbstractItemModel::dataChanged, m_view->viewport(), qOverload<>(&QWidget::update));
        if (!m_shown)
            m_shown = new ListBoxShownModel(m_model, this);
        m_shown->setSourceModel(model);
        m_view->setModel(m_shown);
        m_lastIndex = model->rowCount() - 1;
    } else {
        if (m_shown)
            m_shown->setSourceModel(nullptr);
        m_view->setModel(m_model);
        m_lastIndex = m_model->rowCount() - 1;
    }
    if (oldSelection != m_view->selectionModel())
        delete oldSelection; // the view leaves the old one to its maker
    connectSelection();
    applyShownColumns();
    applyColumnWidths();
}

QAbstractItemModel* ListBox::model() const
{
    return m_external ? m_external.data() : static_cast<QAbstractItemModel*>(m_model);
}

void ListBox::applyShownColumns()
{
    if (!m_external)
        return;
    const int shown = columnCount();
    for (int col = 0; col < m_external->columnCount(); ++col)
        m_view->setColumnHidden(col, col >= shown);
}

void ListBox::forgetRemovedCurrent(int first, int last)
{
    // The view would move the current row, and with it the selection, to a neighbour; a removed
    // selected row leaves the list with none selected.
    QItemSelectionModel* selection = m_view->selectionModel();
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && current.row() >= first && current.row() <= last)
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ListBox::noteRemovedRows(int first, int last)
{
    if (m_lastIndex > last)
        m_lastIndex -= last - first + 1;
    else if (m_lastIndex >= first)
        m_lastIndex = -1;
}

void ListBox::setHeadings(const QStringList& headings)
{
    m_model->setHeadings(headings);
    if (m_shown)
        m_shown->headingsChanged();
    applyShownColumns();
    applyColumnWidths();
}

QStringList ListBox::headings() const
{
    return m_model->headings();
}

void ListBox::setColumnCount(int count)
{
    QStringList headings = m_model->headings();
    count = std::max(0, count);
    while (headings.size() < count)
        headings.append(QString());
    headings = headings.mid(0, count);
    setHeadings(headings);
}

int ListBox::columnCount() const
{
    return m_model->columnCount();
}

void ListBox::setColumnWidths(const QString& widths)
{
    m_widths = widths;
    applyColumnWidths();
}

int ListBox::columnWidth(int col) const
{
    return m_view->columnWidth(col);
}

void ListBox::setColumnAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= columnCount())
        throw std::out_of_range(objectName().toStdString() + ": column " + std::to_string(col) + " out of range");
    m_model->setAlignment(col, alignment);
    if (m_external)
        m_view->viewport()->update();
}

Qt::Alignment ListBox::columnAlignment(int col) const
{
    return m_model->alignment(col);
}

void ListBox::addRow(const QString& cell0)
{
    addRow(QStringList{cell0});
}

void ListBox::addRow(const QStringList& cells)
{
    addRows({cells});
}

void ListBox::addRows(const QList<QStringList>& rows)
{
    if (rows.isEmpty())
        return;
    if (m_external) {
        for (const QStringList& cells : rows) {
            const int row = m_external->rowCount();
            if (!m_external->insertRows(row, 1))
                throw std::logic_error(objectName().toStdString() + ": the list's model takes no rows");
            const int columns = std::min(static_cast<int>(cells.size()), m_external->columnCount());
            for (int col = 0; col < columns; ++col)
                m_external->setData(m_external->index(row, col), cells.at(col));
        }
        return;
    }
    m_model->append(rows);
    m_lastIndex = rowCount() - 1;
}

int ListBox::rowCount() const
{
    return m_external ? m_external->rowCount() : m_model->rowCount();
}

void ListBox::removeRow(int row)
{
    checkRow(row);
    if (m_external) {
        m_external->removeRows(row, 1);
        return;
    }
    // The view would move the current row, and with it the selection, to a neighbour; a removed
    // selected row leaves the list with none selected.
    QItemSelectionModel* selection = m_view->selectionModel();
    if (selection->currentIndex().isValid() && selection->currentIndex().row() == row)
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_model->remove(row);
    if (row < m_lastIndex)
        --m_lastIndex;
    else if (row == m_lastIndex)
        m_lastIndex = -1;
}

void ListBox::deleteAllRows()
{
    if (m_external && m_external->rowCount() > 0)
        m_external->removeRows(0, m_external->rowCount());
    else if (!m_external)
        m_model->clear();
    m_lastIndex = -1;
}

QString ListBox::cell(int row, int col) const
{
    checkRow(row);
    if (col < 0)
        throw std::out_of_range(objectName().toStdString() + ": cell " + std::to_string(col) + " out of range");
    if (m_external)
        return col < m_external->columnCount() ? m_external->index(row, col).data(Qt::EditRole).toString() : QString();
    const QStringList& cells = m_model->row(row);
    return col < cells.size() ? cells.at(col) : QString();
}

void ListBox::setCell(int row, int col, const QString& text)
{
    checkRow(row);
    if (col < 0)
        throw std::out_of_range(objectName().toStdString() + ": cell " + std::to_string(col) + " out of range");
    if (m_external) {
        if (col < m_external->columnCount())
            m_external->setData(m_external->index(row, col), text);
        return;
    }
    m_model->setCell(row, col, text);
}

QStringList ListBox::rowCells(int row) const
{
    checkRow(row);
    if (!m_external)
        return m_model->row(row);
    QStringList cells;
    for (int col = 0; col < m_external->columnCount(); ++col)
        cells.append(cell(row, col));
    return cells;
}

int ListBox::cellCount(int row) const
{
    checkRow(row);
    return m_external ? m_external->columnCount() : static_cast<int>(m_model->row(row).size());
}

int ListBox::listIndex() const
{
    const QItemSelection selection = m_view->selectionModel()->selection();
    return selection.isEmpty() ? -1 : selection.first().top();
}

void ListBox::setListIndex(int index)
{
    if (index == -1) {
        // The current row goes too: a focused list would otherwise still mark it.
        m_view->selectionModel()->clear();
        return;
    }
    checkRow(index);
    const QModelIndex at = m_view->model()->index(index, 0);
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
    if (on)
        setListIndex(row);
    else if (selected(row))
        setListIndex(-1);
}

int ListBox::selCount() const
{
    return listIndex() < 0 ? 0 : 1;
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

void ListBox::clickCell(int row, int col)
{
    checkRow(row);
    if (col < 0 || col >= columnCount())
        throw std::out_of_range(objectName().toStdString() + ": column " + std::to_string(col) + " out of range");
    const QRect rect = cellRect(row, col);
    if (!runCellClick(row, col, rect.width() / 2, rect.height() / 2))
        setListIndex(row);
}

void ListBox::doubleClick()
{
    emit DoubleClick();
}

QTreeView* ListBox::view() const
{
    return m_view;
}

QRect ListBox::cellRect(int row, int col) const
{
    return m_view->visualRect(m_view->model()->index(row, col));
}

void ListBox::checkRow(int row) const
{
    if (row < 0 || row >= rowCount())
        throw std::out_of_range(objectName().toStdString() + ": row " + std::to_string(row) + " out of range (" +
                                std::to_string(rowCount()) + " rows)");
}

bool ListBox::runCellClick(int row, int col, int x, int y)
{
    return m_clickHook ? m_clickHook(row, col, x, y) : false;
}

void ListBox::applyColumnWidths()
{
    const int columns = columnCount();
    if (columns == 0)
        return;
    const double total = m_view->viewport()->width();

    // Fixed and percentage widths first; stars and unlisted columns share what is left.
    QVector<double> widths(columns, 0.0);
    QVector<double> stars(columns, 0.0);
    const QStringList parts = m_widths.split(QLatin1Char(','));
    double used = 0.0;
    double starTotal = 0.0;
    for (int col = 0; col < columns; ++col) {
        const QString part = col < parts.size() ? parts.at(col).trimmed() : QString();
        bool ok = false;
        if (part.endsWith(QLatin1Char('%'))) {
            const double share = part.chopped(1).trimmed().toDouble(&ok);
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
    const double rest = std::max(0.0, total - used);
    if (starTotal > 0.0) {
        for (int col = 0; col < columns; ++col)
            widths[col] += rest * stars[col] / starTotal;
    }
    // Round at the column edges so the columns add up to the list's width without a gap.
    double edge = 0.0;
    int shownEdge = 0;
    for (int col = 0; col < columns; ++col) {
        edge += widths[col];
        const int next = static_cast<int>(std::lround(edge));
        m_view->setColumnWidth(col, std::max(1, next - shownEdge));
        shownEdge = next;
    }
}
