#include "platform/grid.h"

#include "platform/twips.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPalette>
#include <QTableView>

CvGridModel::CvGridModel(QObject *parent)
    : QAbstractTableModel(parent), m_cells(MaxRows * Columns)
{
}

int CvGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows - 1;
}

int CvGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Columns;
}

static QVariant cellRole(const QString &text, bool centred, int role)
{
    if (role == Qt::DisplayRole)
        return text;
    if (role == Qt::TextAlignmentRole)
        return centred ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant CvGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() + 1 >= m_rows)
        return {};
    const int row = index.row() + 1;
    if (index.column() == 1 && m_marks && (role == Qt::BackgroundRole || role == Qt::ToolTipRole)) {
        const ValueMark mark = m_marks->valueMark(row);
        if (role == Qt::BackgroundRole) {
            const QColor colour = markColour(mark, QGuiApplication::palette());
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        QString tip = m_markToolTips[size_t(mark)];
        if (tip.isEmpty())
            return {};
        const int value = m_marks->decoderValue(row);
        tip.replace(QLatin1String("%1"), value >= 0 ? QString::number(value) : QString());
        tip.replace(QLatin1String("%2"), m_marks->fileValue(row));
        return tip;
    }
    const Cell &c = m_cells[row * Columns + index.column()];
    return cellRole(c.text, c.centred, role);
}

void CvGridModel::setValueMarks(const ValueMarkSource *source, const MarkToolTips &toolTips)
{
    m_marks = source;
    m_markToolTips = toolTips;
    valueMarksChanged(1, m_rows - 1);
}

void CvGridModel::valueMarksChanged(int firstRow, int lastRow)
{
    firstRow = qMax(firstRow, 1);
    lastRow = qMin(lastRow, m_rows - 1);
    if (firstRow > lastRow)
        return;
    emit dataChanged(index(firstRow - 1, 1), index(lastRow - 1, 1), {Qt::BackgroundRole, Qt::ToolTipRole});
}

QColor CvGridModel::markColour(ValueMark mark, const QPalette &palette)
{
    QColor hue;
    switch (mark) {
    case ValueMark::ReadSame: hue = QColor(0x2e, 0xa0, 0x43); break;      // green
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

QVariant CvGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= Columns)
        return {};
    const Cell &c = m_cells[section];
    return cellRole(c.text, c.centred, role);
}

void CvGridModel::setRows(int rows)
{
    rows = qBound(1, rows, MaxRows);
    if (rows == m_rows)
        return;
    if (rows < m_rows) {
        beginRemoveRows({}, rows - 1, m_rows - 2);
        // Dropped rows lose their texts.
        for (int i = rows * Columns; i < m_rows * Columns; ++i)
            m_cells[i] = Cell();
        m_rows = rows;
        endRemoveRows();
    } else {
        beginInsertRows({}, m_rows - 1, rows - 2);
        m_rows = rows;
        endInsertRows();
    }
}

QString CvGridModel::text(int row, int col) const
{
    if (row < 0 || row >= m_rows || col < 0 || col >= Columns)
        return {};
    return m_cells[row * Columns + col].text;
}

bool CvGridModel::centred(int row, int col) const
{
    if (row < 0 || row >= m_rows || col < 0 || col >= Columns)
        return false;
    return m_cells[row * Columns + col].centred;
}

void CvGridModel::changed(int row, int col)
{
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex i = index(row - 1, col);
        emit dataChanged(i, i, {Qt::DisplayRole, Qt::TextAlignmentRole});
    }
}

void CvGridModel::setText(int row, int col, const QString &text)
{
    if (row < 0 || row >= m_rows || col < 0 || col >= Columns)
        return;
    Cell &c = m_cells[row * Columns + col];
    if (c.text == text)
        return;
    c.text = text;
    changed(row, col);
}

void CvGridModel::setCentred(int row, int col)
{
    if (row < 0 || row >= m_rows || col < 0 || col >= Columns)
        return;
    Cell &c = m_cells[row * Columns + col];
    if (c.centred)
        return;
    c.centred = true;
    changed(row, col);
}

void CvGridModel::setColumnTexts(int col, int firstRow, const QStringList &texts)
{
    if (col < 0 || col >= Columns || firstRow < 1)
        return;
    const int last = qMin(firstRow + int(texts.size()), m_rows) - 1;
    // Only the rows that changed are signalled: a decoder run over a growing
    // answer rewrites many rows with what they already show.
    int firstChanged = last + 1, lastChanged = firstRow - 1;
    for (int r = firstRow; r <= last; ++r) {
        Cell &c = m_cells[r * Columns + col];
        const QString &text = texts[r - firstRow];
        if (c.centred && c.text == text)
            continue;
        c.text = text;
        c.centred = true;
        firstChanged = qMin(firstChanged, r);
        lastChanged = r;
    }
    if (firstChanged <= lastChanged)
        emit dataChanged(index(firstChanged - 1, col), index(lastChanged - 1, col),
                         {Qt::DisplayRole, Qt::TextAlignmentRole});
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

Grid::Grid(QTableView *view) : m_view(view), m_model(new CvGridModel(view))
{
    m_view->setModel(m_model);
    m_view->verticalHeader()->hide();
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One tab stop like every other control; the arrow keys move between cells.
    m_view->setTabKeyNavigation(false);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->horizontalHeader()->setHighlightSections(false);
}

bool Grid::setRow(int row)
{
    if (row < 0 || row >= m_model->rows())
        return false;
    m_row = row;
    return true;
}

bool Grid::setCol(int col)
{
    if (col < 0 || col >= CvGridModel::Columns)
        return false;
    m_col = col;
    return true;
}

void Grid::setText(const QString &text)
{
    m_model->setText(m_row, m_col, text);
}

void Grid::setCellAlignment(int alignment)
{
    if (alignment == AlignCentre)
        m_model->setCentred(m_row, m_col);
}

void Grid::setRows(int rows)
{
    m_model->setRows(rows);
    if (m_row >= m_model->rows())
        m_row = m_model->rows() - 1;
}

void Grid::setColumnWidthTwips(int col, int twips)
{
    if (col < 0 || col >= CvGridModel::Columns)
        return;
    m_colWidths[col] = twips;
    m_view->setColumnWidth(col, Twips::toPixels(twips));
}

int Grid::columnWidthTwips(int col) const
{
    // Kept in twips: a round trip through pixels would lose a few.
    return col >= 0 && col < CvGridModel::Columns ? m_colWidths[col] : 0;
}

void Grid::setScrollBars(int bars)
{
    m_scrollBars = bars;
    const bool horizontal = bars == 1 || bars == 3;
    const bool vertical = bars == 2 || bars == 3;
    m_view->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void Grid::setCell(int row, int col, const QString &text, bool centred)
{
    if (!setRow(row) || !setCol(col))
        return;
    if (centred)
        setCellAlignment(AlignCentre);
    setText(text);
}
