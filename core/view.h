#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the operations show to the user and read from the user's boxes,
// besides the Desktop's messages and dialogs, one interface for each part
// of the window. A front end implements the parts it shows; the engine
// takes the others as showing nothing.

// The single-CV panel's boxes: TxtCV, TxtWert, TxtBinär.
class PanelView
{
public:
    enum class Box { Cv, Value, Binary };

    virtual ~PanelView() = default;
    virtual QString boxText(Box box) const = 0;
    virtual void setBoxText(Box box, const QString &text) = 0;
    // The binary entry is chosen (Optbinär), not the decimal one.
    virtual bool binaryEntry() const = 0;
};

// The port list Combo1 and the port buttons.
class PortView
{
public:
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

    virtual ~PortView() = default;
    // The list's entries, its first one selected.
    virtual void setPortList(const QStringList &entries) = 0;
    // The entry chosen in the port list; none when its text is no entry.
    virtual std::optional<QString> chosenPort() const = 0;
    virtual void showPortButtons(const PortButtons &buttons) = 0;
};

// txtfilenameanzeige.
class FileNameView
{
public:
    virtual ~FileNameView() = default;
    virtual void setFileName(const QString &path) = 0;
};

// The CV table (table/cvtable.h) changed: rows, cells, value marks or the
// loco name it holds. Rows count the header row, which is row 0.
class TableNotices
{
public:
    virtual ~TableNotices() = default;
    virtual void tableRowsAboutToChange(int rows, int newRows) = 0;
    virtual void tableRowsChanged() = 0;
    virtual void tableCellsChanged(int firstRow, int lastRow, int firstCol, int lastCol) = 0;
    virtual void valueMarksChanged(int firstRow, int lastRow) = 0;
    // txtLokAnzeige shows it.
    virtual void lokNameChanged(const QString &name) = 0;
};

// The parts a front end shows; one it leaves out shows nothing.
struct Views
{
    PanelView *panel = nullptr;
    PortView *ports = nullptr;
    FileNameView *fileName = nullptr;
    TableNotices *table = nullptr;
};

// Shows nothing: what stands in for a part a front end leaves out.
class SilentView : public PanelView, public PortView, public FileNameView, public TableNotices
{
public:
    QString boxText(Box) const override { return QString(); }
    void setBoxText(Box, const QString &) override { }
    bool binaryEntry() const override { return false; }
    void setPortList(const QStringList &) override { }
    std::optional<QString> chosenPort() const override { return std::nullopt; }
    void showPortButtons(const PortButtons &) override { }
    void setFileName(const QString &) override { }
    void tableRowsAboutToChange(int, int) override { }
    void tableRowsChanged() override { }
    void tableCellsChanged(int, int, int, int) override { }
    void valueMarksChanged(int, int) override { }
    void lokNameChanged(const QString &) override { }
};
