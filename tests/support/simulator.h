#pragma once

#include "tests/support/locofixtures.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>

// The interface simulator (quenrow-sim, its path in QUENROW_SIM) as COM1 on a
// pseudo-terminal, in a folder of its own that also serves as the program
// folder. It logs every group it receives. Its decoder holds the values of
// `decoder`, a loco file's text, when one is given.
struct Simulator
{
    explicit Simulator(const QStringList &options = {}, const QByteArray &decoder = QByteArray())
    {
        log = path(QStringLiteral("sim.log"));
        QStringList args{"--dir", dir.path(), "--com", "1", "--log", log};
        if (!decoder.isNull()) {
            const QString decoderFile = path(QStringLiteral("decoder.txt"));
            if (!writeBytes(decoderFile, decoder))
                return;
            args << "--loco" << decoderFile;
        }
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(QUENROW_SIM), args + options);
        if (!process.waitForStarted())
            return;
        for (int i = 0; i < 100 && !said.contains("COM1 -> /dev/pts/"); ++i) {
            process.waitForReadyRead(50);
            said += process.readAll();
        }
        started = said.contains("COM1 -> /dev/pts/");
    }
    ~Simulator()
    {
        process.terminate(); // it removes its link and ends
        process.waitForFinished(5000);
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    QString device() const { return path(QStringLiteral("COM1")); }
    // The program folder's port file chooses COM1.
    bool choosePort() const { return writeBytes(path(QStringLiteral("Com.TXT")), "\"1,1,\"\r\n"); }

    // The simulator sends its stray bytes now.
    void stray() { ::kill(pid_t(process.processId()), SIGUSR1); }
    // The adapter is pulled out now (and comes back after --replug-after).
    void pull() { ::kill(pid_t(process.processId()), SIGUSR2); }

    // Every group the simulator received, one hex line each.
    QByteArray received() const { return readBytes(log); }

    QTemporaryDir dir;
    QString log;
    QProcess process;
    QByteArray said; // what it printed while starting
    bool started = false;
};
