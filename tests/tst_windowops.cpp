// What a person does in the window to run the port and CV operations:
// clicks on the port buttons, keys in the panel's boxes, the port list's
// typed text, Ctrl+Q and the close box, and the grid's repaints while a
// table is read. The operations themselves are tested on the engine.
#include "tests/support/filesizelimit.h"
#include "tests/support/input.h"
#include "tests/support/locofixtures.h"
#include "tests/support/testsupport.h"

#include "app/cvgrid.h"
#include "app/entryboxes.h"
#include "link/answer.h"
#include "table/cvtable.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>

#include <algorithm>

class TestWindowOps : public QObject
{
    Q_OBJECT
private slots:
    void startUpShownInWindow_data();
    void startUpShownInWindow();
    void writeFailsMidway_data();
    void writeFailsMidway();
    void documentsFromProgramFolder();
    void useTypedText_data();
    void useTypedText();
    void closeBoxWritesAndSendsNothing();
    void quitAfterReset_data();
    void quitAfterReset();
    void useOffersReset_data();
    void useOffersReset();
    void failedRememberedPortCanBeUsedAgain_data();
    void failedRememberedPortCanBeUsedAgain();
    void keyFilters_data();
    void keyFilters();
    void entrySwitch();
    void readAllRepaintsOnlyWhatChanged();

private:
    static QByteArray portFile(TestWindow &tw) { return readBytes(tw.path(QStringLiteral("Com.TXT"))); }
    static QStringList entries(TestWindow &tw)
    {
        QComboBox *c = tw.find<QComboBox>(QStringLiteral("Combo1"));
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
    static QString shownButtons(TestWindow &tw)
    {
        QStringList b;
        for (const char *name : {"comPortabfrage", "comPortöffnen", "comReset"}) {
            if (tw.shown(QString::fromUtf8(name)))
                b << QString::fromUtf8(name);
        }
        return b.join(QLatin1Char(','));
    }
};

namespace {

// Runs a key script through the window: names of keys as X11 delivers them,
// separated by '|'; any other piece is typed character by character.
void runKeys(TestWindow &tw, const QString &script)
{
    struct Named {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *text;
    };
    static const Named named[] = {
        {"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f"},
        {"KPDelete", Qt::Key_Delete, Qt::KeypadModifier, "\x7f"},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b"},
        {"Left", Qt::Key_Left, Qt::NoModifier, ""},
        {"Right", Qt::Key_Right, Qt::NoModifier, ""},
        {"Home", Qt::Key_Home, Qt::NoModifier, ""},
        {"End", Qt::Key_End, Qt::NoModifier, ""},
        {"^A", Qt::Key_A, Qt::ControlModifier, "\x01"},
        {"^a", Qt::Key_A, Qt::ControlModifier, "a"}, // as some input methods give it
        {"^C", Qt::Key_C, Qt::ControlModifier, "\x03"},
        {"^X", Qt::Key_X, Qt::ControlModifier, "\x18"},
        {"^V", Qt::Key_V, Qt::ControlModifier, "\x16"},
        {"^Z", Qt::Key_Z, Qt::ControlModifier, "\x1a"},
        {"ShiftInsert", Qt::Key_Insert, Qt::ShiftModifier, ""},
    };
    for (const QString &piece : script.split(u'|', Qt::SkipEmptyParts)) {
        const Named *k = std::find_if(std::begin(named), std::end(named),
                                      [&piece](const Named &n) { return piece == QLatin1String(n.name); });
        if (k != std::end(named))
            pressKey(tw, k->key, k->mods, QString::fromLatin1(k->text));
        else
            typeText(tw, piece);
    }
}


// Where and when a widget was painted.
struct PaintLog : QObject
{
    explicit PaintLog(QWidget *w) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            regions << static_cast<QPaintEvent *>(e)->region();
            timer.isValid() ? times << timer.elapsed() : (timer.start(), times << 0);
        }
        return false;
    }
    QRegion all() const
    {
        QRegion r;
        for (const QRegion &p : regions)
            r += p;
        return r;
    }
    void clear() { regions.clear(); }
    QList<QRegion> regions;
    QList<qint64> times;
    QElapsedTimer timer;
};

// Bytes whose value is their 1-based position: byte k holds k.
QByteArray numbered(int count)
{
    QByteArray b;
    for (int k = 1; k <= count; ++k)
        b += char(k);
    return b;
}

} // namespace

