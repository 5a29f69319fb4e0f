/*
 * Tests loading and saving of loco files and how the window's grid, boxes and messages follow a
 * load. A loco file holds a header line, comma-separated CV lines and a closing line holding one
 * quote, and is saved as Windows-1252 with CR LF line ends. Load cases run twice: through
 * PureLoad, which parses bytes into a fresh CvTable, and through the window. In the window, the
 * fake desktop answers open and save dialogs from queued paths and records messages, filters and
 * dialog counts. The helpers flatten tables and the grid model into pipe-joined rows so that whole
 * states compare at once.
 */
#include "tests/support/testsupport.h"

#include "platform/widgets/qtdesktop.h"
#include "tests/support/fakeview.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/locofixtures.h"

#include "platform/textfile.h"
#include "table/cvtable.h"
#include "app/cvgrid.h"
#include "platform/widgets/twips.h"
#include "table/locofile.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>

namespace {

// Four blanks: the text a cleared cell holds.
const QString B = QStringLiteral("    ");

QString row(const CvTable &t, int r)
{
    // The four columns of table row r, joined with '|' so that a whole row compares as one string.
    return QStringList{t.cv(r), t.value(r), t.range(r), t.description(r)}.join(u'|');
}

// Table rows 0 to N - 1 (the header row alone when there are none).
QStringList tableRows(const CvTable &t)
{
    // zeilenzahl is -1 after an empty file and 0 after a one-line file. qMax(1, ...) still returns
    // the header row, row 0, in those cases.
    QStringList rows;
    for (int r = 0; r < qMax(1, t.zeilenzahl()); ++r)
        rows << row(t, r);
    return rows;
}

// Rows beyond the loaded ones must hold the cleared text.
int firstNonBlankSlotFrom(const CvTable &t, int from)
{
    // Scans every slot from the given row up to CvTable::Slots and returns the first row that is
    // not all blanks, or -1 when every one is. It catches rows left over from an earlier load.
    for (int r = from; r < CvTable::Slots; ++r) {
        if (row(t, r) != QStringList{B, B, B, B}.join(u'|'))
            return r;
    }
    return -1;
}

// The grid as its view shows it: the header, then every row.
QStringList gridRows(const CvGridModel *m)
{
    // Grid row r shows table row r + 1. The header comes from headerData, and rowCount excludes
    // it, which is why tests compare rowCount() + 1 with zeilenzahl.
    QStringList header;
    for (int c = 0; c < CvTable::Columns; ++c)
        header << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QStringList rows{header.join(u'|')};
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < CvTable::Columns; ++c)
            cells << m->data(m->index(r, c), Qt::DisplayRole).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

bool centred(const QVariant &alignment)
{
    // True only for exactly Qt::AlignCenter; any other flag combination counts as not centred.
    return alignment.toInt() == Qt::AlignCenter;
}

QStringList blankGridRows(int count)
{
    // count grid rows with four blanks in every column, as the grid shows after a file without CV
    // rows.
    return QStringList(count, QStringList{B, B, B, B}.join(u'|'));
}

// What the saved file holds for a table, as the program writes it.
QByteArray savedBytes(const CvTable &t)
{
    // The same bytes the window's save would write, produced without the disk so that round trips
    // can compare in memory.
    return TextFile::toCp1252(LocoFile::saveText(t));
}

// The pure path: what a load of these bytes leaves in a fresh table.
struct PureLoad
{
    // view is declared before table, so it is constructed first and the table receives a live
    // reference. Swapping the two members would hand the table an unconstructed view.
    PureLoad(const QByteArray &bytes, const Texts &t) : table(t, view)
    {
        LocoFile::fillTable(table, t, LocoFile::parse(bytes));
    }
    FakeView view;
    CvTable table;
};

// The window path: the "..." button with the dialog answering path.
void loadInWindow(TestWindow &tw, const QString &path)
{
    // The path is queued before the click because the dialog takes its answer as soon as it opens.
    // With nothing queued, the dialog counts as cancelled; a null QString models a dialog that
    // gives back no name.
    tw.desktop->openAnswers << path;
    tw.find<QPushButton>(QStringLiteral("cmdDateiLaden"))->click();
}

void saveInWindow(TestWindow &tw, const QString &path)
{
    tw.desktop->saveAnswers << path;
    // Saving goes through the menu action, the same route the user takes.
    tw.find<QAction>(QStringLiteral("mnuDateispeichern"))->trigger();
}

QString lokBox(TestWindow &tw)
{
    return tw.find<QLineEdit>(QStringLiteral("txtLokAnzeige"))->text();
}

QString fileBox(TestWindow &tw)
{
    return tw.find<QLineEdit>(QStringLiteral("txtfilenameanzeige"))->text();
}

// A loco file with a header, cvLines CV lines and, if asked, the closing line.
QByteArray bigFile(int cvLines, bool closing)
{
    // The header names the loco "Big", and line i holds CV i with value i % 256. A file has
    // cvLines + 1 lines, plus 1 with the closing line: bigFile(3, true) has 5.
    QByteArray bytes = "\"CV,Value,Range,Description,Big\r\n";
    for (int i = 1; i <= cvLines; ++i)
        bytes += QByteArray::number(i) + ',' + QByteArray::number(i % 256) + ",0-255,row " + QByteArray::number(i) + "\r\n";
    if (closing)
        bytes += "\"\r\n";
    return bytes;
}

QByteArray junk(quint32 seed, int size)
{
    // Mostly line ends, commas and quotes, so that rows and fields form.
    static const char specials[] = "\r\r\n\n,,,,\"";
    // A fixed seed gives the same bytes on every run, which keeps the expected row counts in
    // junkInput_data valid.
    QRandomGenerator gen(seed);
    // Left uninitialised because the loop below sets every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        const quint32 v = gen.generate();
        // Bit 8 decides between a special character and the low byte. sizeof specials - 1 excludes
        // the literal's terminating NUL, so bits 9 and up choose among the nine specials.
        bytes[i] = (v & 0x100) ? specials[(v >> 9) % (sizeof specials - 1)] : char(v & 0xFF);
    }
    return bytes;
}

} // namespace

class TestLocoFile : public QObject
{
    Q_OBJECT
private slots:
    void splitLine_data();
    void splitLine();

    void load_data();
    void load();
    void loadFromMenu();
    void cancelledLoad_data();
    void cancelledLoad();
    void unreadableFile_data();
    void unreadableFile();
    void tooManyLines_data();
    void tooManyLines();
    void gridFollowsRowCount();
    void junkInput_data();
    void junkInput();
    void dialogFilters();
    void readAllAtStartLoads_data();
    void readAllAtStartLoads();

