/*
 * Waits for standard input with poll, next to the ending signals' wake pipe, so that a signal ends
 * the wait. Reads standard input whole, up to a size bound.
 */
#include "cli/input.h"

#include "platform/signals.h"


#include <cerrno>

#include <poll.h>
#include <unistd.h>

bool inputReady(const EndingSignals &ending)
{
    for (;;) {
        // The pipe wakes the wait for a signal that comes just before it begins.
        if (EndingSignals::received() != 0)
            return false;
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {ending.wakeFd(), POLLIN, 0}};
        // The wait has no timeout; the pipe is polled only when wakeFd is not negative.
        const int n = ::poll(fds, ending.wakeFd() >= 0 ? 2 : 1, -1);
        if (n < 0 && errno != EINTR)
            return true; // the read that follows tells what is wrong
        // Hangup and errors count as ready, so the next read reports them.
        if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
            return EndingSignals::received() == 0;
    }
}

std::optional<QByteArray> readAllInput(const EndingSignals &ending, qint64 maxBytes, int *error)
{
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        if (!inputReady(ending))
            return std::nullopt;
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (error)
                *error = errno;
            return std::nullopt;
        }
        if (n == 0)
            return bytes;
        bytes.append(buffer, n);
        // The bound is checked after each append, so up to one more buffer may be read before it
        // fails.
        if (bytes.size() > maxBytes) {
            if (error)
                *error = EFBIG;
            return std::nullopt;
        }
    }
}
