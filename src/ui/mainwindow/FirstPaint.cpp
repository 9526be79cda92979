#include "ui/mainwindow/FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Watches the window for its first paint event. The window's own paint comes first in a repaint, its
// children's and the flush after it, so the action is posted: it runs once the whole repaint is done.
class FirstPaintWatch final : public QObject
{
public:
    FirstPaintWatch(QWidget& window, std::function<void()> action)
        : QObject(&window), m_window(&window), m_action(std::move(action))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            m_window->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                const std::function<void()> action = std::move(m_action);
                deleteLater();
                action();
            });
        }
        return false;
    }

private:
    QWidget* m_window; // the parent: this goes with it
    std::function<void()> m_action;
    bool m_seen = false;
};

} // namespace

void runAfterFirstPaint(QWidget& window, std::function<void()> action)
{
    new FirstPaintWatch(window, std::move(action)); // a child of the window: goes with it
}
