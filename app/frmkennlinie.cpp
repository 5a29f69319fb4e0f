#include "app/frmkennlinie.h"

#include "app/controlbehaviours.h"
#include "app/curvemodel.h"
#include "app/curveplot.h"
#include "core/curvedevice.h"
#include "core/numbers.h"
#include "core/speedcurve.h"
#include "editions/texts.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

template<typename W>
W *named(QWidget *parent, const QString &name)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    return w;
}

// Room for the widest of a label's texts, a sixteenth and a character more:
// at 150 % the hinted glyphs of a long text come out up to 4 % wider than
// the font's own measure.
void roomFor(QLabel *label, const QStringList &texts)
{
    const QFontMetrics fm = label->fontMetrics();
    int widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, fm.horizontalAdvance(text));
    label->setMinimumWidth(widest + widest / 16 + fm.averageCharWidth());
}

QString cvText(std::optional<int> value, const QString &notRead)
{
    return value ? QString::number(*value) : notRead;
}

} // namespace

FrmKennlinie::FrmKennlinie(const Texts &texts, CurveDevice &device, QWidget *parent)
    : QDialog(parent), m_texts(texts), m_device(device)
{
    setObjectName(QStringLiteral("frmKennlinie"));
    setWindowTitle(texts.frmKennlinie);
    setFont(sansSerif(8.25));
    m_model = new CurveModel(texts, this);
    buildControls();
    wireEvents();
    showChoice();
    showCurveState();
}

FrmKennlinie::~FrmKennlinie()
{
    // The view goes with the dialog's children; the model must not go first.
    m_grdKennlinie->setModel(nullptr);
}