    void saveBackByteExact_data();
    void saveBackByteExact();
    void saveIsStable_data();
    void saveIsStable();
    void saveAfterStartUp();
    void saveWithoutCvRows();
    void saveCancelled();
    void saveUnencodable_data();
    void saveUnencodable();
    void saveRefusesLineBreaks_data();
    void saveRefusesLineBreaks();
    void saveFailsMidwayInWindow_data();
    void saveFailsMidwayInWindow();
    void saveFailsOnDisk_data();
    void saveFailsOnDisk();
};

void TestLocoFile::splitLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields"); // cv, value, range, description, loco name; "-" = absent
    // Rows show the splitting rules. Each field up to the description ends at a comma. The
    // description holds everything after the third comma, later commas included. The loco name
    // holds what follows the fourth comma. A field with no comma before it is absent ("-"), while
    // one after a trailing comma is empty. Blanks and quotes stay as they are.
    QTest::newRow("no comma") << "abc" << QStringList{"abc", "-", "-", "-", "-"};
    QTest::newRow("empty") << "" << QStringList{"", "-", "-", "-", "-"};
    QTest::newRow("one comma") << "1,3" << QStringList{"1", "3", "-", "-", "-"};
    QTest::newRow("two commas") << "1,3," << QStringList{"1", "3", "", "-", "-"};
    QTest::newRow("three commas") << "1,3,0-255,Addr" << QStringList{"1", "3", "0-255", "Addr", "-"};
    QTest::newRow("four commas") << "\"CV,V,R,D," << QStringList{"\"CV", "V", "R", "D,", ""};
    // The description keeps "d,e,f" while the loco name is "e,f": the text after the fourth comma
    // appears in both.
    QTest::newRow("more commas") << "a,b,c,d,e,f" << QStringList{"a", "b", "c", "d,e,f", "e,f"};
    // With only commas, the description is the last comma itself and the loco name is empty.
    QTest::newRow("only commas") << ",,,," << QStringList{"", "", "", ",", ""};
    QTest::newRow("blanks and quotes kept") << " \"1\" , 3 ,x ,y " << QStringList{" \"1\" ", " 3 ", "x ", "y ", "-"};
}

void TestLocoFile::splitLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    const LocoFile::Line l = LocoFile::splitLine(line);
    // Shows an absent field as "-", so that absent and empty fields differ in the comparison; cv
    // is always present, even for an empty line.
    auto show = [](const std::optional<QString> &f) { return f ? *f : QStringLiteral("-"); };
    QCOMPARE((QStringList{l.cv, show(l.value), show(l.range), show(l.description), show(l.lokName)}), fields);
}

void TestLocoFile::load_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("german");
    // n is the line count less one, since the closing line is not counted: 4 lines give 3, one
    // line gives 0 and an empty file gives -1.
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("lokName");
    QTest::addColumn<QStringList>("table");       // rows 0 to N - 1 of the state
    QTest::addColumn<QStringList>("gridHeader");  // grid row 0
    QTest::addColumn<QString>("dropped");         // the last line as the message quotes it; "": no message

    const QStringList en{"CV|Value|Range|Description"};
    const QStringList de{"CV|Wert|Bereich|Beschreibung"};
    const QStringList example{"1|3|1-127|Address", "29|6|0-255|Configuration, part 1"};

    // In the header row, the value and description cells take the edition's labels, while the CV
    // and range cells keep the file's text, leading quote included.
    QTest::newRow("worked example") << "worked_example.txt" << false << 3 << "Class 50"
                                    << QStringList{"\"CV|Value|Range|Description"} + example << en << QString();
    QTest::newRow("worked example, German edition")
        << "worked_example.txt" << true << 3 << "Class 50"
        << QStringList{"\"CV|Wert|Range|Beschreibung"} + example << de << QString();
    QTest::newRow("German file, German edition")
        << "worked_example_de.txt" << true << 3 << "Baureihe 50"
        << QStringList{"\"CV|Wert|Bereich|Beschreibung", "1|3|1-127|Adresse", "29|6|0-255|Konfiguration, Teil 1"}
        << de << QString();
    // "Bereich" stays from the file, since the range cell is not relabelled, while value and
    // description switch to English.
    QTest::newRow("German labels, English edition")
        << "worked_example_de.txt" << false << 3 << "Baureihe 50"
        << QStringList{"\"CV|Value|Bereich|Description", "1|3|1-127|Adresse", "29|6|0-255|Konfiguration, Teil 1"}
        << en << QString();
    // A lone CR ends a line just as CR LF does.
    QTest::newRow("lone CR ends lines") << "lone_cr.txt" << false << 3 << "Class 50"
                                        << QStringList{"\"CV|Value|Range|Description"} + example << en << QString();
    // Written on Linux: its LFs end the lines.
    QTest::newRow("LF only, a Linux file") << "lf_only.txt" << false << 3 << "Class 50"
                                           << QStringList{"\"CV|Value|Range|Description"} + example << en << QString();
    QTest::newRow("LF only, German edition") << "lf_only.txt" << true << 3 << "Class 50"
                                             << QStringList{"\"CV|Wert|Range|Beschreibung"} + example << de << QString();
    // Without a closing line, the real last CV line is taken as the closing line, so it is dropped
    // and quoted in the message.
    QTest::newRow("no closing line loses the last row")
        << "no_closing_line.txt" << false << 2 << "Class 50"
        << QStringList{"\"CV|Value|Range|Description", example[0]} << en
        << "29,6,0-255,Configuration, part 1";
    QTest::newRow("no closing line, German edition")
        << "no_closing_line.txt" << true << 2 << "Class 50"
        << QStringList{"\"CV|Wert|Range|Beschreibung", example[0]} << de
        << "29,6,0-255,Configuration, part 1";
    // The last line is never loaded, whatever it holds, and the message quotes it.
    QTest::newRow("one extra line loads all") << "extra_line.txt" << false << 3 << "Class 50"
                                              << QStringList{"\"CV|Value|Range|Description"} + example << en
                                              << "anything, even commas";
    QTest::newRow("commas in description and loco name")
        << "commas.txt" << false << 2 << "Class 50, DB, 1956"
        << QStringList{"\"CV|Value|Range|Description", "3|5|0-255|Start voltage, low,,high"} << en << QString();
    QTest::newRow("Windows-1252 umlauts")
        << "umlauts_1252.txt" << true << 3 << QString::fromUtf8("Güterzuglok BR 50")
        << QStringList{"\"CV|Wert|Bereich|Beschreibung", "1|3|1-127|Adresse",
                       QString::fromUtf8("29|6|0-255|Konfiguration: Fahrtrichtung, Größe, Maß € ä")}
        << de << QString();
    // Missing fields become empty cells, and a header with no fifth field gives an empty loco
    // name.
    QTest::newRow("too few commas") << "too_few_commas.txt" << false << 3 << ""
                                    << QStringList{"\"CV|Value|Range|Description", "1|3||", "7|||"} << en << QString();
    QTest::newRow("header without loco name") << "no_loco_name.txt" << false << 2 << ""
                                              << QStringList{"\"CV|Value|Range|Description", example[0]} << en << QString();
    // An empty file leaves the default loco name "Lok" and only the edition's header.
    QTest::newRow("empty file") << "empty.txt" << false << -1 << "Lok" << en << en << QString();
    // A single line is the last line, so it is dropped, and the table keeps the defaults.
    QTest::newRow("one line") << "one_line.txt" << false << 0 << "Lok" << en << en
                              << "\"CV,Value,Range,Description,Class 50";
    // With only a header and a closing line, the grid header shows the file's header fields,
    // "Wert" included, while the table holds the edition's "Value".
    QTest::newRow("two lines show the header fields")
        << "two_lines.txt" << false << 1 << "Class 50" << QStringList{"\"CV|Value|Bereich|Description"}
        << QStringList{"\"CV|Wert|Bereich|Description"} << QString();
    QTest::newRow("two lines, short header")
        << "two_lines_short.txt" << true << 1 << "" << QStringList{"\"CV|Wert|Bereich|Beschreibung"}
        << QStringList{"\"CV|Wert|Bereich|Beschreibung"} << QString();
}

