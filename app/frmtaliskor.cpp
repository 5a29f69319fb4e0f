#include "app/frmtaliskor.h"

#include "app/cvgrid.h"
#include "app/entryboxes.h"
#include "app/controlbehaviours.h"
#include "app/frmkennlinie.h"
#include "app/portlist.h"
#include "editions/texts.h"
#include "engine/engine.h"
#include "engine/enginecurvedevice.h"
#include "engine/ports.h"
#include "platform/desktop.h"
#include "platform/widgets/twips.h"

#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <cmath>
#include <utility>

namespace {

// A centred caption drawn wider than its place on a scaled screen grows
// evenly to both sides rather than losing a letter: the German " Lokname" is
// under a pixel too wide at 150 %. Measured as the screen draws it, in the
// font at its pixel size.
void growToCaption(QLabel *label)
{
    const double dpr = label->devicePixelRatioF();
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * dpr);
    const int needed = int(std::ceil(QFontMetricsF(font).horizontalAdvance(label->text()) / dpr));
    const int missing = needed - label->width();
    if (missing > 0)
        label->setGeometry(label->geometry().adjusted(-(missing + 1) / 2, 0, missing / 2, 0));
}

template<typename W>
W *place(QWidget *parent, const QString &name, const Texts::Rect &r)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(Twips::rect(r.left, r.top, r.width, r.height));
    return w;
}

template<typename W>
W *place(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    return place<W>(parent, name, Texts::Rect{left, top, width, height});
}

} // namespace

FrmTaliskor::FrmTaliskor(const Texts &texts, std::unique_ptr<SerialPort> port,
                         std::unique_ptr<Desktop> desktop, const QString &programFolder,
                         const QString &portFolder, QWidget *parent)
    : QMainWindow(parent), m_texts(texts)
{
    setObjectName(QStringLiteral("frmTaliskor"));
    setWindowTitle(texts.windowTitle);
    desktop->setOwner(this);
    buildControls();
    buildMenus();
    setTabOrder();
    m_engine = std::make_unique<Engine>(texts, Views{this, this, this, this}, std::move(port), std::move(desktop));
    m_curveDevice = std::make_unique<EngineCurveDevice>(*m_engine);
    m_model = new CvGridModel(m_engine->table(),
                              {QString(), texts.markFromFile, texts.markReadSame, texts.markReadDifferent,
                               texts.markWritten, texts.markNoAnswer, texts.markReadNoFile},
                              texts.markNotWritten, m_grdTabelle);
    m_grdTabelle->setModel(m_model);
    for (int col = 0; col < CvTable::Columns; ++col)
        m_grdTabelle->setColumnWidth(col, Twips::toPixels(CvTable::columnWidthTwips(col)));
    wireEvents();
    // The decimal entry is chosen at start: the binary box shows it is not in use.
    QPalette p = m_ui.TxtBinaer->palette();
    p.setColor(QPalette::Base, inactiveBorderColour(m_ui.TxtBinaer));
    m_ui.TxtBinaer->setPalette(p);
    m_engine->startUp(programFolder, portFolder);
}

FrmTaliskor::~FrmTaliskor()
{
    // An open speed curve dialog reaches the engine: it goes first.
    delete m_frmKennlinie.data();
    // The model shows the engine's table, which goes before the widgets do.
    m_grdTabelle->setModel(nullptr);
    delete std::exchange(m_model, nullptr);
}

QLineEdit *FrmTaliskor::box(Box box) const
{
    switch (box) {
    case Box::Cv: return m_ui.TxtCV;
    case Box::Value: return m_ui.TxtWert;
    case Box::Binary: return m_ui.TxtBinaer;
    }
    return m_ui.TxtCV;
}

QString FrmTaliskor::boxText(Box b) const
{
    return box(b)->text();
}

void FrmTaliskor::setBoxText(Box b, const QString &text)
{
    box(b)->setText(text);
}

bool FrmTaliskor::binaryEntry() const
{
    return m_ui.Optbinaer->isChecked();
}

