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
// groups in the order they went out. Counted from the operation's start,
// group k (k >= 1) answers frame k, and its third byte is the value of a
// read. Only owed bytes are the answer's; bytes beyond them, and bytes while
// nothing is owed, are stray and change nothing. No other code reads the
// answer's bytes.
class Answer
{
public:
    // Betriebsart: the operation the answer belongs to.
    enum Mode { WriteSingle = 0, ReadSingle = 1, ReadAll = 2, WriteAll = 3 };

    // What an operation asks: its mode and frame count (Anzahl), the bytes
    // it sends (Sendepuffer) and the rows the answer goes to. Whole table:
    // rows[k - 1] is the row frame k asks for. Single: the rows of the CV.
    struct Request
    {
        Mode mode = ReadSingle;
        int anzahl = 0;
        QByteArray bytes;
        QList<int> rows;
        // Write single: the CV and the value text as typed (SchreibCV,
        // SchreibWert), shown again once the interface confirms them.
        QString cvText, valueText;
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
    };

    // No operation has asked anything yet.
    std::optional<Mode> Betriebsart() const { return m_started ? std::optional<Mode>(m_request.mode) : std::nullopt; }
    int Anzahl() const { return m_request.anzahl; }
    const Request &request() const { return m_request; }
    // The bytes of the answer that have come: never more than it is owed.
    const QByteArray &received() const { return m_received; }

    // The operation is about to send. Whatever the previous one was still
    // owed is no longer awaited.
    void start(Request request);
    // `bytes` of the transmission have gone out; done: no more will.
    void sent(int bytes, bool done);

    // Takes incoming bytes in arrival order: each owed byte is the answer's,
    // the rest stray. The groups completed are there to be read with
    // value(), unless the answer was abandoned.
    Taken take(const QByteArray &bytes);
    // Frame k's value byte, once its group has come.
    int value(int frame) const;
    bool wholeTable() const { return m_request.mode == ReadAll || m_request.mode == WriteAll; }
    // Frames whose group came whole; the preamble's group is none of them.
    int framesAnswered() const;
    // Frames that went out whole, also after the answer was closed.
    int framesSent() const { return qMax(0, m_groupsSent - 1); }

    // Bytes owed in all so far, and still to come.
    int owedInAll() const { return m_started ? m_owed : 0; }
    int owed() const { return m_started ? qMax(0, m_owed - int(m_received.size())) : 0; }
    // Every frame is out and every byte owed for them has come.
    bool complete() const { return m_sendingDone && owed() == 0; }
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
    Request m_request;
    QByteArray m_received; // Empfangspuffer
    bool m_started = false;
    int m_owed = 0;
    int m_groupsSent = 0;
    bool m_sendingDone = false;
    bool m_abandoned = false;
    int m_stray = 0;
};
