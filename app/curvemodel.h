#pragma once

#include "core/speedcurve.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

struct Texts;

// The speed curve the dialog shapes: the 28 values of the user speed table,
// what the decoder was last known to hold of them, the CVs around them
// (2, 5, 6, 29, 66, 95) as read, and which curve the user wants in use. As a
// table model it gives one row a speed step: step, CV and the value, which is
// typed in.
class CurveModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { StepColumn, CvColumn, ValueColumn, Columns };

    explicit CurveModel(const Texts &texts, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int value(int step) const { return m_values[size_t(step - 1)]; }
    const SpeedCurve::Table &values() const { return m_values; }
    // Kept within 0..255.
    void setValue(int step, int value);
    void setValues(const SpeedCurve::Table &values);

    // CV 2, 5, 6, 29, 66 or 95 as last read or written; none when not known.
    std::optional<int> cv(int cv) const;
    // The three-point curve of CV 2, 6 and 5; a CV not read counts as 0,
    // which the curve takes as the decoder does.
    SpeedCurve::Table threePoint() const;

    // The curve the user wants in use: true the table, false the three-point
    // curve, none when CV 29 was not read and nothing was chosen.
    std::optional<bool> tableChosen() const { return m_tableChosen; }
    void chooseTable(bool table);

    // What the decoder answered or took: the values of the CVs in it become
    // known, steps and CV 29 included; a read's CV 29 sets the choice.
    void takeRead(const QMap<int, int> &values);
    void takeWritten(const QMap<int, int> &values);

    // The (CV, value) pairs of the steps that differ from what the decoder
    // is known to hold, all that are not known.
    QList<std::pair<int, int>> stepWrites() const;
    bool known(int step) const;

signals:
    // Any step's value, the CVs around them or the choice changed.
    void curveChanged();
    // A value typed into the table that is no value; %1 of msgBadStepValue.
    void valueRefused(const QString &text);

private:
    void take(const QMap<int, int> &values, bool setChoice);

    const Texts &m_texts;
    SpeedCurve::Table m_values{};
    SpeedCurve::KnownTable m_known{};
    QMap<int, int> m_others;
    std::optional<bool> m_tableChosen;
};