void FrmKennlinie::buildControls()
{
    const Texts &t = m_texts;
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    m_picKennlinie = new CurvePlot(*m_model, t, this);
    m_picKennlinie->setObjectName(QStringLiteral("picKennlinie"));
    top->addWidget(m_picKennlinie, 1);

    m_grdKennlinie = named<QTableView>(this, QStringLiteral("grdKennlinie"));
    m_grdKennlinie->setModel(m_model);
    m_grdKennlinie->setAccessibleName(t.grdKennlinieName);
    m_grdKennlinie->verticalHeader()->hide();
    m_grdKennlinie->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_grdKennlinie->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdKennlinie->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdKennlinie->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed);
    m_grdKennlinie->setTabKeyNavigation(false);
    m_grdKennlinie->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grdKennlinie->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grdKennlinie->resizeColumnsToContents();
    int tableWidth = 2 * m_grdKennlinie->frameWidth() + m_grdKennlinie->verticalScrollBar()->sizeHint().width();
    for (int col = 0; col < CurveModel::Columns; ++col)
        tableWidth += m_grdKennlinie->horizontalHeader()->sectionSize(col);
    m_grdKennlinie->setMinimumWidth(tableWidth);
    m_grdKennlinie->setMaximumWidth(tableWidth);
    top->addWidget(m_grdKennlinie);
    layout->addLayout(top, 1);

    // Both message lines keep their room when empty: a picture that shrank
    // under a point being dragged would move the values under the mouse.
    const int twoLines = 2 * fontMetrics().lineSpacing() + 2;
    m_lblWarnung = named<QLabel>(this, QStringLiteral("lblWarnung"));
    m_lblWarnung->setWordWrap(true);
    m_lblWarnung->setFixedHeight(twoLines);
    layout->addWidget(m_lblWarnung);

    // The three shapes: from A to B straight or with an exponent, or as the
    // three-point curve.
    auto *shapes = new QGridLayout;
    auto *lblVon = named<QLabel>(this, QStringLiteral("lblVon"));
    lblVon->setText(t.lblVon);
    m_txtVon = named<QLineEdit>(this, QStringLiteral("txtVon"));
    m_txtVon->setText(QStringLiteral("0"));
    auto *lblBis = named<QLabel>(this, QStringLiteral("lblBis"));
    lblBis->setText(t.lblBis);
    m_txtBis = named<QLineEdit>(this, QStringLiteral("txtBis"));
    m_txtBis->setText(QStringLiteral("255"));
    auto *lblExponent = named<QLabel>(this, QStringLiteral("lblExponent"));
    lblExponent->setText(t.lblExponent);
    m_txtExponent = named<QLineEdit>(this, QStringLiteral("txtExponent"));
    m_txtExponent->setText(QStringLiteral("2"));
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 2 * fontMetrics().height();
    for (QLineEdit *box : {m_txtVon, m_txtBis, m_txtExponent}) {
        box->setMaxLength(4);
        box->setFixedWidth(boxWidth);
    }
    lblVon->setBuddy(m_txtVon);
    lblBis->setBuddy(m_txtBis);
    lblExponent->setBuddy(m_txtExponent);
    m_cmdGerade = named<QPushButton>(this, QStringLiteral("cmdGerade"));
    m_cmdGerade->setText(t.cmdGerade);
    m_cmdKurve = named<QPushButton>(this, QStringLiteral("cmdKurve"));
    m_cmdKurve->setText(t.cmdKurve);
    m_cmdDreipunkt = named<QPushButton>(this, QStringLiteral("cmdDreipunkt"));
    m_cmdDreipunkt->setText(t.cmdDreipunkt);
    m_lblDreipunktWerte = named<QLabel>(this, QStringLiteral("lblDreipunktWerte"));
    roomFor(lblVon, {t.lblVon});
    roomFor(lblBis, {t.lblBis});
    roomFor(lblExponent, {t.lblExponent});
    roomFor(m_lblDreipunktWerte, {t.lblDreipunktWerte.arg(t.notRead, t.notRead, t.notRead),
                                  t.lblDreipunktWerte.arg(QStringLiteral("255"), QStringLiteral("255"),
                                                          QStringLiteral("255"))});
    shapes->addWidget(lblVon, 0, 0);
    shapes->addWidget(m_txtVon, 0, 1);
    shapes->addWidget(lblBis, 0, 2);
    shapes->addWidget(m_txtBis, 0, 3);
    shapes->addWidget(m_cmdGerade, 0, 4);
    shapes->addWidget(lblExponent, 0, 5);
    shapes->addWidget(m_txtExponent, 0, 6);
    shapes->addWidget(m_cmdKurve, 0, 7);
    shapes->addWidget(m_cmdDreipunkt, 1, 4, 1, 1);
    shapes->addWidget(m_lblDreipunktWerte, 1, 5, 1, 3);
    shapes->setColumnStretch(8, 1);
    layout->addLayout(shapes);

    auto *fraKennlinieWahl = named<QGroupBox>(this, QStringLiteral("fraKennlinieWahl"));
    fraKennlinieWahl->setTitle(t.fraKennlinieWahl);
    auto *choice = new QHBoxLayout(fraKennlinieWahl);
    m_optTabelle = named<QRadioButton>(fraKennlinieWahl, QStringLiteral("optTabelle"));
    m_optTabelle->setText(t.optTabelle);
    m_optDreipunkt = named<QRadioButton>(fraKennlinieWahl, QStringLiteral("optDreipunkt"));
    m_optDreipunkt->setText(t.optDreipunkt);
    m_choice = new QButtonGroup(this);
    m_choice->addButton(m_optTabelle);
    m_choice->addButton(m_optDreipunkt);
    choice->addWidget(m_optTabelle);
    choice->addWidget(m_optDreipunkt);
    choice->addStretch(1);
    layout->addWidget(fraKennlinieWahl);

    auto *bottom = new QHBoxLayout;
    m_lblMeldung = named<QLabel>(this, QStringLiteral("lblMeldung"));
    m_lblMeldung->setWordWrap(true);
    m_lblMeldung->setFixedHeight(twoLines);
    bottom->addWidget(m_lblMeldung, 1);
    m_cmdLesen = named<QPushButton>(this, QStringLiteral("cmdKennlinieLesen"));
    m_cmdLesen->setText(t.cmdKennlinieLesen);
    m_cmdSchreiben = named<QPushButton>(this, QStringLiteral("cmdKennlinieSchreiben"));
    m_cmdSchreiben->setText(t.cmdKennlinieSchreiben);
    m_cmdSchliessen = named<QPushButton>(this, QStringLiteral("cmdKennlinieSchliessen"));
    m_cmdSchliessen->setText(t.cmdKennlinieSchliessen);
    for (QPushButton *b : {m_cmdGerade, m_cmdKurve, m_cmdDreipunkt, m_cmdLesen, m_cmdSchreiben, m_cmdSchliessen})
        b->setAutoDefault(false);
    bottom->addWidget(m_cmdLesen);
    bottom->addWidget(m_cmdSchreiben);
    bottom->addWidget(m_cmdSchliessen);
    layout->addLayout(bottom);

    const QList<QWidget *> order = {m_picKennlinie, m_grdKennlinie, m_txtVon,      m_txtBis,
                                    m_cmdGerade,    m_txtExponent,  m_cmdKurve,    m_cmdDreipunkt,
                                    m_optTabelle,   m_optDreipunkt, m_cmdLesen,    m_cmdSchreiben,
                                    m_cmdSchliessen};
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    m_picKennlinie->setFocus();
}

