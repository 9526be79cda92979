#pragma once
// The real program (the binary ctest names in VANTREL_BINARY) run as a user runs it: a copy in a folder
// of its own, where its list file lives, its settings in another ($XDG_CONFIG_HOME), no screen, and the
// desktop's secret store at a bus the test chooses (by default one where nothing listens). Its waits run
// the test's event loop, so that a local site in the test's process goes on answering the program.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "support/SecretServiceFixture.h"

namespace fakesite {
class FakeSite;
}

namespace apptest {

class RealProgram final
{
public:
    // Time for the program to start, and to end after a signal.
    static constexpr int WaitMs = 30000;

    RealProgram();
    // A program still running is killed.
    ~RealProgram();
    RealProgram(const RealProgram&) = delete;
    RealProgram& operator=(const RealProgram&) = delete;

    // A prepared program whose hosts are `site`, scripted afresh to answer every bid conversation with
    // "Bid Placed" and with its request log cleared; none when the program could not be prepared.
    static std::unique_ptr<RealProgram> onConversationSite(fakesite::FakeSite& site);

    // Whether ctest named the binary (a test without it skips).
    static bool isAvailable();

    // Copies the program into its folder; false without VANTREL_BINARY or when a folder or the copy
    // could not be made.
    bool prepare();

    QString appFolder() const { return m_appDir.path(); } // the program's own folder
    QString appPath(const QString& fileName) const;       // a file beside the program
    QString configPath(const QString& fileName) const;    // a file in its settings folder
    bool writePrefs(const QString& line) const;
    QString prefs() const;
    // The list file's bytes, as written or as the program left them ("" when there is none).
    bool writeList(const QByteArray& bytes) const;
    QByteArray listBytes() const;
    // The rows of the list file as the program reads it.
    QList<QStringList> savedRows() const;
    // Every host of every site at `site` (a hosts file in the settings folder).
    void useSite(const fakesite::FakeSite& site) const;

    // Starts it with the secret store at `bus`.
    bool start(const QString& bus = SecretServiceFixture::deadBusAddress());
    // Starts it and waits until its start-up has run: a leftover of a killed save, put beside the list
    // first, is gone once the start is through (and a quit signal is then handled after the opening).
    bool startAndWaitForOpening(const QString& bus = SecretServiceFixture::deadBusAddress());
    // Sends `signal` and waits until the program has ended; false when it has not within WaitMs.
    bool quitBy(int signal);
    // Everything the program has written to its standard error, across its runs.
    QByteArray errors();

    QProcess process;

private:
    QTemporaryDir m_appDir;
    QTemporaryDir m_configDir;
    QByteArray m_errors;
};

// The local clock cut to its whole second, as the list's end times hold it.
QDateTime wholeSecond(const QDateTime& time);

} // namespace apptest
