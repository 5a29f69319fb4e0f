#pragma once

#include "core/view.h"
#include "platform/desktop.h"

#include <QString>
#include <QStringList>

// The command line's front end: nothing to draw, messages and a progress bar
// on standard error, Ctrl+C as Cancel.

// Ctrl+C (SIGINT) from now on stops the operation running between frames.
void catchInterrupt();
// Ctrl+C was pressed.
bool interruptRequested();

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
    // The messages shown so far.
    QStringList messages;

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
};
