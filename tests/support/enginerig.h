#pragma once

#include "engine/engine.h"
#include "tests/support/engineinternals.h"
#include "link/portsession.h"
#include "editions/texts.h"
#include "tests/support/editiontexts.h"
#include "tests/support/fakedesktop.h"
#include "tests/support/fakeserialport.h"
#include "tests/support/fakeview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Engine tests run without a window and without widgets, with a fixed locale.
#define QUENROW_ENGINE_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        qputenv("LANG", "C.UTF-8");                                                                \
        QCoreApplication app(argc, argv);                                                          \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        TestClass tc;                                                                              \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

// The engine with a fake view, a fake port and a fake desktop, started up in
// a program folder of its own.
struct EngineRig
{
    // portFile: bytes of Com.TXT, or no file when null. portFolder: where
    // Com.TXT lies; empty: the program folder. startUp: run the start-up.
    explicit EngineRig(const Texts &texts, const QByteArray &portFile = QByteArray(),
                       std::function<void(FakeSerialPort &)> preparePort = {}, const QString &portFolder = QString(),
                       bool startUp = true)
    {
        if (!portFile.isNull()) {
            QFile f(QDir(portFolder.isEmpty() ? dir.path() : portFolder).filePath(QStringLiteral("Com.TXT")));
            if (f.open(QIODevice::WriteOnly))
                f.write(portFile);
        }
        auto p = std::make_unique<FakeSerialPort>();
        auto d = std::make_unique<FakeDesktop>();
        port = p.get();
        desktop = d.get();
        if (preparePort)
            preparePort(*port);
        engine = std::make_unique<Engine>(texts, view, std::move(p), std::move(d));
        if (startUp)
            engine->startUp(dir.path(), portFolder);
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    CvTable &table() { return EngineInternals::table(*engine); }
    Answer &answer() { return EngineInternals::answer(*engine); }
    PortSession &session() { return EngineInternals::session(*engine); }
    // A port that is open and delivers what arrives, as the start-up leaves a
    // remembered one; opened past the port session, which therefore does
    // not watch for it to come back when it is lost.
    void openPort()
    {
        port->setOpen(true);
        port->setRThreshold(1);
    }

    QTemporaryDir dir;
    FakeView view;
    FakeSerialPort *port = nullptr;
    FakeDesktop *desktop = nullptr;
    std::unique_ptr<Engine> engine;
};
