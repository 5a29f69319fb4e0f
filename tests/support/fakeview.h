#pragma once

#include "core/view.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A front end that shows nothing: it holds the panel's texts, the port list
// and buttons, the file and loco name, and counts what the grid told it.
class FakeView : public View
{
public:
    QString cv, value, binary;
    bool binaryChosen = false;
    QStringList portList;
    // The entry chosen in the port list; -1: typed text that is no entry.
    int chosenEntry = 0;
    PortButtons buttons;
    QList<PortButtons> buttonChanges;
    QString fileName, lokName;
    int rowChanges = 0, cellChanges = 0, layoutChanges = 0;
    QList<QPair<int, int>> markChanges;
    // The grid's rows while it tells of a change: it must not change them before.
    bool rowsChanging = false;

    QString boxText(Box box) const override { return box == Box::Cv ? cv : box == Box::Value ? value : binary; }
    void setBoxText(Box box, const QString &text) override
    {
        (box == Box::Cv ? cv : box == Box::Value ? value : binary) = text;
    }
    bool binaryEntry() const override { return binaryChosen; }
    void setPortList(const QStringList &entries) override
    {
        portList = entries;
        chosenEntry = 0;
    }
    std::optional<QString> chosenPort() const override
    {
        if (chosenEntry < 0 || chosenEntry >= portList.size())
            return std::nullopt;
        return portList[chosenEntry];
    }
    void showPortButtons(const PortButtons &b) override
    {
        buttons = b;
        buttonChanges << b;
    }
    void setFileName(const QString &path) override { fileName = path; }
    void setLokName(const QString &name) override { lokName = name; }
    void gridRowsAboutToChange(int, int) override { rowsChanging = true; }
    void gridRowsChanged() override
    {
        rowsChanging = false;
        ++rowChanges;
    }
    void gridCellsChanged(int, int, int, int) override { ++cellChanges; }
    void gridLayoutChanged() override { ++layoutChanges; }
    void valueMarksChanged(int firstRow, int lastRow) override { markChanges.append({firstRow, lastRow}); }
};
