/*
 * Keeps controls fixed to chosen edges of their container as it resizes. anchor() finds the
 * container (a tab or page panel standing in for its page), gives it one AnchorKeeper child found
 * again by object name, and records the control's geometry and the container's size at that
 * moment. On each resize of the container the keeper moves or stretches every recorded control by
 * the change in size since it was recorded.
 */
#include "ui/controls/Anchor.h"

#include <QEvent>

#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVector>
#include <algorithm>

namespace {

// Watches one container and moves its anchored controls by the change of its size since each
// control was anchored.
class AnchorKeeper final : public QObject
{
public:
    explicit AnchorKeeper(QWidget* container) : QObject(container), m_container(container)
    {
        setObjectName(QStringLiteral("vantrelAnchorKeeper"));
        container->installEventFilter(this);
    }

    void add(QWidget* control, Edges edges)
    {
        // Anchoring a control again replaces its entry, and entries of destroyed controls are
        // dropped here.
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->control.isNull() || it->control == control)
                it = m_entries.erase(it);
            else
                ++it;
        }
        m_entries.push_back({control, edges, control->geometry(), m_container->size()});
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_container && event->type() == QEvent::Resize)
            follow();
        // Returns false so the container still handles its own resize.
        return false;
    }

private:
    struct Entry
    {
        QPointer<QWidget> control;
        Edges edges;
        QRect design;
        QSize containerDesign;
    };

    void follow()
    {
        const QSize now = m_container->size();
        for (const Entry& e : m_entries) {
            if (e.control.isNull())
                continue;
            const int dx = now.width() - e.containerDesign.width();
            const int dy = now.height() - e.containerDesign.height();
            QRect r = e.design;
            const bool left = e.edges.has(Edges::Left);
            const bool right = e.edges.has(Edges::Right);
            const bool top = e.edges.has(Edges::Top);
            const bool bottom = e.edges.has(Edges::Bottom);
            // Both opposite edges stretch the control, the far edge alone moves it, otherwise it
            // stays put; e.g. design width 100 and a container grown by 40 give width 140 with
            // Left and Right, or a move of 40 to the right with Right alone. Sizes never go below
            // 0.
            if (left && right)
                r.setWidth(std::max(0, e.design.width() + dx));
            else if (right)
                r.moveLeft(e.design.left() + dx);
            if (top && bottom)
                r.setHeight(std::max(0, e.design.height() + dy));
            else if (bottom)
                r.moveTop(e.design.top() + dy);
            // Setting only a changed geometry spares the control needless move and resize events.
            if (e.control->geometry() != r)
                e.control->setGeometry(r);
        }
    }

    QWidget* m_container;
    QVector<Entry> m_entries;
};

// A page of a tab or page panel gets its size only when the panel is laid out on show; its size
// changes with the panel's, by the same amount, so the panel stands in for it.
QWidget* containerOf(QWidget* control)
{
    QWidget* container = control->parentWidget();
    if (!container)
        return nullptr;
    if (auto* stack = qobject_cast<QStackedWidget*>(container->parentWidget())) {
        container = stack;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            container = tabs;
    }
    return container;
}

} // namespace

void anchor(QWidget* control, Edges edges)
{
    if (!control)
        return;
    QWidget* container = containerOf(control);
    if (!container)
        return;
    auto* keeper =
        container->findChild<AnchorKeeper*>(QStringLiteral("vantrelAnchorKeeper"), Qt::FindDirectChildrenOnly);
    if (!keeper)
        keeper = new AnchorKeeper(container);
    keeper->add(control, edges);
}
