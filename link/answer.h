#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <climits>

struct ProgramState;

// Which incoming byte belongs to which row. An operation owns its answer: the
// interface owes 4 bytes for every whole group that went out, the preamble's
// included, and answers the groups in the order they went out. Counted from
// the operation's start, group k (k >= 1) answers frame k, and its third
// byte is the value of a read. Only owed bytes reach the operation's rows
// or the panel; bytes beyond them, and bytes while nothing is owed, are
// stray and change nothing. These functions work on the state record alone.

// How long the line may stay silent while an answer is owed before the answer
// counts as short. A read on the programming track can take a second; this is
// the bound of the wait for CTS as well.
constexpr int AnswerSilenceMs = 3000;
static_assert(AnswerSilenceMs % 1000 == 0);

// What a batch of incoming bytes, or the end of an answer, changed.
struct AnswerTaken
{
    int owned = 0;                        // bytes that were the latest operation's answer
    int stray = 0;                        // bytes no request asked for
    int firstRow = INT_MAX, lastRow = -1; // rows whose value or mark changed
    bool values = false;                  // ... their value texts among them
    bool panel = false;                   // the single-CV panel has a new answer to show

    void row(int r)
    {
        firstRow = qMin(firstRow, r);
        lastRow = qMax(lastRow, r);
    }
};

// The operation whose mode Betriebsart now holds is about to send. Whole
// table: rows[k - 1] is the row frame k asks for. Single: the rows whose CV
// text is the CV's text. Whatever the previous operation was still owed is
// no longer awaited.
void answerStarted(ProgramState &s, const QList<int> &rows);
// `bytes` of the transmission have gone out; done: no more will.
void answerSent(ProgramState &s, int bytes, bool done);

// Takes incoming bytes in arrival order: each owed byte is the answer's, each
// group it completes goes to its row or the panel, and the rest is stray.
AnswerTaken takeAnswer(ProgramState &s, const QByteArray &bytes);

// The rows whose group has not come (a cancelled, cut-off or lost answer)
// get "no answer"; the rows answered keep their values.
AnswerTaken markUnanswered(ProgramState &s);
// The answer ended short of what was owed: one byte missing anywhere moves
// every later byte to another row, so none of its values is kept. Its rows
// get back the values they had and "no answer".
AnswerTaken withdrawAnswer(ProgramState &s);

// A byte as decimal text ("0".."255") and as exactly eight binary digits.
const QString &valueText(int byte);
const QString &binaryText(int byte);