void TestLocoFile::load()
{
    QFETCH(QString, file);
    QFETCH(bool, german);
    QFETCH(int, n);
    QFETCH(QString, lokName);
    QFETCH(QStringList, table);
    QFETCH(QStringList, gridHeader);
    QFETCH(QString, dropped);
    const Texts &t = editionTexts(german);
    const QString path = locoFixture(file);
    // An empty path fails the row before any load runs.
    QVERIFY(!path.isEmpty());

    // In memory.
    const PureLoad pure(readBytes(path), t);
    QCOMPARE(pure.table.zeilenzahl(), n);
    QCOMPARE(pure.table.lokName(), lokName);
    QCOMPARE(tableRows(pure.table), table);
    // Every slot after the loaded rows must hold cleared text.
    QCOMPARE(firstNonBlankSlotFrom(pure.table, qMax(1, n)), -1);

    // Through the window, from the file.
    TestWindow tw(t);
    // Checks the model's signals and indexes for consistency during the load, and reports any
    // breach as a QtTest failure.
    QAbstractItemModelTester tester(tw.window->gridModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    loadInWindow(tw, path);
    const CvTable &s = tw.table();
    QCOMPARE(s.zeilenzahl(), n);
    QCOMPARE(s.lokName(), lokName);
    QCOMPARE(tableRows(s), table);
    QCOMPARE(firstNonBlankSlotFrom(s, qMax(1, n)), -1);
    QCOMPARE(lokBox(tw), lokName);
    // The file name box shows the path as chosen, without conversion to native separators.
    QCOMPARE(fileBox(tw), path);
    // Nothing else changes for a dropped line, but the user learns of it.
    QCOMPARE(tw.desktop->messageTexts(),
             dropped.isEmpty() ? QStringList() : QStringList{t.msgLastLineDropped.arg(dropped)});

    // The view keeps its column widths and its vertical scroll bar only.
    auto *view = tw.find<QTableView>(QStringLiteral("grdTabelle"));
    // Column widths are kept in twips and converted with Twips::toPixels, so the check holds at
    // any screen scaling that conversion handles.
    const int widths[] = {530, 530, 1150, 7516};
    for (int c = 0; c < CvTable::Columns; ++c)
        QCOMPARE(view->columnWidth(c), Twips::toPixels(widths[c]));
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // A file without CV rows leaves the former 20 grid rows, all blank.
    const CvGridModel *m = tw.window->gridModel();
    // With CV rows, the grid is the edition's header followed by the table rows. Without them, the
    // 19 data rows from start-up stay, blanked.
    const QStringList expectedGrid =
        n >= 1 ? gridHeader + table.mid(1) : gridHeader + blankGridRows(19);
    QCOMPARE(gridRows(m), expectedGrid);
    // The first three columns are centred in every data row, the description never. Header cells
    // are centred only when n is at least 1.
    for (int r = 0; r < m->rowCount(); ++r) {
        for (int c = 0; c < CvTable::Columns; ++c)
            QCOMPARE(centred(m->data(m->index(r, c), Qt::TextAlignmentRole)), c < 3);
    }
    for (int c = 0; c < CvTable::Columns; ++c)
        QCOMPARE(centred(m->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole)), n >= 1 && c < 3);
}

void TestLocoFile::loadFromMenu()
{
    TestWindow tw(englishTexts());
    tw.desktop->openAnswers << locoFixture(QStringLiteral("worked_example.txt"));
    // The menu item opens the same dialog as the button: one dialog, one load.
    tw.find<QAction>(QStringLiteral("mnudateiöffnen"))->trigger();
    QCOMPARE(tw.desktop->openDialogs, 1);
    QCOMPARE(tw.table().zeilenzahl(), 3);
    QCOMPARE(tw.table().lokName(), QStringLiteral("Class 50"));
}

// A cancelled dialog, or one that gives back no name, changes nothing: not
// the table, not the grid, not the loco name or the file name box, even after
// a read all filled the values; a save afterwards writes them all.
void TestLocoFile::cancelledLoad_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("fromMenu");
    for (bool german : {false, true}) {
        QTest::addRow("%s \"...\" button", german ? "de" : "en") << german << false;
        QTest::addRow("%s menu", german ? "de" : "en") << german << true;
    }
}

