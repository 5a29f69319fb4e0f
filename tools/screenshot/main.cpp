// quenrow-screenshot: renders the README's picture of the main window
// offscreen: a loco file loaded and read back from the interface simulator,
// some values differing from the file, so the grid shows its value marks.
//
//   quenrow-screenshot --sim build/tools/quenrow-sim --loco docs/examples/BR50.TXT
//       --out docs/screenshot.png [--german] [-- simulator options such as --set 5=180]

#include "app/engine.h"
#include "app/frmtaliskor.h"
#include "cvops/singlecv.h"
#include "cvops/wholetable.h"
#include "editions/texts.h"
#include "table/locofile.h"
#include "tests/support/fakedesktop.h"
#include "tests/support/fakeserialport.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The simulator's answer to everything sent so far.
QByteArray simulate(const QString &sim, const QStringList &options, const QByteArray &sent)
{
    QProcess p;
    p.start(sim, QStringList{QStringLiteral("--stdio")} + options);
    if (!p.waitForStarted())
        return {};
    p.write(sent);
    p.closeWriteChannel();
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString sim, loco, out;
    bool german = false;
    bool badArgument = false;
    QStringList simOptions;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--")) {
            simOptions = args.mid(i + 1);
            break;
        }
        if (a == QLatin1String("--german"))
            german = true;
        else if (a == QLatin1String("--sim") && i + 1 < args.size())
            sim = args[++i];
        else if (a == QLatin1String("--loco") && i + 1 < args.size())
            loco = args[++i];
        else if (a == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else
            badArgument = true;
    }
    if (badArgument || sim.isEmpty() || loco.isEmpty() || out.isEmpty()) {
        std::fprintf(stderr, "usage: quenrow-screenshot --sim SIM --loco FILE --out PNG [--german] "
                             "[-- simulator options]\n");
        return 2;
    }

    QTemporaryDir dir;
    QFile com(dir.filePath(QStringLiteral("Com.TXT")));
    if (!com.open(QIODevice::WriteOnly) || com.write("\"1,1,\"\r\n") < 0)
        return 1;
    com.close();
    auto port = std::make_unique<FakeSerialPort>();
    auto desktop = std::make_unique<FakeDesktop>();
    FakeSerialPort &fake = *port;
    FakeDesktop &fakeDesktop = *desktop;
    FrmTaliskor window(german ? germanTexts() : englishTexts(), std::move(port), std::move(desktop), dir.path());
    window.show();
    fake.setRThreshold(1);
    Context &ctx = window.context();

    // Answers arrive in small pieces, as they do from a real port.
    int answered = 0;
    auto answer = [&] {
        const QByteArray a = simulate(sim, simOptions, fake.written).mid(answered);
        answered += int(a.size());
        for (int at = 0; at < a.size(); at += 3)
            fake.receive(a.mid(at, 3));
        return !a.isEmpty();
    };

    // The interface answers while an operation waits for it.
    fakeDesktop.onIdle = [&](int) { answer(); };
    fakeDesktop.openAnswers << loco;
    LokDateiLaden(ctx);
    if (readAllCvs(ctx) != Outcome::Done) {
        std::fprintf(stderr, "no answer from %s\n", qPrintable(sim));
        return 1;
    }
    ctx.view.setBoxText(View::Box::Cv, QStringLiteral("29"));
    readSingleCv(ctx);
    if (!fakeDesktop.messages.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(fakeDesktop.messages.first().text));
        return 1;
    }
    app.processEvents();
    if (!window.grab().save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