// The port step of the start-up as the window shows it: the list, the
// buttons, and a failure's box over the window though it was still being built.
void TestWindowOps::startUpShownInWindow_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("buttons");
    QTest::newRow("en no file") << false << QByteArray() << true << QStringList{"Select Com Port"}
                                << "comPortabfrage,comPortöffnen";
    QTest::newRow("de no file") << true << QByteArray() << true << QStringList{"Com-Port"}
                                << "comPortabfrage,comPortöffnen";
    QTest::newRow("en port opens") << false << QByteArray("\"2,3,\"\r\n") << true
                                   << QStringList{"COM 3", "COM 1", "COM 2"} << "comReset";
    QTest::newRow("de port fails") << true << QByteArray("\"2,3,\"\r\n") << false
                                   << QStringList{"COM 3", "COM 1", "COM 2"} << "comPortabfrage,comPortöffnen";
}

void TestWindowOps::startUpShownInWindow()
{
    QFETCH(bool, german);
    QFETCH(QByteArray, file);
    QFETCH(bool, opens);
    QFETCH(QStringList, list);
    QFETCH(QString, buttons);
    TestWindow tw(editionTexts(german), file, [&](FakeSerialPort &p) { p.openDefault = opens; });
    QCOMPARE(entries(tw), list);
    QCOMPARE(tw.find<QComboBox>(QStringLiteral("Combo1"))->currentIndex(), 0);
    QCOMPARE(shownButtons(tw), buttons);
    QCOMPARE(tw.desktop->messages.size(), opens ? 0 : 1);
    if (!opens) {
        QCOMPARE(tw.desktop->messages[0].text, editionTexts(german).msgNoComPortPresent);
        QCOMPARE(tw.desktop->messages[0].owner, tw.window.get());
    }
}

void TestWindowOps::writeFailsMidway_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<int>("limit"); // bytes a file may reach; the port file has 8
    QTest::newRow("en at once") << false << 0;
    QTest::newRow("de halfway") << true << 4;
    QTest::newRow("en one byte short") << false << 7;
}

// Reset, clicked in the window, on a disk that fills up part-way: the port is
// closed all the same, the former port file stays byte for byte, no temporary
// file is left, and the user is told.
void TestWindowOps::writeFailsMidway()
{
    QFETCH(bool, german);
    QFETCH(int, limit);
    const QByteArray old("\"4,2,\"\r\n");
    TestWindow tw(editionTexts(german), old);
    QVERIFY(tw.session().isOpen());
    tw.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(tw.window.get()));
    const QPushButton *reset = tw.find<QPushButton>(QStringLiteral("comReset"));
    {
        FileSizeLimit full(limit);
        QVERIFY(full.active());
        QTest::mouseClick(tw.window->windowHandle(), Qt::LeftButton, {},
                          reset->mapTo(tw.window.get(), reset->rect().center()));
    }
    QVERIFY(!tw.session().isOpen());
    QVERIFY(!tw.port->isOpen());
    // The fake desktop's per-user folder is /nonexistent/config.
    const QString shown = german ? QStringLiteral("Die Port-Auswahl konnte nicht in %1 gespeichert werden.\n\n"
                                                  "Die Port-Datei liegt im Programmordner, wenn Sie dort schreiben "
                                                  "dürfen, sonst in /nonexistent/config/quenrow/Quenrow-V1.5.")
                                 : QStringLiteral("The port choice could not be saved in %1.\n\n"
                                                  "The port file lies in the program folder when you may write "
                                                  "there, otherwise in /nonexistent/config/quenrow/Quenrow-V1.5_USA.");
    QCOMPARE(tw.desktop->messageTexts(), QStringList{shown.arg(tw.path(QStringLiteral("Com.TXT")))});
    QFile file(tw.path(QStringLiteral("Com.TXT")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(tw.dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Com.TXT"});
}

// The help document comes from the program folder while Com.TXT lies in
// the user's folder.
void TestWindowOps::documentsFromProgramFolder()
{
    QTemporaryDir config;
    const QString portFolder = config.filePath(QStringLiteral("quenrow/Quenrow-V1.5_USA"));
    QVERIFY(QDir().mkpath(portFolder));
    TestWindow tw(englishTexts(), QByteArray("\"2,2,\"\r\n"), {}, portFolder);
    QCOMPARE(tw.session().ComDatei(), portFolder + QStringLiteral("/Com.TXT"));
    tw.find<QAction>(QStringLiteral("mnuHilfeText"))->trigger();
    QCOMPARE(tw.desktop->shellCalls.size(), 1);
    QCOMPARE(tw.desktop->shellCalls[0].file, tw.path(QStringLiteral("help.pdf")));
}

// Text typed into the port list counts only when it is one of its entries.
void TestWindowOps::useTypedText_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("opened"); // 0: none, the no-port message
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        QTest::addRow("%s typed text", ed) << german << "COM 7" << 0;
        QTest::addRow("%s typed entry", ed) << german << "COM 3" << 3;
    }
}

