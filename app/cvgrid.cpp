#include "app/cvgrid.h"

#include "engine/engine.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QPalette>

#include <utility>

CvGridModel::CvGridModel(const CvTable &table, const MarkToolTips &toolTips, const QString &notWritten,
                         QObject *parent)
    : QAbstractTableModel(parent), m_table(table), m_markToolTips(toolTips), m_notWritten(notWritten)
{
}

int CvGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.shownRows() - 1;
}

int CvGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : CvTable::Columns;
}

static QVariant cellRole(const QString &text, bool centred, int role)
{
    if (role == Qt::DisplayRole)
        return text;
    if (role == Qt::TextAlignmentRole)
        return centred ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QString CvGridModel::markText(int row) const
{
    const ValueMarks &marks = m_table.marks();
    QString tip = m_markToolTips[size_t(marks.valueMark(row))];
    // What the value means comes first, then where it came from.
    const QString meaning = m_table.meaning(row);
    const int value = marks.decoderValue(row);
    tip.replace(QLatin1String("%1"), value >= 0 ? QString::number(value) : QString());
    tip.replace(QLatin1String("%2"), marks.fileValue(row));
    if (marks.notWritten(row))
        tip = tip.isEmpty() ? m_notWritten : tip + QLatin1Char('\n') + m_notWritten;
    if (!meaning.isEmpty())
        tip = tip.isEmpty() ? meaning : meaning + QLatin1Char('\n') + tip;
    return tip;
}

QVariant CvGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() + 1 >= m_table.shownRows())
        return {};
    const int row = index.row() + 1;
    // The colour is for the eye; a screen reader speaks the cell's
    // description, the tooltip's words.
    if (index.column() == 1
        && (role == Qt::BackgroundRole || role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole)) {
        if (role == Qt::BackgroundRole) {
            const QColor colour = markColour(m_table.marks().valueMark(row), QGuiApplication::palette());
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        const QString tip = markText(row);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    return cellRole(m_table.shownText(row, index.column()), CvTable::centred(row, index.column()), role);
}

QVariant CvGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= CvTable::Columns)
        return {};
    return cellRole(m_table.shownText(0, section), m_table.headerCentred(section), role);
}

void CvGridModel::tableRowsAboutToChange(int rows, int newRows)
{
    m_change = newRows < rows ? RowChange::Removing : RowChange::Inserting;
    if (newRows < rows)
        beginRemoveRows({}, newRows - 1, rows - 2);
    else
        beginInsertRows({}, rows - 1, newRows - 2);
}

void CvGridModel::tableRowsChanged()
{
    const RowChange change = std::exchange(m_change, RowChange::None);
    if (change == RowChange::Removing)
        endRemoveRows();
    else if (change == RowChange::Inserting)
        endInsertRows();
}

void CvGridModel::tableCellsChanged(int firstRow, int lastRow, int firstCol, int lastCol)
{
    if (firstRow == 0) {
        emit headerDataChanged(Qt::Horizontal, firstCol, lastCol);
        ++firstRow;
    }
    if (firstRow <= lastRow)
        emit dataChanged(index(firstRow - 1, firstCol), index(lastRow - 1, lastCol),
                         {Qt::DisplayRole, Qt::TextAlignmentRole});
}

void CvGridModel::valueMarksChanged(int firstRow, int lastRow)
{
    firstRow = qMax(firstRow, 1);
    lastRow = qMin(lastRow, m_table.shownRows() - 1);
    if (firstRow > lastRow)
        return;
    emit dataChanged(index(firstRow - 1, 1), index(lastRow - 1, 1),
                     {Qt::BackgroundRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

QColor CvGridModel::markColour(ValueMark mark, const QPalette &palette)
{
    QColor hue;
    switch (mark) {
    // A value read where the file had none differs from nothing: the green
    // of agreement, not the amber of a difference.
    case ValueMark::ReadSame:
    case ValueMark::ReadNoFile: hue = QColor(0x2e, 0xa0, 0x43); break;    // green
    case ValueMark::ReadDifferent: hue = QColor(0xf0, 0xa0, 0x00); break; // amber
    case ValueMark::Written: hue = QColor(0x2f, 0x6f, 0xeb); break;       // blue
    case ValueMark::NoAnswer: hue = QColor(0xe0, 0x2f, 0x2f); break;      // red
    case ValueMark::None:
    case ValueMark::FromFile: return {};
    }
    // A tint of the theme's own background: pale on light themes, dark on
    // dark ones, so the theme's text colour stays readable on it.
    const QColor base = palette.color(QPalette::Base);
    const double a = base.lightness() < 128 ? 0.4 : 0.3;
    const auto mix = [a](int from, int to) { return int(from + (to - from) * a + 0.5); };
    return QColor(mix(base.red(), hue.red()), mix(base.green(), hue.green()), mix(base.blue(), hue.blue()));
}

CvGridView::CvGridView(QWidget *parent) : QTableView(parent)
{
    m_repaintLater.setSingleShot(true);
    connect(&m_repaintLater, &QTimer::timeout, this, &CvGridView::repaintChanged);
}

void CvGridView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // A view that will lay itself out anew anyway: as usual. Single cells go
    // by the clock too: an answer that trickles in changes one row at a time.
    if (!topLeft.isValid() || !bottomRight.isValid() || !isVisible() || topLeft.parent().isValid()) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // The base class would repaint the whole viewport at once. The grid has
    // no editors whose data would need refreshing.
    if (m_firstRow > m_lastRow) {
        m_firstRow = topLeft.row();
        m_lastRow = bottomRight.row();
        m_firstCol = topLeft.column();
        m_lastCol = bottomRight.column();
    } else {
        m_firstRow = qMin(m_firstRow, topLeft.row());
        m_lastRow = qMax(m_lastRow, bottomRight.row());
        m_firstCol = qMin(m_firstCol, topLeft.column());
        m_lastCol = qMax(m_lastCol, bottomRight.column());
    }
    if (!m_repaintLater.isActive()) {
        const qint64 since = m_repainted.isValid() ? m_repainted.elapsed() : RepaintEveryMs;
        if (since >= RepaintEveryMs)
            repaintChanged();
        else
            m_repaintLater.start(int(RepaintEveryMs - since));
    }
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(topLeft.row());
        event.setFirstColumn(topLeft.column());
        event.setLastRow(bottomRight.row());
        event.setLastColumn(bottomRight.column());
        QAccessible::updateAccessibility(&event);
    }
#endif
}

void CvGridView::repaintChanged()
{
    m_repainted.start();
    const int rows = model() ? model()->rowCount() : 0;
    const int columns = model() ? model()->columnCount() : 0;
    const int lastRow = qMin(m_lastRow, rows - 1);
    const int lastCol = qMin(m_lastCol, columns - 1);
    if (m_firstRow <= lastRow && m_firstCol <= lastCol) {
        // The rectangle from the first changed cell to the last, as the view
        // stands now (it may have scrolled since), clipped to what is on screen.
        const QRect first = visualRect(model()->index(m_firstRow, m_firstCol));
        const QRect last = visualRect(model()->index(lastRow, lastCol));
        const QRect changed = QRect(first.topLeft(), last.bottomRight()).normalized() & viewport()->rect();
        if (!changed.isEmpty())
            viewport()->update(changed);
    }
    m_firstRow = 0;
    m_lastRow = -1;
}

