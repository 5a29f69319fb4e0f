#pragma once

#include "core/programstate.h"

class Desktop;
class Grid;
class SerialPort;
class View;
struct Texts;

// What every operation works on: the edition's texts, the state record, the
// port, the desktop, the grid and the view of the front end.
struct Context
{
    const Texts &texts;
    ProgramState &state;
    SerialPort &port;
    Desktop &desktop;
    Grid &grid;
    View &view;
};
