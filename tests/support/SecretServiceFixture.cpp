/*
 * Runs a private dbus-daemon and a gnome-keyring-daemon limited to its secrets component, both in
 * a temporary home, and points this process's session bus address at that bus. start() launches
 * the bus and reads its address from the bus's output. It then starts the keyring on that bus,
 * feeding the unlock password on standard input, and polls the bus through dbus-send until the
 * keyring owns its name and the login collection reports unlocked. lockKeyring() and
 * removeLoginKeyring() each send one Secret Service call through the same dbus-send helper. stop()
 * undoes start() from whatever state it reached; every failure path and the destructor call it.
 */
#include "support/SecretServiceFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <dlfcn.h>
#include <sys/prctl.h>

namespace {

// The bound for each wait during start-up: process start, the bus address, every dbus-send call
// and each readiness poll.
constexpr int startTimeoutMs = 20000;

QString findTool(const char* name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// The daemons end with the test process, also when it crashes.
void endWithParent()
{
    // Runs in the child between fork and exec; the kernel sends the daemon SIGTERM when the parent
    // thread that started it exits.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
}

// The secret store library talks over GLib's shared session bus connection, which by default ends the
// whole process (SIGTERM) once its bus goes away while an event loop runs: exactly what stop() does.
// Turn that off for the connection this process holds, if it holds one.
void keepProcessWhenBusCloses()
{
    // RTLD_NOLOAD returns a handle only when the library is already loaded, so nothing gets loaded
    // just to change a setting.
    void* gio = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!gio)
        return; // no GLib bus connection in this process
    void* gobject = dlopen("libgobject-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    using BusGetSync = void* (*)(int busType, void* cancellable, void** error);
    using SetExitOnClose = void (*)(void* connection, int exitOnClose);
    using ObjectUnref = void (*)(void* object);
    const auto busGetSync = reinterpret_cast<BusGetSync>(dlsym(gio, "g_bus_get_sync"));
    const auto setExitOnClose = reinterpret_cast<SetExitOnClose>(dlsym(gio, "g_dbus_connection_set_exit_on_close"));
    const auto objectUnref = gobject ? reinterpret_cast<ObjectUnref>(dlsym(gobject, "g_object_unref")) : nullptr;
    // If any symbol is missing, the connection's setting is left as it is.
    if (busGetSync && setExitOnClose && objectUnref) {
        constexpr int sessionBus = 2; // G_BUS_TYPE_SESSION
        // g_bus_get_sync returns the process's shared session connection with a reference added,
        // which is released right after exit-on-close is turned off.
        if (void* connection = busGetSync(sessionBus, nullptr, nullptr)) {
            setExitOnClose(connection, 0);
            objectUnref(connection);
        }
    }
    // Drops the references taken by the NOLOAD opens above; the libraries stay loaded for the code
    // already using them.
    if (gobject)
        dlclose(gobject);
    dlclose(gio);
}

} // namespace

SecretServiceFixture::SecretServiceFixture() = default;

SecretServiceFixture::~SecretServiceFixture()
{
    // stop() also runs when start() failed or was never called, because each of its steps checks
    // its own state.
    stop();
}

bool SecretServiceFixture::isInstalled()
{
    return !findTool("gnome-keyring-daemon").isEmpty();
}

QString SecretServiceFixture::deadBusAddress()
{
    // A socket path inside a folder that does not exist can never be listened on.
    return QStringLiteral("unix:path=%1/vantrel-no-such-folder/no-bus").arg(QDir::tempPath());
}

bool SecretServiceFixture::start(QString* error)
{
    // Every failure records its reason and calls stop(). Daemons already launched are ended and
    // the environment variable is put back before start() returns false.
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        stop();
        return false;
    };
    // A second start() keeps the running daemons and reports success without checking them again.
    if (m_running)
        return true;

    const QString busDaemon = findTool("dbus-daemon");
    const QString keyringDaemon = findTool("gnome-keyring-daemon");
    // dbus-send is required too, because every readiness check and keyring call runs it.
    if (busDaemon.isEmpty() || keyringDaemon.isEmpty() || findTool("dbus-send").isEmpty())
        return fail(QStringLiteral("dbus-daemon, dbus-send or gnome-keyring-daemon is not installed"));