void TestLocoFile::cancelledLoad()
{
    QFETCH(bool, german);
    QFETCH(bool, fromMenu);
    const Texts &t = editionTexts(german);
    TestWindow tw(t, "\"1,1,\"\r\n");
    // After the read all, a save writes the values the interface answered rather than the file's.
    tw.port->answerGroup = FakeSerialPort::interfaceAnswer; // reads CV 29 as 188
    const QString path = locoFixture(QStringLiteral("worked_example.txt"));
    tw.desktop->openAnswers << path;
    QVERIFY(tw.click(QStringLiteral("cmdDateiLaden")));
    QVERIFY(tw.click(QStringLiteral("cmdLesenAlle")));
    // Table row 2 is CV 29.
    QCOMPARE(tw.table().value(2), QStringLiteral("188")); // was 6 in the file
    QVERIFY(tw.click(QStringLiteral("txtLokAnzeige")));
    // Ctrl+A selects the box's whole text, so the typed name replaces it.
    QVERIFY(typeShortcut(tw.window.get(), Qt::Key_A, Qt::ControlModifier));
    typeText(tw.window.get(), QStringLiteral("BR 50 022"));
    const QStringList rowsBefore = tableRows(tw.table());
    const QStringList gridBefore = gridRows(tw.window->gridModel());

    // Both ways of opening find no usable answer: the first has none queued, the second is given
    // an empty name.
    if (fromMenu)
        tw.find<QAction>(QStringLiteral("mnudateiöffnen"))->trigger();
    else
        QVERIFY(tw.click(QStringLiteral("cmdDateiLaden"))); // no answer queued: Cancel
    tw.desktop->openAnswers << QString(); // a dialog that gives back an empty name
    QVERIFY(tw.click(QStringLiteral("cmdDateiLaden")));

    const CvTable &s = tw.table();
    // Three dialogs in all: the first load, the cancelled one and the one with an empty name.
    QCOMPARE(tw.desktop->openDialogs, 3);
    QCOMPARE(s.zeilenzahl(), 3);
    QCOMPARE(tableRows(s), rowsBefore);
    QCOMPARE(firstNonBlankSlotFrom(s, 3), -1);
    QCOMPARE(s.lokName(), QStringLiteral("BR 50 022"));
    QCOMPARE(lokBox(tw), QStringLiteral("BR 50 022"));
    QCOMPARE(fileBox(tw), path);
    QCOMPARE(gridRows(tw.window->gridModel()), gridBefore);
    QCOMPARE(tw.desktop->messages.size(), 0);

    // Nothing was lost: the values read are saved.
    const QString saved = tw.path(QStringLiteral("saved.txt"));
    // The saved header's value and description are the edition's labels in Windows-1252. CV 1 and
    // CV 29 carry the values read all returned, and the typed loco name ends the header.
    saveInWindow(tw, saved);
    QCOMPARE(readBytes(saved), "\"CV," + TextFile::toCp1252(t.headerValue) + ",Range,"
                                   + TextFile::toCp1252(t.headerDescription)
                                   + ",BR 50 022\r\n1,104,1-127,Address\r\n29,188,0-255,Configuration, part 1\r\n\"\r\n");
}

void TestLocoFile::unreadableFile_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"missing", "folder", "device"}) {
        QTest::addRow("en %s", kind) << false << QString::fromLatin1(kind);
        QTest::addRow("de %s", kind) << true << QString::fromLatin1(kind);
    }
}

void TestLocoFile::unreadableFile()
{
    QFETCH(bool, german);
    QFETCH(QString, kind);
    const Texts &t = editionTexts(german);
    TestWindow tw(t);
    // A good load first, so that the failed one can be seen to clear it.
    loadInWindow(tw, locoFixture(QStringLiteral("worked_example.txt")));
    QString path;
    if (kind == QLatin1String("missing"))
        path = tw.path(QStringLiteral("no such file.txt"));
    else if (kind == QLatin1String("folder"))
        path = tw.dir.path();
    else
        path = QStringLiteral("/dev/zero"); // would never end if read to its end
    loadInWindow(tw, path);
    // The message shows the path with native separators, unlike the file name box.
    QCOMPARE(tw.desktop->messageTexts(), QStringList{t.msgFileUnreadable.arg(QDir::toNativeSeparators(path))});
    QCOMPARE(tw.desktop->messages[0].title, QString());
    // An unreadable file resets the table to the empty state of -1 and the loco box to "Lok"
    // instead of keeping the previous load.
    QCOMPARE(tw.table().zeilenzahl(), -1);
    QCOMPARE(firstNonBlankSlotFrom(tw.table(), 1), -1);
    QCOMPARE(lokBox(tw), QStringLiteral("Lok"));
    QCOMPARE(fileBox(tw), path);
}

void TestLocoFile::tooManyLines_data()
{
    QTest::addColumn<int>("cvLines");
    QTest::addColumn<bool>("closing");
    QTest::addColumn<bool>("german");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("message"); // empty: none
    // Lines are cvLines + 2: header, CV lines and closing line. The table takes at most 1024 CV
    // rows, so n is at most 1025.
    QTest::newRow("1025 lines") << 1023 << true << false << 1024 << "";
    QTest::newRow("1026 lines, the most") << 1024 << true << false << 1025 << "";
    // The last CV line is read as the closing line.
    QTest::newRow("1026 lines, no closing line")
        << 1025 << false << true << 1025
        << "Die letzte Zeile der Datei wurde nicht geladen: „1025,1,0-255,row 1025“. Eine Lokdatei endet mit "
           "einer Zeile, die nur ein Anführungszeichen (\") enthält; ihre letzte Zeile wird nie als CV-Zeile "
           "gelesen. Wenn diese Zeile eine CV-Zeile ist, ergänzen Sie bitte eine solche Schlusszeile und laden "
           "Sie die Datei erneut.";
    // 1025 CV lines leave one beyond the 1024 the table holds. The closing line is not counted
    // among the lines left out.
    QTest::newRow("1027 lines")
        << 1025 << true << false << 1025
        << "The file has more CV rows than the table can hold (1024). The first 1024 rows were loaded. "
           "Lines left out at the end: 1.";
    // 1998 CV lines less the 1024 kept leave 974 out.
    QTest::newRow("2000 lines")
        << 1998 << true << true << 1025
        << "Die Datei hat mehr CV-Zeilen, als die Tabelle fassen kann (1024). Die ersten 1024 Zeilen "
           "wurden geladen. Am Ende weggelassene Zeilen: 974.";
}

