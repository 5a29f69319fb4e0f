#include "core/speedcurve.h"

#include <QTest>

#include <cmath>
#include <limits>

using SpeedCurve::Table;

// The shapes of a speed curve with their numbers written out, CV 29's bit 4
// set and cleared around its other bits, and what a write would send.
class TestSpeedCurve : public QObject
{
    Q_OBJECT
private slots:
    void shapes_data();
    void shapes();
    void tableBit_data();
    void tableBit();
    void cvNumbers();
    void fallingSteps_data();
    void fallingSteps();
    void changed();
    void parseValues_data();
    void parseValues();
    void parseExponent_data();
    void parseExponent();
};

namespace {

enum Shape { Line, Curve, ThreePoint };

QList<int> list(const char *csv)
{
    QList<int> out;
    for (const QByteArray &part : QByteArray(csv).split(','))
        out << part.toInt();
    return out;
}

QList<int> list(const Table &t)
{
    return QList<int>(t.begin(), t.end());
}

} // namespace

void TestSpeedCurve::shapes_data()
{
    // Line and Curve: from p1 to p2 (exponent k). ThreePoint: CV 2 = p1,
    // CV 5 = p2, CV 6 = p3. An empty expectation: the shape is refused.
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("p1");
    QTest::addColumn<int>("p2");
    QTest::addColumn<int>("p3");
    QTest::addColumn<double>("k");
    QTest::addColumn<QList<int>>("expected");
    const double nan = std::numeric_limits<double>::quiet_NaN();

    QTest::newRow("line 0 to 255") << int(Line) << 0 << 255 << 0 << 1.0 << list(
        "0,9,19,28,38,47,57,66,76,85,94,104,113,123,132,142,151,161,170,179,189,198,208,217,227,236,246,255");
    QTest::newRow("line 255 to 0 falls") << int(Line) << 255 << 0 << 0 << 1.0 << list(
        "255,246,236,227,217,208,198,189,179,170,161,151,142,132,123,113,104,94,85,76,66,57,47,38,28,19,9,0");
    QTest::newRow("line 40 to 40") << int(Line) << 40 << 40 << 0 << 1.0 << list(
        "40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40,40");
    QTest::newRow("line 7 to 200") << int(Line) << 7 << 200 << 0 << 1.0 << list(
        "7,14,21,28,36,43,50,57,64,71,78,86,93,100,107,114,121,129,136,143,150,157,164,171,179,186,193,200");

    QTest::newRow("curve K 1 is the line") << int(Curve) << 0 << 255 << 0 << 1.0 << list(
        "0,9,19,28,38,47,57,66,76,85,94,104,113,123,132,142,151,161,170,179,189,198,208,217,227,236,246,255");
    QTest::newRow("curve K 2") << int(Curve) << 0 << 255 << 0 << 2.0 << list(
        "0,0,1,3,6,9,13,17,22,28,35,42,50,59,69,79,90,101,113,126,140,154,169,185,201,219,236,255");
    QTest::newRow("curve K 0.2") << int(Curve) << 0 << 255 << 0 << 0.2 << list(
        "0,132,152,164,174,182,189,195,200,205,209,213,217,220,224,227,230,232,235,238,240,242,245,247,249,251,253,255");
    QTest::newRow("curve K 5") << int(Curve) << 0 << 255 << 0 << 5.0 << list(
        "0,0,0,0,0,0,0,0,1,1,2,3,4,7,10,13,19,25,34,44,57,73,92,114,142,174,211,255");
    QTest::newRow("curve 250 to 20 K 0.5 falls") << int(Curve) << 250 << 20 << 0 << 0.5 << list(
        "250,206,187,173,161,151,142,133,125,117,110,103,97,90,84,79,73,67,62,57,52,47,42,38,33,29,24,20");
    QTest::newRow("curve K 0.19 refused") << int(Curve) << 0 << 255 << 0 << 0.19 << QList<int>();
    QTest::newRow("curve K 5.01 refused") << int(Curve) << 0 << 255 << 0 << 5.01 << QList<int>();
    QTest::newRow("curve K 0 refused") << int(Curve) << 0 << 255 << 0 << 0.0 << QList<int>();
    QTest::newRow("curve K -1 refused") << int(Curve) << 0 << 255 << 0 << -1.0 << QList<int>();
    QTest::newRow("curve K NaN refused") << int(Curve) << 0 << 255 << 0 << nan << QList<int>();

    QTest::newRow("three-point 10 100 200") << int(ThreePoint) << 10 << 200 << 100 << 0.0 << list(
        "10,17,24,31,38,45,52,58,65,72,79,86,93,100,107,114,121,129,136,143,150,157,164,171,179,186,193,200");
    // CV 5 of 0 counts as 255, CV 6 of 0 as 127.5, which step 14 rounds up.
    QTest::newRow("three-point CV 5 0, CV 6 0") << int(ThreePoint) << 0 << 0 << 0 << 0.0 << list(
        "0,10,20,29,39,49,59,69,78,88,98,108,118,128,137,146,155,164,173,182,191,200,209,219,228,237,246,255");
    QTest::newRow("three-point CV 5 1, CV 6 1") << int(ThreePoint) << 0 << 1 << 1 << 0.0 << list(
        "0,10,20,29,39,49,59,69,78,88,98,108,118,128,137,146,155,164,173,182,191,200,209,219,228,237,246,255");
    QTest::newRow("three-point CV 5 0, CV 6 90") << int(ThreePoint) << 20 << 0 << 90 << 0.0 << list(
        "20,25,31,36,42,47,52,58,63,68,74,79,85,90,102,114,125,137,149,161,173,184,196,208,220,231,243,255");
    // Step 21 lies at 50 + 51 / 2 = 75.5: half up is 76.
    QTest::newRow("three-point .5 at step 21") << int(ThreePoint) << 0 << 101 << 50 << 0.0 << list(
        "0,4,8,12,15,19,23,27,31,35,38,42,46,50,54,57,61,65,68,72,76,79,83,86,90,94,97,101");
    QTest::newRow("three-point falling") << int(ThreePoint) << 200 << 30 << 120 << 0.0 << list(
        "200,194,188,182,175,169,163,157,151,145,138,132,126,120,114,107,101,94,88,81,75,69,62,56,49,43,36,30");
}

