/*
 * Qt Test checks of the main window in both editions. It covers captions, twips-based geometry,
 * focus and Tab order, menus, the start-up state of table, grid and panel, and where clicks, Tab,
 * arrow keys and pastes land. It also checks message box titles and the Qt translation catalogues.
 * Most tests build a TestWindow from an edition's texts, optionally with a port file and a setup
 * callback for the FakeSerialPort, then drive it with the input helpers. observe() turns the
 * resulting state into named strings that click rows compare in part. Qt Test runs slots in
 * declaration order, so the translation test, which changes the application's language, is
 * declared last.
 */
#include "tests/support/input.h"
#include "tests/support/testsupport.h"

#include "platform/widgets/qtdesktop.h"
#include "app/cvgrid.h"
#include "platform/widgets/twips.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>

#include <cmath>

namespace {

// Com.TXT remembering COM 3; the fake port opens it.
const QByteArray rememberCom3("\"1,3,\"\r\n");

// What a click can change, by name; a test row names the parts it expects.
QMap<QString, QString> observe(TestWindow &tw)
{
    // Every key is filled on each call, so any part a test row names can be looked up, and a
    // missing key means a misspelt row.
    QMap<QString, QString> m;
    m[QStringLiteral("focus")] = focusedControl();
    // Decimal entry needs the option checked and both edits locked the matching way; any
    // disagreement between option and edits is reported as "mixed", so a half-switched panel fails
    // rows expecting either mode.
    const bool decimal = tw.find<QRadioButton>(QStringLiteral("OptWert"))->isChecked()
                         && !tw.find<QLineEdit>(QStringLiteral("TxtWert"))->isReadOnly()
                         && tw.find<QLineEdit>(QStringLiteral("TxtBinär"))->isReadOnly();
    const bool binary = tw.find<QRadioButton>(QStringLiteral("Optbinär"))->isChecked()
                        && tw.find<QLineEdit>(QStringLiteral("TxtWert"))->isReadOnly()
                        && !tw.find<QLineEdit>(QStringLiteral("TxtBinär"))->isReadOnly();
    m[QStringLiteral("entry")] = decimal ? QStringLiteral("decimal") : binary ? QStringLiteral("binary")
                                                                              : QStringLiteral("mixed");
    // With no message shown this is an empty string, which is the default that
    // clicksReachTheirControls expects unless a row names messages.
    m[QStringLiteral("messages")] = tw.desktop->messageTexts().join(u'|');
    m[QStringLiteral("openDialogs")] = QString::number(tw.desktop->openDialogs);
    QStringList ports;
    // Items are joined in combo order, e.g. ports 3 and 5 give "COM 3,COM 5".
    auto *combo = tw.find<QComboBox>(QStringLiteral("Combo1"));
    for (int i = 0; i < combo->count(); ++i)
        ports << combo->itemText(i);
    m[QStringLiteral("ports")] = ports.join(u',');
    // Counts as open only when the session and the fake port agree; the number comes from the
    // session, e.g. "open COM 3".
    m[QStringLiteral("port")] = tw.session().isOpen() && tw.port->isOpen()
                                    ? QStringLiteral("open COM %1").arg(tw.session().PortNummer())
                                    : QStringLiteral("closed");
    QStringList buttons;
    // The fixed loop order makes the result comparable as a string, e.g.
    // "comPortabfrage,comPortöffnen" when reset is hidden.
    for (const char *b : {"comPortabfrage", "comPortöffnen", "comReset"}) {
        if (tw.find<QWidget>(QString::fromUtf8(b))->isVisible())
            buttons << QString::fromUtf8(b);
    }
    m[QStringLiteral("buttons")] = buttons.join(u',');
    QFile portFile(tw.path(QStringLiteral("Com.TXT")));
    // A missing or unreadable Com.TXT gives an empty string; trimmed() drops the line end, so a
    // file holding "2,3," in quotes plus CR LF reads back as just the quoted part.
    m[QStringLiteral("portFile")] =
        portFile.open(QIODevice::ReadOnly) ? QString::fromLatin1(portFile.readAll()).trimmed() : QString();
    QWidget *popup = QApplication::activePopupWidget();
    m[QStringLiteral("popup")] = popup ? popup->objectName() : QString();
    auto *grid = tw.find<QTableView>(QStringLiteral("grdTabelle"));
    // Model row 0 is table row 1, because the table's header row is not a model row, so one is
    // added; the column stays zero-based, e.g. "3,1".
    m[QStringLiteral("cell")] = grid->currentIndex().isValid()
                                    ? QStringLiteral("%1,%2").arg(grid->currentIndex().row() + 1).arg(
                                          grid->currentIndex().column())
                                    : QString();
    return m;
}

} // namespace

