#pragma once

#include "core/view.h"
#include "platform/desktop.h"

#include <QString>
#include <QStringList>

#include <functional>

class EndingSignals;

// The command line's front end: nothing to draw, messages and a progress bar
// on standard error, an ending signal (Ctrl+C, SIGTERM, SIGHUP) as Cancel.

// The panel's boxes hold what the command gave; everything else is not shown.
class TerminalView : public View
{
public:
    QString cv, value, binary;

    QString boxText(Box box) const override { return box == Box::Cv ? cv : box == Box::Value ? value : binary; }
    void setBoxText(Box box, const QString &text) override
    {
        (box == Box::Cv ? cv : box == Box::Value ? value : binary) = text;
    }
    bool binaryEntry() const override { return false; }
    void setPortList(const QStringList &) override { }
    std::optional<QString> chosenPort() const override { return std::nullopt; }
    void showPortButtons(const PortButtons &) override { }
    void setFileName(const QString &) override { }
    void setLokName(const QString &) override { }
    void tableRowsAboutToChange(int, int) override { }
    void tableRowsChanged() override { }
    void tableCellsChanged(int, int, int, int) override { }
    void valueMarksChanged(int, int) override { }
};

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
