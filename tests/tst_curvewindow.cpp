// The speed curve dialog opened from the window's menu and run against the
// interface simulator on a pseudo-terminal: what the decoder receives, and
// what the loaded table's rows show afterwards.
#include "app/curveplot.h"
#include "app/frmkennlinie.h"
#include "tests/support/input.h"
#include "tests/support/marknames.h"
#include "tests/support/simwindow.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

// The simulator's decoder: speed step i (CV 66 + i) holds 5 + 7 i, so 12 to
// 201; CV 29 0b00100110 (long address, analog, 28 steps), bit 4 clear.
QByteArray decoderFile()
{
    QByteArray text = "\"CV,Value,Range,Description\r\n"
                      "1,3,,\r\n2,3,,\r\n5,210,,\r\n6,90,,\r\n29,38,,\r\n66,126,,\r\n95,131,,\r\n";
    for (int step = 1; step <= 28; ++step)
        text += QByteArray::number(66 + step) + ',' + QByteArray::number(5 + 7 * step) + ",,\r\n";
    return text + "\"\r\n";
}

// The loco file in the window: a few of the curve's CVs among others, one
// value as the decoder has it, one not, one empty.
const QByteArray locoFile = "\"CV,Value,Range,Description\r\n"
                            "1,3,1-127,Address\r\n"
                            "29,38,0-255,Configuration\r\n"
                            "70,99,0-255,Speed step 4\r\n"
                            "71,40,0-255,Speed step 5\r\n"
                            "95,,0-255,Reverse trim\r\n"
                            "\"\r\n";

// A read frame as the simulator logs it: command, CV, 0, check byte.
QByteArray readFrame(int cv)
{
    return QStringLiteral("8C %1 00 %2\n")
        .arg(cv, 2, 16, QLatin1Char('0'))
        .arg(0x8C ^ cv, 2, 16, QLatin1Char('0'))
        .toUpper()
        .toLatin1();
}

// The access key of a caption, as a letter.
QString accessKey(const QString &caption)
{
    const QKeySequence key = QKeySequence::mnemonic(caption);
    return key.isEmpty() ? QString() : QKeySequence(key[0].key()).toString();
}

// The menu bar's menu of that name opened by a click on its title, then its
// item of that name clicked, each at its pixel of the window it lies in.
bool clickMenuItem(QMainWindow *window, const QString &menuName, const QString &itemName)
{
    auto *menu = window->findChild<QMenu *>(menuName);
    auto *item = window->findChild<QAction *>(itemName);
    if (!menu || !item)
        return false;
    QMenuBar *bar = window->menuBar();
    const QPoint title = bar->mapTo(window, bar->actionGeometry(menu->menuAction()).center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, title);
    if (!QTest::qWaitFor([menu] { return QApplication::activePopupWidget() == menu; }))
        return false;
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
    return true;
}

// The speed curve dialog once it is up and active; none when it did not come.
FrmKennlinie *dialogUp(QMainWindow *window)
{
    FrmKennlinie *dialog = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        dialog = window->findChild<FrmKennlinie *>();
        return dialog && dialog->isVisible();
    });
    if (!shown || !QTest::qWaitForWindowActive(dialog))
        return nullptr;
    return dialog;
}

QList<int> shownValues(FrmKennlinie *dialog)
{
    auto *table = dialog->findChild<QTableView *>(QStringLiteral("grdKennlinie"));
    QList<int> values;
    for (int step = 1; step <= 28; ++step)
        values << table->model()->index(step - 1, 2).data().toInt();
    return values;
}

// A step's point, in the dialog's pixels.
QPoint pointOf(FrmKennlinie *dialog, int step)
{
    auto *plot = dialog->findChild<CurvePlot *>(QStringLiteral("picKennlinie"));
    return plot->mapTo(dialog, plot->pointOf(step));
}

QString meldung(FrmKennlinie *dialog)
{
    return dialog->findChild<QLabel *>(QStringLiteral("lblMeldung"))->text();
}

// Row by row: CV, the value shown, its mark and the value the decoder gave.
QStringList rowsOf(const CvTable &table)
{
    QStringList rows;
    for (int r = 1; r <= table.cvRowCount(); ++r)
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(table.cv(r), table.value(r), markName(table.marks().valueMark(r)))
                    .arg(table.marks().decoderValue(r));
    return rows;
}

} // namespace