void TestWindowOps::useTypedText()
{
    QFETCH(bool, german);
    QFETCH(QString, typed);
    QFETCH(int, opened);
    const Texts &t = editionTexts(german);
    TestWindow tw(t);
    tw.port->openablePorts = {1, 3, 12};
    QVERIFY(tw.click(QStringLiteral("comPortabfrage")));
    tw.port->openablePorts.clear();
    tw.find<QComboBox>(QStringLiteral("Combo1"))->setEditText(typed);
    QVERIFY(tw.click(QStringLiteral("comPortöffnen")));
    QCOMPARE(tw.desktop->messageTexts(), opened ? QStringList{} : QStringList{t.msgUseNoPortNumber});
    QCOMPARE(tw.port->openedPorts, opened ? QList<int>{opened} : QList<int>{});
    QCOMPARE(portFile(tw), opened ? QByteArray("\"3,3,\"\r\n") : QByteArray());
}

void TestWindowOps::closeBoxWritesAndSendsNothing()
{
    TestWindow tw(englishTexts(), "\"3,2,\"\r\n");
    QFile::remove(tw.path(QStringLiteral("Com.TXT")));
    tw.window->show();
    QVERIFY(tw.window->close());
    QVERIFY(tw.port->written.isEmpty());
    QVERIFY(portFile(tw).isNull());
    QCOMPARE(tw.desktop->endProgramCalls, 0);
}

// Reset, then whatever the user does before Quit: Quit writes the choice
// made since the reset, or no port. Everything through the window.
void TestWindowOps::quitAfterReset_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QStringList>("steps"); // controls clicked after Reset
    QTest::addColumn<QList<int>>("openable");
    QTest::addColumn<QByteArray>("fileAfter");
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        QTest::addRow("%s reset, quit", ed) << german << QStringList{} << QList<int>{5} << QByteArray("\"0,0,\"\r\n");
        QTest::addRow("%s reset, search, quit", ed)
            << german << QStringList{"comPortabfrage"} << QList<int>{5, 7} << QByteArray("\"0,0,\"\r\n");
        QTest::addRow("%s reset, search, use, quit", ed)
            << german << QStringList{"comPortabfrage", "comPortöffnen"} << QList<int>{5, 7}
            << QByteArray("\"2,5,\"\r\n");
        // The remembered entry is still selected: using it chooses it again.
        QTest::addRow("%s reset, use, quit", ed)
            << german << QStringList{"comPortöffnen"} << QList<int>{2} << QByteArray("\"4,2,\"\r\n");
        // A use whose open fails is a choice all the same, as it is remembered at once.
        QTest::addRow("%s reset, use fails, quit", ed)
            << german << QStringList{"comPortöffnen"} << QList<int>{9} << QByteArray("\"4,2,\"\r\n");
    }
}

void TestWindowOps::quitAfterReset()
{
    QFETCH(bool, german);
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, openable);
    QFETCH(QByteArray, fileAfter);
    TestWindow tw(editionTexts(german), "\"4,2,\"\r\n");
    QVERIFY(tw.session().isOpen());
    QVERIFY(tw.click(QStringLiteral("comReset")));
    QCOMPARE(portFile(tw), QByteArray("\"0,0,\"\r\n"));
    tw.port->openablePorts = openable;
    for (const QString &control : steps)
        QVERIFY(tw.click(control));
    QVERIFY(typeShortcut(tw.window.get(), Qt::Key_Q, Qt::ControlModifier));
    QCOMPARE(tw.desktop->endProgramCalls, 1);
    QCOMPARE(portFile(tw), fileAfter);
}

// Started without a remembered port: a use that opens the port offers Reset,
// and Reset lets the user choose again in the same run.
void TestWindowOps::useOffersReset_data()
{
    addEditions();
}

