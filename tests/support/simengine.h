#pragma once

#include "tests/support/enginerig.h"
#include "tests/support/locofixtures.h"

#include "link/qtserialport.h"
#include "table/locofile.h"

#include <QProcess>

#include <csignal>

// The engine and the real serial code on a pseudo-terminal, the interface
// simulator on its other end (quenrow-sim, its path in QUENROW_SIM), its
// waits in real time; a fake view and a fake desktop. The simulator's decoder
// holds the values of `decoder`, a loco file's text.
struct SimEngine
{
    SimEngine(const QStringList &simOptions, const Texts &texts, const QByteArray &decoder)
        : texts(texts)
    {
        log = dir.filePath(QStringLiteral("sim.log"));
        const QString decoderFile = dir.filePath(QStringLiteral("decoder.txt"));
        if (!writeBytes(decoderFile, decoder))
            return;
        sim.setProcessChannelMode(QProcess::MergedChannels);
        sim.start(QStringLiteral(QUENROW_SIM),
                  QStringList{"--dir", dir.path(), "--com", "1", "--log", log, "--loco", decoderFile} + simOptions);
        if (!sim.waitForStarted())
            return;
        QByteArray out;
        for (int i = 0; i < 100 && !out.contains("COM1 -> /dev/pts/"); ++i) {
            sim.waitForReadyRead(50);
            out += sim.readAll();
        }
        if (!out.contains("COM1 -> /dev/pts/") || !writeBytes(dir.filePath(QStringLiteral("Com.TXT")), "\"1,1,\"\r\n"))
            return;
        auto d = std::make_unique<FakeDesktop>();
        desktop = d.get();
        desktop->realTimeWaits = true;
        engine = std::make_unique<Engine>(texts, view, std::make_unique<QtSerialPort>(dir.path()), std::move(d));
        engine->startUp(dir.path());
        ready = engine->state().PortOffen;
    }
    ~SimEngine()
    {
        engine.reset();
        sim.terminate(); // it removes its link and ends
        sim.waitForFinished(5000);
    }

    Context &ctx() { return engine->context(); }
    ProgramState &state() { return engine->state(); }

    // Loads a loco file of this text, as the "..." button does.
    bool load(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("loco%1.TXT").arg(++files));
        if (!writeBytes(path, content))
            return false;
        desktop->openAnswers << path;
        return LokDateiLaden(ctx()) && view.fileName == path;
    }

    // The simulator sends its stray bytes now.
    void stray() { ::kill(pid_t(sim.processId()), SIGUSR1); }

    // Every group the simulator received, one hex line each.
    QByteArray received() const { return readBytes(log); }

    const Texts &texts;
    QTemporaryDir dir;
    QString log;
    QProcess sim;
    FakeView view;
    FakeDesktop *desktop = nullptr;
    std::unique_ptr<Engine> engine;
    bool ready = false;
    int files = 0;
};