void FrmTaliskor::setPortList(const QStringList &entries)
{
    m_ui.Combo1->clear();
    m_ui.Combo1->addItems(entries);
    m_ui.Combo1->setCurrentIndex(0);
}

std::optional<QString> FrmTaliskor::chosenPort() const
{
    const int entry = m_ui.Combo1->findText(m_ui.Combo1->currentText(), Qt::MatchExactly);
    if (entry < 0)
        return std::nullopt;
    return m_ui.Combo1->itemText(entry);
}

void FrmTaliskor::showPortButtons(const PortButtons &buttons)
{
    m_ui.comPortabfrage->setVisible(buttons.search);
    m_ui.comPortoeffnen->setVisible(buttons.use);
    m_ui.comReset->setVisible(buttons.reset);
}

void FrmTaliskor::setFileName(const QString &path)
{
    m_ui.txtfilenameanzeige->setText(path);
}

void FrmTaliskor::lokNameChanged(const QString &name)
{
    // A lone LF loaded from a file stays, so the file saves as it was; line
    // breaks typed or pasted become blanks.
    const QValidator *oneLine = m_ui.txtLokAnzeige->validator();
    m_ui.txtLokAnzeige->setValidator(nullptr);
    m_ui.txtLokAnzeige->setText(name);
    m_ui.txtLokAnzeige->setValidator(oneLine);
}

void FrmTaliskor::tableRowsAboutToChange(int rows, int newRows)
{
    if (m_model)
        m_model->tableRowsAboutToChange(rows, newRows);
}

void FrmTaliskor::tableRowsChanged()
{
    if (m_model)
        m_model->tableRowsChanged();
}

void FrmTaliskor::tableCellsChanged(int firstRow, int lastRow, int firstCol, int lastCol)
{
    if (m_model)
        m_model->tableCellsChanged(firstRow, lastRow, firstCol, lastCol);
}

void FrmTaliskor::valueMarksChanged(int firstRow, int lastRow)
{
    if (m_model)
        m_model->valueMarksChanged(firstRow, lastRow);
}

