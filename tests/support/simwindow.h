#pragma once

#include "tests/support/locofixtures.h"
#include "tests/support/testsupport.h"

#include "link/qtserialport.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QProcess>

#include <csignal>

// The real window and the real serial code on a pseudo-terminal, the
// interface simulator on its other end (quenrow-sim, its path in
// QUENROW_SIM), its waits in real time; dialogs and message boxes on a fake
// desktop. The simulator's decoder holds the values of `decoder`, a loco
// file's text.
struct SimWindow
{
    SimWindow(const QStringList &simOptions, const Texts &texts, const QByteArray &decoder)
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
        window = std::make_unique<FrmTaliskor>(texts, std::make_unique<QtSerialPort>(dir.path()), std::move(d),
                                               dir.path());
        window->show();
        window->activateWindow();
        ready = window->state().PortOffen && QTest::qWaitForWindowActive(window.get());
    }
    ~SimWindow()
    {
        window.reset();
        sim.terminate(); // it removes its link and ends
        sim.waitForFinished(5000);
    }

    ProgramState &state() { return window->state(); }
    bool click(const QString &name) { return clickControl(window.get(), name); }
    template<typename W>
    W *find(const QString &name) const
    {
        return window->findChild<W *>(name);
    }

    // Loads a loco file of this text through the "..." button.
    bool load(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("loco%1.TXT").arg(++files));
        if (!writeBytes(path, content))
            return false;
        desktop->openAnswers << path;
        return click(QStringLiteral("cmdDateiLaden")) && window->controls().txtfilenameanzeige->text() == path;
    }

    // File > File save by the menus' access keys, as a person presses them;
    // the bytes written.
    QByteArray save()
    {
        const QString path = dir.filePath(QStringLiteral("saved%1.TXT").arg(++files));
        desktop->saveAnswers << path;
        const auto accessKey = [](const QString &caption) { return QKeySequence::mnemonic(caption)[0].key(); };
        QTest::keyClick(window->windowHandle(), accessKey(texts.mnuDatei), Qt::AltModifier);
        QWidget *menu = nullptr;
        for (int i = 0; i < 100 && !menu; ++i) {
            QTest::qWait(20);
            menu = QApplication::activePopupWidget();
        }
        if (!menu)
            return QByteArray("no menu");
        QTest::keyClick(menu->windowHandle(), accessKey(texts.mnuDateispeichern));
        return readBytes(path);
    }

    // The simulator sends its stray bytes now.
    void stray() { ::kill(pid_t(sim.processId()), SIGUSR1); }

    // Every group the simulator received, one hex line each.
    QByteArray received() const { return readBytes(log); }

    const Texts &texts;
    QTemporaryDir dir;
    QString log;
    QProcess sim;
    FakeDesktop *desktop = nullptr;
    std::unique_ptr<FrmTaliskor> window;
    bool ready = false;
    int files = 0;
};
