/*
 * Keeps the UTC offset of the local clock under which the hours offset was set, stored in the
 * settings. The timer is built idle; start records the current offset, sets the timer's mode so
 * check runs every second, and compares the stored offset with the current one. From then on check
 * reports each change through statusText.
 */
#include "core/scheduler/ClockWatch.h"

#include "core/Settings.h"
#include "platform/Clock.h"
#include "platform/ModeTimer.h"
#include "platform/Platform.h"

namespace scheduler {

ClockWatch::ClockWatch(Settings& settings, QObject* parent) : QObject(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("clockWatch"));
    m_timer = new ModeTimer(this);
    m_timer->setObjectName(QStringLiteral("clockwatchtimer"));
    m_timer->setPrecise(false);
    m_timer->setPeriod(CheckPeriodMs);
    m_timer->setMode(0);
    connect(m_timer, &ModeTimer::Action, this, &ClockWatch::check);
}

QString ClockWatch::start()
{
    const int now = platform::clock().utcOffsetSeconds();
    m_seen = now;
    m_timer->setMode(2);
    // No stored offset (older settings): the current offset is taken as the one for the main
    // hours, with no report.
    if (!m_settings.hoursUtcOffset) {
        m_settings.hoursUtcOffset = now;
        m_settings.hoursOffsetFor = m_settings.mainhours;
        return QString();
    }
    return *m_settings.hoursUtcOffset == now ? QString() : QString(ClockChanged);
}

void ClockWatch::noteHours(const QString& hours)
{
    // Unchanged hours keep their stored offset, so a later clock move is still detected.
    if (m_settings.hoursUtcOffset && hours == m_settings.hoursOffsetFor)
        return;
    m_settings.hoursUtcOffset = platform::clock().utcOffsetSeconds();
    m_settings.hoursOffsetFor = hours;
}

void ClockWatch::hoursConfirmed(const QString& hours)
{
    m_settings.hoursUtcOffset = platform::clock().utcOffsetSeconds();
    m_settings.hoursOffsetFor = hours;
}

void ClockWatch::check()
{
    // Before start there is nothing to compare.
    if (!m_seen)
        return;
    const int now = platform::clock().utcOffsetSeconds();
    if (now == *m_seen)
        return;
    // Stored so each change is reported once.
    m_seen = now;
    emit statusText(ClockChanged);
}

} // namespace scheduler
