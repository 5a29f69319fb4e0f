#include "tests/support/testsupport.h"

#include "table/grid.h"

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

class TestWindowLayout : public QObject
{
    Q_OBJECT
private slots:
    void captions_data();
    void captions();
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

QUENROW_TEST_MAIN(TestWindowLayout)
#include "tst_window.moc"
