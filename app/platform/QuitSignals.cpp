#include "QuitSignals.h"

#include "System.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcQuitSignals, "cardovel.signals")

namespace platform {

namespace {

// The handler's end [1] and the event loop's [0]; both close-on-exec, so no
// program this one starts holds them.
int g_signalPair[2] = {-1, -1};
QPointer<QSocketNotifier> g_notifier;
std::function<void(int)> g_quit;

constexpr int kQuitSignals[] = {SIGTERM, SIGHUP};

void onSignal(int signal)
{
    // Only what is safe in a signal handler: one write, errno kept. A full
    // pair (signals faster than the loop reads) loses nothing that matters:
    // one quit is enough.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPair[1], &number, 1);
    errno = saved;
}

void readSignals()
{
    unsigned char numbers[16];
    ssize_t n;
    while ((n = ::read(g_signalPair[0], numbers, sizeof numbers)) > 0 || (n < 0 && errno == EINTR)) {
        for (ssize_t i = 0; i < n; ++i) {
            qCInfo(lcQuitSignals) << "signal" << numbers[i] << "asks Cardovel to quit";
            if (g_quit)
                g_quit(numbers[i]);
        }
    }
}

} // namespace

void onQuitSignals(QObject *context, std::function<void(int signal)> quit)
{
    g_quit = std::move(quit);
    if (g_signalPair[0] < 0
        && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_signalPair) != 0) {
        qCWarning(lcQuitSignals) << "no socket pair for the quit signals:" << errnoText(errno)
                                 << "; SIGTERM and SIGHUP end Cardovel at once";
        g_signalPair[0] = g_signalPair[1] = -1;
        return;
    }
    delete g_notifier;
    g_notifier = new QSocketNotifier(g_signalPair[0], QSocketNotifier::Read, context);
    QObject::connect(g_notifier, &QSocketNotifier::activated, g_notifier, [] { readSignals(); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    ::sigemptyset(&action.sa_mask);
    // A system call the signal comes in is taken up again: the rest of the
    // program need not expect EINTR from it.
    action.sa_flags = SA_RESTART;
    for (const int signal : kQuitSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace platform