void FrmTaliskor::buildControls()
{
    const Texts &t = m_texts;
    setFont(sansSerif(8.25));
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(Twips::toPixels(11310), Twips::toPixels(8385));
    setCentralWidget(client);

    m_Label1 = place<QLabel>(client, QStringLiteral("Label1"), t.Label1Rect);
    m_Label1->setText(t.Label1);
    m_Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    growToCaption(m_Label1);

    m_ui.txtLokAnzeige = place<QLineEdit>(client, QStringLiteral("txtLokAnzeige"), t.txtLokAnzeigeRect);
    m_ui.txtLokAnzeige->setValidator(new OneLine(m_ui.txtLokAnzeige));

    m_LblFilename = place<QLabel>(client, QStringLiteral("LblFilename"), 840, 840, 855, 255);
    m_LblFilename->setText(t.LblFilename);
    m_LblFilename->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_ui.txtfilenameanzeige = place<QLineEdit>(client, QStringLiteral("txtfilenameanzeige"), 1680, 720, 8535, 375);
    m_ui.txtfilenameanzeige->setReadOnly(true);

    m_cmdDateiLaden = place<QPushButton>(client, QStringLiteral("cmdDateiLaden"), 10200, 720, 375, 375);
    m_cmdDateiLaden->setText(t.cmdDateiLaden);

    m_grdTabelle = place<CvGridView>(client, QStringLiteral("grdTabelle"), 720, 1080, 9855, 4695);
    m_grdTabelle->setFont(sansSerif(8.25));
    // Rows as tight as the text, like a spreadsheet.
    m_grdTabelle->verticalHeader()->setDefaultSectionSize(QFontMetrics(sansSerif(8.25)).height() + 4);
    m_grdTabelle->verticalHeader()->hide();
    m_grdTabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One tab stop like every other control; the arrow keys move between cells.
    m_grdTabelle->setTabKeyNavigation(false);
    m_grdTabelle->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grdTabelle->horizontalHeader()->setHighlightSections(false);
    m_grdTabelle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grdTabelle->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_cmdLesenAlle = place<QPushButton>(client, QStringLiteral("cmdLesenAlle"), 6840, 5880, 1575, 495);
    m_cmdLesenAlle->setText(t.cmdLesenAlle);
    m_cmdSchreibenAlle = place<QPushButton>(client, QStringLiteral("cmdSchreibenAlle"), 8880, 5880, 1575, 495);
    m_cmdSchreibenAlle->setText(t.cmdSchreibenAlle);

    m_FrmCVBearbeiten = place<QGroupBox>(client, QStringLiteral("FrmCVBearbeiten"), 720, 6360, 9855, 975);
    m_FrmCVBearbeiten->setTitle(t.FrmCVBearbeiten);
    QWidget *frm = m_FrmCVBearbeiten;

    m_LblCV = place<QLabel>(frm, QStringLiteral("LblCV"), 240, 240, 855, 255);
    m_LblCV->setText(t.LblCV);
    m_ui.TxtCV = place<QLineEdit>(frm, QStringLiteral("TxtCV"), 240, 480, 975, 390);
    m_ui.TxtCV->setMaxLength(4);
    m_ui.OptWert = place<QRadioButton>(frm, QStringLiteral("OptWert"), 2640, 240, 255, 195);
    m_ui.OptWert->setText(t.OptWert);
    m_ui.OptWert->setChecked(true);
    m_LblWert = place<QLabel>(frm, QStringLiteral("LblWert"), t.LblWertRect);
    m_LblWert->setText(t.LblWert);
    m_LblWert->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_ui.TxtWert = place<QLineEdit>(frm, QStringLiteral("TxtWert"), 2640, 480, 975, 390);
    m_ui.TxtWert->setMaxLength(3);
    m_ui.Optbinaer = place<QRadioButton>(frm, QStringLiteral("Optbinär"), 4200, 240, 255, 195);
    m_ui.Optbinaer->setText(t.Optbinaer);
    m_LblBinaer = place<QLabel>(frm, QStringLiteral("LblBinär"), t.LblBinaerRect);
    m_LblBinaer->setText(t.LblBinaer);
    m_LblBinaer->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_ui.TxtBinaer = place<QLineEdit>(frm, QStringLiteral("TxtBinär"), 4200, 480, 975, 390);
    m_ui.TxtBinaer->setMaxLength(8);
    m_ui.TxtBinaer->setReadOnly(true);
    // The captions beside the options overlap them (the German ones by much):
    // the options lie on top, and a click on a caption goes to its option.
    m_ui.OptWert->raise();
    m_ui.Optbinaer->raise();
    new CaptionClicks(m_LblWert, m_ui.OptWert);
    new CaptionClicks(m_LblBinaer, m_ui.Optbinaer);
    auto *arrows = new ArrowsAlongThePair(frm);
    m_ui.OptWert->installEventFilter(arrows);
    m_ui.Optbinaer->installEventFilter(arrows);
    for (QLineEdit *box : {m_ui.TxtCV, m_ui.TxtWert, m_ui.TxtBinaer}) {
        box->setAlignment(Qt::AlignCenter);
        box->setFont(sansSerif(9.75));
    }
    // Only OptWert is designed with a background of its own: the inactive-border colour.
    {
        QPalette p = m_ui.OptWert->palette();
        p.setColor(QPalette::Window, inactiveBorderColour(m_ui.OptWert));
        m_ui.OptWert->setPalette(p);
        m_ui.OptWert->setAutoFillBackground(true);
    }
    m_cmdLesenEinzel = place<QPushButton>(frm, QStringLiteral("cmdLesenEinzel"), 6120, 360, 1575, 495);
    m_cmdLesenEinzel->setText(t.cmdLesenEinzel);
    m_cmdSchreibenEEinzeln = place<QPushButton>(frm, QStringLiteral("cmdSchreibenEEinzeln"), 8160, 360, 1575, 495);
    m_cmdSchreibenEEinzeln->setText(t.cmdSchreibenEEinzeln);

    m_frameC = place<QGroupBox>(client, QStringLiteral("C"), 720, 7320, 9855, 735);
    m_frameC->setTitle(t.frameC);
    m_ui.comReset = place<QPushButton>(m_frameC, QStringLiteral("comReset"), 8160, 240, 1575, 375);
    m_ui.comReset->setText(t.comReset);

    // These three belong to the window but lie over frame C: made after it, so on top.
    m_ui.comPortabfrage = place<QPushButton>(client, QStringLiteral("comPortabfrage"), 840, 7560, 2295, 375);
    m_ui.comPortabfrage->setText(t.comPortabfrage);
    m_ui.Combo1 = place<PortList>(client, QStringLiteral("Combo1"), 3600, 7560, 2175, 315);
    m_ui.Combo1->setEditable(true);
    m_ui.Combo1->setInsertPolicy(QComboBox::NoInsert);
    m_ui.comPortoeffnen = place<QPushButton>(client, QStringLiteral("comPortöffnen"), 6120, 7560, 2295, 375);
    m_ui.comPortoeffnen->setText(t.comPortoeffnen);

    nameForScreenReaders();
}

