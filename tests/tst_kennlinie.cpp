#include "app/curvemodel.h"
#include "app/curveplot.h"
#include "app/frmkennlinie.h"
#include "core/curvedevice.h"
#include "tests/support/editiontexts.h"
#include "tests/support/input.h"

#include <QAccessible>
#include <QGroupBox>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QAccessibleInterface>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <cmath>
#include <cstdio>
#include <memory>

// The speed curve dialog as a person uses it: points dragged through the
// window system, keys on the picture, values typed into the table, the shape
// buttons, and what a write sends to the decoder.

namespace {

using Pairs = QList<std::pair<int, int>>;

// A decoder that answers every CV it holds and takes every write, and keeps
// what it was asked.
class FakeCurveDevice : public CurveDevice
{
public:
    QMap<int, int> readCvs(const QList<int> &cvs) override
    {
        reads << cvs;
        QMap<int, int> out;
        for (int cv : cvs) {
            if (decoder.contains(cv))
                out.insert(cv, decoder.value(cv));
        }
        return out;
    }
    QMap<int, int> writeCvs(const Pairs &pairs, bool verify) override
    {
        writes << pairs;
        verified << verify;
        QMap<int, int> out;
        for (const auto &[cv, value] : pairs) {
            if (out.size() == takeOnly)
                break;
            decoder.insert(cv, value);
            out.insert(cv, value);
        }
        return out;
    }

    QMap<int, int> decoder;
    QList<QList<int>> reads;
    QList<Pairs> writes;
    QList<bool> verified;
    int takeOnly = -1; // the decoder stops answering after this many CVs
};

// Speed step i holds 8 i (8..224); CV 5 of 0 and CV 6 of 1 mean 255 and
// halfway; CV 29 0b10100110 has bit 4 clear: the three-point curve is in use.
QMap<int, int> fixtureDecoder()
{
    QMap<int, int> d{{2, 5}, {5, 0}, {6, 1}, {29, 0b10100110}, {66, 130}, {95, 120}};
    for (int step = 1; step <= 28; ++step)
        d.insert(66 + step, 8 * step);
    return d;
}

QList<int> list(const char *csv)
{
    QList<int> out;
    for (const QByteArray &part : QByteArray(csv).split(','))
        out << part.toInt();
    return out;
}

struct Dialog
{
    explicit Dialog(bool german = false) : texts(editionTexts(german))
    {
        device.decoder = fixtureDecoder();
        dialog = std::make_unique<FrmKennlinie>(texts, device);
    }

    [[nodiscard]] bool show()
    {
        dialog->show();
        return QTest::qWaitForWindowActive(dialog.get());
    }
    QWindow *window() const { return dialog->windowHandle(); }
    template<typename W>
    W *find(const QString &name) const
    {
        return dialog->findChild<W *>(name);
    }
    CurvePlot *plot() const { return find<CurvePlot>(QStringLiteral("picKennlinie")); }
    QTableView *table() const { return find<QTableView>(QStringLiteral("grdKennlinie")); }
    bool click(const QString &name) { return clickControl(dialog.get(), name); }
    // A step's point, in the window.
    QPoint point(int step) const { return plot()->mapTo(dialog.get(), plot()->pointOf(step)); }
    // A point on the picture in a step's column, away from its point: a click
    // there chooses the step and moves nothing.
    QPoint besidePoint(int step) const
    {
        const QPoint p = point(step);
        const int middle = plot()->mapTo(dialog.get(), plot()->rect().center()).y();
        return p + QPoint(0, p.y() < middle ? 60 : -60);
    }
    void clickBeside(int step)
    {
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, besidePoint(step));
    }
    // What the table shows in a step's value cell.
    QString shownValue(int step) const
    {
        return table()->model()->index(step - 1, CurveModel::ValueColumn).data().toString();
    }
    QList<int> shownValues() const
    {
        QList<int> values;
        for (int step = 1; step <= 28; ++step)
            values << shownValue(step).toInt();
        return values;
    }
    int tableRow() const { return table()->currentIndex().row(); }
    QString label(const QString &name) const
    {
        auto *l = find<QLabel>(name);
        return l->isVisible() ? l->text() : QString();
    }
    void key(Qt::Key k, const QString &text = {})
    {
        QTest::sendKeyEvent(QTest::Click, window(), k, text, Qt::NoModifier);
    }
    // A box's text replaced as a person does it: click, select all, type.
    void typeInto(const QString &name, const QString &text)
    {
        QVERIFY(click(name));
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_Backspace, QStringLiteral("\b"), Qt::NoModifier);
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, window(), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
    void clickCell(int step, int column)
    {
        table()->scrollTo(table()->model()->index(step - 1, column));
        const QRect r = table()->visualRect(table()->model()->index(step - 1, column));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier,
                          table()->viewport()->mapTo(dialog.get(), r.center()));
    }

    const Texts &texts;
    FakeCurveDevice device;
    std::unique_ptr<FrmKennlinie> dialog;
};

} // namespace