void TestLocoFile::tooManyLines()
{
    QFETCH(int, cvLines);
    QFETCH(bool, closing);
    QFETCH(bool, german);
    QFETCH(int, n);
    QFETCH(QString, message);
    TestWindow tw(editionTexts(german));
    const QString path = tw.path(QStringLiteral("big.txt"));
    QVERIFY(writeBytes(path, bigFile(cvLines, closing)));
    loadInWindow(tw, path);
    const CvTable &s = tw.table();
    const CvGridModel *m = tw.window->gridModel();
    QCOMPARE(s.zeilenzahl(), n);
    QCOMPARE(m->rowCount() + 1, n);
    // Row 1 is CV 1, and the last row holds CV last with value last % 256. At n = 1025 that is CV
    // 1024 with value 0.
    QCOMPARE(row(s, 1), QStringLiteral("1|1|0-255|row 1"));
    const int last = n - 1;
    QCOMPARE(row(s, last), QStringLiteral("%1|%2|0-255|row %1").arg(last).arg(last % 256));
    // Grid row last - 1 shows table row last, confirming the grid grew to every kept row.
    QCOMPARE(m->data(m->index(last - 1, 3), Qt::DisplayRole).toString(), QStringLiteral("row %1").arg(last));
    QCOMPARE(s.lokName(), QStringLiteral("Big"));
    QCOMPARE(tw.desktop->messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});

    // What was kept saves to a file that loads again without a message.
    const QString saved = tw.path(QStringLiteral("saved.txt"));
    saveInWindow(tw, saved);
    // The save writes n lines plus the closing line. At n = 1025 that is 1026 lines, the most that
    // loads without loss, so the reload shows no message.
    QCOMPARE(TextFile::splitLines(readBytes(saved)).size(), n + 1);
    // Cleared so the reload's check sees only its own messages.
    tw.desktop->messages.clear();
    loadInWindow(tw, saved);
    QCOMPARE(tw.table().zeilenzahl(), n);
    QCOMPARE(tw.desktop->messages.size(), 0);
}

void TestLocoFile::gridFollowsRowCount()
{
    TestWindow tw(englishTexts());
    const CvGridModel *m = tw.window->gridModel();
    QAbstractItemModelTester tester(tw.window->gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto *view = tw.find<QTableView>(QStringLiteral("grdTabelle"));
    // Scroll bars are only visible on a window that is shown and exposed.
    tw.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(tw.window.get()));
    const QString big = tw.path(QStringLiteral("big.txt"));
    QVERIFY(writeBytes(big, bigFile(40, true)));
    loadInWindow(tw, big);
    QCOMPARE(m->rowCount() + 1, 41);
    // Rows past the bottom: a vertical scroll bar, never a horizontal one.
    QTRY_VERIFY(view->verticalScrollBar()->isVisible());
    // QTRY_VERIFY above waits for layout to catch up; the horizontal bar is checked once it has.
    QVERIFY(!view->horizontalScrollBar()->isVisible());
    loadInWindow(tw, locoFixture(QStringLiteral("worked_example.txt")));
    QCOMPARE(gridRows(m), (QStringList{"CV|Value|Range|Description", "1|3|1-127|Address",
                                       "29|6|0-255|Configuration, part 1"}));
    QTRY_VERIFY(!view->verticalScrollBar()->isVisible());
    QVERIFY(!view->horizontalScrollBar()->isVisible());
    loadInWindow(tw, big);
    QCOMPARE(m->rowCount() + 1, 41);
    QCOMPARE(m->data(m->index(39, 3), Qt::DisplayRole).toString(), QStringLiteral("row 40"));
    // A file without CV rows blanks the rows but keeps their number.
    loadInWindow(tw, locoFixture(QStringLiteral("one_line.txt")));
    // After a 41-row grid, a file without CV rows blanks all 40 data rows instead of dropping back
    // to 19.
    QCOMPARE(gridRows(m), QStringList{"CV|Value|Range|Description"} + blankGridRows(40));
    loadInWindow(tw, locoFixture(QStringLiteral("two_lines.txt")));
    // A header-only file leaves only the header row, with the file's fields.
    QCOMPARE(gridRows(m), QStringList{"\"CV|Wert|Bereich|Description"});
}

void TestLocoFile::junkInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("n"); // rows: lines (CR or CR LF ends one) less the closing line, at most 1025
    QTest::newRow("junk fixture") << readBytes(locoFixture(QStringLiteral("junk.bin"))) << 163;
    // Counts for random rows 1 to 6, in seed order; each seed gives seed x 1500 bytes.
    const int randomRows[] = {166, 325, 463, 686, 854, 1024};
    for (quint32 seed = 1; seed <= 6; ++seed)
        QTest::addRow("random %u", seed) << junk(seed, int(seed) * 1500) << randomRows[seed - 1];
    // The length is given explicitly so that the embedded NULs are kept. Three lines give n = 2.
    QTest::newRow("NUL bytes") << QByteArray("\0,\0,\0,\0\r\n\0\0\0,1\r\n\0", 17) << 2;
    // Each CR ends a line, so 3000 lines are read and the table caps them at 1025.
    QTest::newRow("only CRs") << QByteArray(3000, '\r') << 1025;
}

void TestLocoFile::junkInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, n);
    const Texts &t = englishTexts();
    const PureLoad pure(bytes, t);
    QCOMPARE(pure.table.zeilenzahl(), n);

    TestWindow tw(t);
    const QString path = tw.path(QStringLiteral("junk.txt"));
    QVERIFY(writeBytes(path, bytes));
    loadInWindow(tw, path);
    QCOMPARE(tableRows(tw.table()), tableRows(pure.table));
    QCOMPARE(tw.table().lokName(), pure.table.lokName());
    // A load without CV rows leaves the 20 start-up rows. Otherwise the grid has one row for each
    // table row.
    QCOMPARE(tw.window->gridModel()->rowCount() + 1, pure.table.zeilenzahl() >= 1 ? pure.table.zeilenzahl() : 20);

    // Saved and loaded again, the CV rows and the loco name stay; a second
    // save gives the same bytes.
    const QByteArray first = savedBytes(pure.table);
    // Row 0 is not compared whole because its value and description become the edition's labels;
    // its range is still checked. A second save giving the same bytes shows that one save already
    // reaches a fixed point.
    const PureLoad again(first, t);
    QCOMPARE(again.table.cvRowCount(), pure.table.cvRowCount());
    QCOMPARE(tableRows(again.table).mid(1), tableRows(pure.table).mid(1));
    QCOMPARE(again.table.lokName(), pure.table.lokName());
    QCOMPARE(again.table.range(0), pure.table.range(0));
    QCOMPARE(savedBytes(again.table), first);
}

