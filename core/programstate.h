#pragma once

#include "core/limits.h"
#include "core/valuemarks.h"
#include "core/view.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The program state record: everything that lasts between events. One
// instance, owned by the window.
struct ProgramState
{
    static constexpr int Slots = Limits::Slots;
    static constexpr int MaxCvRows = Limits::MaxCvRows;

    enum Mode { WriteSingle = 0, ReadSingle = 1, ReadAll = 2, WriteAll = 3 };

    ProgramState()
        : CVNummer(Slots), CVWert(Slots), CVBereich(Slots), CVBeschreibung(Slots)
    {
    }

    // Table columns, slot = table row, slot 0 = header row.
    QStringList CVNummer;
    QStringList CVWert;
    QStringList CVBereich;
    QStringList CVBeschreibung;
    QString LokName;
    int Zeilenzahl = 0;                  // N, rows including the header; may be 0 or -1 after a load

    std::optional<int> Betriebsart;      // none until the first CV operation
    int Anzahl = 0;
    // The bytes of the latest operation's answer that have come: never more
    // than it is owed, never a byte it did not ask for.
    QByteArray Empfangspuffer;
    QByteArray Sendepuffer;

    // The answer the latest operation owns (link/answer.h): the interface
    // owes 4 bytes for every whole group that went out, the preamble's
    // included, in the order they went out.
    struct Answer
    {
        int mode = -1;             // Betriebsart of its operation; -1: none
        QList<int> rows;           // whole table: rows[k - 1] is the row frame k asks for;
                                   // single: the rows whose CV text is the CV's
        QStringList valuesBefore;  // the rows' values when it started, to take back a broken answer
        int owed = 0;              // bytes owed so far
        bool sendingDone = false;  // every frame the operation sends is out
        bool abandoned = false;    // what still comes is swallowed and reaches no row
    };
    Answer answer;
    // Bytes of the answer still to come.
    int answerOwed() const { return answer.mode < 0 ? 0 : qMax(0, answer.owed - int(Empfangspuffer.size())); }
    // Every frame is out and every byte owed for them has come.
    bool answerComplete() const { return answer.sendingDone && answerOwed() == 0; }
    // What still comes of the answer is swallowed and reaches no row: the
    // user cancelled it, or loaded another table.
    void abandonAnswer() { answer.abandoned = true; }
    // Nothing more belongs to the answer; what comes later is stray.
    void closeAnswer()
    {
        answer.owed = int(Empfangspuffer.size());
        answer.sendingDone = true;
    }
    // Bytes no request asked for, not yet reported.
    int strayBytes = 0;
    // An operation holds the event thread (it may wait in a nested loop);
    // another one must not start meanwhile.
    bool busy = false;

    bool PortOffen = false;
    // Which port buttons show; changed only through showPortButtons().
    View::PortButtons portButtons;
    int PortNummer = 0;
    int PortAnzahl = 0;
    // Reset forgot the port choice and no use has chosen again since: quit
    // must not write the old choice back.
    bool portForgotten = false;

    QString Programmpfad;
    QString ComDatei;

    QString SchreibCV;
    QString SchreibWert;

    // Where each CV row's value came from; drawn in the grid, never saved.
    ValueMarks marks;

    // Number of CV rows the table has (rows 1 to N - 1): never negative, and
    // never beyond the slots, whatever N says.
    int cvRowCount() const { return Zeilenzahl > 1 ? qMin(Zeilenzahl - 1, MaxCvRows) : 0; }
};