class TestKennlinie : public QObject
{
    Q_OBJECT
private slots:
    void mouseDrag_data();
    void mouseDrag();
    void dragSnapsToNearest();
    void keys_data();
    void keys();
    void selectionFollows();
    void typedValue_data();
    void typedValue();
    void shapes_data();
    void shapes();
    void notRisingWarns();
    void write_data();
    void write();
    void readShowsTheDecoder();
    void screenReaderNames_data();
    void screenReaderNames();
    void captionsFit_data();
    void captionsFit();
};

void TestKennlinie::mouseDrag_data()
{
    // Press on step's point, move to a point, release: the step's value after.
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("pressBelow"); // pixels below the point the press lands
    QTest::addColumn<int>("toHeightOfStep"); // released level with that step's point ...
    QTest::addColumn<int>("beyond");     // ... moved this far further (up < 0)
    QTest::addColumn<int>("expected");
    QTest::newRow("step 5 up to step 20's 160") << 5 << 0 << 20 << 0 << 160;
    QTest::newRow("step 12 down to step 2's 16") << 12 << 0 << 2 << 0 << 16;
    QTest::newRow("pressed 3 px below the point") << 5 << 3 << 27 << 0 << 216;
    QTest::newRow("past the top is 255") << 9 << 0 << 28 << -200 << 255;
    QTest::newRow("past the bottom is 0") << 9 << 0 << 1 << 30 << 0;
    QTest::newRow("a press beside the point grabs nothing") << 5 << 40 << 28 << 0 << 40;
}

