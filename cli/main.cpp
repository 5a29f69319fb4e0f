// quenrow-cli: the engine's second front end, for scripts at the workshop
// bench. The same frames, order, pacing and CTS bound as the window.

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/output.h"
#include "platform/signals.h"

#include <QCoreApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // From the first moment: a signal must never cut a frame in half.
    const EndingSignals ending({SIGINT, SIGTERM, SIGHUP});
    // A reader that went away is a write error to report, not a death with the port open.
    std::signal(SIGPIPE, SIG_IGN);

    Out out;
    const Parsed parsed = parseArguments(app.arguments(), out);
    if (!parsed.options)
        return parsed.status;
    const Options &o = *parsed.options;
    out.setQuiet(o.quiet);
    int status = runCommand(o, out, ending);
    if (!out.finish() && status == Success)
        status = UsageOrFile;
    if (const int signal = EndingSignals::received())
        return 128 + signal;
    return status;
}