    m_home = std::make_unique<QTemporaryDir>();
    if (!m_home->isValid())
        return fail(QStringLiteral("no temporary folder: %1").arg(m_home->errorString()));
    const QString home = m_home->path();
    const QString runtime = home + QStringLiteral("/run");
    // The runtime folder gets owner-only permissions, as an XDG runtime directory is expected to
    // have.
    if (!QDir().mkpath(runtime) ||
        !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return fail(QStringLiteral("cannot make the runtime folder"));

    // The daemons live in the temporary home: nothing of the user's keyring is read or written.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    // The children must not see a control socket belonging to the user's own keyring.
    environment.remove(QStringLiteral("GNOME_KEYRING_CONTROL"));
    // With no display the daemons cannot show a prompt; that is why the lock and delete cases end
    // dismissed.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));

    m_bus.setProcessEnvironment(environment);
    m_bus.setChildProcessModifier(endWithParent);
    // --nofork keeps the daemon as this QProcess's own child, so terminate() and the parent-death
    // signal reach it; --print-address=1 writes its address to standard output.
    m_bus.start(busDaemon,
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(startTimeoutMs))
        return fail(QStringLiteral("dbus-daemon did not start: %1").arg(m_bus.errorString()));
    QDeadlineTimer deadline(startTimeoutMs);
    // Keeps reading until a whole line has arrived, since the address can come in pieces. Each
    // wait uses only what is left of one shared deadline.
    while (!m_bus.canReadLine()) {
        if (deadline.hasExpired() || !m_bus.waitForReadyRead(int(deadline.remainingTime())))
            return fail(QStringLiteral("dbus-daemon gave no address: %1")
                            .arg(QString::fromLocal8Bit(m_bus.readAllStandardError())));
    }
    m_address = QString::fromLocal8Bit(m_bus.readLine()).trimmed();

    // The keyring inherits the same temporary home and is given the new bus's address.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    m_keyring.setProcessEnvironment(environment);
    m_keyring.setChildProcessModifier(endWithParent);
    m_keyring.start(keyringDaemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                    QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted(startTimeoutMs))
        return fail(QStringLiteral("gnome-keyring-daemon did not start: %1").arg(m_keyring.errorString()));
    // --unlock reads the login keyring's password from standard input and creates the keyring with it.
    m_keyring.write("vantrel-test");
    // Closing standard input marks the end of the password the daemon reads.
    m_keyring.closeWriteChannel();

    // The previous value is kept along with whether it existed at all, so stop() can restore an
    // unset variable as unset rather than empty.
    m_hadPreviousAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    m_previousAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toLocal8Bit());
    // Set before the wait so that a failed wait, going through fail() and stop(), also restores
    // the variable.
    m_running = true;
    // On failure, fail() receives the reason waitUntilReady just wrote and writes it back; without
    // an error pointer it gets an empty reason.
    return waitUntilReady(error) || fail(error ? *error : QString());
}

bool SecretServiceFixture::busQuery(const QStringList& arguments, QByteArray* output) const
{
    QProcess query;
    query.start(findTool("dbus-send"),
                QStringList{QStringLiteral("--bus=") + m_address, QStringLiteral("--print-reply")} + arguments);
    // A timeout, a crash or a non-zero exit all count as failure and leave output untouched.
    if (!query.waitForFinished(startTimeoutMs) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    *output = query.readAllStandardOutput();
    return true;
}

bool SecretServiceFixture::lockKeyring()
{
    QByteArray reply;
    // Lock answers with the objects it locked, so the login collection's path in the reply means
    // that collection is now locked.
    return m_running &&
           busQuery({QStringLiteral("--dest=org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                     QStringLiteral("org.freedesktop.Secret.Service.Lock"),
                     QStringLiteral("array:objpath:/org/freedesktop/secrets/collection/login")},
                    &reply) &&
           reply.contains("/org/freedesktop/secrets/collection/login");
}

bool SecretServiceFixture::removeLoginKeyring()
{
    QByteArray reply;
    // The answer is the path of a prompt to wait for, or "/" when the keyring went at once.
    return m_running &&
           busQuery({QStringLiteral("--dest=org.freedesktop.secrets"),
                     QStringLiteral("/org/freedesktop/secrets/collection/login"),
                     QStringLiteral("org.freedesktop.Secret.Collection.Delete")},
                    &reply) &&
           reply.contains("object path \"/\"");
}

bool SecretServiceFixture::waitUntilReady(QString* error)
{
    // Ask the bus first: a call to the keyring's name before it is taken would make the bus start
    // another keyring daemon of its own.
    const auto nameTaken = [this] {
        QByteArray reply;
        return busQuery({QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                         QStringLiteral("string:org.freedesktop.secrets")},
                        &reply) &&
               reply.contains("boolean true");
    };
    const auto loginUnlocked = [this] {
        QByteArray reply;
        return busQuery({QStringLiteral("--dest=org.freedesktop.secrets"),
                         QStringLiteral("/org/freedesktop/secrets/collection/login"),
                         QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                         QStringLiteral("string:org.freedesktop.Secret.Collection"), QStringLiteral("string:Locked")},
                        &reply) &&
               reply.contains("boolean false");
    };
    const auto daemonsAlive = [this] {
        return m_bus.state() == QProcess::Running && m_keyring.state() == QProcess::Running;
    };
    // The wait also ends early when a daemon exits. The second daemonsAlive() check then turns
    // that case into failure instead of success.
    if (!QTest::qWaitFor([&] { return !daemonsAlive() || nameTaken(); }, startTimeoutMs) || !daemonsAlive()) {
        if (error)
            *error = QStringLiteral("the keyring did not appear on the bus: %1")
                         .arg(QString::fromLocal8Bit(m_keyring.readAllStandardError()).trimmed());
        return false;
    }
    // Owning the name is not enough: the login collection must also report Locked as false before
    // tests use the store.
    if (!QTest::qWaitFor([&] { return !daemonsAlive() || loginUnlocked(); }, startTimeoutMs) || !daemonsAlive()) {
        if (error)
            *error = QStringLiteral("the login keyring was not unlocked: %1")
                         .arg(QString::fromLocal8Bit(m_keyring.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

void SecretServiceFixture::stop()
{
    if (m_running) {
        // Done while the bus is still up, before the daemons are ended below.
        keepProcessWhenBusCloses();
        if (m_hadPreviousAddress)
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_previousAddress);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        m_running = false;
    }
    // Ends the keyring first, then the bus. Each gets SIGTERM and five seconds, then SIGKILL and
    // five seconds more.
    for (QProcess* daemon : {&m_keyring, &m_bus}) {
        if (daemon->state() != QProcess::NotRunning) {
            daemon->terminate();
            if (!daemon->waitForFinished(5000)) {
                daemon->kill();
                daemon->waitForFinished(5000);
            }
        }
    }
    m_address.clear();
    // Removes the temporary home with its keyring files, only after both daemons have ended.
    m_home.reset();
}
