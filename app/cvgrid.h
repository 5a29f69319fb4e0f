#pragma once

#include "core/valuemarks.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QString>
#include <QTableView>
#include <QTimer>

#include <array>

class CvTable;
class QPalette;

// The CV table as Qt's views see it: the table's cells, its header row
// (table row 0) as the horizontal header and table row r >= 1 as model row
// r - 1, and the value marks of the CV rows as the value cells' background,
// tooltip and accessible description. It holds nothing of its own.
class CvGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Tooltip texts per mark, indexed by ValueMark: %1 = the decoder's value,
    // %2 = the file's value; an empty text shows no tooltip.
    using MarkToolTips = std::array<QString, ValueMarkCount>;

    // notWritten: added to the tooltip of a row write all left out.
    CvGridModel(const CvTable &table, const MarkToolTips &toolTips, const QString &notWritten,
                QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // What the table tells of its changes.
    void tableRowsAboutToChange(int rows, int newRows);
    void tableRowsChanged();
    void tableCellsChanged(int firstRow, int lastRow, int firstCol, int lastCol);
    // Table rows whose marks changed: repaints their value cells only.
    void valueMarksChanged(int firstRow, int lastRow);

    // What the value cell's value means, then its mark, in words, as its
    // tooltip gives them; empty for neither.
    QString markText(int row) const;
    // No colour for None and FromFile: they keep the palette's Base.
    static QColor markColour(ValueMark mark, const QPalette &palette);

private:
    const CvTable &m_table;
    MarkToolTips m_markToolTips;
    QString m_notWritten;
    enum class RowChange { None, Removing, Inserting };
    RowChange m_change = RowChange::None; // between the table's two calls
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