class TestCurveWindow : public QObject
{
    Q_OBJECT
private slots:
    void accessKeys_data();
    void accessKeys();
    void curveThroughTheMenu_data();
    void curveThroughTheMenu();
    void noPort_data();
    void noPort();
    void untrustedAnswer_data();
    void untrustedAnswer();
    void writeNotTaken();
    void notWhileAnOperationRuns();
};

void TestCurveWindow::accessKeys_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("menuKey");
    QTest::addColumn<QString>("itemKey");
    QTest::newRow("en") << false << QStringLiteral("&Decoder") << QStringLiteral("Speed &curve\u2026")
                        << QStringLiteral("D") << QStringLiteral("C");
    QTest::newRow("de") << true << QStringLiteral("D&ecoder") << QStringLiteral("&Geschwindigkeitskennlinie\u2026")
                        << QStringLiteral("E") << QStringLiteral("G");
}

// The Decoder menu's texts and keys, no key of it used anywhere else in the
// edition's menus, no two titles or two items of one menu on one key; and the
// keys open the dialog.
void TestCurveWindow::accessKeys()
{
    QFETCH(bool, german);
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, menuKey);
    QFETCH(QString, itemKey);
    const Texts &t = editionTexts(german);
    TestWindow tw(t);
    auto *decoder = tw.find<QMenu>(QStringLiteral("mnuDecoder"));
    auto *kennlinie = tw.find<QAction>(QStringLiteral("mnuKennlinie"));
    QVERIFY(decoder && kennlinie);
    QCOMPARE(decoder->title(), menu);
    QCOMPARE(kennlinie->text(), item);
    QCOMPARE(accessKey(menu), menuKey);
    QCOMPARE(accessKey(item), itemKey);

    QStringList titles, others;
    for (QAction *m : tw.window->menuBar()->actions()) {
        titles << accessKey(m->text());
        QStringList items;
        for (QAction *a : m->menu()->actions()) {
            if (a->isSeparator())
                continue;
            const QString key = accessKey(a->text());
            if (key.isEmpty())
                continue;
            QVERIFY2(!items.contains(key), qPrintable(a->text()));
            items << key;
            if (a != kennlinie)
                others << key;
        }
    }
    QCOMPARE(titles.size(), 3);
    QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), 3);
    titles.removeOne(menuKey);
    QVERIFY2(!others.contains(menuKey) && !others.contains(itemKey), qPrintable(others.join(u' ')));
    QVERIFY2(!titles.contains(menuKey) && !titles.contains(itemKey), qPrintable(titles.join(u' ')));

    // Alt and the menu's key, then the item's key in the menu that opens.
    QVERIFY(showAndActivate(tw));
    QTest::keyClick(tw.window->windowHandle(), QKeySequence::mnemonic(menu)[0].key(), Qt::AltModifier);
    QVERIFY(QTest::qWaitFor([decoder] { return QApplication::activePopupWidget() == decoder; }));
    QTest::keyClick(decoder->windowHandle(), QKeySequence::mnemonic(item)[0].key());
    FrmKennlinie *dialog = dialogUp(tw.window.get());
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), t.frmKennlinie);
    QCOMPARE(QApplication::activeModalWidget(), dialog);
}

void TestCurveWindow::curveThroughTheMenu_data()
{
    addEditions();
}

