#include "signals.h"

volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t strayRequested = 0;
volatile std::sig_atomic_t pullRequested = 0;

namespace {

void onStop(int)
{
    stopRequested = 1;
}

void onStray(int)
{
    strayRequested = 1;
}

void onPull(int)
{
    pullRequested = 1;
}

// Without SA_RESTART, so a waiting poll or sleep returns at once.
void handle(int signal, void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sigaction(signal, &sa, nullptr);
}

} // namespace

void installSignalHandlers()
{
    handle(SIGTERM, onStop);
    handle(SIGINT, onStop);
    handle(SIGUSR1, onStray);
    handle(SIGUSR2, onPull);
    std::signal(SIGPIPE, SIG_IGN);
}
