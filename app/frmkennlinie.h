#pragma once

#include <QDialog>

class CurveDevice;
class CurveModel;
class CurvePlot;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
struct Texts;

// The speed curve dialog: the curve as a picture and as a table of 28 speed
// steps, shaped by mouse, keys or one of three shapes, read from and written
// to the decoder through a CurveDevice. A write sends only the steps whose
// values the decoder is not known to hold, and CV 29 last, only when the
// choice of curve changes it, its other bits kept.
class FrmKennlinie : public QDialog
{
    Q_OBJECT
public:
    FrmKennlinie(const Texts &texts, CurveDevice &device, QWidget *parent = nullptr);
    ~FrmKennlinie() override;

    // The curve shown; the caller may seed it, e.g. from the loaded table.
    CurveModel &model() { return *m_model; }

    void readFromDecoder();
    void writeToDecoder();

private:
    void buildControls();
    void wireEvents();
    void applyStraightLine();
    void applyCurve();
    void showChoice();
    void showCurveState();
    void selectRow(int step);

    const Texts &m_texts;
    CurveDevice &m_device;
    CurveModel *m_model = nullptr;
    CurvePlot *m_picKennlinie = nullptr;
    QTableView *m_grdKennlinie = nullptr;
    QLabel *m_lblWarnung = nullptr, *m_lblMeldung = nullptr, *m_lblDreipunktWerte = nullptr;
    QLineEdit *m_txtVon = nullptr, *m_txtBis = nullptr, *m_txtExponent = nullptr;
    QPushButton *m_cmdGerade = nullptr, *m_cmdKurve = nullptr, *m_cmdDreipunkt = nullptr;
    QPushButton *m_cmdLesen = nullptr, *m_cmdSchreiben = nullptr, *m_cmdSchliessen = nullptr;
    QButtonGroup *m_choice = nullptr;
    QRadioButton *m_optTabelle = nullptr, *m_optDreipunkt = nullptr;
};