void TestKennlinie::mouseDrag()
{
    QFETCH(int, step);
    QFETCH(int, pressBelow);
    QFETCH(int, toHeightOfStep);
    QFETCH(int, beyond);
    QFETCH(int, expected);
    Dialog d;
    QVERIFY(d.show());
    QVERIFY(d.click(QStringLiteral("cmdKennlinieLesen")));
    QCOMPARE(d.shownValue(step), QString::number(8 * step));

    const QPoint from = d.point(step) + QPoint(0, pressBelow);
    const QPoint to(from.x(), d.point(toHeightOfStep).y() + beyond);
    QTest::mousePress(d.window(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(d.window(), (from + to) / 2);
    QTest::mouseMove(d.window(), to);
    QTest::mouseRelease(d.window(), Qt::LeftButton, Qt::NoModifier, to);

    QCOMPARE(d.shownValue(step), QString::number(expected));
    QCOMPARE(d.plot()->currentStep(), step);
    QCOMPARE(d.tableRow(), step - 1);
    // Only that step moved.
    QCOMPARE(d.shownValue(step + 1), QString::number(8 * (step + 1)));
}

void TestKennlinie::dragSnapsToNearest()
{
    Dialog d;
    QVERIFY(d.show());
    QVERIFY(d.click(QStringLiteral("cmdKennlinieLesen")));
    // Pixels a value, from two points drawn: step 1 at 8, step 28 at 224.
    const double perValue = (d.point(1).y() - d.point(28).y()) / 216.0;
    QVERIFY(perValue > 0.5 && perValue < 2);
    // Released between two whole values, a pixel at a time below step 20's
    // point (160): the nearer value.
    for (int below = 1; below <= 3; ++below) {
        const QPoint from = d.point(6);
        const QPoint to(from.x(), d.point(20).y() + below);
        QTest::mousePress(d.window(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(d.window(), to);
        QTest::mouseRelease(d.window(), Qt::LeftButton, Qt::NoModifier, to);
        QCOMPARE(d.shownValue(6), QString::number(qRound(160 - below / perValue)));
    }
}

void TestKennlinie::keys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("value");
    using K = QList<int>;
    QTest::newRow("Right Right Up") << K{Qt::Key_Right, Qt::Key_Right, Qt::Key_Up} << 3 << 25;
    QTest::newRow("Down") << K{Qt::Key_Down} << 1 << 7;
    QTest::newRow("Page Up") << K{Qt::Key_PageUp} << 1 << 18;
    QTest::newRow("Page Down stops at 0") << K{Qt::Key_PageDown} << 1 << 0;
    QTest::newRow("Left at step 1 stays") << K{Qt::Key_Left, Qt::Key_Up} << 1 << 9;
    QTest::newRow("Right then Left") << K{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_PageUp} << 2 << 26;
    K toTheEnd(30, Qt::Key_Right);
    QTest::newRow("Right stops at step 28") << toTheEnd << 28 << 224;
    QTest::newRow("Page Up stops at 255") << (toTheEnd + K(4, Qt::Key_PageUp)) << 28 << 255;
}

void TestKennlinie::keys()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, step);
    QFETCH(int, value);
    Dialog d;
    QVERIFY(d.show());
    QVERIFY(d.click(QStringLiteral("cmdKennlinieLesen")));
    // Back to the picture as a person gets there: a click on it beside every point.
    d.clickBeside(1);
    QCOMPARE(focusedControl(), QStringLiteral("picKennlinie"));
    for (int k : keys)
        d.key(Qt::Key(k));
    QCOMPARE(d.plot()->currentStep(), step);
    QCOMPARE(d.shownValue(step), QString::number(value));
    QCOMPARE(d.tableRow(), step - 1);
}

void TestKennlinie::selectionFollows()
{
    Dialog d;
    QVERIFY(d.show());
    // A row clicked chooses its point.
    d.clickCell(7, CurveModel::StepColumn);
    QCOMPARE(d.plot()->currentStep(), 7);
    d.clickCell(3, CurveModel::CvColumn);
    QCOMPARE(d.plot()->currentStep(), 3);
    QCOMPARE(d.table()->selectionModel()->selectedRows(), QModelIndexList{d.table()->model()->index(2, 0)});
    // A point clicked chooses its row.
    QTest::mouseClick(d.window(), Qt::LeftButton, Qt::NoModifier, d.point(10));
    QCOMPARE(d.tableRow(), 9);
    QCOMPARE(d.table()->selectionModel()->selectedRows(), QModelIndexList{d.table()->model()->index(9, 0)});
    // The arrows in the table move the point too.
    QVERIFY(d.click(QStringLiteral("grdKennlinie")));
    const int row = d.tableRow();
    d.key(Qt::Key_Down);
    QCOMPARE(d.plot()->currentStep(), row + 2);
}

void TestKennlinie::typedValue_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    QTest::newRow("123") << QStringLiteral("123") << QStringLiteral("123") << QString();
    QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("0") << QString();
    QTest::newRow("255") << QStringLiteral("255") << QStringLiteral("255") << QString();
    QTest::newRow("256 refused") << QStringLiteral("256") << QStringLiteral("56")
                                 << QStringLiteral("\"256\" is no value: a speed step takes 0 to 255.");
    QTest::newRow("letters refused") << QStringLiteral("x1") << QStringLiteral("56")
                                     << QStringLiteral("\"x1\" is no value: a speed step takes 0 to 255.");
}

