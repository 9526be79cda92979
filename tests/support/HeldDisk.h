#pragma once
// A disk that stops answering, as a frozen or failing drive or a network folder does: every write of the
// writer waits at its first step until the test releases the disk (or a minute has passed, so that no run
// hangs for good). The test knows when a write is being held.
#include <QDeadlineTimer>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/FileWriter.h"
#include "platform/ModeTimer.h"
#include "support/Found.h"

class HeldDisk final
{
public:
    explicit HeldDisk(FileWriter& writer) : m_gate(std::make_shared<Gate>())
    {
        writer.setBeforeEachWrite([gate = m_gate] {
            std::unique_lock lock(gate->mutex);
            ++gate->held;
            gate->changed.notify_all();
            gate->changed.wait_for(lock, std::chrono::minutes(1), [&gate] { return gate->open; });
            --gate->held;
            return true;
        });
    }
    ~HeldDisk() { release(); }
    HeldDisk(const HeldDisk&) = delete;
    HeldDisk& operator=(const HeldDisk&) = delete;

    // The writes go on from here, the held one first.
    void release()
    {
        const std::lock_guard lock(m_gate->mutex);
        m_gate->open = true;
        m_gate->changed.notify_all();
    }
    // A write is waiting for the disk now.
    bool holding() const
    {
        const std::lock_guard lock(m_gate->mutex);
        return m_gate->held > 0;
    }

private:
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        int held = 0;
    };
    std::shared_ptr<Gate> m_gate;
};

// The writer's wait for the disk's answer to the write it holds: 10 s, after which Save and OK say that the
// disk does not answer.
inline ModeTimer& answerWait(const FileWriter& writer)
{
    return *testsupport::found(writer.findChild<ModeTimer*>(QStringLiteral("writeWaitTimer")), "the writer's wait");
}