void FrmKennlinie::wireEvents()
{
    connect(m_cmdGerade, &QPushButton::clicked, this, &FrmKennlinie::applyStraightLine);
    connect(m_cmdKurve, &QPushButton::clicked, this, &FrmKennlinie::applyCurve);
    connect(m_cmdDreipunkt, &QPushButton::clicked, this, [this] { m_model->setValues(m_model->threePoint()); });
    connect(m_cmdLesen, &QPushButton::clicked, this, &FrmKennlinie::readFromDecoder);
    connect(m_cmdSchreiben, &QPushButton::clicked, this, &FrmKennlinie::writeToDecoder);
    connect(m_cmdSchliessen, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_optTabelle, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_model->chooseTable(true);
    });
    connect(m_optDreipunkt, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_model->chooseTable(false);
    });
    connect(m_model, &CurveModel::curveChanged, this, &FrmKennlinie::showCurveState);
    // A message tells of the last thing done; a change to the curve is the next.
    connect(m_model, &CurveModel::curveChanged, m_lblMeldung, &QLabel::clear);
    connect(m_model, &CurveModel::valueRefused, this,
            [this](const QString &text) { m_lblMeldung->setText(m_texts.msgBadStepValue.arg(text)); });

    // A point chosen in the picture chooses its row, and the other way round.
    connect(m_picKennlinie, &CurvePlot::currentStepChanged, this, &FrmKennlinie::selectRow);
    connect(m_grdKennlinie->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_picKennlinie->setCurrentStep(current.row() + 1);
            });
    selectRow(m_picKennlinie->currentStep());
}

void FrmKennlinie::selectRow(int step)
{
    const QModelIndex value = m_model->index(step - 1, CurveModel::ValueColumn);
    if (m_grdKennlinie->currentIndex().row() == value.row())
        return;
    // The value cell becomes current, so typing in the table changes the value.
    m_grdKennlinie->selectionModel()->setCurrentIndex(
        value, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grdKennlinie->scrollTo(value);
}

void FrmKennlinie::applyStraightLine()
{
    const std::optional<int> a = valueNumber(m_txtVon->text()), b = valueNumber(m_txtBis->text());
    if (!a || !b) {
        m_lblMeldung->setText(m_texts.msgBadShapeValue);
        return;
    }
    m_model->setValues(SpeedCurve::straightLine(*a, *b));
}

void FrmKennlinie::applyCurve()
{
    const std::optional<int> a = valueNumber(m_txtVon->text()), b = valueNumber(m_txtBis->text());
    if (!a || !b) {
        m_lblMeldung->setText(m_texts.msgBadShapeValue);
        return;
    }
    const std::optional<double> k = SpeedCurve::parseExponent(m_txtExponent->text());
    const std::optional<SpeedCurve::Table> t = k ? SpeedCurve::curve(*a, *b, *k) : std::nullopt;
    if (!t) {
        m_lblMeldung->setText(m_texts.msgBadExponent);
        return;
    }
    m_model->setValues(*t);
}

void FrmKennlinie::readFromDecoder()
{
    const QList<int> cvs = SpeedCurve::readList();
    const QMap<int, int> read = m_device.readCvs(cvs);
    m_model->takeRead(read);
    showChoice();
    m_lblMeldung->setText(m_texts.msgCurveRead.arg(read.size()).arg(cvs.size()));
}

void FrmKennlinie::writeToDecoder()
{
    QList<std::pair<int, int>> pairs = m_model->stepWrites();
    // CV 29 by read-modify-write: only its bit 4 changes, and only when the
    // choice differs from what the decoder holds.
    if (const std::optional<bool> table = m_model->tableChosen()) {
        std::optional<int> cv29 = m_model->cv(SpeedCurve::ConfigCv);
        if (!cv29) {
            m_model->takeWritten(m_device.readCvs({SpeedCurve::ConfigCv}));
            cv29 = m_model->cv(SpeedCurve::ConfigCv);
            if (!cv29) {
                m_lblMeldung->setText(m_texts.msgConfigNotRead);
                return;
            }
        }
        const int wanted = SpeedCurve::withTable(*cv29, *table);
        if (wanted != *cv29)
            pairs.append({SpeedCurve::ConfigCv, wanted});
    }
    if (pairs.isEmpty()) {
        m_lblMeldung->setText(m_texts.msgNothingToWrite);
        return;
    }
    const QMap<int, int> written = m_device.writeCvs(pairs, true);
    m_model->takeWritten(written);
    m_lblMeldung->setText(m_texts.msgCurveWritten.arg(written.size()).arg(pairs.size()));
}

void FrmKennlinie::showChoice()
{
    const std::optional<bool> table = m_model->tableChosen();
    // Neither option is on while CV 29 is not known and nothing was chosen.
    m_choice->setExclusive(false);
    m_optTabelle->setChecked(table == true);
    m_optDreipunkt->setChecked(table == false);
    m_choice->setExclusive(true);
}

void FrmKennlinie::showCurveState()
{
    const QList<int> falling = SpeedCurve::fallingSteps(m_model->values());
    QStringList steps;
    for (int step : falling)
        steps << QString::number(step);
    m_lblWarnung->setText(falling.isEmpty() ? QString() : m_texts.msgNotRising.arg(steps.join(QStringLiteral(", "))));
    m_lblDreipunktWerte->setText(m_texts.lblDreipunktWerte.arg(cvText(m_model->cv(SpeedCurve::StartCv), m_texts.notRead),
                                                               cvText(m_model->cv(SpeedCurve::MidCv), m_texts.notRead),
                                                               cvText(m_model->cv(SpeedCurve::TopCv), m_texts.notRead)));
}