// Runs whole-window checks, each building its own window so that no state carries over between
// rows.
class TestWindowLayout : public QObject
{
    Q_OBJECT
private slots:
    void captions_data();
    void captions();
    void geometry_data();
    void geometry();
    void tabOrderAndFocus();
    void menus();
    void afterStartUp_data();
    void afterStartUp();
    void lokNameFollowsTheBox();
    void clicksReachTheirControls_data();
    void clicksReachTheirControls();
    void tabCycle_data();
    void tabCycle();
    void arrowKeys_data();
    void arrowKeys();
    void pastedLokNameIsOneLine_data();
    void pastedLokNameIsOneLine();
    void messageBoxTitles_data();
    void messageBoxTitles();
    void qtDialogsSpeakTheEditionsLanguage();
};

// Each row yields an English and a German data row; captions are compared exactly, so leading or
// trailing blanks such as " Lokname" or "search Interface " are part of the expectation.
void TestWindowLayout::captions_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    const struct { const char *name; const char *en; const char *de; } rows[] = {
        {"Label1", "loconame", " Lokname"},
        {"LblFilename", "filename", "Dateiname"},
        {"cmdDateiLaden", "...", "..."},
        {"cmdLesenAlle", "read all CV", "Lesen aller CV"},
        {"cmdSchreibenAlle", "write all CV", "Schreiben aller CV"},
        {"FrmCVBearbeiten", "Single CV operation", "Einzelbearbeitung von CV's"},
        {"LblCV", "CV", "CV"},
        {"LblWert", "Value", "Wert"},
        {"LblBinär", "binary", "binär"},
        {"OptWert", "Option1", "Option1"},
        {"Optbinär", "Option2", "Option2"},
        {"cmdLesenEinzel", "read single CV", "Lesen Einer CV"},
        {"cmdSchreibenEEinzeln", "write single CV", "Schreiben Einer CV"},
        {"C", "COM port setting", "COM-Porteinstellung"},
        {"comPortabfrage", "search Interface ", "Schnittstelle suchen"},
        {"comPortöffnen", "use Interface ", "Schnittstelle verwenden"},
        {"comReset", "Reset", "Zurücksetzen"},
        {"mnuDatei", "&File", "&Datei"},
        {"mnudateiöffnen", "F&ile open", "D&atei öffnen"},
        {"mnuDateispeichern", "File &save", "Datei &speichern"},
        {"mnuDrucken", "Print", "Drucken"},
        {"mnuBeenden", "&Quit", "&Beenden"},
        {"mnuHilfe", "&?", "&?"},
        {"mnuHilfeText", "&Help", "&Hilfe"},
        {"mnuInfo", "&Info", "&Info"},
        {"mnuDecoder", "&Decoder", "D&ecoder"},
        {"mnuKennlinie", "Speed &curve…", "&Geschwindigkeitskennlinie…"},
    };
    for (const auto &r : rows) {
        // The edition prefix keeps the data row names unique across the two editions.
        QTest::addRow("en %s", r.name) << false << QString::fromUtf8(r.name) << QString::fromUtf8(r.en);
        QTest::addRow("de %s", r.name) << true << QString::fromUtf8(r.name) << QString::fromUtf8(r.de);
    }
}

// Picks the caption property by type in this order; radio and push buttons both fall under
// QAbstractButton. Anything else gets a placeholder that no expected caption matches, so the row
// fails instead of passing silently.
static QString captionOf(QObject *o)
{
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->text();
    if (auto *g = qobject_cast<QGroupBox *>(o))
        return g->title();
    if (auto *m = qobject_cast<QMenu *>(o))
        return m->title();
    if (auto *a = qobject_cast<QAction *>(o))
        return a->text();
    return QStringLiteral("<no caption>");
}

void TestWindowLayout::captions()
{
    QFETCH(bool, german);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    TestWindow tw(editionTexts(german));
    QObject *o = tw.window->findChild<QObject *>(name);
    // A missing object fails with its name, before captionOf could be called with a null pointer.
    QVERIFY2(o, qPrintable(name));
    QCOMPARE(captionOf(o), caption);
}

// Positions and sizes in twips, relative to their container (English edition;
// the German differences are checked with the other texts).
void TestWindowLayout::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    // Controls inside a frame are relative to it, e.g. LblCV at 240,240 inside FrmCVBearbeiten;
    // the others are relative to the central widget.
    const struct { const char *name; int l, t, w, h; } rows[] = {
        {"Label1", 600, 360, 1215, 255},
        {"txtLokAnzeige", 1680, 240, 4935, 375},
        {"LblFilename", 840, 840, 855, 255},
        {"txtfilenameanzeige", 1680, 720, 8535, 375},
        {"cmdDateiLaden", 10200, 720, 375, 375},
        {"grdTabelle", 720, 1080, 9855, 4695},
        {"cmdLesenAlle", 6840, 5880, 1575, 495},
        {"cmdSchreibenAlle", 8880, 5880, 1575, 495},
        {"FrmCVBearbeiten", 720, 6360, 9855, 975},
        {"LblCV", 240, 240, 855, 255},
        {"TxtCV", 240, 480, 975, 390},
        {"OptWert", 2640, 240, 255, 195},
        {"LblWert", 2880, 240, 495, 255},
        {"TxtWert", 2640, 480, 975, 390},
        {"Optbinär", 4200, 240, 255, 195},
        {"LblBinär", 4440, 240, 495, 255},
        {"TxtBinär", 4200, 480, 975, 390},
        {"cmdLesenEinzel", 6120, 360, 1575, 495},
        {"cmdSchreibenEEinzeln", 8160, 360, 1575, 495},
        {"C", 720, 7320, 9855, 735},
        {"comReset", 8160, 240, 1575, 375},
        {"comPortabfrage", 840, 7560, 2295, 375},
        {"Combo1", 3600, 7560, 2175, 315},
        {"comPortöffnen", 6120, 7560, 2295, 375},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << QString::fromUtf8(r.name) << QRect(r.l, r.t, r.w, r.h);
}