void TestLocoFile::dialogFilters()
{
    for (bool german : {false, true}) {
        TestWindow tw(editionTexts(german));
        // Empty answers cancel both dialogs, so only the filters they were given are recorded.
        loadInWindow(tw, QString());
        saveInWindow(tw, QString());
        QCOMPARE(tw.desktop->openFilters,
                 QStringList{QStringLiteral("Text-Dateien (*.TXT)_|*.TXT|Alle Dateien (*.*)|*.*")});
        QCOMPARE(tw.desktop->saveFilters,
                 QStringList{QStringLiteral("Text-Dateien (*.TXT)_|*.TXT|Alle Dateien(*.*)|*.*")});
    }
    // qtFileFilter turns label|pattern pairs into Qt's "label (patterns)" form joined by ";;". It
    // adds the lower-case *.txt and turns *.* into *.
    QCOMPARE(qtFileFilter(englishTexts().openFilter),
             QStringLiteral("Text-Dateien (*.TXT)_ (*.TXT *.txt);;Alle Dateien (*.*) (*)"));
}

// Read all right after start-up asks for a file. Cancelling both prompts
// leaves the start-up table: nothing is sent, and nothing more said.
void TestLocoFile::readAllAtStartLoads_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QByteArray>("sent");
    // The preamble plus read frames for CV 1 and CV 29, the same wire as the "read all CV 1, CV
    // 29" row of the link tests.
    const QByteArray example = QByteArray::fromHex("100800188c01008d8c1d0091");
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        QTest::addRow("%s file chosen", ed) << german << QStringList{"worked_example.txt"} << 1 << false << example;
        QTest::addRow("%s cancelled, then chosen", ed)
            << german << QStringList{"", "worked_example.txt"} << 2 << false << example;
        QTest::addRow("%s cancelled twice", ed) << german << QStringList{"", ""} << 2 << true << QByteArray();
    }
}

void TestLocoFile::readAllAtStartLoads()
{
    QFETCH(bool, german);
    QFETCH(QStringList, answers);
    QFETCH(int, dialogs);
    QFETCH(bool, refused);
    QFETCH(QByteArray, sent);
    const Texts &t = editionTexts(german);
    TestWindow tw(t, "\"1,1,\"\r\n");
    QVERIFY(tw.session().isOpen());
    tw.port->answerGroup = FakeSerialPort::interfaceAnswer;
    for (const QString &a : answers)
        tw.desktop->openAnswers << (a.isEmpty() ? QString() : locoFixture(a));
    QVERIFY(tw.click(QStringLiteral("cmdLesenAlle")));
    // Each dialog is preceded by the load-file-first message, so messages and dialogs are equal in
    // number.
    QCOMPARE(tw.desktop->messageTexts(), QStringList(dialogs, t.msgLoadFileFirst));
    QCOMPARE(tw.desktop->openDialogs, dialogs);
    QCOMPARE(tw.port->written, sent);
    // When both prompts are cancelled, nothing is sent, and the 20 start-up rows remain.
    QCOMPARE(tw.table().zeilenzahl(), refused ? 20 : 3);
}

void TestLocoFile::saveBackByteExact_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("german");
    QTest::newRow("worked example") << "worked_example.txt" << false;
    QTest::newRow("German worked example") << "worked_example_de.txt" << true;
    QTest::newRow("Windows-1252 umlauts") << "umlauts_1252.txt" << true;
    QTest::newRow("commas") << "commas.txt" << false;
    QTest::newRow("no loco name") << "no_loco_name.txt" << false;
}

void TestLocoFile::saveBackByteExact()
{
    QFETCH(QString, file);
    QFETCH(bool, german);
    TestWindow tw(editionTexts(german));
    const QByteArray original = readBytes(locoFixture(file));
    QVERIFY(!original.isEmpty());
    loadInWindow(tw, locoFixture(file));
    // Right after loading, the header's CV cell still has the file's leading quote.
    QVERIFY(tw.table().cv(0).startsWith(u'"'));
    const QString saved = tw.path(QStringLiteral("saved.txt"));
    saveInWindow(tw, saved);
    QCOMPARE(tw.desktop->messages.size(), 0);
    QCOMPARE(readBytes(saved), original);
    // A completed save leaves the header's CV cell as "CV" without the quote. saveCancelled shows
    // that a cancelled save leaves the quote.
    QCOMPARE(tw.table().cv(0), QStringLiteral("CV"));
    QCOMPARE(fileBox(tw), locoFixture(file)); // saving does not change the shown file
}

void TestLocoFile::saveIsStable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("firstSave");
    QTest::newRow("lone CR")
        << "lone_cr.txt" << readBytes(locoFixture(QStringLiteral("worked_example.txt")));
    // The first save writes the edition's labels and CR LF line ends. Loading it and saving again
    // must give the same bytes.
    QTest::newRow("German labels, English edition")
        << "worked_example_de.txt"
        << QByteArray("\"CV,Value,Bereich,Description,Baureihe 50\r\n1,3,1-127,Adresse\r\n"
                      "29,6,0-255,Konfiguration, Teil 1\r\n\"\r\n");
    // Missing fields are written empty with all three commas, and an empty loco name adds no fifth
    // field.
    QTest::newRow("too few commas")
        << "too_few_commas.txt" << QByteArray("\"CV,Value,Range,Description\r\n1,3,,\r\n7,,,\r\n\"\r\n");
    // Saved with CR LF, as always.
    QTest::newRow("LF only") << "lf_only.txt" << readBytes(locoFixture(QStringLiteral("worked_example.txt")));
    // A header-only table saves as the header with the edition's labels plus the closing line.
    QTest::newRow("two lines") << "two_lines.txt" << QByteArray("\"CV,Value,Bereich,Description,Class 50\r\n\"\r\n");
}

void TestLocoFile::saveIsStable()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, firstSave);
    TestWindow tw(englishTexts());
    loadInWindow(tw, locoFixture(file));
    const QString first = tw.path(QStringLiteral("first.txt"));
    const QString second = tw.path(QStringLiteral("second.txt"));
    saveInWindow(tw, first);
    QCOMPARE(readBytes(first), firstSave);
    const QStringList rows = tableRows(tw.table()).mid(1);
    loadInWindow(tw, first);
    QCOMPARE(tableRows(tw.table()).mid(1), rows);
    saveInWindow(tw, second);
    QCOMPARE(readBytes(second), firstSave);
}

