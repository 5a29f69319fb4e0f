#pragma once

#include "core/valuemarks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The program state record: everything that lasts between events. One
// instance, owned by the window.
struct ProgramState
{
    static constexpr int Slots = 1025;          // header row + at most 1024 CV rows
    static constexpr int MaxCvRows = Slots - 1;
    static_assert(ValueMarks::Rows == Slots);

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
    QByteArray Empfangspuffer;
    QByteArray Sendepuffer;

    bool PortOffen = false;
    int PortNummer = 0;
    int PortAnzahl = 0;
    // Reset forgot the port choice and no use has chosen again since: quit
    // must not write the old choice back.
    bool portForgotten = false;

    // The bytes the last whole-table answer should have (4 for every group
    // sent), once its transmission went out whole and the operation ended;
    // -1 otherwise. Bytes turning up later beyond it are reported once.
    int answerExpected = -1;
    bool answerLengthReported = false;

    QString Programmpfad;
    QString ComDatei;

    QString SchreibCV;
    QString SchreibWert;

    // Where each CV row's value came from; drawn in the grid, never saved.
    ValueMarks marks;

    // Number of CV rows the table has (rows 1 to N - 1); never negative.
    int cvRowCount() const { return Zeilenzahl > 1 ? Zeilenzahl - 1 : 0; }
};
