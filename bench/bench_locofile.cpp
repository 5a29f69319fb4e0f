// Load and save of a full loco file (1026 lines) through the real code, the
// window and its grid, with fake port and desktop. Prints figures.
#include "tests/support/engineinternals.h"
#include "app/frmtaliskor.h"
#include "editions/texts.h"
#include "engine/engine.h"
#include "platform/textfile.h"
#include "table/cvtable.h"
#include "table/locofile.h"
#include "tests/support/fakedesktop.h"
#include "tests/support/fakeserialport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QByteArray fullFile()
{
    // The header's opening quote starts a block that the last line closes. Its escapes, like those
    // in each row, put bytes above 0x7F into the file, so the final check also covers how those
    // bytes survive a load and a save.
    QByteArray bytes = "\"CV,Value,Range,Description,Baureihe 50 G\xfcterzuglok\r\n";
    for (int i = 1; i <= 1024; ++i) {
        // The value i % 256 keeps every row inside its range 0-255; CV 300, for example, holds 44.
        bytes += QByteArray::number(i) + ',' + QByteArray::number(i % 256)
                 + ",0-255,Beschreibung der CV " + QByteArray::number(i) + ", Gr\xf6\xdf" "e und Ma\xdf\r\n";
    }
    // The closing quote line makes 1 header + 1024 rows + 1 = 1026 lines.
    bytes += "\"\r\n";
    return bytes;
}

struct Figures {
    double min, median, max;
};

// setup runs before each timed step and is not counted.
Figures measure(int runs, const std::function<void()> &step, const std::function<void()> &setup = {})
{
    // Only step is timed; setup runs before the timer starts.
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (setup)
            setup();
        QElapsedTimer t;
        t.start();
        step();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // The vector is sorted, so with 30 runs the median is ms[15], the upper of the two middle
    // values. runs must be at least 1, because front() and back() need an element.
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

void report(const char *what, const Figures &f)
{
    std::printf("%-52s min %8.3f ms  median %8.3f ms  max %8.3f ms\n", what, f.min, f.median, f.max);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = 30;

    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("big.txt"));
    const QString output = dir.filePath(QStringLiteral("saved.txt"));
    const QByteArray bytes = fullFile();
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }

    // The raw pointer is kept before ownership moves into the window, so the steps can queue
    // answers for its open and save dialogs.
    auto d = std::make_unique<FakeDesktop>();
    FakeDesktop *desktop = d.get();
    FrmTaliskor window(englishTexts(), std::make_unique<FakeSerialPort>(), std::move(d), dir.path());
    window.show();
    // The start-up repaint is done here, before any timing, so it is not counted in the first
    // figure.
    QCoreApplication::processEvents();
    Engine &engine = window.engine();

    std::printf("file: %d lines, %lld bytes; %d runs each\n",
                int(TextFile::splitLines(bytes).size()), static_cast<long long>(bytes.size()), runs);

    report("parse bytes (no window)", measure(runs, [&] { (void)LocoFile::parse(bytes); }));
    report("LokDateiLaden, 20 -> 1025 grid rows", measure(
               runs,
               [&] {
                   desktop->openAnswers << input;
                   engine.LokDateiLaden();
               },
               [&] {
                   // Shrinking back to 20 rows untimed makes every timed load grow the grid again.
                   // The processEvents call keeps the repaint of that shrink out of the timing.
                   EngineInternals::table(engine).TabelleAnlegen(20); // back to the start-up's blank table
                   QCoreApplication::processEvents();
               }));
    // With no setup, the previous load leaves 1025 rows, so this figure shows a load that does not
    // change the grid's row count.
    report("LokDateiLaden, 1025 -> 1025 grid rows", measure(runs, [&] {
               desktop->openAnswers << input;
               engine.LokDateiLaden();
           }));
    report("LokDateiLaden + repaint", measure(runs, [&] {
               desktop->openAnswers << input;
               engine.LokDateiLaden();
               QCoreApplication::processEvents();
           }));
    report("save text + Windows-1252 (no window)", measure(runs, [&] {
               (void)TextFile::toCp1252(LocoFile::saveText(engine.table()));
           }));
    // Every run overwrites the same output file, and the check after the loop reads it.
    report("saveTable to disk (atomic, synced)", measure(runs, [&] {
               desktop->saveAnswers << output;
               engine.saveTable();
           }));

    QFile saved(output);
    // The saved file must equal the input byte for byte, CRLFs and high bytes included. The
    // message count is only printed; it does not change the exit code.
    const bool same = saved.open(QIODevice::ReadOnly) && saved.readAll() == bytes;
    std::printf("saved file equals the loaded one: %s; messages shown: %d\n", same ? "yes" : "NO",
                int(desktop->messages.size()));
    return same ? 0 : 1;
}
