#pragma once

#include "core/limits.h"

#include <QString>
#include <QStringList>

#include <climits>
#include <vector>

// Where the value in a CV row's value cell came from. None: the row belongs
// to no loaded table (start-up, rows past the table). ReadNoFile: read, and
// the file had no value to compare it with (a starter file's empty row).
enum class ValueMark : quint8 { None, FromFile, ReadSame, ReadDifferent, Written, NoAnswer, ReadNoFile };
constexpr int ValueMarkCount = 7;

// The mark of every CV row's value cell, kept beside the table and never in
// its text columns: where the value shown came from, and the file's value.
class ValueMarks
{
public:
    static constexpr int Rows = Limits::Slots;

    ValueMarks();

    ValueMark valueMark(int row) const;
    // The value the decoder answered or took (-1: none) and the file's value text.
    int decoderValue(int row) const;
    QString fileValue(int row) const;

    // Rows 1..cvRows come from the file with these values; all others are unmarked.
    void reset(const QStringList &values, int cvRows);
    // These values are the file's from now on; read marks are judged again.
    void fileChanged(const QStringList &values, int cvRows);
    void markRead(int row, int value);
    void markWritten(int row, int value);
    // The decoder did not confirm the value shown.
    void markNoAnswer(int row);
    // Write all left the row out on purpose; its mark stays, and says why
    // until the row is read, written or loaded again.
    void markNotWritten(int row);
    bool notWritten(int row) const;

    // Rows changed since the last call, as a range; first > last when none.
    std::pair<int, int> takeChanged();

private:
    struct Row {
        ValueMark mark = ValueMark::None;
        bool notWritten = false;
        qint16 decoder = -1;    // the value the decoder answered or took
        qint16 fileNumber = -1; // the file's value as a number, -1 when it is none
        bool fileEmpty = true;  // the file gave no value at all
    };
    static ValueMark readMark(const Row &r, int value);
    void setRow(int row, ValueMark mark, int decoder);
    void changed(int row);

    std::vector<Row> m_rows;
    QStringList m_fileValues;
    int m_firstChanged = INT_MAX;
    int m_lastChanged = -1;
};
