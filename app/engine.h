#pragma once

#include "core/context.h"
#include "core/programstate.h"
#include "table/grid.h"

#include <QObject>
#include <QString>

#include <memory>

class Desktop;
class SerialPort;
class View;
struct Texts;

// The program without its window: the state record, the grid, the port and
// the desktop, and the start-up sequence. A front end (the window, the
// command line, a test) gives it a view and runs the operations on its
// context.
class Engine : public QObject
{
    Q_OBJECT
public:
    Engine(const Texts &texts, View &view, std::unique_ptr<SerialPort> port, std::unique_ptr<Desktop> desktop,
           QObject *parent = nullptr);
    ~Engine() override;

    // Programmpfad and the port file's place, the port step, the table.
    // portFolder holds Com.TXT; empty: the program folder.
    void startUp(const QString &programFolder, const QString &portFolder = QString());

    Context &context() { return *m_context; }
    ProgramState &state() { return m_state; }
    Grid &grid() { return m_grid; }
    SerialPort &port() { return *m_port; }
    Desktop &desktop() { return *m_desktop; }
    const Texts &texts() const { return m_texts; }

private:
    const Texts &m_texts;
    ProgramState m_state;
    Grid m_grid;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<Context> m_context;
    // The port's one owner. Declared last, so destroyed first: a port that
    // reports while it closes still finds the context.
    std::unique_ptr<SerialPort> m_port;
};
