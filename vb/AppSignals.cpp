// The end signals delivered to the event loop: the handler writes to one end
// of a socket pair, a notifier on the other end calls the program back.
#include "vb/App.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {

int gPipe[2] = {-1, -1};

std::function<void()> &Callback()
{
    static std::function<void()> f;
    return f;
}

extern "C" void OnSignal(int sig)
{
    // Only async-signal-safe calls here; the next signal takes the default way.
    std::signal(sig == SIGTERM ? SIGINT : SIGTERM, SIG_DFL);
    std::signal(sig, SIG_DFL);
    const char byte = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(gPipe[0], &byte, 1);
}

} // namespace

void OnEndSignals(std::function<void()> onSignal)
{
    Callback() = std::move(onSignal);
    if (gPipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gPipe) != 0)
            return;
        auto *notifier = new QSocketNotifier(gPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
            char byte = 0;
            if (::read(gPipe[1], &byte, 1) != 1)
                return;
            notifier->setEnabled(false);
            if (Callback())
                Callback()();
        });
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

} // namespace app
