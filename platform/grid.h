#pragma once

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QString>
#include <QTableView>
#include <QTimer>

#include <array>
#include <vector>

class QPalette;

// Where the value in a CV row's value cell came from. None: the row belongs
// to no loaded table (start-up, rows past the table).
enum class ValueMark : quint8 { None, FromFile, ReadSame, ReadDifferent, Written, NoAnswer };
constexpr int ValueMarkCount = 6;

// What the grid asks about a row's mark; the marks live beside the table.
class ValueMarkSource
{
public:
    virtual ValueMark valueMark(int row) const = 0;
    // The value the decoder answered (-1: none) and the file's value text.
    virtual int decoderValue(int row) const = 0;
    virtual QString fileValue(int row) const = 0;

protected:
    ~ValueMarkSource() = default;
};

// The grid's own cell texts. Grid row 0 (the fixed header row) is shown as
// the view's horizontal header; grid row r >= 1 is model row r - 1.
class CvGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int Columns = 4;
    static constexpr int MaxRows = 1025;

    explicit CvGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Grid rows including the header row.
    int rows() const { return m_rows; }
    void setRows(int rows);

    QString text(int row, int col) const;
    bool centred(int row, int col) const;
    void setText(int row, int col, const QString &text);
    void setCentred(int row, int col);
    // One column of consecutive rows at once, centred, with one change signal.
    void setColumnTexts(int col, int firstRow, const QStringList &texts);

    // Value cells of CV rows get a background and a tooltip by their mark.
    // Tooltip texts per mark, indexed by ValueMark: %1 = the decoder's value,
    // %2 = the file's value; an empty text shows no tooltip.
    using MarkToolTips = std::array<QString, ValueMarkCount>;
    void setValueMarks(const ValueMarkSource *source, const MarkToolTips &toolTips);
    // Grid rows whose marks changed: repaints their value cells only.
    void valueMarksChanged(int firstRow, int lastRow);
    // No colour for None and FromFile: they keep the palette's Base.
    static QColor markColour(ValueMark mark, const QPalette &palette);

private:
    struct Cell {
        QString text;
        bool centred = false;
    };
    void changed(int row, int col);

    std::vector<Cell> m_cells; // MaxRows * Columns, row-major
    int m_rows = MaxRows;
    const ValueMarkSource *m_marks = nullptr;
    MarkToolTips m_markToolTips;
};

// The grid's view. A change to many cells repaints only their part of the
// screen, and no more often than RepaintEveryMs: while a table is read the
// value column changes with every answer delivered, and drawing its texts
// costs far more than anything else then.
class CvGridView : public QTableView
{
    Q_OBJECT
public:
    // A little more than one delivery of events while a table is sent
    // (40 ms): every other delivery repaints, about 12 times a second, and
    // every one when they come late.
    static constexpr int RepaintEveryMs = 50;

    explicit CvGridView(QWidget *parent = nullptr);

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    void repaintChanged();

    QTimer m_repaintLater;
    QElapsedTimer m_repainted;
    // Model rows and columns changed since the last repaint; empty when first > last.
    int m_firstRow = 0, m_lastRow = -1, m_firstCol = 0, m_lastCol = -1;
};

// The grid operations the rest of the program uses: select a cell with
// setRow/setCol, then write it with setText/setCellAlignment.
class Grid
{
public:
    static constexpr int AlignCentre = 4;

    explicit Grid(QTableView *view);

    CvGridModel *model() const { return m_model; }

    // Selecting a row that does not exist fails and keeps the current row.
    bool setRow(int row);
    bool setCol(int col);
    void setText(const QString &text);
    void setCellAlignment(int alignment);

    int rows() const { return m_model->rows(); }
    void setRows(int rows);
    void setColumnWidthTwips(int col, int twips);
    int columnWidthTwips(int col) const;
    // 2 = vertical scroll bar only.
    void setScrollBars(int bars);
    int scrollBars() const { return m_scrollBars; }

    // Row/Col/Text in one call; does nothing for a cell that does not exist.
    void setCell(int row, int col, const QString &text, bool centred);

private:
    QTableView *m_view;
    CvGridModel *m_model;
    int m_row = 0;
    int m_col = 0;
    int m_scrollBars = 3;
    int m_colWidths[CvGridModel::Columns] = {};
};