void TestWindowOps::useOffersReset()
{
    QFETCH(bool, german);
    TestWindow tw(editionTexts(german));
    tw.port->openablePorts = {3, 6};
    QVERIFY(!tw.shown(QStringLiteral("comReset")));
    QVERIFY(tw.click(QStringLiteral("comPortabfrage")));
    QVERIFY(tw.click(QStringLiteral("comPortöffnen")));
    QVERIFY(tw.port->isOpen());
    QCOMPARE(tw.port->commPort(), 3);
    QVERIFY(tw.shown(QStringLiteral("comReset")));
    // Reset closes it; another port can then be chosen without a restart.
    QVERIFY(tw.click(QStringLiteral("comReset")));
    QVERIFY(!tw.port->isOpen());
    tw.port->openablePorts = {6};
    QVERIFY(tw.click(QStringLiteral("comPortabfrage")));
    QVERIFY(tw.click(QStringLiteral("comPortöffnen")));
    QVERIFY(tw.session().isOpen());
    QCOMPARE(tw.port->openedPorts, (QList<int>{3, 6}));
    QCOMPARE(tw.desktop->messageTexts(), QStringList{}); // never "One Com Port is open"
    QCOMPARE(portFile(tw), QByteArray("\"1,6,\"\r\n"));
}

// A remembered port that fails at start-up leaves search and use on offer;
// using the port once it is there needs no restart and no deleting of Com.TXT.
void TestWindowOps::failedRememberedPortCanBeUsedAgain_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QList<bool>>("opens"); // the coming open attempts; then the port opens
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        QTest::addRow("%s start-up fails", ed) << german << QList<bool>{false};
        // The start-up tries once: the attempt that would open is use's.
        QTest::addRow("%s a second attempt would open", ed) << german << QList<bool>{false, true};
    }
}

void TestWindowOps::failedRememberedPortCanBeUsedAgain()
{
    QFETCH(bool, german);
    QFETCH(QList<bool>, opens);
    const Texts &t = editionTexts(german);
    TestWindow tw(t, "\"3,2,\"\r\n", [&](FakeSerialPort &p) { p.openResults = opens; });
    QCOMPARE(tw.desktop->messageTexts(), QStringList{t.msgNoComPortPresent});
    QCOMPARE(tw.port->openCalls, 1);
    QVERIFY(!tw.session().isOpen());
    QVERIFY(!tw.port->isOpen());
    QVERIFY(tw.shown(QStringLiteral("comPortabfrage")));
    QVERIFY(tw.shown(QStringLiteral("comPortöffnen")));
    QVERIFY(!tw.shown(QStringLiteral("comReset")));

    // The interface is plugged in; the remembered entry is still selected.
    QVERIFY(tw.click(QStringLiteral("comPortöffnen")));
    QCOMPARE(tw.desktop->messageTexts(), QStringList{t.msgNoComPortPresent});
    QVERIFY(tw.session().isOpen());
    QVERIFY(tw.port->isOpen());
    QCOMPARE(tw.port->commPort(), 2);
    QVERIFY(tw.shown(QStringLiteral("comReset")));
    QCOMPARE(portFile(tw), QByteArray("\"3,2,\"\r\n"));
    // And it works: a single read goes out.
    tw.find<QLineEdit>(QStringLiteral("TxtCV"))->setText(QStringLiteral("29"));
    QVERIFY(tw.click(QStringLiteral("cmdLesenEinzel")));
    QVERIFY(tw.port->written.endsWith(QByteArray::fromHex("8c1d0091")));
}

