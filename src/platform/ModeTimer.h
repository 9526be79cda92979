#pragma once
// A timer with a mode, as the scheduler, the bid conversation and the syncs pace their work: 0 off,
// 1 single shot (one Action, then off), 2 repeating; a repeating countdown can resume where it was held.
// The countdown is a QTimer child of the mode timer.
#include <QObject>
#include <QTimer>

class ModeTimer final : public QObject
{
    Q_OBJECT
public:
    explicit ModeTimer(QObject* parent = nullptr);

    int mode() const { return m_mode; }
    // Setting 1 or 2 (re)starts the countdown with the current period; 0 stops it.
    void setMode(int mode);
    // Changing the period of a running timer restarts its countdown.
    void setPeriod(int milliseconds);
    // Timers that pace bids use Qt::PreciseTimer. Takes effect from the next (re)start.
    void setPrecise(bool precise);
    // Whether a countdown is running (a single shot that has fired is not).
    bool isActive() const { return m_timer->isActive(); }
    // Milliseconds left of the running countdown; -1 when none runs.
    int remaining() const { return m_timer->isActive() ? m_timer->remainingTime() : -1; }
    // Mode 2 with the first Action `firstMs` from now and every period after it: a countdown that was
    // held goes on where it stood instead of starting a whole period again.
    void resumeRepeating(int firstMs);

signals:
    void Action();

private:
    void onTimeout();
    QTimer* m_timer;
    int m_mode = 0;
    int m_period = 1000;
    bool m_firstShot = false; // resumeRepeating's shortened first countdown is running
};
