/*
 * Turns each quit signal into a byte written to one end of a local socket pair. A notifier on the
 * other end, owned by the application, reads that byte on the event loop and starts a system quit.
 */
#include "app/QuitSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "app/VantrelApp.h"

namespace {

int s_signalSockets[2] = {-1, -1};

extern "C" void onQuitSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(s_signalSockets[0], &byte, 1);
}

} // namespace

void installQuitSignalHandlers()
{
    // A second call installs nothing. If the pair cannot be made, no handler is set and the
    // signals keep their default action.
    if (s_signalSockets[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_signalSockets) != 0)
        return;
    auto* notifier = new QSocketNotifier(s_signalSockets[1], QSocketNotifier::Read, &App());
    QObject::connect(notifier, &QSocketNotifier::activated, &App(), [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(s_signalSockets[1], &byte, 1);
        App().quitProgram(0, VantrelApp::QuitOrigin::System);
    });

    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls cut off by a signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
