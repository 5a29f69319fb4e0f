// quenrow-cli: the engine's second front end, for scripts at the workshop
// bench. The same frames, order, pacing and CTS bound as the window.

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/output.h"
#include "platform/signals.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A standard descriptor closed at start (`<&-`, `>&-`) would be the next
// one opened: the signals' pipe or the port would then pass for standard
// input or output. /dev/null takes its place, opened the wrong way round,
// so that reading or writing it fails with the system's "Bad file
// descriptor" as it would on the closed one.
void holdClosedStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1)
            continue;
        const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

// Qt's own warnings (a seek on a pipe, and the like) speak of its classes,
// not of the user's files: our messages say what went wrong.
void quietQt(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtFatalMsg) {
        tell(text);
        std::abort();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    holdClosedStandardDescriptors();
    qInstallMessageHandler(quietQt);
    QCoreApplication app(argc, argv);
    // From the first moment: a signal must never cut a frame in half.
    const EndingSignals ending({SIGINT, SIGTERM, SIGHUP});
    // A reader that went away is a write error to report, not a death with the port open.
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit is a write error with its reason, as a full disk is.
    std::signal(SIGXFSZ, SIG_IGN);

    Out out;
    const Parsed parsed = parseArguments(app.arguments(), out);
    if (!parsed.options)
        return parsed.status;
    const Options &o = *parsed.options;
    out.setQuiet(o.quiet);
    int status = runCommand(o, out, ending);
    // Data that did not arrive is a failure whatever the command found:
    // diff's 1 would read as "differences found".
    if (!out.finish())
        status = UsageOrFile;
    if (const int signal = EndingSignals::received())
        return signalStatus(signal);
    return status;
}