// The three panel boxes as a user types into them: the filters judge only
// keys that type a character; editing keys and shortcuts work; pasted text is
// not filtered (the operations treat text that is not a number as no input).
void TestWindowOps::keyFilters_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    const struct { const char *name, *box, *clipboard, *keys, *shown; } rows[] = {
        {"CV digits and letters", "TxtCV", "", "1a2Z", "12"},
        {"CV punctuation and blank pass", "TxtCV", "", "-. /", "-. /"},
        {"CV colon and tilde swallowed", "TxtCV", "", ":9~", "9"},
        {"CV umlaut passes", "TxtCV", "", "\u00e4", "\u00e4"},
        {"value digits and letters", "TxtWert", "", "2x5y5", "255"},
        {"value max length", "TxtWert", "", "1234", "123"},
        {"binary only 0 and 1", "TxtBinär", "", "0123456789ab1", "011"},
        {"binary blank passes", "TxtBinär", "", "1 0", "1 0"},
        {"CV Delete", "TxtCV", "", "1234|Home|Delete", "234"},
        {"CV keypad Delete", "TxtCV", "", "1234|Home|Right|KPDelete", "134"},
        {"value Delete", "TxtWert", "", "255|Left|Left|Delete", "25"},
        {"binary Delete", "TxtBinär", "", "1010|Home|Delete", "010"},
        {"binary keypad Delete", "TxtBinär", "", "1010|End|Left|KPDelete", "101"},
        {"CV Backspace", "TxtCV", "", "12|Backspace", "1"},
        {"value Home End Backspace", "TxtWert", "", "25|Home|End|Backspace", "2"},
        {"binary Backspace", "TxtBinär", "", "10|Backspace", "1"},
        {"CV select all and type", "TxtCV", "", "12|^A|7", "7"},
        {"CV select all carrying a letter", "TxtCV", "", "12|^a|7", "7"},
        {"CV cut and paste twice", "TxtCV", "", "12|^A|^X|^V|^V", "1212"},
        {"value copy and paste", "TxtWert", "", "12|^A|^C|End|^V", "121"},
        {"binary select all and Delete", "TxtBinär", "", "101|^A|Delete", ""},
        {"CV Delete then undo", "TxtCV", "", "12|^A|Delete|^Z", "12"},
        {"binary cut then undo", "TxtBinär", "", "110|^A|^X|^Z", "110"},
        {"CV paste is not filtered", "TxtCV", "12ab", "^V", "12ab"},
        {"CV Shift+Insert pastes", "TxtCV", "42", "ShiftInsert", "42"},
        {"value paste cut at max length", "TxtWert", "99999", "^V", "999"},
        {"binary paste is not filtered", "TxtBinär", "102", "^V", "102"},
    };
    for (bool german : {false, true}) {
        for (const auto &r : rows) {
            QTest::addRow("%s %s", german ? "de" : "en", r.name)
                << german << QString::fromUtf8(r.box) << QString::fromUtf8(r.clipboard)
                << QString::fromUtf8(r.keys) << QString::fromUtf8(r.shown);
        }
    }
}

void TestWindowOps::keyFilters()
{
    QFETCH(bool, german);
    QFETCH(QString, box);
    QFETCH(QString, clipboard);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    TestWindow tw(editionTexts(german));
    QVERIFY(showAndActivate(tw));
    if (box == QStringLiteral("TxtBinär"))
        clickControl(tw, QStringLiteral("LblBinär")); // it takes keys only in binary entry
    clickControl(tw, box);
    QCOMPARE(focusedControl(), box);
    QGuiApplication::clipboard()->setText(clipboard);
    runKeys(tw, keys);
    QCOMPARE(tw.find<QLineEdit>(box)->text(), shown);
}

// Clicking the options (or their captions) switches the entry mode; the
// texts of both boxes stay.
void TestWindowOps::entrySwitch()
{
    TestWindow tw(englishTexts());
    QVERIFY(showAndActivate(tw));
    auto *wert = tw.find<QLineEdit>("TxtWert");
    auto *binaer = tw.find<QLineEdit>("TxtBinär");
    const QColor inactive = inactiveBorderColour(wert);
    const QColor active = windowBackgroundColour(wert);
    QVERIFY(inactive != active);
    wert->setText("12");
    binaer->setText("101");
    QVERIFY(binaer->isReadOnly());
    QCOMPARE(binaer->palette().color(QPalette::Base), inactive);

    for (const char *binaryControl : {"Optbinär", "LblBinär"}) {
        clickControl(tw, QString::fromUtf8(binaryControl));
        QVERIFY(tw.find<QRadioButton>("Optbinär")->isChecked());
        QVERIFY(wert->isReadOnly());
        QCOMPARE(wert->palette().color(QPalette::Base), inactive);
        QVERIFY(!binaer->isReadOnly());
        QCOMPARE(binaer->palette().color(QPalette::Base), active);

        clickControl(tw, QString::fromUtf8(binaryControl) == QLatin1String("Optbinär") ? "OptWert" : "LblWert");
        QVERIFY(tw.find<QRadioButton>("OptWert")->isChecked());
        QVERIFY(!wert->isReadOnly());
        QCOMPARE(wert->palette().color(QPalette::Base), active);
        QVERIFY(binaer->isReadOnly());
        QCOMPARE(binaer->palette().color(QPalette::Base), inactive);
        QCOMPARE(wert->text(), QStringLiteral("12"));
        QCOMPARE(binaer->text(), QStringLiteral("101"));
    }
}