void TestSpeedCurve::shapes()
{
    QFETCH(int, shape);
    QFETCH(int, p1);
    QFETCH(int, p2);
    QFETCH(int, p3);
    QFETCH(double, k);
    QFETCH(QList<int>, expected);
    switch (Shape(shape)) {
    case Line:
        QCOMPARE(list(SpeedCurve::straightLine(p1, p2)), expected);
        break;
    case Curve: {
        const std::optional<Table> t = SpeedCurve::curve(p1, p2, k);
        QCOMPARE(t.has_value(), !expected.isEmpty());
        QCOMPARE(SpeedCurve::exponentAllowed(k), !expected.isEmpty());
        if (t)
            QCOMPARE(list(*t), expected);
        break;
    }
    case ThreePoint:
        QCOMPARE(list(SpeedCurve::likeThreePoint(p1, p2, p3)), expected);
        break;
    }
}

void TestSpeedCurve::tableBit_data()
{
    QTest::addColumn<int>("cv29");
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("cleared");
    QTest::newRow("0b10100110") << 0b10100110 << false << 0b10110110 << 0b10100110;
    QTest::newRow("0b10110110") << 0b10110110 << true << 0b10110110 << 0b10100110;
    QTest::newRow("all bits") << 0b11111111 << true << 0b11111111 << 0b11101111;
    QTest::newRow("bit 4 alone") << 0b00010000 << true << 0b00010000 << 0b00000000;
    QTest::newRow("none") << 0 << false << 0b00010000 << 0;
    QTest::newRow("all but bit 4") << 0b11101111 << false << 0b11111111 << 0b11101111;
}

void TestSpeedCurve::tableBit()
{
    QFETCH(int, cv29);
    QFETCH(bool, inUse);
    QFETCH(int, set);
    QFETCH(int, cleared);
    QCOMPARE(SpeedCurve::usesTable(cv29), inUse);
    QCOMPARE(SpeedCurve::withTable(cv29, true), set);
    QCOMPARE(SpeedCurve::withTable(cv29, false), cleared);
}

void TestSpeedCurve::cvNumbers()
{
    QCOMPARE(SpeedCurve::stepCv(1), 67);
    QCOMPARE(SpeedCurve::stepCv(14), 80);
    QCOMPARE(SpeedCurve::stepCv(28), 94);
    QCOMPARE(SpeedCurve::cvStep(67), std::optional<int>(1));
    QCOMPARE(SpeedCurve::cvStep(94), std::optional<int>(28));
    QCOMPARE(SpeedCurve::cvStep(66), std::optional<int>());
    QCOMPARE(SpeedCurve::cvStep(95), std::optional<int>());
    QCOMPARE(SpeedCurve::readList(),
             (QList<int>{2,  5,  6,  29, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78,
                         79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95}));
}

