#pragma once

#include "core/view.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class CvGridModel;
class Desktop;
class Engine;
class EngineCurveDevice;
class FrmKennlinie;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class SerialPort;
struct Texts;

// The controls the user reads and fills, by their window names.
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

// The one window. It owns the controls and the engine, runs the start-up
// sequence and wires each event to its operation; the engine tells it what
// to show through the parts of the window it implements.
class FrmTaliskor : public QMainWindow,
                    public PanelView,
                    public PortView,
                    public FileNameView,
                    public TableNotices
{
    Q_OBJECT
public:
    // portFolder holds Com.TXT; empty: the program folder.
    FrmTaliskor(const Texts &texts, std::unique_ptr<SerialPort> port, std::unique_ptr<Desktop> desktop,
                const QString &programFolder, const QString &portFolder = QString(), QWidget *parent = nullptr);
    ~FrmTaliskor() override;

    Engine &engine() { return *m_engine; }
    CvGridModel *gridModel() const { return m_model; }
    const Controls &controls() const { return m_ui; }

    // What the engine shows
    QString boxText(Box box) const override;
    void setBoxText(Box box, const QString &text) override;
    bool binaryEntry() const override;
    void setPortList(const QStringList &entries) override;
    std::optional<QString> chosenPort() const override;
    void showPortButtons(const PortButtons &buttons) override;
    void setFileName(const QString &path) override;
    void tableRowsAboutToChange(int rows, int newRows) override;
    void tableRowsChanged() override;
    void tableCellsChanged(int firstRow, int lastRow, int firstCol, int lastCol) override;
    void valueMarksChanged(int firstRow, int lastRow) override;
    void lokNameChanged(const QString &name) override;

private:
    void buildControls();
    void nameForScreenReaders();
    void buildMenus();
    void setTabOrder();
    void wireEvents();
    QLineEdit *box(Box box) const;
    void openSpeedCurve();

    const Texts &m_texts;
    Controls m_ui;
    CvGridModel *m_model = nullptr;
    // Made after the controls it shows its state in, destroyed before them.
    std::unique_ptr<Engine> m_engine;
    // The speed curve dialog's way to the decoder, and the dialog while it is open.
    std::unique_ptr<EngineCurveDevice> m_curveDevice;
    QPointer<FrmKennlinie> m_frmKennlinie;

    QLabel *m_Label1 = nullptr;
    QLabel *m_LblFilename = nullptr;
    QLabel *m_LblCV = nullptr;
    QLabel *m_LblWert = nullptr;
    QLabel *m_LblBinaer = nullptr;
    QTableView *m_grdTabelle = nullptr;
    QGroupBox *m_FrmCVBearbeiten = nullptr;
    QGroupBox *m_frameC = nullptr;
    QPushButton *m_cmdDateiLaden = nullptr;
    QPushButton *m_cmdLesenAlle = nullptr;
    QPushButton *m_cmdSchreibenAlle = nullptr;
    QPushButton *m_cmdLesenEinzel = nullptr;
    QPushButton *m_cmdSchreibenEEinzeln = nullptr;

    QAction *m_mnudateiOeffnen = nullptr;
    QAction *m_mnuDateispeichern = nullptr;
    QAction *m_mnuDrucken = nullptr;
    QAction *m_mnuBeenden = nullptr;
    QAction *m_mnuHilfeText = nullptr;
    QAction *m_mnuInfo = nullptr;
    QAction *m_mnuKennlinie = nullptr;
};
