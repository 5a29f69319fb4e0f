#pragma once

#include "tests/support/engineinternals.h"
#include "tests/support/enginerig.h"
#include "tests/support/simulator.h"

#include "link/qtserialport.h"
#include "link/portsession.h"

// The engine and the real serial code on a pseudo-terminal, the interface
// simulator on its other end, its waits in real time; a fake view and a fake
// desktop.
struct SimEngine : Simulator
{
    // port: the serial code on the port folder; a QtSerialPort unless given.
    SimEngine(const QStringList &simOptions, const Texts &texts, const QByteArray &decoder,
              const std::function<std::unique_ptr<QtSerialPort>(const QString &folder)> &port = {})
        : Simulator(simOptions, decoder), texts(texts)
    {
        if (!started || !choosePort())
            return;
        auto d = std::make_unique<FakeDesktop>();
        desktop = d.get();
        desktop->realTimeWaits = true;
        engine = std::make_unique<Engine>(texts, view,
                                          port ? port(dir.path()) : std::make_unique<QtSerialPort>(dir.path()),
                                          std::move(d));
        engine->startUp(dir.path());
        ready = EngineInternals::session(*engine).isOpen();
    }

    CvTable &table() { return EngineInternals::table(*engine); }
    Answer &answer() { return EngineInternals::answer(*engine); }

    // Loads a loco file of this text, as the "..." button does.
    bool load(const QByteArray &content)
    {
        const QString file = path(QStringLiteral("loco%1.TXT").arg(++files));
        if (!writeBytes(file, content))
            return false;
        desktop->openAnswers << file;
        return engine->LokDateiLaden() && view.fileName == file;
    }

    const Texts &texts;
    FakeView view;
    FakeDesktop *desktop = nullptr;
    std::unique_ptr<Engine> engine;
    bool ready = false;
    int files = 0;
};
