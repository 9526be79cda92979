#pragma once
// The watch over the local clock's offset from UTC. The site clock is the local clock plus the hours
// offset, so when daylight saving or a change of time zone moves the local clock the site clock moves
// with it, and every bid moment with it, until the user checks the time again. The watch says so in
// the status field: at start when the offset differs from the one the hours offset was set under,
// and while the program runs when the offset changes.
#include <QLatin1String>
#include <QObject>
#include <QString>

#include <optional>

class ModeTimer;
struct Settings;

namespace scheduler {

// The steps are the ones that work: a time check only proposes an hours offset for an empty field, and
// flags the old one as a problem.
inline constexpr QLatin1String
    ClockChanged("The computer's clock has moved to another time zone or daylight saving time: the site clock may now "
                 "be off. To put it right, empty the Hours Offset field (Time & Delay tab), then choose the site "
                 "from Check Time + Delay.");

class ClockWatch final : public QObject
{
    Q_OBJECT
public:
    // How often the offset is looked at while the program runs.
    static constexpr int CheckPeriodMs = 1000;

    explicit ClockWatch(Settings& settings, QObject* parent = nullptr);

    // The start, once the settings are read and the hours field shows them: ClockChanged when the local
    // clock now runs at another offset than the one the hours offset was set under, else "". An offset
    // not known (a settings file of an earlier version) is taken as the current one. From here on each
    // change of the offset is said through statusText.
    QString start();
    // The hours offset as it stands now, each time it may have changed (typed, or filled by a time check
    // or the assistant): new hours take the clock's current offset as theirs.
    void noteHours(const QString& hours);
    // A time check found `hours` right: they hold under the clock's current offset, even unchanged
    // (the site's zone moved with the local one).
    void hoursConfirmed(const QString& hours);
    // The timer's Action: says ClockChanged when the offset differs from the one last seen.
    void check();

signals:
    void statusText(const QString& text);

private:
    Settings& m_settings;
    ModeTimer* m_timer = nullptr; // "clockwatchtimer": looks at the offset every CheckPeriodMs once started
    std::optional<int> m_seen;    // the offset at the last look; none before the start
};

} // namespace scheduler
