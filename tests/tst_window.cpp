#include "tests/support/testsupport.h"

#include "platform/desktop.h"
#include "platform/grid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <cmath>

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
    void qtDialogsSpeakTheEditionsLanguage();
};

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
    };
    for (const auto &r : rows) {
        QTest::addRow("en %s", r.name) << false << QString::fromUtf8(r.name) << QString::fromUtf8(r.en);
        QTest::addRow("de %s", r.name) << true << QString::fromUtf8(r.name) << QString::fromUtf8(r.de);
    }
}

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
    QVERIFY2(o, qPrintable(name));
    QCOMPARE(captionOf(o), caption);
}

// Positions and sizes in twips, relative to their container (English edition;
// the German differences are checked with the other texts).
void TestWindowLayout::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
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
    auto px = [dpi](int t) { return int(std::lround(t * dpi / 1440.0)); };
    QCOMPARE(w->geometry(), QRect(px(twips.left()), px(twips.top()), px(twips.width()), px(twips.height())));
    // The frames hold the panel's and the port's controls.
    const QString parent = w->parentWidget()->objectName();
    if (twips.top() < 700 && name != QLatin1String("Label1") && name != QLatin1String("txtLokAnzeige"))
        QVERIFY2(parent == QLatin1String("FrmCVBearbeiten") || parent == QLatin1String("C"), qPrintable(parent));
    auto *client = tw.window->centralWidget();
    QCOMPARE(client->size(), QSize(px(11310), px(8385)));
}

void TestWindowLayout::tabOrderAndFocus()
{
    TestWindow tw(englishTexts());
    tw.window->show();
    QVERIFY(QTest::qWaitForWindowActive(tw.window.get()));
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
        while (owner && !expected.contains(owner->objectName()))
            owner = owner->parentWidget();
        if (owner && (owner->focusPolicy() & Qt::TabFocus) && !order.contains(owner->objectName()))
            order << owner->objectName();
        w = w->nextInFocusChain();
    } while (w != start);
    QCOMPARE(order, expected);
}

void TestWindowLayout::menus()
{
    TestWindow tw(englishTexts());
    const QList<QAction *> top = tw.window->menuBar()->actions();
    QCOMPARE(top.size(), 2);
    QStringList datei;
    for (QAction *a : top[0]->menu()->actions())
        datei << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(datei, (QStringList{"mnudateiöffnen", "mnuDateispeichern", "-", "mnuDrucken", "-", "mnuBeenden"}));
    QCOMPARE(top[0]->menu()->actions()[2]->objectName(), QStringLiteral("barDrucken"));
    QCOMPARE(top[0]->menu()->actions()[4]->objectName(), QStringLiteral("barBeenden"));
    QStringList hilfe;
    for (QAction *a : top[1]->menu()->actions())
        hilfe << a->objectName();
    QCOMPARE(hilfe, (QStringList{"mnuHilfeText", "mnuInfo"}));
    QCOMPARE(tw.find<QAction>(QStringLiteral("mnuDrucken"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(tw.find<QAction>(QStringLiteral("mnuBeenden"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

// The table, the grid, the panel and the state record right after start-up.
void TestWindowLayout::afterStartUp_data()
{
    QTest::addColumn<bool>("german");
    QTest::newRow("en") << false;
    QTest::newRow("de") << true;
}

void TestWindowLayout::afterStartUp()
{
    QFETCH(bool, german);
    const Texts &t = editionTexts(german);
    TestWindow tw(t);
    const ProgramState &s = tw.state();
    QCOMPARE(tw.window->windowTitle(), t.windowTitle);
    QCOMPARE(s.Programmpfad, QDir::cleanPath(tw.dir.path()));
    QCOMPARE(s.ComDatei, tw.dir.filePath(QStringLiteral("Com.TXT")));
    QCOMPARE(s.Zeilenzahl, 20);
    QVERIFY(!s.Betriebsart.has_value());
    QCOMPARE(s.Anzahl, 0);
    QVERIFY(s.LokName.isEmpty());
    QCOMPARE(s.CVNummer[0], QStringLiteral("CV"));
    QCOMPARE(s.CVWert[0], t.headerValue);
    QCOMPARE(s.CVBereich[0], t.headerRange);
    QCOMPARE(s.CVBeschreibung[0], t.headerDescription);
    for (int r = 1; r < ProgramState::Slots; ++r) {
        QCOMPARE(s.CVNummer[r], QStringLiteral("    "));
        QCOMPARE(s.CVWert[r], QStringLiteral("    "));
        QVERIFY(s.CVBereich[r].isEmpty());
        QVERIFY(s.CVBeschreibung[r].isEmpty());
    }

    // The grid: labelled header and 19 rows whose CV cells hold four blanks.
    CvGridModel *m = tw.window->grid().model();
    QCOMPARE(tw.window->grid().rows(), 20);
    QCOMPARE(m->rowCount(), 19);
    QStringList header;
    for (int c = 0; c < 4; ++c)
        header << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(header, (QStringList{"CV", t.headerValue, t.headerRange, t.headerDescription}));
    for (int r = 1; r < 20; ++r) {
        QCOMPARE(m->text(r, 0), QStringLiteral("    "));
        QVERIFY(m->centred(r, 0));
        QCOMPARE(m->text(r, 1), QString());
        QCOMPARE(m->text(r, 2), QString());
        QVERIFY(m->centred(r, 2));
        QCOMPARE(m->text(r, 3), QString());
        QVERIFY(!m->centred(r, 3));
    }
    QCOMPARE(m->text(20, 0), QString()); // row 20 was dropped
    QList<int> widths;
    for (int c = 0; c < 4; ++c)
        widths << tw.window->grid().columnWidthTwips(c);
    QCOMPARE(widths, (QList<int>{530, 530, 1150, 7516}));
    QCOMPARE(tw.window->grid().scrollBars(), 2);
    auto *view = tw.find<QTableView>(QStringLiteral("grdTabelle"));
    QVERIFY(view->verticalHeader()->isHidden());
    QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The panel: decimal entry, binary box locked with the inactive-border colour.
    QVERIFY(tw.find<QRadioButton>(QStringLiteral("OptWert"))->isChecked());
    auto *bin = tw.find<QLineEdit>(QStringLiteral("TxtBinär"));
    auto *wert = tw.find<QLineEdit>(QStringLiteral("TxtWert"));
    QVERIFY(bin->isReadOnly());
    QVERIFY(!wert->isReadOnly());
    QVERIFY(bin->palette().color(QPalette::Base) != wert->palette().color(QPalette::Base));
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
    QTest::keyClicks(box, QStringLiteral("BR 50"));
    QCOMPARE(tw.state().LokName, QStringLiteral("BR 50"));
    box->clear();
    QVERIFY(tw.state().LokName.isEmpty());
}

// Runs last: it changes the application's language for good.
void TestWindowLayout::qtDialogsSpeakTheEditionsLanguage()
{
    QVERIFY(englishTexts().qtCatalogue.isEmpty());
    QVERIFY(installQtTranslations(englishTexts().qtCatalogue));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QVERIFY(!installQtTranslations(QStringLiteral("qtbase_xx")));
    QVERIFY(installQtTranslations(germanTexts().qtCatalogue));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

QUENROW_TEST_MAIN(TestWindowLayout)
#include "tst_window.moc"
