#pragma once

#include "platform/grid.h"

#include <QString>
#include <QStringList>

#include <climits>
#include <vector>

struct Context;

// The mark of every CV row's value cell, kept beside the table and never in
// its text columns: where the value shown came from, the file's value, and
// which rows still wait for the answer of a whole-table operation. A waiting
// row keeps its former mark until its answer group comes or the answer ends.
class ValueMarks : public ValueMarkSource
{
public:
    static constexpr int Rows = 1025; // the table's slots, header included

    ValueMarks();

    ValueMark valueMark(int row) const override;
    int decoderValue(int row) const override;
    QString fileValue(int row) const override;
    bool waiting(int row) const;

    // Rows 1..cvRows come from the file with these values; all others are unmarked.
    void reset(const QStringList &values, int cvRows);
    // These values are the file's from now on; read marks are judged again.
    void fileChanged(const QStringList &values, int cvRows);
    void markRead(int row, int value);
    void markWritten(int row, int value);

    enum class Operation { None, ReadAll, WriteAll };
    // Rows 1..cvRows wait for their answer group.
    void startWholeTable(Operation op, int cvRows);
    // The row the k-th frame (k >= 1) of the running operation was sent for.
    int rowOfFrame(int k) const;
    // The row gets "no answer" if it still waits.
    void markUnanswered(int row);
    // Rows still waiting show "no answer" but take a late group yet.
    void showUnansweredSoFar();
    // Waiting rows get "no answer"; the operation is over.
    void finishWholeTable();
    Operation operation() const { return m_op; }
    int cvRows() const { return m_cvRows; }
    // Answer groups already taken into the marks (the preamble's not counted).
    int groupsTaken() const { return m_groupsTaken; }
    void setGroupsTaken(int groups) { m_groupsTaken = groups; }

    // The CV text of the running single read; empty when none runs.
    QString singleReadCv;

    // Rows changed since the last call, as a range; first > last when none.
    std::pair<int, int> takeChanged();

private:
    struct Row {
        ValueMark mark = ValueMark::None;
        bool waiting = false;
        qint16 decoder = -1;    // the value the decoder answered or took
        qint16 fileNumber = -1; // the file's value as a number, -1 when it is none
    };
    void setRow(int row, ValueMark mark, int decoder);
    void changed(int row);

    std::vector<Row> m_rows;
    QStringList m_fileValues;
    Operation m_op = Operation::None;
    int m_cvRows = 0;
    int m_groupsTaken = 0;
    int m_firstChanged = INT_MAX;
    int m_lastChanged = -1;
};

// A file was loaded: every CV row "from file", its value remembered.
void resetValueMarks(Context &ctx);
// The table was saved: its values are the file's from now on.
void valueMarksSaved(Context &ctx);

// A new operation takes over the answer decoder: any whole-table answer
// still awaited is over.
void operationStarted(Context &ctx);
// A single read is about to send: rows whose CV text is cvText take its answer.
void singleReadStarted(Context &ctx, const QString &cvText);
// A whole-table operation is about to send: its rows wait for their answer.
void wholeTableStarted(Context &ctx);
// The bytes that really went out. After Cancel or a failure, rows whose
// frame never went out cannot be answered: they get "no answer" at once.
void wholeTableSent(Context &ctx, int sentBytes);
// The whole-table answer is finished: complete, silent or cancelled. Rows
// without their answer group get "no answer", and rows read from a ragged
// answer are judged by the value the table shows. Harmless when no answer is
// awaited. Today the next operation calls it when it takes over the decoder.
void wholeTableAnswerFinished(Context &ctx);
// The wait for a whole-table answer is over (complete or silent): rows
// without their group show "no answer" until a late group arrives.
void wholeTableAnswerEnded(Context &ctx);

// After each decoding of the receive buffer: the rows it answered.
void updateValueMarks(Context &ctx);
