#pragma once

#include "core/context.h"
#include "core/programstate.h"

#include <QMainWindow>

#include <memory>

class Desktop;
class Grid;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QTableView;
class SerialPort;
struct Texts;

// The one window. It owns the controls, the port, the desktop and the state
// record, runs the start-up sequence and wires each event to its operation.
class FrmTaliskor : public QMainWindow
{
    Q_OBJECT
public:
    // portFolder holds Com.TXT; empty: the program folder.
    FrmTaliskor(const Texts &texts, std::unique_ptr<SerialPort> port, std::unique_ptr<Desktop> desktop,
                const QString &programFolder, const QString &portFolder = QString(), QWidget *parent = nullptr);
    ~FrmTaliskor() override;

    ProgramState &state() { return m_state; }
    Context &context() { return *m_context; }
    Grid &grid() { return *m_grid; }
    SerialPort &port() { return *m_port; }
    Desktop &desktop() { return *m_desktop; }
    const Controls &controls() const { return m_ui; }

private:
    void buildControls();
    void buildMenus();
    void setTabOrder();
    void wireEvents();
    void startUp(const QString &programFolder, const QString &portFolder);

    const Texts &m_texts;
    ProgramState m_state;
    std::unique_ptr<SerialPort> m_port;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<Grid> m_grid;
    Controls m_ui;
    std::unique_ptr<Context> m_context;

    QLabel *m_Label1 = nullptr;
    QLabel *m_LblFilename = nullptr;
    QLabel *m_LblCV = nullptr;
    QLabel *m_LblWert = nullptr;
    QLabel *m_LblBinaer = nullptr;
    QTableView *m_grdTabelle = nullptr;
    QGroupBox *m_FrmCVBearbeiten = nullptr;
    QGroupBox *m_frameC = nullptr;
    class QPushButton *m_cmdDateiLaden = nullptr;
    class QPushButton *m_cmdLesenAlle = nullptr;
    class QPushButton *m_cmdSchreibenAlle = nullptr;
    class QPushButton *m_cmdLesenEinzel = nullptr;
    class QPushButton *m_cmdSchreibenEEinzeln = nullptr;

    QAction *m_mnudateiOeffnen = nullptr;
    QAction *m_mnuDateispeichern = nullptr;
    QAction *m_mnuDrucken = nullptr;
    QAction *m_mnuBeenden = nullptr;
    QAction *m_mnuHilfeText = nullptr;
    QAction *m_mnuInfo = nullptr;
};
