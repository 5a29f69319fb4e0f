#include "platform/signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The one flag a handler sets: the first ending signal's number.
volatile std::sig_atomic_t caught = 0;
// The self-pipe's writing end, for the handler; set before the handlers are
// installed and cleared after they are gone.
volatile std::sig_atomic_t wakeWriteFd = -1;

void onEndingSignal(int signalNumber)
{
    const int savedErrno = errno;
    if (caught == 0)
        caught = signalNumber;
    if (wakeWriteFd >= 0) {
        const char byte = 1;
        // A full pipe already wakes its reader.
        (void)!::write(wakeWriteFd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

EndingSignals::EndingSignals(std::initializer_list<int> signalNumbers, QObject *parent)
    : QObject(parent), m_signals(signalNumbers)
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        m_pipe[0] = m_pipe[1] = -1;
    wakeWriteFd = m_pipe[1];
    if (m_pipe[0] >= 0) {
        m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char bytes[64];
            while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
            }
            emit arrived(received());
        });
    }
    struct sigaction sa {};
    sa.sa_handler = onEndingSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : m_signals)
        sigaddset(&sa.sa_mask, s);
    sa.sa_flags = 0; // no SA_RESTART: a blocking read or open returns EINTR
    // A signal ignored when the program started stays ignored: nohup asks
    // for exactly that of SIGHUP.
    m_signals.removeIf([](int s) {
        struct sigaction before {};
        return sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN;
    });
    for (int s : m_signals)
        sigaction(s, &sa, nullptr);
}

EndingSignals::~EndingSignals()
{
    for (int s : m_signals)
        std::signal(s, SIG_DFL);
    wakeWriteFd = -1;
    delete m_notifier;
    for (int fd : m_pipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

int EndingSignals::received()
{
    return caught;
}