void TestKennlinie::typedValue()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    Dialog d;
    QVERIFY(d.show());
    QVERIFY(d.click(QStringLiteral("cmdKennlinieLesen")));
    d.clickCell(7, CurveModel::ValueColumn);
    for (QChar c : typed)
        d.key(Qt::Key(c.toUpper().unicode()), QString(c));
    d.key(Qt::Key_Return, QStringLiteral("\r"));
    QCOMPARE(d.shownValue(7), shown);
    QCOMPARE(d.dialog->model().value(7), shown.toInt());
    QCOMPARE(d.label(QStringLiteral("lblMeldung")), message);
    QCOMPARE(d.plot()->currentStep(), 7);
}

void TestKennlinie::shapes_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("exponent");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<int>>("expected"); // empty: refused, the read values stay
    QTest::addColumn<QString>("message");
    const QString line = QStringLiteral("cmdGerade"), curve = QStringLiteral("cmdKurve");
    QTest::newRow("line 30 to 200") << "30" << "200" << "" << line << list(
        "30,36,43,49,55,61,68,74,80,87,93,99,106,112,118,124,131,137,143,150,156,162,169,175,181,187,194,200")
                                    << QString();
    QTest::newRow("line 255 to 0") << "255" << "0" << "" << line << list(
        "255,246,236,227,217,208,198,189,179,170,161,151,142,132,123,113,104,94,85,76,66,57,47,38,28,19,9,0")
                                   << QString();
    QTest::newRow("curve K 2") << "0" << "255" << "2" << curve << list(
        "0,0,1,3,6,9,13,17,22,28,35,42,50,59,69,79,90,101,113,126,140,154,169,185,201,219,236,255")
                               << QString();
    QTest::newRow("curve K 0,5 with a comma") << "10" << "250" << "0,5" << curve << list(
        "10,56,75,90,102,113,123,132,141,149,156,163,170,177,183,189,195,200,206,211,217,222,227,232,236,241,246,250")
                                              << QString();
    QTest::newRow("curve K 0.5 with a point") << "10" << "250" << "0.5" << curve << list(
        "10,56,75,90,102,113,123,132,141,149,156,163,170,177,183,189,195,200,206,211,217,222,227,232,236,241,246,250")
                                              << QString();
    // CV 2 5, CV 5 0 (255), CV 6 1 (halfway, 130).
    QTest::newRow("like the three-point curve") << "" << "" << "" << QStringLiteral("cmdDreipunkt") << list(
        "5,15,24,34,43,53,63,72,82,92,101,111,120,130,139,148,157,166,175,184,193,201,210,219,228,237,246,255")
                                                << QString();
    QTest::newRow("K 5.5 refused") << "0" << "255" << "5.5" << curve << QList<int>()
                                   << QStringLiteral("The exponent must be a number from 0.2 to 5.");
    QTest::newRow("K 0.1 refused") << "0" << "255" << "0.1" << curve << QList<int>()
                                   << QStringLiteral("The exponent must be a number from 0.2 to 5.");
    QTest::newRow("B 256 refused") << "0" << "256" << "" << line << QList<int>()
                                   << QStringLiteral("From and to must be values from 0 to 255.");
    QTest::newRow("A empty refused") << "" << "100" << "2" << curve << QList<int>()
                                     << QStringLiteral("From and to must be values from 0 to 255.");
}

