#pragma once

#include "tests/support/engineinternals.h"
#include "engine/engine.h"
#include "editions/texts.h"
#include "fuzz/fuzzinput.h"
#include "tests/support/fakedesktop.h"
#include "tests/support/fakeserialport.h"
#include "tests/support/fakeview.h"

#include <QCoreApplication>

#include <cstdlib>
#include <memory>

// libFuzzer calls the target once per input: the application and one engine
// per edition (fake view, fake port, fake desktop) are built on the first
// call and live for the whole run. No window: the targets need none.
struct FuzzEngine
{
    explicit FuzzEngine(const Texts &texts)
    {
        auto p = std::make_unique<FakeSerialPort>();
        auto d = std::make_unique<FakeDesktop>();
        port = p.get();
        desktop = d.get();
        engine = std::make_unique<Engine>(texts, view, std::move(p), std::move(d));
    }
    CvTable &table() { return EngineInternals::table(*engine); }
    Answer &answer() { return EngineInternals::answer(*engine); }

    FakeView view;
    FakeSerialPort *port = nullptr;
    FakeDesktop *desktop = nullptr;
    std::unique_ptr<Engine> engine;
};

inline FuzzEngine &fuzzEngine(bool german = false)
{
    static FuzzEngine **engines = [] {
        static int argc = 1;
        static char name[] = "quenrow-fuzz";
        static char *argv[] = {name, nullptr};
        static QCoreApplication *app = new QCoreApplication(argc, argv);
        static FuzzEngine *e[2] = {new FuzzEngine(englishTexts()), new FuzzEngine(germanTexts())};
        std::atexit([] {
            delete e[0];
            delete e[1];
            delete app;
        });
        return e;
    }();
    return *engines[german ? 1 : 0];
}