void TestWindowLayout::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    TestWindow tw(englishTexts());
    auto *w = tw.find<QWidget>(name);
    QVERIFY(w);
    const double dpi = w->logicalDpiY();
    // Converts at 1440 twips per inch with rounding, e.g. at 96 dpi 375 twips give 25 px and 1215
    // give 81 px.
    auto px = [dpi](int t) { return int(std::lround(t * dpi / 1440.0)); };
    QCOMPARE(w->geometry(), QRect(px(twips.left()), px(twips.top()), px(twips.width()), px(twips.height())));
    // The frames hold the panel's and the port's controls.
    const QString parent = w->parentWidget()->objectName();
    // Only frame children have a top below 700 twips; Label1 (360) and txtLokAnzeige (240) sit at
    // the top of the client and are excluded.
    if (twips.top() < 700 && name != QLatin1String("Label1") && name != QLatin1String("txtLokAnzeige"))
        QVERIFY2(parent == QLatin1String("FrmCVBearbeiten") || parent == QLatin1String("C"), qPrintable(parent));
    auto *client = tw.window->centralWidget();
    // At 96 dpi the client area comes to 754 by 559 px.
    QCOMPARE(client->size(), QSize(px(11310), px(8385)));
}

void TestWindowLayout::tabOrderAndFocus()
{
    TestWindow tw(englishTexts());
    tw.window->show();
    QVERIFY(QTest::qWaitForWindowActive(tw.window.get()));
    // After activation focus starts on cmdSchreibenAlle, the first stop of the expected order.
    QCOMPARE(QApplication::focusWidget(), tw.find<QWidget>(QStringLiteral("cmdSchreibenAlle")));
    const QStringList expected = {
        "cmdSchreibenAlle", "cmdLesenAlle", "grdTabelle", "Combo1", "comPortabfrage", "comPortöffnen",
        "txtfilenameanzeige", "cmdLesenEinzel", "TxtCV", "TxtWert", "TxtBinär", "cmdSchreibenEEinzeln",
        "OptWert", "Optbinär", "comReset", "cmdDateiLaden", "txtLokAnzeige",
    };
    // Walk the focus chain once round; inner parts (the grid's viewport, the
    // combo's line edit) count as their control.
    QStringList order;
    QWidget *start = tw.find<QWidget>(expected.first());
    QWidget *w = start;
    do {
        QWidget *owner = w;
        // Climbs from an inner widget to the nearest named ancestor in the list; widgets with no
        // listed ancestor give null and are skipped.
        while (owner && !expected.contains(owner->objectName()))
            owner = owner->parentWidget();
        // Records each Tab-focusable control once, at its first appearance, so inner parts met
        // later in the chain do not reorder it.
        if (owner && (owner->focusPolicy() & Qt::TabFocus) && !order.contains(owner->objectName()))
            order << owner->objectName();
        // The loop ends when the chain returns to the starting button; if the chain did not cycle
        // it would not end.
        w = w->nextInFocusChain();
    } while (w != start);
    QCOMPARE(order, expected);
}

