#pragma once

#include "core/programstate.h"

class Desktop;
class Grid;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SerialPort;
struct Texts;

// The controls the operations read and write, by their window names.
struct Controls
{
    QLineEdit *txtLokAnzeige = nullptr;
    QLineEdit *txtfilenameanzeige = nullptr;
    QLineEdit *TxtCV = nullptr;
    QLineEdit *TxtWert = nullptr;
    QLineEdit *TxtBinaer = nullptr;
    QRadioButton *OptWert = nullptr;
    QRadioButton *Optbinaer = nullptr;
    QPushButton *comPortabfrage = nullptr;
    QPushButton *comPortoeffnen = nullptr;
    QPushButton *comReset = nullptr;
    QComboBox *Combo1 = nullptr;
};

// What every operation works on: the edition's texts, the state record, the
// port, the desktop, the grid and the window's controls.
struct Context
{
    const Texts &texts;
    ProgramState &state;
    SerialPort &port;
    Desktop &desktop;
    Grid &grid;
    Controls &ui;
};
