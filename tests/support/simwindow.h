#pragma once

#include "tests/support/engineinternals.h"
#include "tests/support/simulator.h"
#include "tests/support/testsupport.h"

#include "link/portsession.h"
#include "link/qtserialport.h"

#include <QLineEdit>

// The real window and the real serial code on a pseudo-terminal, the
// interface simulator on its other end, its waits in real time; dialogs and
// message boxes on a fake desktop.
struct SimWindow : Simulator
{
    SimWindow(const QStringList &simOptions, const Texts &texts, const QByteArray &decoder)
        : Simulator(simOptions, decoder), texts(texts)
    {
        if (!started || !choosePort())
            return;
        auto d = std::make_unique<FakeDesktop>();
        desktop = d.get();
        desktop->realTimeWaits = true;
        window = std::make_unique<FrmTaliskor>(texts, std::make_unique<QtSerialPort>(dir.path()), std::move(d),
                                               dir.path());
        window->show();
        window->activateWindow();
        ready = EngineInternals::session(window->engine()).isOpen() && QTest::qWaitForWindowActive(window.get());
    }

    Engine &engine() { return window->engine(); }
    CvTable &table() { return EngineInternals::table(window->engine()); }
    Answer &answer() { return EngineInternals::answer(window->engine()); }
    bool click(const QString &name) { return clickControl(window.get(), name); }
    template<typename W>
    W *find(const QString &name) const
    {
        return window->findChild<W *>(name);
    }

    // Loads a loco file of this text through the "..." button.
    bool load(const QByteArray &content)
    {
        const QString file = path(QStringLiteral("loco%1.TXT").arg(++files));
        if (!writeBytes(file, content))
            return false;
        desktop->openAnswers << file;
        return click(QStringLiteral("cmdDateiLaden")) && window->controls().txtfilenameanzeige->text() == file;
    }

    // File > File save by the menus' access keys, as a person presses them;
    // the bytes written.
    QByteArray save()
    {
        const QString file = path(QStringLiteral("saved%1.TXT").arg(++files));
        desktop->saveAnswers << file;
        if (!saveByAccessKeys(window.get(), texts))
            return QByteArray("no menu");
        return readBytes(file);
    }

    const Texts &texts;
    FakeDesktop *desktop = nullptr;
    std::unique_ptr<FrmTaliskor> window;
    bool ready = false;
    int files = 0;
};