void TestKennlinie::shapes()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, exponent);
    QFETCH(QString, button);
    QFETCH(QList<int>, expected);
    QFETCH(QString, message);
    Dialog d;
    QVERIFY(d.show());
    QVERIFY(d.click(QStringLiteral("cmdKennlinieLesen")));
    const QList<int> read = d.shownValues();
    if (button != QLatin1String("cmdDreipunkt")) {
        d.typeInto(QStringLiteral("txtVon"), from);
        d.typeInto(QStringLiteral("txtBis"), to);
        if (!exponent.isEmpty())
            d.typeInto(QStringLiteral("txtExponent"), exponent);
    }
    QVERIFY(d.click(button));
    QCOMPARE(d.shownValues(), expected.isEmpty() ? read : expected);
    QCOMPARE(d.label(QStringLiteral("lblMeldung")), message);
}

void TestKennlinie::notRisingWarns()
{
    Dialog d;
    QVERIFY(d.show());
    QVERIFY(d.click(QStringLiteral("cmdKennlinieLesen")));
    QCOMPARE(d.label(QStringLiteral("lblWarnung")), QString());
    // A dip at step 4 and step 9, made by the keys.
    d.clickBeside(4);
    d.key(Qt::Key_PageDown);
    QCOMPARE(d.label(QStringLiteral("lblWarnung")),
             QStringLiteral("The values do not rise at speed step 4. The decoder takes such a table as it is."));
    for (int i = 0; i < 5; ++i)
        d.key(Qt::Key_Right);
    d.key(Qt::Key_PageDown);
    QCOMPARE(d.label(QStringLiteral("lblWarnung")),
             QStringLiteral("The values do not rise at speed step 4, 9. The decoder takes such a table as it is."));
    // A warning, not a refusal: the values stand and are written.
    QCOMPARE(d.shownValue(4), QStringLiteral("22"));
    QVERIFY(d.click(QStringLiteral("cmdKennlinieSchreiben")));
    QCOMPARE(d.device.writes, (QList<Pairs>{{{70, 22}, {75, 62}}}));
    // Rising again: the warning goes.
    d.clickBeside(9);
    d.key(Qt::Key_PageUp);
    QCOMPARE(d.label(QStringLiteral("lblWarnung")),
             QStringLiteral("The values do not rise at speed step 4. The decoder takes such a table as it is."));
    d.clickBeside(4);
    d.key(Qt::Key_PageUp);
    QCOMPARE(d.label(QStringLiteral("lblWarnung")), QString());
}