// What a screen reader speaks for each control: what a sighted user reads
// beside it. Captions, places and the tab order stay as they are.
void FrmTaliskor::nameForScreenReaders()
{
    const Texts &t = m_texts;
    // The label beside a box names it. None of these captions has an
    // ampersand, so a buddy gains no access key.
    m_Label1->setBuddy(m_ui.txtLokAnzeige);
    m_LblFilename->setBuddy(m_ui.txtfilenameanzeige);
    m_LblCV->setBuddy(m_ui.TxtCV);
    m_LblWert->setBuddy(m_ui.TxtWert);
    m_LblBinaer->setBuddy(m_ui.TxtBinaer);
    // The options' own captions ("Option1", "Option2") are cut off and say
    // nothing; the labels that name the value boxes name the entry modes too.
    m_ui.OptWert->setAccessibleName(t.LblWert);
    m_ui.Optbinaer->setAccessibleName(t.LblBinaer);
    m_grdTabelle->setAccessibleName(t.grdTabelleName);
    m_ui.Combo1->setAccessibleName(t.Combo1Name);
    m_ui.Combo1->lineEdit()->setAccessibleName(t.Combo1Name);
    // "..." says nothing when spoken; the button does what the menu item does.
    m_cmdDateiLaden->setAccessibleName(t.cmdDateiLadenName);
}

void FrmTaliskor::buildMenus()
{
    const Texts &t = m_texts;
    QMenu *datei = menuBar()->addMenu(t.mnuDatei);
    datei->setObjectName(QStringLiteral("mnuDatei"));
    auto action = [](QMenu *menu, const QString &name, const QString &text) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        return a;
    };
    m_mnudateiOeffnen = action(datei, QStringLiteral("mnudateiöffnen"), t.mnudateiOeffnen);
    m_mnuDateispeichern = action(datei, QStringLiteral("mnuDateispeichern"), t.mnuDateispeichern);
    datei->addSeparator()->setObjectName(QStringLiteral("barDrucken"));
    m_mnuDrucken = action(datei, QStringLiteral("mnuDrucken"), t.mnuDrucken);
    m_mnuDrucken->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    datei->addSeparator()->setObjectName(QStringLiteral("barBeenden"));
    m_mnuBeenden = action(datei, QStringLiteral("mnuBeenden"), t.mnuBeenden);
    m_mnuBeenden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *decoder = menuBar()->addMenu(t.mnuDecoder);
    decoder->setObjectName(QStringLiteral("mnuDecoder"));
    m_mnuKennlinie = action(decoder, QStringLiteral("mnuKennlinie"), t.mnuKennlinie);

    QMenu *hilfe = menuBar()->addMenu(t.mnuHilfe);
    hilfe->setObjectName(QStringLiteral("mnuHilfe"));
    m_mnuHilfeText = action(hilfe, QStringLiteral("mnuHilfeText"), t.mnuHilfeText);
    m_mnuInfo = action(hilfe, QStringLiteral("mnuInfo"), t.mnuInfo);
}