void TestLocoFile::saveAfterStartUp()
{
    for (bool german : {false, true}) {
        TestWindow tw(editionTexts(german));
        const QString path = tw.path(QStringLiteral("start.txt"));
        saveInWindow(tw, path);
        // The start-up table has 19 rows whose CV and value are four blanks and whose range and
        // description are empty. Its loco name is empty, so the header has only four fields.
        QByteArray expected = german ? "\"CV,Wert,Bereich,Beschreibung\r\n" : "\"CV,Value,Range,Description\r\n";
        for (int i = 0; i < 19; ++i)
            expected += "    ,    ,,\r\n";
        expected += "\"\r\n";
        QCOMPARE(readBytes(path), expected);

        // Typing a loco name puts it into the next save.
        tw.find<QLineEdit>(QStringLiteral("txtLokAnzeige"))->setText(QString::fromUtf8("Köf II"));
        saveInWindow(tw, path);
        expected.replace(german ? "Beschreibung\r\n" : "Description\r\n",
                         german ? "Beschreibung,K\xf6" "f II\r\n" : "Description,K\xf6" "f II\r\n");
        QCOMPARE(readBytes(path), expected);
    }
}

void TestLocoFile::saveWithoutCvRows()
{
    TestWindow tw(germanTexts());
    loadInWindow(tw, locoFixture(QStringLiteral("empty.txt")));
    QCOMPARE(tw.table().zeilenzahl(), -1);
    const QString path = tw.path(QStringLiteral("none.txt"));
    saveInWindow(tw, path);
    // An empty file's table saves with the default loco name "Lok".
    QCOMPARE(readBytes(path), QByteArray("\"CV,Wert,Bereich,Beschreibung,Lok\r\n\"\r\n"));
    loadInWindow(tw, path);
    // The saved file has two lines, so it loads back as n = 1, a header with no CV rows.
    QCOMPARE(tw.table().zeilenzahl(), 1);
    QCOMPARE(gridRows(tw.window->gridModel()), QStringList{"\"CV|Wert|Bereich|Beschreibung"});
}

void TestLocoFile::saveCancelled()
{
    TestWindow tw(englishTexts());
    loadInWindow(tw, locoFixture(QStringLiteral("worked_example.txt")));
    const QStringList files = QDir(tw.dir.path()).entryList(QDir::Files);
    saveInWindow(tw, QString());
    QCOMPARE(tw.desktop->saveDialogs, 1);
    QCOMPARE(tw.table().cv(0), QStringLiteral("\"CV"));
    // A cancelled save creates no file in the folder.
    QCOMPARE(QDir(tw.dir.path()).entryList(QDir::Files), files);
    QCOMPARE(tw.desktop->messages.size(), 0);
}

void TestLocoFile::saveUnencodable_data()
{
    QTest::addColumn<QString>("lokName");
    QTest::addColumn<QString>("character");
    QTest::newRow("Greek") << QString::fromUtf8("Lok Ω 1") << QString::fromUtf8("Ω");
    QTest::newRow("emoji") << QString::fromUtf8("Lok 🚂") << QString::fromUtf8("🚂");
    QTest::newRow("Polish") << QString::fromUtf8("Łódź") << QString::fromUtf8("Ł");
}

void TestLocoFile::saveUnencodable()
{
    QFETCH(QString, lokName);
    QFETCH(QString, character);
    for (bool german : {false, true}) {
        const Texts &t = editionTexts(german);
        TestWindow tw(t);
        const QString path = tw.path(QStringLiteral("old.txt"));
        const QByteArray old = readBytes(locoFixture(QStringLiteral("worked_example.txt")));
        QVERIFY(writeBytes(path, old));
        tw.find<QLineEdit>(QStringLiteral("txtLokAnzeige"))->setText(lokName);
        saveInWindow(tw, path);
        // The message names the character that Windows-1252 cannot hold, and the file already on
        // disk stays byte for byte.
        QCOMPARE(tw.desktop->messageTexts(), QStringList{t.msgUnencodable.arg(character)});
        QCOMPARE(readBytes(path), old);
    }
}

// A CR inside a field would cut its line and shift every row after it:
// saving refuses it like a character the file cannot hold. A lone LF ends no
// line of a file with CR LF line ends: loaded from one, it is saved back byte
// for byte, in any field and in the loco name.
void TestLocoFile::saveRefusesLineBreaks_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QByteArray>("file");      // loaded first
    QTest::addColumn<QString>("lokName");    // null: the loco name as loaded
    QTest::addColumn<QByteArray>("saved");     // the file saved; empty: nothing saved
    const QByteArray ok = "\"CV,Value,Range,Description,BR 50\r\n1,3,1-127,Adresse\r\n\"\r\n";
    for (bool german : {false, true}) {
        const char *e = german ? "de" : "en";
        const QByteArray labels = german ? "\"CV,Wert,Range,Beschreibung" : "\"CV,Value,Range,Description";
        const QByteArray rows = "1,3,1-127,Adresse\r\n\"\r\n";
        // The header's value and description are the edition's labels; all else comes back as it was.
        const auto same = [&](const QByteArray &headerTail, const QByteArray &cvLine) {
            // The header is rebuilt from the edition's labels plus the given tail, and the CV line
            // comes back unchanged.
            return labels + headerTail + "\r\n" + cvLine + "\r\n\"\r\n";
        };
        QTest::addRow("%s description with LF", e)
            << german << QByteArray("\"CV,Value,Range,Description,BR 50\r\n1,3,1-127,Adr\nesse\r\n\"\r\n")
            << QString() << same(",BR 50", "1,3,1-127,Adr\nesse");
        QTest::addRow("%s range with LF", e)
            << german << QByteArray("\"CV,Value,Range,Description,BR 50\r\n1,3,1-\n127,Adresse\r\n\"\r\n")
            << QString() << same(",BR 50", "1,3,1-\n127,Adresse");
        QTest::addRow("%s CV and value with LF", e)
            << german << QByteArray("\"CV,Value,Range,Description,BR 50\r\n1\n,3\n,1-127,Adresse\r\n\"\r\n")
            << QString() << same(",BR 50", "1\n,3\n,1-127,Adresse");
        QTest::addRow("%s header range with LF", e)
            << german << QByteArray("\"CV,Value,Ran\nge,Description,BR 50\r\n1,3,1-127,Adresse\r\n\"\r\n")
            << QString() << QByteArray(labels).replace("Range", "Ran\nge") + ",BR 50\r\n" + rows;
        QTest::addRow("%s loaded loco name with LF", e)
            << german << QByteArray("\"CV,Value,Range,Description,BR\n50\r\n1,3,1-127,Adresse\r\n\"\r\n")
            << QString() << labels + ",BR\n50\r\n" + rows;
        // CR, alone or in CR LF, is refused even though the loaded file had no line breaks in it.
        QTest::addRow("%s loco name with CR", e) << german << ok << "BR\r50" << QByteArray();
        QTest::addRow("%s loco name with CR LF", e) << german << ok << "\r\n" << QByteArray();
        QTest::addRow("%s no line break", e) << german << ok << QString() << labels + ",BR 50\r\n" + rows;
    }
}

