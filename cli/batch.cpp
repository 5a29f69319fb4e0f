#include "cli/batch.h"

#include "cli/bench.h"
#include "cli/commands.h"
#include "cli/input.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/writelog.h"
#include "engine/engine.h"
#include "platform/signals.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cerrno>

#include <unistd.h>

namespace {

enum class Next { Write, Skip, Stop };

// Waits for a line on standard input: an empty one (Enter) writes the next
// decoder, "s" skips it, "q" or the end of input stops, and so does an
// ending signal. Read a byte at a time, so that nothing after the line is
// taken from whoever reads standard input next.
Next nextLine(const EndingSignals &ending)
{
    QByteArray line;
    for (;;) {
        if (!inputReady(ending))
            return Next::Stop;
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Next::Stop;
        if (c != '\n') {
            if (line.size() < 256)
                line += c;
            continue;
        }
        const QByteArray word = line.trimmed().toLower();
        line.clear();
        if (word.isEmpty())
            return Next::Write;
        if (word == "s" || word == "skip")
            return Next::Skip;
        if (word == "q" || word == "quit")
            return Next::Stop;
        tell(QStringLiteral("press Enter to write this decoder, s to skip it, q to stop."));
    }
}

// How long a lost adapter is waited for before the decoder counts as failed.
constexpr int AdapterWaitSeconds = 60;

// The port, open for the next decoder: a lost adapter is waited for while
// the engine looks for it, as the window's does.
bool readyForDecoder(Bench &bench, const Out &out, const EndingSignals &ending)
{
    // A hang-up while batch waited for Enter reaches the session now.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    if (bench.engine().portOpen())
        return true;
    out.note(QStringLiteral("waiting up to %1 s for the adapter to come back\u2026").arg(AdapterWaitSeconds));
    if (bench.awaitAdapter(AdapterWaitSeconds, ending))
        return true;
    if (EndingSignals::received() != 0)
        return false;
    tell(QStringLiteral("the adapter did not come back within %1 s.").arg(AdapterWaitSeconds));
    return bench.open();
}

} // namespace

int batch(Bench &bench, const QByteArray &file, const Options &o, WriteLog *log, Out &out,
          const EndingSignals &ending)
{
    int written = 0, failed = 0, skipped = 0;
    int status = Success;
    for (int decoder = 1;; ++decoder) {
        out.note(QStringLiteral("decoder %1: put it on the programming track, then press Enter (s skips it, "
                                "q stops).")
                     .arg(decoder));
        const Next next = nextLine(ending);
        if (next == Next::Stop)
            break;
        if (next == Next::Skip) {
            ++skipped;
            out.line(QStringLiteral("decoder %1: skipped").arg(decoder));
            out.flush();
            continue;
        }
        int result = PortTrouble;
        if (readyForDecoder(bench, out, ending)) {
            // The file's values again: a read back replaced them with the last decoder's.
            bench.engine().loadLocoText(file, o.file());
            result = writeTable(bench, o.verify, log);
        }
        if (result == Success) {
            ++written;
            out.line(QStringLiteral("decoder %1: done").arg(decoder));
        } else {
            ++failed;
            if (status == Success)
                status = result;
            out.line(QStringLiteral("decoder %1: failed").arg(decoder));
        }
        out.flush();
        // A log that failed is a record with a hole: no decoder more.
        if (EndingSignals::received() != 0 || (log && !log->isOpen()))
            break;
    }
    out.line(QStringLiteral("decoders: %1 written, %2 failed, %3 skipped").arg(written).arg(failed).arg(skipped));
    return status;
}
