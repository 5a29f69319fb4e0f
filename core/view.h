#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the operations show to the user and read from the user's boxes,
// besides the Desktop's messages and dialogs. The window implements it; the
// command line and the tests have their own.
class View
{
public:
    // The single-CV panel's boxes: TxtCV, TxtWert, TxtBinär.
    enum class Box { Cv, Value, Binary };

    // Which port buttons show: comPortabfrage, comPortöffnen, comReset.
    struct PortButtons
    {
        bool search = true;
        bool use = true;
        bool reset = true;
        bool operator==(const PortButtons &o) const
        {
            return search == o.search && use == o.use && reset == o.reset;
        }
    };

    virtual ~View() = default;

    virtual QString boxText(Box box) const = 0;
    virtual void setBoxText(Box box, const QString &text) = 0;
    // The binary entry is chosen (Optbinär), not the decimal one.
    virtual bool binaryEntry() const = 0;

    // The port list Combo1, its first entry selected.
    virtual void setPortList(const QStringList &entries) = 0;
    // The entry chosen in the port list; none when its text is no entry.
    virtual std::optional<QString> chosenPort() const = 0;
    virtual void showPortButtons(const PortButtons &buttons) = 0;

    // txtfilenameanzeige and txtLokAnzeige.
    virtual void setFileName(const QString &path) = 0;
    virtual void setLokName(const QString &name) = 0;

    // The CV table (table/cvtable.h) and its value marks changed. Rows count
    // the header row, which is row 0.
    virtual void tableRowsAboutToChange(int rows, int newRows) = 0;
    virtual void tableRowsChanged() = 0;
    virtual void tableCellsChanged(int firstRow, int lastRow, int firstCol, int lastCol) = 0;
    virtual void valueMarksChanged(int firstRow, int lastRow) = 0;
};

// A front end that shows nothing of it: the command line, and a table kept
// only to be saved.
class SilentView : public View
{
public:
    QString boxText(Box) const override { return QString(); }
    void setBoxText(Box, const QString &) override { }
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