void TestKennlinie::write_data()
{
    // What the user does before Write: read first or not, then steps changed
    // by keys (step, keys), then an option clicked.
    QTest::addColumn<bool>("readFirst");
    QTest::addColumn<QList<int>>("changeSteps"); // each gets Page Up once
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("takeOnly");
    QTest::addColumn<QList<QList<int>>>("reads");   // after the dialog's own read
    QTest::addColumn<QList<Pairs>>("writes");
    QTest::addColumn<QString>("message");
    const QString table = QStringLiteral("optTabelle"), three = QStringLiteral("optDreipunkt");
    Pairs all;
    const QList<int> line = list(
        "0,9,19,28,38,47,57,66,76,85,94,104,113,123,132,142,151,161,170,179,189,198,208,217,227,236,246,255");
    for (int step = 1; step <= 28; ++step)
        all.append({66 + step, line[step - 1]});

    QTest::newRow("two steps changed") << true << QList<int>{5, 9} << QString() << -1 << QList<QList<int>>()
                                       << QList<Pairs>{{{71, 50}, {75, 82}}}
                                       << QStringLiteral("2 of 2 CVs written.");
    QTest::newRow("nothing changed") << true << QList<int>() << QString() << -1 << QList<QList<int>>()
                                     << QList<Pairs>()
                                     << QStringLiteral("Nothing to write: the decoder holds these values already.");
    QTest::newRow("choice as the decoder's") << true << QList<int>{28} << three << -1 << QList<QList<int>>()
                                             << QList<Pairs>{{{94, 234}}} << QStringLiteral("1 of 1 CVs written.");
    // Bit 4 set, bits 7, 5, 2 and 1 kept: 0b10100110 becomes 0b10110110.
    QTest::newRow("table chosen: CV 29 last") << true << QList<int>{2} << table << -1 << QList<QList<int>>()
                                              << QList<Pairs>{{{68, 26}, {29, 0b10110110}}}
                                              << QStringLiteral("2 of 2 CVs written.");
    QTest::newRow("table chosen alone") << true << QList<int>() << table << -1 << QList<QList<int>>()
                                        << QList<Pairs>{{{29, 0b10110110}}} << QStringLiteral("1 of 1 CVs written.");
    QTest::newRow("nothing read: all 28") << false << QList<int>() << QString() << -1 << QList<QList<int>>()
                                          << QList<Pairs>{all} << QStringLiteral("28 of 28 CVs written.");
    // CV 29 not known: read first, then written with its other bits.
    QTest::newRow("nothing read, table chosen") << false << QList<int>() << table << -1
                                                << QList<QList<int>>{{29}} << QList<Pairs>{all + Pairs{{29, 0b10110110}}}
                                                << QStringLiteral("29 of 29 CVs written.");
    QTest::newRow("nothing read, three-point chosen") << false << QList<int>() << three << -1
                                                      << QList<QList<int>>{{29}} << QList<Pairs>{all}
                                                      << QStringLiteral("28 of 28 CVs written.");
    // The decoder took one of two: the other is written again next time.
    QTest::newRow("one of two taken") << true << QList<int>{5, 9} << QString() << 1 << QList<QList<int>>()
                                      << QList<Pairs>{{{71, 50}, {75, 82}}, {{75, 82}}}
                                      << QStringLiteral("1 of 1 CVs written.");
}

void TestKennlinie::write()
{
    QFETCH(bool, readFirst);
    QFETCH(QList<int>, changeSteps);
    QFETCH(QString, option);
    QFETCH(int, takeOnly);
    QFETCH(QList<QList<int>>, reads);
    QFETCH(QList<Pairs>, writes);
    QFETCH(QString, message);
    Dialog d;
    QVERIFY(d.show());
    if (readFirst) {
        QVERIFY(d.click(QStringLiteral("cmdKennlinieLesen")));
        d.device.reads.removeFirst();
    }
    for (int step : changeSteps) {
        d.clickBeside(step);
        QCOMPARE(d.plot()->currentStep(), step);
        d.key(Qt::Key_PageUp);
    }
    if (!option.isEmpty())
        QVERIFY(d.click(option));
    d.device.takeOnly = takeOnly;
    QVERIFY(d.click(QStringLiteral("cmdKennlinieSchreiben")));
    if (takeOnly >= 0) {
        d.device.takeOnly = -1;
        QVERIFY(d.click(QStringLiteral("cmdKennlinieSchreiben")));
    }
    QCOMPARE(d.device.reads, reads);
    QCOMPARE(d.device.writes, writes);
    QCOMPARE(d.device.verified, QList<bool>(writes.size(), true));
    QCOMPARE(d.label(QStringLiteral("lblMeldung")), message);
    // Everything written is known now: a second Write sends nothing.
    QVERIFY(d.click(QStringLiteral("cmdKennlinieSchreiben")));
    QCOMPARE(d.device.writes.size(), writes.size());
}