void FrmTaliskor::setTabOrder()
{
    // The designed tab places, 0 first; labels and frames take no focus.
    const QList<QWidget *> order = {
        m_cmdSchreibenAlle, m_cmdLesenAlle,   m_grdTabelle,   m_ui.Combo1,
        m_ui.comPortabfrage, m_ui.comPortoeffnen, m_ui.txtfilenameanzeige, m_cmdLesenEinzel,
        m_ui.TxtCV,         m_ui.TxtWert,     m_ui.TxtBinaer, m_cmdSchreibenEEinzeln,
        m_ui.OptWert,       m_ui.Optbinaer,   m_ui.comReset,  m_cmdDateiLaden,
        m_ui.txtLokAnzeige,
    };
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    m_cmdSchreibenAlle->setFocus();
}

void FrmTaliskor::wireEvents()
{
    Engine *e = m_engine.get();
    connect(m_cmdDateiLaden, &QPushButton::clicked, e, &Engine::LokDateiLaden);
    connect(m_mnudateiOeffnen, &QAction::triggered, e, &Engine::LokDateiLaden);
    connect(m_mnuDateispeichern, &QAction::triggered, e, &Engine::saveTable);
    connect(m_mnuDrucken, &QAction::triggered, e, &Engine::printTable);
    connect(m_mnuBeenden, &QAction::triggered, e, &Engine::quitProgram);
    connect(m_mnuHilfeText, &QAction::triggered, e, &Engine::openHelpDocument);
    connect(m_mnuInfo, &QAction::triggered, e, &Engine::openInfoDocument);
    connect(m_mnuKennlinie, &QAction::triggered, this, &FrmTaliskor::openSpeedCurve);
    connect(m_ui.txtLokAnzeige, &QLineEdit::textChanged, e, &Engine::lokNameEdited);

    installKeyFilter(m_ui.TxtCV, Box::Cv);
    installKeyFilter(m_ui.TxtWert, Box::Value);
    installKeyFilter(m_ui.TxtBinaer, Box::Binary);
    connect(m_ui.OptWert, &QRadioButton::clicked, this, [this] {
        setEntryBox(m_ui.TxtBinaer, false);
        setEntryBox(m_ui.TxtWert, true);
    });
    connect(m_ui.Optbinaer, &QRadioButton::clicked, this, [this] {
        setEntryBox(m_ui.TxtWert, false);
        setEntryBox(m_ui.TxtBinaer, true);
    });
    connect(m_cmdLesenEinzel, &QPushButton::clicked, e, &Engine::readSingleCv);
    connect(m_cmdSchreibenEEinzeln, &QPushButton::clicked, e, &Engine::writeSingleCv);
    connect(m_cmdLesenAlle, &QPushButton::clicked, e, &Engine::readAllCvs);
    connect(m_cmdSchreibenAlle, &QPushButton::clicked, e, &Engine::writeAllCvs);

    connect(m_ui.comPortabfrage, &QPushButton::clicked, e, &Engine::searchInterface);
    connect(m_ui.comPortoeffnen, &QPushButton::clicked, e, &Engine::useInterface);
    connect(m_ui.comReset, &QPushButton::clicked, e, &Engine::resetPort);
}

void FrmTaliskor::openSpeedCurve()
{
    // One operation at a time, as every entry point keeps it.
    if (m_engine->busy())
        return;
    if (m_frmKennlinie) {
        m_frmKennlinie->raise();
        m_frmKennlinie->activateWindow();
        return;
    }
    // Modal without a nested event loop: the window waits, the event thread does not.
    m_frmKennlinie = new FrmKennlinie(m_texts, *m_curveDevice, this);
    m_frmKennlinie->setAttribute(Qt::WA_DeleteOnClose);
    m_frmKennlinie->setWindowModality(Qt::ApplicationModal);
    m_frmKennlinie->show();
}
