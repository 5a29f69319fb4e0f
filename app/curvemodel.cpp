#include "app/curvemodel.h"

#include "core/limits.h"
#include "core/numbers.h"
#include "editions/texts.h"

#include <algorithm>

using SpeedCurve::Steps;

CurveModel::CurveModel(const Texts &texts, QObject *parent)
    : QAbstractTableModel(parent), m_texts(texts), m_values(SpeedCurve::straightLine(0, Limits::MaxValue))
{
}

int CurveModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Steps;
}

int CurveModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant CurveModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= Steps)
        return {};
    const int step = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case StepColumn: return QString::number(step);
        case CvColumn: return QString::number(SpeedCurve::stepCv(step));
        case ValueColumn: return QString::number(value(step));
        }
        return {};
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignCenter);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        // A cell alone says only a number; its row says what it is.
        return m_texts.cellStepDescription.arg(step).arg(SpeedCurve::stepCv(step)).arg(value(step))
               + QStringLiteral("; ") + (known(step) ? m_texts.cellKnown : m_texts.cellNotKnown);
    }
    return {};
}

bool CurveModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != ValueColumn || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    const std::optional<int> v = valueNumber(text);
    if (!v) {
        emit valueRefused(text);
        return false;
    }
    setValue(index.row() + 1, *v);
    return true;
}

Qt::ItemFlags CurveModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == ValueColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant CurveModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case StepColumn: return m_texts.headerStep;
    case CvColumn: return m_texts.headerStepCv;
    case ValueColumn: return m_texts.headerStepValue;
    }
    return {};
}

void CurveModel::setValue(int step, int v)
{
    if (step < 1 || step > Steps)
        return;
    v = std::clamp(v, 0, Limits::MaxValue);
    if (m_values[size_t(step - 1)] == v)
        return;
    m_values[size_t(step - 1)] = v;
    emit dataChanged(index(step - 1, 0), index(step - 1, Columns - 1));
    emit curveChanged();
}

void CurveModel::setValues(const SpeedCurve::Table &values)
{
    for (int step = 1; step <= Steps; ++step)
        m_values[size_t(step - 1)] = std::clamp(values[size_t(step - 1)], 0, Limits::MaxValue);
    emit dataChanged(index(0, 0), index(Steps - 1, Columns - 1));
    emit curveChanged();
}

std::optional<int> CurveModel::cv(int cv) const
{
    const auto it = m_others.constFind(cv);
    return it == m_others.constEnd() ? std::nullopt : std::optional<int>(*it);
}

SpeedCurve::Table CurveModel::threePoint() const
{
    return SpeedCurve::likeThreePoint(cv(SpeedCurve::StartCv).value_or(0), cv(SpeedCurve::TopCv).value_or(0),
                                      cv(SpeedCurve::MidCv).value_or(0));
}

void CurveModel::chooseTable(bool table)
{
    if (m_tableChosen == table)
        return;
    m_tableChosen = table;
    emit curveChanged();
}

void CurveModel::takeRead(const QMap<int, int> &values)
{
    take(values, true);
}

void CurveModel::takeWritten(const QMap<int, int> &values)
{
    take(values, false);
}

void CurveModel::take(const QMap<int, int> &values, bool setChoice)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int v = std::clamp(it.value(), 0, Limits::MaxValue);
        if (const std::optional<int> step = SpeedCurve::cvStep(it.key())) {
            m_values[size_t(*step - 1)] = v;
            m_known[size_t(*step - 1)] = v;
            continue;
        }
        m_others.insert(it.key(), v);
        if (it.key() == SpeedCurve::ConfigCv && setChoice)
            m_tableChosen = SpeedCurve::usesTable(v);
    }
    emit dataChanged(index(0, 0), index(Steps - 1, Columns - 1));
    emit curveChanged();
}

QList<std::pair<int, int>> CurveModel::stepWrites() const
{
    return SpeedCurve::changedCvs(m_values, m_known);
}

bool CurveModel::known(int step) const
{
    const std::optional<int> &k = m_known[size_t(step - 1)];
    return k && *k == value(step);
}