void TestWindowLayout::menus()
{
    TestWindow tw(englishTexts());
    const QList<QAction *> top = tw.window->menuBar()->actions();
    // Exactly three top-level menus, each action carrying its submenu.
    QCOMPARE(top.size(), 3);
    QStringList titles;
    for (QAction *a : top)
        titles << a->menu()->objectName();
    QCOMPARE(titles, (QStringList{"mnuDatei", "mnuDecoder", "mnuHilfe"}));
    QStringList datei;
    // Separators are written as "-" so their positions are part of the comparison.
    for (QAction *a : top[0]->menu()->actions())
        datei << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(datei, (QStringList{"mnudateiöffnen", "mnuDateispeichern", "-", "mnuDrucken", "-", "mnuBeenden"}));
    // The separators themselves carry names, barDrucken at index 2 and barBeenden at index 4.
    QCOMPARE(top[0]->menu()->actions()[2]->objectName(), QStringLiteral("barDrucken"));
    QCOMPARE(top[0]->menu()->actions()[4]->objectName(), QStringLiteral("barBeenden"));
    QStringList decoder;
    for (QAction *a : top[1]->menu()->actions())
        decoder << a->objectName();
    QCOMPARE(decoder, QStringList{"mnuKennlinie"});
    QStringList hilfe;
    for (QAction *a : top[2]->menu()->actions())
        hilfe << a->objectName();
    QCOMPARE(hilfe, (QStringList{"mnuHilfeText", "mnuInfo"}));
    QCOMPARE(tw.find<QAction>(QStringLiteral("mnuDrucken"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(tw.find<QAction>(QStringLiteral("mnuBeenden"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

// The table, the grid, the panel and the engine's objects right after start-up.
void TestWindowLayout::afterStartUp_data()
{
    // Supplies the bool german column that afterStartUp fetches.
    addEditions();
}

void TestWindowLayout::afterStartUp()
{
    QFETCH(bool, german);
    const Texts &t = editionTexts(german);
    TestWindow tw(t);
    const CvTable &table = tw.table();
    QCOMPARE(tw.window->windowTitle(), t.windowTitle);
    // The program path is the test's temporary directory in cleaned form, and the port file lives
    // there.
    QCOMPARE(tw.engine().Programmpfad(), QDir::cleanPath(tw.dir.path()));
    QCOMPARE(tw.session().ComDatei(), tw.dir.filePath(QStringLiteral("Com.TXT")));
    QCOMPARE(table.zeilenzahl(), 20);
    // No mode and a count of zero before any decoder answer has arrived.
    QVERIFY(!tw.answer().Betriebsart().has_value());
    QCOMPARE(tw.answer().Anzahl(), 0);
    QVERIFY(table.lokName().isEmpty());
    // Row 0 of the table is its header, holding the edition's column titles.
    QCOMPARE(table.cv(0), QStringLiteral("CV"));
    QCOMPARE(table.value(0), t.headerValue);
    QCOMPARE(table.range(0), t.headerRange);
    QCOMPARE(table.description(0), t.headerDescription);
    // Rows 1 up to Slots - 1 hold four blanks in CV and value and nothing in range and
    // description.
    for (int r = 1; r < CvTable::Slots; ++r) {
        QCOMPARE(table.cv(r), QStringLiteral("    "));
        QCOMPARE(table.value(r), QStringLiteral("    "));
        QVERIFY(table.range(r).isEmpty());
        QVERIFY(table.description(r).isEmpty());
    }

    // The grid as its view shows it: labelled header and 19 rows whose CV
    // cells hold four blanks; every other cell is empty, though the table's
    // value slots hold blanks.
    CvGridModel *m = tw.window->gridModel();
    auto *view = tw.find<QTableView>(QStringLiteral("grdTabelle"));
    QCOMPARE(view->model(), m);
    // The table counts 20 shown rows including its header, while the model exposes 19, because the
    // header moves into the horizontal header.
    QCOMPARE(table.shownRows(), 20);
    QCOMPARE(m->rowCount(), 19);
    QStringList header;
    for (int c = 0; c < 4; ++c)
        header << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(header, (QStringList{"CV", t.headerValue, t.headerRange, t.headerDescription}));
    // Takes table row numbers, so row 1 is model row 0.
    const auto cell = [m](int r, int c) { return m->data(m->index(r - 1, c), Qt::DisplayRole).toString(); };
    const auto centred = [m](int r, int c) {
        return m->data(m->index(r - 1, c), Qt::TextAlignmentRole).toInt() == Qt::AlignCenter;
    };
    for (int r = 1; r < 20; ++r) {
        QCOMPARE(cell(r, 0), QStringLiteral("    "));
        QVERIFY(centred(r, 0));
        QCOMPARE(cell(r, 1), QString());
        QCOMPARE(cell(r, 2), QString());
        QVERIFY(centred(r, 2));
        QCOMPARE(cell(r, 3), QString());
        QVERIFY(!centred(r, 3));
    }
    QVERIFY(!m->index(19, 0).isValid()); // row 20 was dropped
    QList<int> widths;
    for (int c = 0; c < 4; ++c)
        widths << view->columnWidth(c);
    // Column widths are given in twips and converted the same way the window does.
    QCOMPARE(widths, (QList<int>{Twips::toPixels(530), Twips::toPixels(530), Twips::toPixels(1150),
                                 Twips::toPixels(7516)}));
    // A vertical scroll bar only.
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(view->verticalHeader()->isHidden());

    // The panel: decimal entry, binary box locked with the inactive-border colour.
    QVERIFY(tw.find<QRadioButton>(QStringLiteral("OptWert"))->isChecked());
    auto *bin = tw.find<QLineEdit>(QStringLiteral("TxtBinär"));
    auto *wert = tw.find<QLineEdit>(QStringLiteral("TxtWert"));
    QVERIFY(bin->isReadOnly());
    QVERIFY(!wert->isReadOnly());
    // The locked binary box must look different from the editable decimal box.
    QVERIFY(bin->palette().color(QPalette::Base) != wert->palette().color(QPalette::Base));
    // Limits: four characters for the CV number, three for the decimal value, eight for binary
    // digits.
    QCOMPARE(tw.find<QLineEdit>(QStringLiteral("TxtCV"))->maxLength(), 4);
    QCOMPARE(wert->maxLength(), 3);
    QCOMPARE(bin->maxLength(), 8);
    QCOMPARE(bin->font().pointSizeF(), 9.75);
    QVERIFY(tw.find<QLineEdit>(QStringLiteral("txtfilenameanzeige"))->isReadOnly());
}

void TestWindowLayout::lokNameFollowsTheBox()
{
    TestWindow tw(englishTexts());
    auto *box = tw.find<QLineEdit>(QStringLiteral("txtLokAnzeige"));
    box->setFocus();
    // Each typed character must reach the table at once, not only when the box loses focus.
    QTest::keyClicks(box, QStringLiteral("BR 50"));
    QCOMPARE(tw.table().lokName(), QStringLiteral("BR 50"));
    // clear() emits textChanged but not textEdited, so LokName follows it only if the box is
    // linked through textChanged.
    box->clear();
    QVERIFY(tw.table().lokName().isEmpty());
}

// Every control that reacts to a click, in both editions: a left click at the
// centre of its visible part, delivered to the window, reaches it and has its
// effect. A row names the parts of the outcome it expects; no message and no
// open menu unless it says so.
void TestWindowLayout::clicksReachTheirControls_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QByteArray>("portFile");
    QTest::addColumn<QString>("before"); // clicked first, its effect not checked
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("expected");
    for (bool german : {false, true}) {
        const Texts &t = editionTexts(german);
        const char *e = german ? "de" : "en";
        // An empty port file, so the window starts with no remembered port.
        const QByteArray none;
        auto row = [&](const char *control, const QByteArray &portFile, const char *before,
                       const QStringList &expected) {
            // The name reads e.g. "en OptWert after Optbinär"; "after" appears only when a
            // preceding click is given.
            QTest::addRow("%s %s%s%s", e, control, *before ? " after " : "", before)
                << german << portFile << QString::fromUtf8(before) << QString::fromUtf8(control) << expected;
        };
        row("txtLokAnzeige", none, "", {"focus=txtLokAnzeige"});
        row("txtfilenameanzeige", none, "", {"focus=txtfilenameanzeige"});
        row("cmdDateiLaden", none, "", {"openDialogs=1"});
        // "*" means any non-empty value, since the exact cell that the click lands on is not
        // fixed.
        row("grdTabelle", none, "", {"focus=grdTabelle", "cell=*"});
        row("cmdLesenAlle", none, "", {"messages=" + t.msgReadAllNoPort});
        row("cmdSchreibenAlle", none, "", {"messages=" + t.msgWriteAllNoPort});
        row("TxtCV", none, "", {"focus=TxtCV"});
        row("TxtWert", none, "", {"focus=TxtWert"});
        // The locked binary box takes focus but does not switch the entry mode.
        row("TxtBinär", none, "", {"focus=TxtBinär", "entry=decimal"});
        row("Optbinär", none, "", {"focus=Optbinär", "entry=binary"});
        row("OptWert", none, "Optbinär", {"focus=OptWert", "entry=decimal"});
        // A click on the label acts on its option, moving focus and switching the mode.
        row("LblBinär", none, "", {"focus=Optbinär", "entry=binary"});
        // Clicking LblBinär first makes binary active, so this click has something to switch back.
        row("LblWert", none, "LblBinär", {"focus=OptWert", "entry=decimal"});
        row("cmdLesenEinzel", none, "", {"messages=" + t.msgReadNoPort});
        row("cmdSchreibenEEinzeln", none, "", {"messages=" + t.msgWriteNoPort});
        row("Combo1", none, "", {"focus=Combo1"});
        // The three port buttons, each in the port state that shows it.
        row("comPortabfrage", none, "",
            {"ports=COM 3,COM 5", "port=closed", "buttons=comPortabfrage,comPortöffnen", "portFile="});
        // Using the port after a search opens COM 3, and the port file then records it with the
        // leading field 2.
        row("comPortöffnen", none, "comPortabfrage",
            {"ports=COM 3,COM 5", "port=open COM 3", "portFile=\"2,3,\""});
        // With COM 3 remembered, the window starts with it open; reset closes it, shows all three
        // buttons and writes zeros to the port file.
        row("comReset", rememberCom3, "",
            {"port=closed", "buttons=comPortabfrage,comPortöffnen,comReset", "portFile=\"0,0,\""});
        row("mnuDatei", none, "", {"popup=mnuDatei"});
        row("mnuDecoder", none, "", {"popup=mnuDecoder"});
        row("mnuHilfe", none, "", {"popup=mnuHilfe"});
    }
}

void TestWindowLayout::clicksReachTheirControls()
{
    QFETCH(bool, german);
    QFETCH(QByteArray, portFile);
    QFETCH(QString, before);
    QFETCH(QString, control);
    QFETCH(QStringList, expected);
    // The fake port can open COM 3 and COM 5; portFile seeds the remembered port.
    TestWindow tw(editionTexts(german), portFile, [](FakeSerialPort &p) { p.openablePorts = {3, 5}; });
    QVERIFY(showAndActivate(tw));
    if (!before.isEmpty()) {
        clickControl(tw, before);
        // Messages from the preparatory click are dropped so that only the checked click's
        // messages are compared.
        tw.desktop->messages.clear();
    }

    // Where the click goes, and what lies there before it.
    QPoint point;
    // A menu is clicked at its title in the menu bar; both checks make sure the point really lands
    // on the bar and on this menu's action.
    if (auto *menu = tw.find<QMenu>(control)) {
        QMenuBar *bar = tw.window->menuBar();
        const QRect title = bar->actionGeometry(menu->menuAction());
        point = bar->mapTo(tw.window.get(), title.center());
        QCOMPARE(QApplication::widgetAt(tw.window->mapToGlobal(point)), bar);
        QCOMPARE(bar->actionAt(title.center()), menu->menuAction());
    } else {
        auto *w = tw.find<QWidget>(control);
        QVERIFY2(w && w->isVisible(), qPrintable(control));
        point = visibleCentre(w);
        // controlOf maps the widget under the point back to its named control, so an overlapping
        // widget fails here rather than quietly taking the click.
        QCOMPARE(controlOf(QApplication::widgetAt(tw.window->mapToGlobal(point))), control);
    }
    clickAt(tw, point);
    // Observed before the popup is closed, so an open menu is still recorded.
    const QMap<QString, QString> seen = observe(tw);
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();

    // Messages and popup default to empty; any other part is checked only when the row names it.
    QMap<QString, QString> want{{QStringLiteral("messages"), QString()}, {QStringLiteral("popup"), QString()}};
    for (const QString &part : expected)
        want[part.section(u'=', 0, 0)] = part.section(u'=', 1);
    for (auto it = want.cbegin(); it != want.cend(); ++it) {
        QVERIFY2(seen.contains(it.key()), qPrintable(it.key()));
        if (it.value() == QLatin1String("*"))
            QVERIFY2(!seen[it.key()].isEmpty(), qPrintable(it.key()));
        else
            QCOMPARE(it.key() + u'=' + seen[it.key()], it.key() + u'=' + it.value());
    }
}

// The whole Tab cycle and back with Shift+Tab: visible controls in their
// designed order, the grid and the option pair one stop each, wrapping round.
void TestWindowLayout::tabCycle_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QByteArray>("portFile");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<QStringList>("expected");
    // The pieces combine into the expected order for each port state.
    const QStringList head = {"cmdSchreibenAlle", "cmdLesenAlle", "grdTabelle", "Combo1"};
    const QStringList searchAndUse = {"comPortabfrage", "comPortöffnen"};
    const QStringList panel = {"txtfilenameanzeige", "cmdLesenEinzel", "TxtCV", "TxtWert", "TxtBinär",
                               "cmdSchreibenEEinzeln"};
    const QStringList tail = {"cmdDateiLaden", "txtLokAnzeige"};
    for (bool german : {false, true}) {
        const char *e = german ? "de" : "en";
        // With no port, search and use are Tab stops, and the checked OptWert stands for the
        // option pair.
        QTest::addRow("%s no port", e) << german << QByteArray() << false
                                       << head + searchAndUse + panel + QStringList{"OptWert"} + tail;
        // In binary entry Optbinär is the pair's only stop.
        QTest::addRow("%s binary entry", e) << german << QByteArray() << true
                                            << head + searchAndUse + panel + QStringList{"Optbinär"} + tail;
        // With COM 3 open, search and use are hidden and comReset follows the option pair.
        QTest::addRow("%s port open", e) << german << rememberCom3 << false
                                         << head + panel + QStringList{"OptWert", "comReset"} + tail;
    }
}

void TestWindowLayout::tabCycle()
{
    QFETCH(bool, german);
    QFETCH(QByteArray, portFile);
    QFETCH(bool, binary);
    QFETCH(QStringList, expected);
    // Only COM 3 can be opened, so the remembered port in the "port open" rows succeeds.
    TestWindow tw(editionTexts(german), portFile, [](FakeSerialPort &p) { p.openablePorts = {3}; });
    QVERIFY(showAndActivate(tw));
    QCOMPARE(focusedControl(), QStringLiteral("cmdSchreibenAlle"));
    if (binary) {
        clickControl(tw, QStringLiteral("Optbinär"));
        QCOMPARE(focusedControl(), QStringLiteral("Optbinär"));
    }
    const QString start = focusedControl();
    const qsizetype at = expected.indexOf(start);
    QVERIFY(at >= 0);
    // Rotates the list to start at the current focus and appends it again to prove the wrap, e.g.
    // starting at index 0 with 17 names gives 18 entries reached by 17 Tabs.
    const QStringList round = expected.mid(at) + expected.mid(0, at) + QStringList{start};

    QStringList forward;
    for (qsizetype i = 0; i < round.size(); ++i) {
        forward << focusedControl();
        // One key press fewer than entries, so focus ends on the repeated start.
        if (i + 1 < round.size())
            tab(tw);
    }
    QCOMPARE(forward, round);

    QStringList backward;
    for (qsizetype i = 0; i < round.size(); ++i) {
        backward << focusedControl();
        if (i + 1 < round.size())
            backtab(tw);
    }
    QStringList reversed(round.crbegin(), round.crend());
    // Shift+Tab must retrace the same stops in exact reverse.
    QCOMPARE(backward, reversed);
    // Moving through the controls must never raise a message.
    QVERIFY(tw.desktop->messages.isEmpty());
}

// Arrow keys: inside the option pair they switch the entry mode; inside the
// grid they move between cells, and Tab still leaves it.
void TestWindowLayout::arrowKeys_data()
{
    addEditions();
}

void TestWindowLayout::arrowKeys()
{
    QFETCH(bool, german);
    TestWindow tw(editionTexts(german));
    QVERIFY(showAndActivate(tw));
    // The bound of 30 Tabs stops the search when OptWert is never reached; the comparison after it
    // then fails.
    for (int i = 0; i < 30 && focusedControl() != QLatin1String("OptWert"); ++i)
        tab(tw);
    QCOMPARE(focusedControl(), QStringLiteral("OptWert"));
    // Right or Down switches to binary and Left or Up back; the final Left on OptWert shows there
    // is no wrap-around.
    const struct { Qt::Key key; const char *focus; const char *entry; } steps[] = {
        {Qt::Key_Right, "Optbinär", "binary"}, {Qt::Key_Left, "OptWert", "decimal"},
        {Qt::Key_Down, "Optbinär", "binary"},  {Qt::Key_Up, "OptWert", "decimal"},
        {Qt::Key_Left, "OptWert", "decimal"},
    };
    for (const auto &step : steps) {
        pressKey(tw, step.key);
        const QMap<QString, QString> seen = observe(tw);
        QCOMPARE(seen[QStringLiteral("focus")], QString::fromUtf8(step.focus));
        QCOMPARE(seen[QStringLiteral("entry")], QString::fromUtf8(step.entry));
    }
    // The pair is still one stop in binary entry.
    pressKey(tw, Qt::Key_Right);
    tab(tw);
    QCOMPARE(focusedControl(), QStringLiteral("cmdDateiLaden"));
    backtab(tw);
    QCOMPARE(focusedControl(), QStringLiteral("Optbinär"));
    backtab(tw);
    QCOMPARE(focusedControl(), QStringLiteral("cmdSchreibenEEinzeln"));

    // The grid: from the start focus two Tabs reach it.
    for (int i = 0; i < 30 && focusedControl() != QLatin1String("grdTabelle"); ++i)
        tab(tw);
    QCOMPARE(focusedControl(), QStringLiteral("grdTabelle"));
    auto *grid = tw.find<QTableView>(QStringLiteral("grdTabelle"));
    // The first Down establishes a current cell; its row is taken as the baseline for the next
    // moves.
    pressKey(tw, Qt::Key_Down);
    const int first = grid->currentIndex().row();
    QVERIFY(first >= 0);
    pressKey(tw, Qt::Key_Down);
    pressKey(tw, Qt::Key_Right);
    // The second Down moves exactly one row and Right moves to column 1, while focus stays on the
    // grid.
    QCOMPARE(grid->currentIndex().row(), first + 1);
    QCOMPARE(grid->currentIndex().column(), 1);
    QCOMPARE(focusedControl(), QStringLiteral("grdTabelle"));
    tab(tw);
    // Tab leaves the grid for Combo1 despite the arrow keys, and two Shift+Tabs pass the grid as a
    // single stop to reach cmdLesenAlle.
    QCOMPARE(focusedControl(), QStringLiteral("Combo1"));
    backtab(tw);
    backtab(tw);
    QCOMPARE(focusedControl(), QStringLiteral("cmdLesenAlle"));
}

// A name pasted from the clipboard with line breaks stays on one line, in
// the box, in LokName and in the saved file.
void TestWindowLayout::pastedLokNameIsOneLine_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("shown"); // after "Lok " was typed, the paste and "!"
    for (bool german : {false, true}) {
        const char *e = german ? "de" : "en";
        // Each line break becomes one blank: CR LF counts as one break, a lone LF or CR too.
        QTest::addRow("%s CR LF", e) << german << "BR 50\r\nTender" << "Lok BR 50 Tender!";
        QTest::addRow("%s LF", e) << german << "BR 50\nTender" << "Lok BR 50 Tender!";
        QTest::addRow("%s CR", e) << german << "BR 50\rTender" << "Lok BR 50 Tender!";
        // Two CR LF pairs give two blanks; LF followed by CR is two breaks, not one pair.
        QTest::addRow("%s two CR LF", e) << german << "a\r\n\r\nb" << "Lok a  b!";
        QTest::addRow("%s LF CR is two", e) << german << "a\n\rb" << "Lok a  b!";
        // A break at the end still becomes a blank, so the typed "!" follows it.
        QTest::addRow("%s break at the end", e) << german << QString::fromUtf8("Köf II\r\n") << QString::fromUtf8("Lok Köf II !");
        QTest::addRow("%s one line", e) << german << "BR 01" << "Lok BR 01!";
    }
}

void TestWindowLayout::pastedLokNameIsOneLine()
{
    QFETCH(bool, german);
    QFETCH(QString, clipboard);
    QFETCH(QString, shown);
    const Texts &t = editionTexts(german);
    TestWindow tw(t);
    QVERIFY(showAndActivate(tw));
    clickControl(tw, QStringLiteral("txtLokAnzeige"));
    typeText(tw, QStringLiteral("Lok "));
    QGuiApplication::clipboard()->setText(clipboard);
    // Ctrl+V is sent with the control character it carries as text, to trigger the box's paste.
    pressKey(tw, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    pressKey(tw, Qt::Key_Exclam, Qt::ShiftModifier, QStringLiteral("!"));
    QCOMPARE(tw.find<QLineEdit>(QStringLiteral("txtLokAnzeige"))->text(), shown);
    QCOMPARE(tw.table().lokName(), shown);

    const QString path = tw.path(QStringLiteral("named.txt"));
    // The queued path answers the save dialog, so triggering the menu action writes there without
    // interaction.
    tw.desktop->saveAnswers << path;
    tw.find<QAction>(QStringLiteral("mnuDateispeichern"))->trigger();
    QVERIFY(tw.desktop->messages.isEmpty());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Lines end in CR LF, so splitting at LF leaves a CR at the end of each line and one empty
    // piece after the last.
    const QList<QByteArray> lines = saved.readAll().split('\n');
    QCOMPARE(lines.size(), 22); // header, 19 rows, closing quote, nothing after the last LF
    // The header line carries the column titles and then the name, e.g. "Lok BR 50 Tender!" for
    // the first row, with the trailing CR.
    const QString header = "\"CV," + t.headerValue + u',' + t.headerRange + u',' + t.headerDescription + u',' + shown + "\r";
    QCOMPARE(QString::fromLatin1(lines[0]), header); // Windows-1252 agrees with Latin-1 here
}

// Every box shows a title: the one its message sets (the line errors), else
// the window's caption, also before the window is shown.
void TestWindowLayout::messageBoxTitles_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    for (bool german : {false, true}) {
        const Texts &t = editionTexts(german);
        const char *e = german ? "de" : "en";
        // At start-up the remembered COM 3 cannot be opened, and the box comes up under the
        // window's caption.
        QTest::addRow("%s start-up", e) << german << "start-up" << t.msgNoComPortPresent << t.windowTitle;
        QTest::addRow("%s click", e) << german << "click" << t.msgReadNoPort << t.windowTitle;
        // A break event on the line uses the program title instead of the window caption.
        QTest::addRow("%s line error", e) << german << "line error" << t.msgBreak << t.programTitle;
    }
}

void TestWindowLayout::messageBoxTitles()
{
    QFETCH(bool, german);
    QFETCH(QString, situation);
    QFETCH(QString, text);
    QFETCH(QString, title);

    // Closes each box as it comes up and notes its title and text.
    struct Seen { QString title, text; bool parentShown; };
    QList<Seen> seen;
    QTimer closer;
    // Polls for the active message box and accepts it; the timer keeps firing inside the box's own
    // event loop, so the modal box cannot block the test.
    QObject::connect(&closer, &QTimer::timeout, [&seen] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen.append({box->windowTitle(), box->text(), box->parentWidget() && box->parentWidget()->isVisible()});
            box->accept();
        }
    });
    closer.start(10);

    // Builds the window directly, not through TestWindow, so the fake port's openDefault is set
    // before construction, where the start-up message arises.
    QTemporaryDir dir;
    // The click case has no remembered port, so reading reports that no port is set.
    if (situation != QLatin1String("click")) {
        QFile f(dir.filePath(QStringLiteral("Com.TXT")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(rememberCom3);
    }
    auto port = std::make_unique<FakeSerialPort>();
    FakeSerialPort *p = port.get();
    // Only in the start-up case does opening the remembered port fail.
    p->openDefault = situation != QLatin1String("start-up");
    // A QtDesktop rather than the fake, so real message boxes appear and the timer can inspect
    // them.
    FrmTaliskor window(editionTexts(german), std::move(port), std::make_unique<QtDesktop>(nullptr), dir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (situation == QLatin1String("click")) {
        auto *button = window.findChild<QPushButton *>(QStringLiteral("cmdLesenEinzel"));
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, visibleCentre(button));
    } else if (situation == QLatin1String("line error")) {
        // Injects a break on the already opened port to raise the line error.
        p->event(SerialPort::EventBreak);
    }
    // Waits until exactly one box has been seen and closed.
    QTRY_COMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, text);
    QCOMPARE(seen[0].title, title);
    // A box tied to the shown window; at start-up the window is not shown yet.
    QCOMPARE(seen[0].parentShown, situation != QLatin1String("start-up"));
}

// Runs last: it changes the application's language for good.
void TestWindowLayout::qtDialogsSpeakTheEditionsLanguage()
{
    // The English edition names no catalogue; installing that empty name succeeds and leaves Qt's
    // own texts in English.
    QVERIFY(englishTexts().qtCatalogue.isEmpty());
    QVERIFY(installQtTranslations(englishTexts().qtCatalogue));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    // An unknown catalogue name reports failure.
    QVERIFY(!installQtTranslations(QStringLiteral("qtbase_xx")));
    // After the German catalogue is installed, Qt's own dialog texts come out in German.
    QVERIFY(installQtTranslations(germanTexts().qtCatalogue));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

QUENROW_TEST_MAIN(TestWindowLayout)
#include "tst_window.moc"
