#pragma once
// Standard error captured in a file, for tests of what the program says there.
#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

// Standard error into a file for the life of the object.
class CapturedStandardError final
{
public:
    CapturedStandardError()
    {
        if (!m_file.open())
            return;
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        if (m_saved >= 0)
            dup2(m_file.handle(), STDERR_FILENO);
    }
    ~CapturedStandardError() { restore(); }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    bool capturing() const { return m_saved >= 0; }
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};