void TestKennlinie::readShowsTheDecoder()
{
    Dialog d;
    QVERIFY(d.show());
    QCOMPARE(d.label(QStringLiteral("lblDreipunktWerte")), QStringLiteral("CV 2: not read, CV 6: not read, CV 5: not read"));
    QVERIFY(!d.find<QRadioButton>(QStringLiteral("optTabelle"))->isChecked());
    QVERIFY(!d.find<QRadioButton>(QStringLiteral("optDreipunkt"))->isChecked());
    QVERIFY(d.click(QStringLiteral("cmdKennlinieLesen")));
    QCOMPARE(d.device.reads, (QList<QList<int>>{{2,  5,  6,  29, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78,
                                                 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95}}));
    QCOMPARE(d.shownValues(), list("8,16,24,32,40,48,56,64,72,80,88,96,104,112,120,128,136,144,152,160,168,176,184,"
                                   "192,200,208,216,224"));
    QCOMPARE(d.label(QStringLiteral("lblDreipunktWerte")), QStringLiteral("CV 2: 5, CV 6: 1, CV 5: 0"));
    QCOMPARE(d.label(QStringLiteral("lblMeldung")), QStringLiteral("34 of 34 CVs read."));
    QVERIFY(!d.find<QRadioButton>(QStringLiteral("optTabelle"))->isChecked());
    QVERIFY(d.find<QRadioButton>(QStringLiteral("optDreipunkt"))->isChecked());
}

void TestKennlinie::screenReaderNames_data()
{
    addEditions();
}

void TestKennlinie::screenReaderNames()
{
    QFETCH(bool, german);
    Dialog d(german);
    QVERIFY(d.show());
    QVERIFY(d.click(QStringLiteral("cmdKennlinieLesen")));
    const auto name = [&d](const QString &control) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(d.find<QWidget>(control));
        return a ? a->text(QAccessible::Name) : QStringLiteral("(none)");
    };
    QStringList names;
    for (const char *control : {"frmKennlinie", "picKennlinie", "grdKennlinie", "txtVon", "txtBis", "txtExponent",
                                "cmdGerade", "cmdKurve", "cmdDreipunkt", "optTabelle", "optDreipunkt",
                                "cmdKennlinieLesen", "cmdKennlinieSchreiben", "cmdKennlinieSchliessen"}) {
        const QString n = QString::fromLatin1(control);
        names << n + QStringLiteral(": ") + (n == QLatin1String("frmKennlinie") ? d.dialog->windowTitle() : name(n));
    }
    const QStringList expected = german ? QStringList{
        "frmKennlinie: Geschwindigkeitskennlinie", "picKennlinie: Bild der Geschwindigkeitskennlinie",
        "grdKennlinie: Geschwindigkeitstabelle", "txtVon: Von", "txtBis: bis", "txtExponent: Exponent",
        "cmdGerade: Gerade", "cmdKurve: Kurve", "cmdDreipunkt: Wie die Dreipunkt-Kennlinie",
        "optTabelle: Geschwindigkeitstabelle benutzen", "optDreipunkt: Kennlinie aus CV 2, 5, 6 benutzen",
        "cmdKennlinieLesen: Aus dem Decoder lesen", "cmdKennlinieSchreiben: In den Decoder schreiben",
        "cmdKennlinieSchliessen: Schließen"}
                                        : QStringList{
        "frmKennlinie: Speed curve", "picKennlinie: Speed curve plot", "grdKennlinie: Speed table",
        "txtVon: From", "txtBis: to", "txtExponent: Exponent", "cmdGerade: Straight line", "cmdKurve: Curve",
        "cmdDreipunkt: Like the three-point curve", "optTabelle: the speed table",
        "optDreipunkt: the three-point curve", "cmdKennlinieLesen: Read from decoder",
        "cmdKennlinieSchreiben: Write to decoder", "cmdKennlinieSchliessen: Close"};
    QCOMPARE(names, expected);

    // The picture tells the chosen step and its value.
    QCOMPARE(QAccessible::queryAccessibleInterface(d.plot())->text(QAccessible::Description),
             german ? QStringLiteral("Fahrstufe 1: 8. Links und Rechts wählen die Fahrstufe, Auf und Ab ändern sie "
                                     "um 1, Bild auf und Bild ab um 10.")
                    : QStringLiteral("Speed step 1: 8. Left and Right choose the speed step, Up and Down change it "
                                     "by 1, Page Up and Page Down by 10."));
    // Each cell of the table, as a screen reader reads it.
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(d.table());
    QVERIFY(grid && grid->tableInterface());
    QAccessibleInterface *value = grid->tableInterface()->cellAt(4, CurveModel::ValueColumn);
    QVERIFY(value);
    QCOMPARE(value->text(QAccessible::Name), QStringLiteral("40"));
    QCOMPARE(value->text(QAccessible::Description),
             german ? QStringLiteral("Fahrstufe 5, CV 71, Wert 40; der Decoder hat diesen Wert")
                    : QStringLiteral("Speed step 5, CV 71, value 40; the decoder holds this value"));
    QCOMPARE(grid->tableInterface()->columnDescription(CurveModel::StepColumn),
             german ? QStringLiteral("Fahrstufe") : QStringLiteral("Step"));
    // A changed step is not in the decoder yet.
    d.clickBeside(5);
    d.key(Qt::Key_Up);
    QCOMPARE(grid->tableInterface()->cellAt(4, CurveModel::CvColumn)->text(QAccessible::Description),
             german ? QStringLiteral("Fahrstufe 5, CV 71, Wert 41; noch nicht im Decoder")
                    : QStringLiteral("Speed step 5, CV 71, value 41; not yet in the decoder"));
}

