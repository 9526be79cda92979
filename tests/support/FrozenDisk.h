#pragma once
// A file system frozen with fsfreeze for the life of this object, as a failing drive or a hung network
// folder behaves: writes wait in the kernel, reads of what is cached do not. Needs root and a mount point
// the test may freeze (VANTREL_FREEZABLE_DIR).
#include <QProcess>
#include <QString>

#include <utility>

#include <unistd.h>

class FrozenDisk final
{
public:
    explicit FrozenDisk(QString mountPoint) : m_mountPoint(std::move(mountPoint))
    {
        m_frozen = QProcess::execute(QStringLiteral("fsfreeze"), {QStringLiteral("-f"), m_mountPoint}) == 0;
    }
    ~FrozenDisk() { thaw(); }
    FrozenDisk(const FrozenDisk&) = delete;
    FrozenDisk& operator=(const FrozenDisk&) = delete;

    bool frozen() const { return m_frozen; }
    void thaw()
    {
        if (std::exchange(m_frozen, false))
            QProcess::execute(QStringLiteral("fsfreeze"), {QStringLiteral("-u"), m_mountPoint});
    }

private:
    QString m_mountPoint;
    bool m_frozen = false;
};

// The mount point VANTREL_FREEZABLE_DIR names, while this process may freeze it (as root); "" otherwise.
inline QString freezableMountPoint()
{
    return ::geteuid() == 0 ? qEnvironmentVariable("VANTREL_FREEZABLE_DIR") : QString();
}