// Menu clicked, the curve read, a point dragged, the table chosen, written:
// the decoder receives the step that changed and CV 29 with bit 4 set and
// its other bits kept, nothing else; the loaded table's rows take what the
// decoder answered, with their marks, and no row is added.
void TestCurveWindow::curveThroughTheMenu()
{
    QFETCH(bool, german);
    const Texts &t = editionTexts(german);
    SimWindow w({}, t, decoderFile());
    QVERIFY(w.ready);
    QVERIFY(w.load(locoFile));
    QVERIFY(clickMenuItem(w.window.get(), QStringLiteral("mnuDecoder"), QStringLiteral("mnuKennlinie")));
    FrmKennlinie *dialog = dialogUp(w.window.get());
    QVERIFY(dialog);
    QCOMPARE(QApplication::activeModalWidget(), dialog);

    // Read: the 34 CVs in one transmission.
    QByteArray log = w.received();
    QVERIFY(clickControl(dialog, QStringLiteral("cmdKennlinieLesen")));
    QByteArray expected = "10 08 00 18\n";
    for (int cv : {2, 5, 6, 29, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86,
                   87, 88, 89, 90, 91, 92, 93, 94, 95})
        expected += readFrame(cv);
    QCOMPARE(w.received().mid(log.size()), expected);
    QCOMPARE(shownValues(dialog), (QList<int>{12,  19,  26,  33,  40,  47,  54,  61,  68,  75,  82,  89,  96,  103,
                                              110, 117, 124, 131, 138, 145, 152, 159, 166, 173, 180, 187, 194, 201}));
    QVERIFY(dialog->findChild<QRadioButton *>(QStringLiteral("optDreipunkt"))->isChecked());
    QCOMPARE(w.desktop->messageTexts(), QStringList());
    QCOMPARE(rowsOf(w.table()), (QStringList{"1 3 file -1", "29 38 same 38", "70 99 different 33",
                                             "71 40 same 40", "95  read 131"}));

    // Step 5 (CV 71) dragged up to the height of step 20: 145.
    const QPoint from = pointOf(dialog, 5);
    const QPoint to(from.x(), pointOf(dialog, 20).y());
    QTest::mousePress(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(dialog->windowHandle(), (from + to) / 2);
    QTest::mouseMove(dialog->windowHandle(), to);
    QTest::mouseRelease(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, to);
    QCOMPARE(shownValues(dialog)[4], 145);
    QVERIFY(clickControl(dialog, QStringLiteral("optTabelle")));

    // Write: CV 71 and CV 29 (0b00110110) in one transmission, each read back in the next.
    log = w.received();
    QVERIFY(clickControl(dialog, QStringLiteral("cmdKennlinieSchreiben")));
    QCOMPARE(w.received().mid(log.size()), QByteArray("10 08 00 18\n88 47 91 5E\n88 1D 36 A3\n"
                                                      "10 08 00 18\n8C 47 00 CB\n8C 1D 00 91\n"));
    QCOMPARE(meldung(dialog), german ? QStringLiteral("2 von 2 CVs geschrieben.") : QStringLiteral("2 of 2 CVs written."));
    QCOMPARE(w.desktop->messageTexts(), QStringList());
    QCOMPARE(rowsOf(w.table()), (QStringList{"1 3 file -1", "29 54 different 54", "70 99 different 33",
                                             "71 145 different 145", "95  read 131"}));

    // Nothing changed since: a second write sends nothing.
    log = w.received();
    QVERIFY(clickControl(dialog, QStringLiteral("cmdKennlinieSchreiben")));
    QCOMPARE(w.received(), log);

    // Closed, the window takes clicks again.
    QVERIFY(clickControl(dialog, QStringLiteral("cmdKennlinieSchliessen")));
    QTRY_VERIFY(!w.window->findChild<FrmKennlinie *>());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestCurveWindow::noPort_data()
{
    addEditions();
}

// Without a port the engine says so, once, and the dialog shows nothing read.
void TestCurveWindow::noPort()
{
    QFETCH(bool, german);
    const Texts &t = editionTexts(german);
    TestWindow tw(t);
    QVERIFY(showAndActivate(tw));
    QVERIFY(clickMenuItem(tw.window.get(), QStringLiteral("mnuDecoder"), QStringLiteral("mnuKennlinie")));
    FrmKennlinie *dialog = dialogUp(tw.window.get());
    QVERIFY(dialog);
    QVERIFY(clickControl(dialog, QStringLiteral("cmdKennlinieLesen")));
    QCOMPARE(tw.desktop->messageTexts(), QStringList{t.msgReadNoPort});
    QCOMPARE(meldung(dialog), german ? QStringLiteral("0 von 34 CVs gelesen.") : QStringLiteral("0 of 34 CVs read."));
    QVERIFY(tw.port->written.isEmpty());
    QCOMPARE(tw.table().zeilenzahl(), 20);
}

void TestCurveWindow::untrustedAnswer_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<QString>("message");
    for (bool german : {false, true}) {
        const Texts &t = editionTexts(german);
        const char *e = german ? "de" : "en";
        // One byte beyond the whole answer: its groups cannot be matched to the CVs.
        QTest::addRow("%s surplus byte", e) << german << QStringList{"--extra-byte", "35"}
                                            << t.msgStrayBytes.arg(1);
        QTest::addRow("%s wrong echo", e) << german << QStringList{"--wrong-echo", "71"} << t.msgAnswerMismatch;
    }
}

// An answer that cannot be trusted gives the dialog no value at all; the
// engine says why.
void TestCurveWindow::untrustedAnswer()
{
    QFETCH(bool, german);
    QFETCH(QStringList, simOptions);
    QFETCH(QString, message);
    SimWindow w(simOptions, editionTexts(german), decoderFile());
    QVERIFY(w.ready);
    QVERIFY(clickMenuItem(w.window.get(), QStringLiteral("mnuDecoder"), QStringLiteral("mnuKennlinie")));
    FrmKennlinie *dialog = dialogUp(w.window.get());
    QVERIFY(dialog);
    const QList<int> before = shownValues(dialog);
    QVERIFY(clickControl(dialog, QStringLiteral("cmdKennlinieLesen")));
    QTRY_COMPARE(w.desktop->messageTexts(), QStringList{message});
    QCOMPARE(meldung(dialog), german ? QStringLiteral("0 von 34 CVs gelesen.") : QStringLiteral("0 of 34 CVs read."));
    QCOMPARE(shownValues(dialog), before);
    QVERIFY(!dialog->findChild<QRadioButton *>(QStringLiteral("optTabelle"))->isChecked());
    QVERIFY(!dialog->findChild<QRadioButton *>(QStringLiteral("optDreipunkt"))->isChecked());
}

// A CV that reads back as something else than was written does not count as
// written: the next write sends it again.
void TestCurveWindow::writeNotTaken()
{
    SimWindow w({"--stuck", "71"}, englishTexts(), decoderFile());
    QVERIFY(w.ready);
    QVERIFY(clickMenuItem(w.window.get(), QStringLiteral("mnuDecoder"), QStringLiteral("mnuKennlinie")));
    FrmKennlinie *dialog = dialogUp(w.window.get());
    QVERIFY(dialog);
    QVERIFY(clickControl(dialog, QStringLiteral("cmdKennlinieLesen")));
    // Steps 5 and 6 (CV 71 and 72) one up, by the keys on the picture: a
    // click above step 5's point chooses it and moves nothing.
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, pointOf(dialog, 5) - QPoint(0, 60));
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Up);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Right);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Up);
    QByteArray log = w.received();
    QVERIFY(clickControl(dialog, QStringLiteral("cmdKennlinieSchreiben")));
    QCOMPARE(w.received().mid(log.size()), QByteArray("10 08 00 18\n88 47 29 E6\n88 48 30 F0\n"
                                                      "10 08 00 18\n8C 47 00 CB\n8C 48 00 C4\n"));
    QCOMPARE(meldung(dialog), QStringLiteral("1 of 2 CVs written."));
    log = w.received();
    QVERIFY(clickControl(dialog, QStringLiteral("cmdKennlinieSchreiben")));
    QCOMPARE(w.received().mid(log.size()), QByteArray("10 08 00 18\n88 47 29 E6\n10 08 00 18\n8C 47 00 CB\n"));
    QCOMPARE(meldung(dialog), QStringLiteral("0 of 1 CVs written."));
}

// A click on the menu while read all runs opens nothing.
void TestCurveWindow::notWhileAnOperationRuns()
{
    const Texts &t = englishTexts();
    SimWindow w({}, t, decoderFile());
    QVERIFY(w.ready);
    QVERIFY(w.load(locoFile));
    bool clicked = false;
    w.desktop->onProgress = [&](int) {
        if (clicked)
            return;
        clicked = true;
        QVERIFY(clickMenuItem(w.window.get(), QStringLiteral("mnuDecoder"), QStringLiteral("mnuKennlinie")));
    };
    QVERIFY(w.click(QStringLiteral("cmdLesenAlle")));
    QVERIFY(clicked);
    QCoreApplication::processEvents();
    QCOMPARE(w.window->findChild<FrmKennlinie *>(), nullptr);
    // Once it has ended, the menu opens the dialog.
    QVERIFY(clickMenuItem(w.window.get(), QStringLiteral("mnuDecoder"), QStringLiteral("mnuKennlinie")));
    QVERIFY(dialogUp(w.window.get()));
}

QUENROW_TEST_MAIN(TestCurveWindow)
#include "tst_curvewindow.moc"