namespace {

// A caption's width as the screen draws it, in the window's pixels.
int textWidth(QWidget *w, const QString &text)
{
    const double dpr = w->devicePixelRatioF();
    QFont font = w->font();
    font.setPointSizeF(font.pointSizeF() * dpr);
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(QString(text).remove(u'&')) / dpr));
}

// The child of captionsFit: the dialog as built under this process's scale.
// Prints "screen DPR", then "cut NAME NEEDS HAS" per caption cut short.
int measure(bool german)
{
    Dialog d(german);
    if (!d.show())
        return 2;
    std::printf("screen %g\n", d.dialog->devicePixelRatioF());
    for (QWidget *w : d.dialog->findChildren<QWidget *>()) {
        int needs = 0, has = 0;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->wordWrap() || label->text().isEmpty())
                continue;
            needs = textWidth(label, label->text());
            has = label->contentsRect().width();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = button->text();
            const bool radio = qobject_cast<QRadioButton *>(w);
            needs = textWidth(button, button->text());
            has = button->style()
                      ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents,
                                       &opt, button)
                      .intersected(button->rect())
                      .width();
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            QStyleOptionGroupBox opt;
            opt.initFrom(box);
            opt.text = box->title();
            opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
            needs = title.width();
            has = title.intersected(box->rect()).width();
        } else {
            continue;
        }
        if (needs > has)
            std::printf("cut %s %d %d\n", qPrintable(w->objectName()), needs, has);
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

void TestKennlinie::captionsFit_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QByteArray>("scale");
    for (bool german : {false, true}) {
        for (const char *scale : {"1", "1.5", "2"})
            QTest::addRow("%s %s", german ? "de" : "en", scale) << german << QByteArray(scale);
    }
}

// Every caption of the dialog fits at 100, 150 and 200 %: each scale in a
// process of its own, as Qt reads the scale once at start.
void TestKennlinie::captionsFit()
{
    QFETCH(bool, german);
    QFETCH(QByteArray, scale);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"QT_FONT_DPI", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                          "QT_ENABLE_HIGHDPI_SCALING"})
        env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR_ROUNDING_POLICY"), QStringLiteral("PassThrough"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--measure"), german ? QStringLiteral("de") : QStringLiteral("en")});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first(), QStringLiteral("screen ") + QString::fromLatin1(scale));
    QCOMPARE(lines.mid(1), QStringList());
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "C.UTF-8");
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--measure") == 0)
        return measure(qstrcmp(argv[2], "de") == 0);
    TestKennlinie tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_kennlinie.moc"