// While a table is read the decoder changes the value column many times a
// second: the grid repaints only the changed cells on screen, and a burst of
// changes once, not with every receive event.
void TestWindowOps::readAllRepaintsOnlyWhatChanged()
{
    TestWindow tw(englishTexts());
    tw.port->setOpen(true);
    tw.port->setRThreshold(1);
    // A table of 40 rows.
    QList<CvTable::RowTexts> table{{QStringLiteral("CV"), QString(), QString(), QString()}};
    QList<int> rows;
    for (int r = 1; r <= 40; ++r) {
        table.append({QString::number(r), QStringLiteral("    "), QString(), QString()});
        rows << r;
    }
    tw.table().load(41, table, QStringLiteral("Lok"), englishTexts().headerValue);
    // A read all of the 40 rows has gone out and awaits its answer.
    Answer::Request request;
    request.mode = Answer::ReadAll;
    request.anzahl = 41;
    request.rows = rows;
    request.valuesBefore = tw.table().values().mid(1, 40);
    // What the numbered answer below echoes.
    request.bytes = numbered(4 * 41);
    tw.answer().start(request);
    tw.answer().sent(4 * 41, true);
    tw.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(tw.window.get()));
    auto *view = tw.find<QTableView>(QStringLiteral("grdTabelle"));
    CvGridModel *model = tw.window->gridModel();
    QVERIFY(view->rowAt(view->viewport()->height() - 1) >= 0); // rows run past the bottom
    QTest::qWait(2 * CvGridView::RepaintEveryMs);
    PaintLog log(view->viewport());
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

    // Eleven whole groups: rows 1 to 11 get values, in the value column only.
    const QByteArray answer = numbered(164);
    tw.port->receive(answer.left(48));
    QTRY_VERIFY(!log.regions.isEmpty());
    const QRect column(view->columnViewportPosition(1), 0, view->columnWidth(1), view->viewport()->height());
    QVERIFY(column.contains(log.all().boundingRect()));

    // One more group changes row 12 alone.
    QTest::qWait(2 * CvGridView::RepaintEveryMs);
    log.clear();
    changes.clear();
    tw.port->receive(answer.mid(48, 4));
    QCOMPARE(changes.size(), 2); // its value, then its mark
    QCOMPARE(changes[0][0].toModelIndex(), model->index(11, 1));
    QCOMPARE(changes[0][1].toModelIndex(), model->index(11, 1));
    QTRY_VERIFY(!log.regions.isEmpty());
    QVERIFY(view->visualRect(model->index(11, 1)).contains(log.all().boundingRect()));

    // Bytes one at a time, a row changing with every fourth: the repaints
    // keep their distance however fast the bytes come.
    // Grid row r is model row r - 1; its group ends with byte 4r + 4.
    const int lastShown = view->rowAt(view->viewport()->height() - 1) + 1;
    QVERIFY(lastShown >= 16);
    log.times.clear();
    qint64 lastChange = 0;
    for (int k = 52; k < 4 * lastShown + 4; ++k) {
        if (k % 4 == 3) // this byte completes a group
            lastChange = log.timer.elapsed();
        tw.port->receive(answer.mid(k, 1));
        QCoreApplication::processEvents();
        QTest::qSleep(5);
    }
    QCOMPARE(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("7"));
    QCOMPARE(model->data(model->index(lastShown - 1, 1), Qt::DisplayRole).toString(),
             QString::number(4 * lastShown + 3));
    // The last change reaches the screen too.
    QTRY_VERIFY(!log.times.isEmpty() && log.times.last() >= lastChange);
    QVERIFY2(log.times.size() >= 2, qPrintable(QString::number(log.times.size())));
    for (int i = 1; i < log.times.size(); ++i)
        QVERIFY2(log.times[i] - log.times[i - 1] >= CvGridView::RepaintEveryMs * 8 / 10,
                 qPrintable(QStringLiteral("%1 ms apart").arg(log.times[i] - log.times[i - 1])));
}

QUENROW_TEST_MAIN(TestWindowOps)
#include "tst_windowops.moc"
