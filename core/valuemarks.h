#pragma once

#include "platform/grid.h"

#include <QString>
#include <QStringList>

#include <climits>
#include <vector>

struct Context;

// The mark of every CV row's value cell, kept beside the table and never in
// its text columns: where the value shown came from, and the file's value.
class ValueMarks : public ValueMarkSource
{
public:
    static constexpr int Rows = 1025; // the table's slots, header included

    ValueMarks();

    ValueMark valueMark(int row) const override;
    int decoderValue(int row) const override;
    QString fileValue(int row) const override;

    // Rows 1..cvRows come from the file with these values; all others are unmarked.
    void reset(const QStringList &values, int cvRows);
    // These values are the file's from now on; read marks are judged again.
    void fileChanged(const QStringList &values, int cvRows);
    void markRead(int row, int value);
    void markWritten(int row, int value);
    // The decoder did not confirm the value shown.
    void markNoAnswer(int row);

    // Rows changed since the last call, as a range; first > last when none.
    std::pair<int, int> takeChanged();

private:
    struct Row {
        ValueMark mark = ValueMark::None;
        qint16 decoder = -1;    // the value the decoder answered or took
        qint16 fileNumber = -1; // the file's value as a number, -1 when it is none
    };
    void setRow(int row, ValueMark mark, int decoder);
    void changed(int row);

    std::vector<Row> m_rows;
    QStringList m_fileValues;
    int m_firstChanged = INT_MAX;
    int m_lastChanged = -1;
};

// A value text as a number 0..255: digits, blanks around them allowed; -1 otherwise.
int valueNumber(const QString &text);

// A file was loaded: every CV row "from file", its value remembered.
void resetValueMarks(Context &ctx);
// The table was saved: its values are the file's from now on.
void valueMarksSaved(Context &ctx);

// Repaints the marks that changed.
void showValueMarks(Context &ctx);
