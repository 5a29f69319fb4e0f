#pragma once

#include "platform/desktop.h"

#include <QString>
#include <QStringList>

#include <functional>

class EndingSignals;

// The command line's front end: nothing to draw, messages and a progress bar
// on standard error, an ending signal (Ctrl+C, SIGTERM, SIGHUP) as Cancel.

// Messages on standard error, each once; no dialogs: the command names its files.
class TerminalDesktop : public Desktop
{
public:
    // A progress bar when standard error is a terminal and not quiet; the
    // signals' arrival wakes a wait for an answer.
    TerminalDesktop(const EndingSignals *ending, bool quiet) : m_ending(ending), m_quiet(quiet) { }

    // The messages shown so far.
    QStringList messages;
    // While true, messages are kept in held rather than shown: the command
    // decides what to say of them.
    bool holding = false;
    QStringList held;
    // Told how many bytes of a table went out, as they go.
    std::function<void(int bytes)> sending;

    void setOwner(QObject *) override { }
    void message(const QString &text, const QString &title) override;
    std::optional<QString> openFileName(const QString &) override { return std::nullopt; }
    std::optional<QString> saveFileName(const QString &) override { return std::nullopt; }
    std::optional<PrintSettings> showPrinter() override { return std::nullopt; }
    QString printDocument(const QString &, const PrintSettings &) override { return QStringLiteral("no printer"); }
    std::unique_ptr<Progress> startProgress(const QString &label, const QString &cancelText, int maximum) override;
    bool openWithLinkedApp(const QString &, const QString &) override { return false; }
    void endProgram() override { }
    bool canWriteFolder(const QString &folder) override;
    QString userConfigFolder() override;

private:
    const EndingSignals *m_ending;
    bool m_quiet;
};
