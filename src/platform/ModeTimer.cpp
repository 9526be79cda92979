#include "platform/ModeTimer.h"

#include <algorithm>
#include <utility>

ModeTimer::ModeTimer(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(m_period);
    connect(m_timer, &QTimer::timeout, this, &ModeTimer::onTimeout);
}

void ModeTimer::setMode(int mode)
{
    // Any other value switches the timer off, as 0 does.
    m_mode = (mode == 1 || mode == 2) ? mode : 0;
    m_firstShot = false;
    if (m_mode == 0) {
        m_timer->stop();
        return;
    }
    m_timer->setSingleShot(m_mode == 1);
    m_timer->start(std::max(0, m_period));
}

void ModeTimer::setPeriod(int milliseconds)
{
    // Only a change restarts the countdown: a handler that writes the same period on every Action must
    // not keep the timer from ever firing.
    if (milliseconds == m_period)
        return;
    m_period = milliseconds;
    m_firstShot = false;
    m_timer->setSingleShot(m_mode == 1);
    m_timer->setInterval(std::max(0, m_period));
    if (m_mode != 0)
        m_timer->start();
}

void ModeTimer::resumeRepeating(int firstMs)
{
    m_mode = 2;
    m_firstShot = true;
    m_timer->setSingleShot(true);
    m_timer->start(std::max(0, firstMs));
}

void ModeTimer::setPrecise(bool precise)
{
    m_timer->setTimerType(precise ? Qt::PreciseTimer : Qt::CoarseTimer);
}

void ModeTimer::onTimeout()
{
    // A single shot reads back mode 0 inside its own Action, so the handler may start it again.
    if (m_mode == 1)
        m_mode = 0;
    // After a shortened first countdown the timer repeats with its period.
    if (std::exchange(m_firstShot, false)) {
        m_timer->setSingleShot(false);
        m_timer->start(std::max(0, m_period));
    }
    emit Action();
}