void TestLocoFile::saveRefusesLineBreaks()
{
    QFETCH(bool, german);
    QFETCH(QByteArray, file);
    QFETCH(QString, lokName);
    QFETCH(QByteArray, saved);
    const Texts &t = editionTexts(german);
    TestWindow tw(t);
    const QString loco = tw.path(QStringLiteral("loco.txt"));
    QVERIFY(writeBytes(loco, file));
    loadInWindow(tw, loco);
    // Two lines are counted even with LFs inside fields, because a lone LF splits no line in this
    // CR LF file.
    QCOMPARE(tw.table().zeilenzahl(), 2);
    if (!lokName.isNull())
        tw.engine().lokNameEdited(lokName);

    const QString path = tw.path(QStringLiteral("old.txt"));
    const QByteArray old = readBytes(locoFixture(QStringLiteral("worked_example.txt")));
    // The target already holds other content, so a refused save can be seen to leave it untouched.
    QVERIFY(writeBytes(path, old));
    saveInWindow(tw, path);
    if (saved.isEmpty()) {
        // The refusal reuses the unencodable-character message, with the edition's text for a line
        // break in place of a character.
        QCOMPARE(tw.desktop->messageTexts(), QStringList{t.msgUnencodable.arg(t.lineBreak)});
        QCOMPARE(tw.desktop->messages[0].title, QString());
        QCOMPARE(readBytes(path), old);
    } else {
        QCOMPARE(tw.desktop->messageTexts(), QStringList());
        QCOMPARE(readBytes(path), saved);
    }
}

void TestLocoFile::saveFailsMidwayInWindow_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<int>("limit"); // bytes a file may reach; -1: one short of the new file
    QTest::newRow("en at once") << false << 0;
    // A limit of 0 fails at the first byte, a limit of 40 fails after the header, and -1 fails
    // only at the last byte of the new file.
    QTest::newRow("de after the header") << true << 40;
    QTest::newRow("en one byte short") << false << -1;
}

// The menu's save, on a disk that fills up part-way: the old file stays
// byte for byte, no temporary file is left, and the user is told why.
void TestLocoFile::saveFailsMidwayInWindow()
{
    QFETCH(bool, german);
    QFETCH(int, limit);
    const Texts &t = editionTexts(german);
    TestWindow tw(t);
    QVERIFY(QDir(tw.dir.path()).mkdir(QStringLiteral("locos")));
    const QString folder = tw.path(QStringLiteral("locos"));
    const QString path = folder + QStringLiteral("/loco.txt");
    const QByteArray old = readBytes(locoFixture(QStringLiteral("umlauts_1252.txt")));
    QVERIFY(writeBytes(path, old));
    // Saved back in its own edition, this table gives exactly the fixture's bytes.
    const QString fixture = german ? QStringLiteral("worked_example_de.txt") : QStringLiteral("worked_example.txt");
    // The new file's exact bytes, which the save must produce once the disk has room.
    const QByteArray fresh = readBytes(locoFixture(fixture));
    loadInWindow(tw, locoFixture(fixture));
    {
        // The limit only holds inside this block; it is lifted before the second save below.
        FileSizeLimit full(limit < 0 ? fresh.size() - 1 : limit);
        QVERIFY(full.active());
        saveInWindow(tw, path);
    }
    // The reason part is the same English error text in both editions; only the surrounding
    // sentences are translated.
    const QString shown = german ? QStringLiteral("Die Datei %1 konnte nicht gespeichert werden: File too large. "
                                                  "Die bisherige Datei ist unverändert.")
                                 : QStringLiteral("The file %1 could not be saved: File too large. "
                                                  "The previous file is unchanged.");
    QCOMPARE(tw.desktop->messageTexts(), QStringList{shown.arg(QDir::toNativeSeparators(path))});
    QCOMPARE(readBytes(path), old);
    // Hidden and system files are listed too, so a leftover temporary file of any kind would show
    // up.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"loco.txt"});

    // With room on the disk the same save goes through.
    saveInWindow(tw, path);
    // Still one message: a successful save adds none.
    QCOMPARE(tw.desktop->messages.size(), 1);
    QCOMPARE(readBytes(path), fresh);
}

void TestLocoFile::saveFailsOnDisk_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"missing folder", "folder as name"}) {
        QTest::addRow("en %s", kind) << false << QString::fromLatin1(kind);
        QTest::addRow("de %s", kind) << true << QString::fromLatin1(kind);
    }
}

void TestLocoFile::saveFailsOnDisk()
{
    QFETCH(bool, german);
    QFETCH(QString, kind);
    const Texts &t = editionTexts(german);
    TestWindow tw(t);
    QString path;
    if (kind == QLatin1String("missing folder")) {
        path = tw.path(QStringLiteral("no such folder/loco.txt"));
    } else {
        // The name is taken by a folder, so no file can be written under it.
        path = tw.path(QStringLiteral("a folder"));
        QVERIFY(QDir(tw.dir.path()).mkdir(QStringLiteral("a folder")));
    }
    saveInWindow(tw, path);
    QCOMPARE(tw.desktop->messages.size(), 1);
    const QString text = tw.desktop->messages[0].text;
    // msgSaveFailed is split at its %2 placeholder. The reason that fills it differs by platform,
    // so only the text before and after it is checked.
    const QString before = t.msgSaveFailed.section(QStringLiteral("%2"), 0, 0).arg(QDir::toNativeSeparators(path));
    const QString after = t.msgSaveFailed.section(QStringLiteral("%2"), 1);
    QVERIFY2(text.startsWith(before) && text.endsWith(after), qPrintable(text));
    // Longer than the two parts together means a non-empty reason was filled in.
    QVERIFY(text.size() > before.size() + after.size()); // a reason is given
    QCOMPARE(tw.desktop->messages[0].title, QString());
    // The failed save neither creates the missing folder's path nor removes the existing folder.
    QVERIFY(QFileInfo(path).isDir() == (kind != QLatin1String("missing folder")));
}

QUENROW_TEST_MAIN(TestLocoFile)
#include "tst_locofile.moc"