void TestSpeedCurve::fallingSteps_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<int>>("falling");
    QTest::newRow("rising") << list("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28")
                            << QList<int>();
    QTest::newRow("flat start rises") << list("0,0,0,0,0,0,0,0,1,1,2,3,4,7,10,13,19,25,34,44,57,73,92,114,142,174,211,255")
                                      << QList<int>();
    QTest::newRow("two dips") << list("10,20,15,30,40,50,60,70,80,90,100,110,120,130,140,150,160,170,180,190,200,210,220,230,240,250,254,253")
                              << QList<int>{3, 28};
    QTest::newRow("falling line") << list("255,246,236,227,217,208,198,189,179,170,161,151,142,132,123,113,104,94,85,76,66,57,47,38,28,19,9,0")
                                  << QList<int>{2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
}

void TestSpeedCurve::fallingSteps()
{
    QFETCH(QList<int>, values);
    QFETCH(QList<int>, falling);
    QCOMPARE(values.size(), 28);
    Table t{};
    std::copy(values.begin(), values.end(), t.begin());
    QCOMPARE(SpeedCurve::fallingSteps(t), falling);
}

void TestSpeedCurve::changed()
{
    Table values{};
    for (int i = 0; i < 28; ++i)
        values[size_t(i)] = 100 + i;
    SpeedCurve::KnownTable known{};
    // Nothing known: every step.
    QCOMPARE(SpeedCurve::changedSteps(values, known).size(), 28);
    QCOMPARE(SpeedCurve::changedCvs(values, known).first(), (std::pair<int, int>(67, 100)));
    QCOMPARE(SpeedCurve::changedCvs(values, known).last(), (std::pair<int, int>(94, 127)));
    for (int i = 0; i < 28; ++i)
        known[size_t(i)] = 100 + i;
    QCOMPARE(SpeedCurve::changedSteps(values, known), QList<int>());
    // Step 3 differs, step 17 is not known, step 28 differs by one.
    known[2] = 55;
    known[16].reset();
    values[27] = 128;
    QCOMPARE(SpeedCurve::changedSteps(values, known), (QList<int>{3, 17, 28}));
    QCOMPARE(SpeedCurve::changedCvs(values, known),
             (QList<std::pair<int, int>>{{69, 102}, {83, 116}, {94, 128}}));
}

void TestSpeedCurve::parseValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("expected"); // empty: refused
    QTest::newRow("28 values") << QStringLiteral(
        "0,9,19,28,38,47,57,66,76,85,94,104,113,123,132,142,151,161,170,179,189,198,208,217,227,236,246,255")
                               << list("0,9,19,28,38,47,57,66,76,85,94,104,113,123,132,142,151,161,170,179,189,198,208,217,227,236,246,255");
    QTest::newRow("blanks and leading zeros") << QStringLiteral(
        " 1, 2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,0255 ")
                                              << list("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,255");
    QTest::newRow("27 values") << QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27")
                               << QList<int>();
    QTest::newRow("29 values") << QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29")
                               << QList<int>();
    QTest::newRow("256") << QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,256")
                         << QList<int>();
    QTest::newRow("negative") << QStringLiteral("-1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28")
                              << QList<int>();
    QTest::newRow("empty value") << QStringLiteral("1,,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28")
                                 << QList<int>();
    QTest::newRow("trailing comma") << QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,")
                                    << QList<int>();
    QTest::newRow("letters") << QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,2x")
                             << QList<int>();
    QTest::newRow("empty") << QString() << QList<int>();
}

void TestSpeedCurve::parseValues()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, expected);
    const std::optional<Table> t = SpeedCurve::parseValues(text);
    QCOMPARE(t.has_value(), !expected.isEmpty());
    if (t)
        QCOMPARE(list(*t), expected);
}

void TestSpeedCurve::parseExponent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected"); // 0: refused
    QTest::newRow("1.5") << QStringLiteral("1.5") << 1.5;
    QTest::newRow("1,5") << QStringLiteral("1,5") << 1.5;
    QTest::newRow("0.2") << QStringLiteral("0.2") << 0.2;
    QTest::newRow("5") << QStringLiteral(" 5 ") << 5.0;
    QTest::newRow(".5") << QStringLiteral(".5") << 0.5;
    QTest::newRow("0.19") << QStringLiteral("0.19") << 0.0;
    QTest::newRow("5.01") << QStringLiteral("5.01") << 0.0;
    QTest::newRow("minus") << QStringLiteral("-1") << 0.0;
    QTest::newRow("exponent") << QStringLiteral("1e0") << 0.0;
    QTest::newRow("nan") << QStringLiteral("nan") << 0.0;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << 0.0;
    QTest::newRow("point alone") << QStringLiteral(".") << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
}

void TestSpeedCurve::parseExponent()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const std::optional<double> k = SpeedCurve::parseExponent(text);
    QCOMPARE(k.has_value(), expected != 0.0);
    if (k)
        QCOMPARE(*k, expected);
}

QTEST_APPLESS_MAIN(TestSpeedCurve)
#include "tst_speedcurve.moc"
