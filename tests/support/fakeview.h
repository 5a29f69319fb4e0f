#pragma once

#include "core/view.h"

#include <QString>
#include <QStringList>

#include <optional>

// A front end that shows nothing: it holds the panel's texts, the port list
// and buttons, and the file name.
class FakeView : public PanelView, public PortView, public FileNameView, public TableNotices
{
public:
    // Every part of the window, shown here.
    operator Views() { return {this, this, this, this}; }

    QString cv, value, binary;
    bool binaryChosen = false;
    QStringList portList;
    // The entry chosen in the port list; -1: typed text that is no entry.
    int chosenEntry = 0;
    PortButtons buttons;
    QString fileName;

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
    void showPortButtons(const PortButtons &b) override { buttons = b; }
    void setFileName(const QString &path) override { fileName = path; }
    void tableRowsAboutToChange(int, int) override {}
    void tableRowsChanged() override {}
    void tableCellsChanged(int, int, int, int) override {}
    void valueMarksChanged(int, int) override {}
    void lokNameChanged(const QString &) override {}
};
