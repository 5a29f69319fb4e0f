#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How long the line may stay silent while an answer is owed before the answer
// counts as short. A read on the programming track can take a second; this is
// the bound of the wait for CTS as well.
constexpr int AnswerSilenceMs = 3000;
static_assert(AnswerSilenceMs % 1000 == 0);

// The answer the latest operation owns: what it asked for, the bytes that
// came, and which byte belongs to which row. The interface owes 4 bytes for
// every whole group that went out, the preamble's included, and answers the
// groups in the order they went out. Group k (k >= 1) answers frame k, and
// its third byte is the value of a read. Every group echoes the first two
// bytes of the group it answers; one that does not is never taken. Only owed
// bytes are the answer's; bytes beyond them, and bytes while nothing is
// owed, are stray and change nothing. No other code reads the answer's bytes.
//
// A late answer to an earlier operation can come first: then the answer
// starts a whole number of groups later, where every group that came echoes
// its own. Bytes are never skipped singly: an interface out of step by a
// byte or two would then be guessed around, and an echoed data or check byte
// could pass as a value.
class Answer
{
public:
    // Betriebsart: the operation the answer belongs to.
    enum Mode { WriteSingle = 0, ReadSingle = 1, ReadAll = 2, WriteAll = 3 };

    // What an operation asks: its mode and frame count (Anzahl), the bytes
    // it sends (Sendepuffer) and the rows the answer goes to. Whole table:
    // rows[k - 1] is the row frame k asks for. Single: frame k asks for
    // cvs[k - 1], and rows are the rows of all of them.
    struct Request
    {
        Mode mode = ReadSingle;
        int anzahl = 0;
        QByteArray bytes;
        QList<int> rows;
        QList<int> cvs;
        // Write single: the first CV and value text as typed (SchreibCV,
        // SchreibWert); valueTexts[k - 1] is frame k's, which its rows take.
        QString cvText, valueText;
        QStringList valueTexts;
        // Read all: the rows' values before, to take back a short answer.
        QStringList valuesBefore;
    };

    // What a batch of incoming bytes brought.
    struct Taken
    {
        int owned = 0;          // bytes that were the answer's
        int stray = 0;          // bytes no request asked for
        int firstFrame = 1;     // frames whose group came whole with this batch:
        int lastFrame = 0;      // firstFrame..lastFrame, none when first > last
        bool realigned = false; // the answer now starts later: frames from 1 are new
    };

    // The longest stale run skipped before an answer: a whole answer to the
    // largest table. Beyond it the answer is given up.
    static constexpr int MaxStaleBytes = 4 * 1025;

    // No operation has asked anything yet.
    std::optional<Mode> Betriebsart() const { return m_started ? std::optional<Mode>(m_request.mode) : std::nullopt; }
    int Anzahl() const { return m_request.anzahl; }
    const Request &request() const { return m_request; }
    // The bytes of the answer that have come, from where it starts: never
    // more than it is owed.
    const QByteArray &received() const { return m_received; }
    // Whole groups that came before the answer and echo nothing of this
    // request: a late answer to an earlier one, or an interface out of step.
    int staleBytes() const { return m_stale; }
    // Some group did not echo its own: the answer had to start later.
    bool mismatched() const { return m_stale > 0 || m_failed; }
    // No start fits within MaxStaleBytes: nothing of it can be taken.
    bool failed() const { return m_failed; }

    // The operation is about to send. Whatever the previous one was still
    // owed is no longer awaited.
    void start(Request request);
    // `bytes` of the transmission have gone out; done: no more will.
    void sent(int bytes, bool done);
    // Frames that went out whole, the preamble not counted, whatever
    // happened to their answer.
    int framesSent() const { return m_started ? qMax(0, m_sentBytes / 4 - 1) : 0; }

    // Takes incoming bytes in arrival order: each owed byte is the answer's,
    // the rest stray. The groups completed are there to be read with
    // value(), unless the answer was abandoned.
    Taken take(const QByteArray &bytes);
    // Frame k's value byte, once its group has come.
    int value(int frame) const;
    bool wholeTable() const { return m_request.mode == ReadAll || m_request.mode == WriteAll; }
    // Frames whose group came whole; the preamble's group is none of them.
    int framesAnswered() const;

    // Bytes owed in all so far, and still to come.
    int owedInAll() const { return m_started ? m_owed : 0; }
    int owed() const { return m_started && !m_failed ? qMax(0, m_owed - int(m_received.size())) : 0; }
    // Every frame is out and every byte owed for them has come.
    bool complete() const { return m_sendingDone && !m_failed && owed() == 0; }
    // What still comes is swallowed and reaches no row: the user cancelled
    // it, or loaded another table.
    void abandon() { m_abandoned = true; }
    bool abandoned() const { return m_abandoned; }
    // Nothing more belongs to the answer; what comes later is stray.
    void close();

    // Bytes no request asked for, not yet reported; counting starts anew.
    int takeStray();
    // Bytes dropped before an operation sent: no answer to it.
    void addStray(int bytes) { m_stray += bytes; }
    int strayBytes() const { return m_stray; }

private:
    bool echoes(int group) const;
    bool align();

    Request m_request;
    QByteArray m_received; // Empfangspuffer
    bool m_started = false;
    int m_owed = 0;
    int m_sentBytes = 0;
    bool m_sendingDone = false;
    bool m_abandoned = false;
    int m_stray = 0;
    int m_stale = 0;   // bytes skipped before the answer, whole groups
    int m_checked = 0; // groups of m_received that echo their own
    bool m_failed = false;
};
