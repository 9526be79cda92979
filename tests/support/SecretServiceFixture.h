#pragma once
// A private desktop secret store for tests: its own D-Bus session bus and a gnome-keyring daemon with
// an unlocked login keyring in a temporary home, so that the real store can be exercised without
// touching the user's keyring. start() points this process's DBUS_SESSION_BUS_ADDRESS at that bus.
//
// Start it before the first use of the secret store in the process: the store library keeps its bus
// connection for the life of the process. Use one fixture per test program.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class SecretServiceFixture final
{
public:
    SecretServiceFixture();
    ~SecretServiceFixture();
    SecretServiceFixture(const SecretServiceFixture&) = delete;
    SecretServiceFixture& operator=(const SecretServiceFixture&) = delete;

    // Whether gnome-keyring-daemon is installed at all (tests skip when it is not).
    static bool isInstalled();
    // A bus address at which nothing listens: a store pointed there is unreachable.
    static QString deadBusAddress();

    // Starts the bus and the keyring and waits until the keyring answers. False with the reason when
    // either does not come up.
    bool start(QString* error = nullptr);
    // Stops both daemons and puts DBUS_SESSION_BUS_ADDRESS back as it was. Also run by the destructor.
    void stop();

    // Locks the login keyring. The next write makes the keyring ask to unlock it, in a prompt that this
    // private bus cannot show (no display): the prompt ends dismissed, as one the user cancels does.
    bool lockKeyring();
    // Deletes the login keyring, as on a desktop where none was ever made. The next write makes the store ask
    // for the password of a new keyring, in a prompt this private bus cannot show: it ends dismissed, as one
    // the user cancels does.
    bool removeLoginKeyring();

    bool isRunning() const { return m_running; }
    QString busAddress() const { return m_address; }

private:
    bool waitUntilReady(QString* error);
    bool busQuery(const QStringList& arguments, QByteArray* output) const;

    std::unique_ptr<QTemporaryDir> m_home;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_address;
    QByteArray m_previousAddress;
    bool m_hadPreviousAddress = false;
    bool m_running = false;
};
