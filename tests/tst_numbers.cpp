/*
 * Tests the rule-driven number reader readNumber, then the per-kind readers built on it and the
 * functions that turn bytes into text. Each *_data method fills a QTest table, and the test method
 * with the same name fetches and checks every row. An expected -1 (None) means the reader must
 * return no number. The read table first goes through several named rule sets, then through single
 * rule fields at their edges, so a change that moves an edge fails a named row.
 */
#include "core/numbers.h"

#include <QTest>

#include <climits>

// This registration lets NumberRules be a QTest column type, so addColumn<NumberRules> and QFETCH
// can carry whole rule sets per row.
Q_DECLARE_METATYPE(NumberRules)

// The one number reader under its rules, at the edges of each rule, and the
// readers of each kind of number built on it.
class TestNumbers : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void oneRulePerKind_data();
    void oneRulePerKind();
    void portNumbers_data();
    void portNumbers();
    void byteTexts();
};

namespace {

// The arguments follow the order of the NumberRules fields, so each rule set in the table reads as
// one line. Every field the tests rely on is set explicitly.
NumberRules rules(int base, NumberRules::Blanks blanks, bool digitsThenAnything, int maxDigits, int max,
                  bool largerReadAsMax)
{
    NumberRules r;
    r.base = base;
    r.blanks = blanks;
    r.digitsThenAnything = digitsThenAnything;
    r.maxDigits = maxDigits;
    r.max = max;
    r.largerReadAsMax = largerReadAsMax;
    return r;
}

// A real result can stand in for -1 without clashing, because no rule set here accepts a minus
// sign and read() also checks has_value() separately.
constexpr int None = -1;

} // namespace

void TestNumbers::read_data()
{
    using B = NumberRules::Blanks;
    QTest::addColumn<NumberRules>("rules");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number"); // None: no number

    // Digits only; too long reads as INT_MAX.
    const NumberRules panel = rules(10, B::None, false, 0, INT_MAX, true);
    QTest::newRow("panel 29") << panel << "29" << 29;
    QTest::newRow("panel leading zeros") << panel << "0029" << 29;
    QTest::newRow("panel 0") << panel << "0" << 0;
    QTest::newRow("panel empty") << panel << "" << None;
    QTest::newRow("panel blank before") << panel << " 29" << None;
    QTest::newRow("panel blank after") << panel << "29 " << None;
    QTest::newRow("panel sign") << panel << "+29" << None;
    QTest::newRow("panel minus") << panel << "-1" << None;
    QTest::newRow("panel letter") << panel << "2a" << None;
    // Only ASCII 0-9 count as digits. Digits from other scripts or fullwidth forms give no number.
    QTest::newRow("panel Arabic-Indic digit") << panel << QString::fromUtf8("\u0662\u0669") << None;
    QTest::newRow("panel fullwidth digit") << panel << QString::fromUtf8("\uff12") << None;
    QTest::newRow("panel INT_MAX") << panel << "2147483647" << INT_MAX;
    // A number one past INT_MAX is clamped instead of wrapping into a negative int.
    QTest::newRow("panel INT_MAX + 1") << panel << "2147483648" << INT_MAX;
    QTest::newRow("panel 40 digits") << panel << QString(40, u'9') << INT_MAX;

    // A binary reader that takes at most 30 digits.
    const NumberRules binary = rules(2, B::None, false, 30, INT_MAX, false);
    QTest::newRow("binary 11111111") << binary << "11111111" << 255;
    QTest::newRow("binary 00011101") << binary << "00011101" << 29;
    QTest::newRow("binary 100000000") << binary << "100000000" << 256;
    QTest::newRow("binary digit 2") << binary << "102" << None;
    QTest::newRow("binary empty") << binary << "" << None;
    QTest::newRow("binary 30 digits") << binary << QString(29, u'0') + u'1' << 1;
    QTest::newRow("binary 31 digits") << binary << QString(30, u'0') + u'1' << None;
    QTest::newRow("binary 30 ones") << binary << QString(30, u'1') << (1 << 30) - 1;

    // White space around, at most four digits, a maximum.
    const NumberRules cv = rules(10, B::Around, false, 4, 1023, false);
    const NumberRules value = rules(10, B::Around, false, 4, 255, false);
    QTest::newRow("cell 1023") << cv << "1023" << 1023;
    QTest::newRow("cell 1024") << cv << "1024" << None;
    QTest::newRow("cell blanks around") << cv << "  29  " << 29;
    QTest::newRow("cell tab and CR") << cv << "\t29\r" << 29;
    QTest::newRow("cell no-break space") << cv << QString::fromUtf8("\u00a029") << 29;
    QTest::newRow("cell blank inside") << cv << "2 9" << None;
    QTest::newRow("cell cleared") << cv << "    " << None;
    QTest::newRow("cell four digits") << cv << "0007" << 7;
    // After trimming, leading zeros count toward the four-digit limit.
    QTest::newRow("cell five digits") << cv << "00007" << None;
    QTest::newRow("cell value 255") << value << "255" << 255;
    QTest::newRow("cell value 256") << value << "256" << None;
    QTest::newRow("cell value 0") << value << " 0" << 0;

    // White space around, at most three digits, up to 255.
    const NumberRules mark = rules(10, B::Around, false, 3, 255, false);
    QTest::newRow("mark 255") << mark << "255" << 255;
    QTest::newRow("mark 256") << mark << "256" << None;
    QTest::newRow("mark blanks around") << mark << " 7 " << 7;
    QTest::newRow("mark four digits") << mark << "0007" << None;
    QTest::newRow("mark empty") << mark << "" << None;

    // Port file fields: plain digits, at most nine.
    const NumberRules field = rules(10, B::None, false, 9, INT_MAX, false);
    QTest::newRow("field 16") << field << "16" << 16;
    QTest::newRow("field nine digits") << field << "999999999" << 999999999;
    QTest::newRow("field ten digits") << field << "0000000001" << None;
    QTest::newRow("field blank") << field << " 1" << None;
    QTest::newRow("field empty") << field << "" << None;
    QTest::newRow("field Latin-1 byte") << field << QString::fromLatin1("1\xb9") << None;

    // Port list entries after "COM": blanks before, digits, anything after; above 255 names no port.
    const NumberRules entry = rules(10, B::Leading, true, 0, 255, false);
    QTest::newRow("entry 3") << entry << " 3" << 3;
    QTest::newRow("entry no blank") << entry << "12" << 12;
    QTest::newRow("entry many blanks") << entry << "   7" << 7;
    QTest::newRow("entry text after") << entry << " 4 (USB)" << 4;
    QTest::newRow("entry 255") << entry << " 255" << 255;
    QTest::newRow("entry 256") << entry << " 256" << None;
    // The digits read are 2555 before the x, which is above 255, so the whole entry names no port.
    QTest::newRow("entry 2555") << entry << " 2555x" << None;
    // With no digit limit, 40 leading zeros neither overflow nor fail and leave 9.
    QTest::newRow("entry long zeros") << entry << QStringLiteral(" ") + QString(40, u'0') + u'9' << 9;
    QTest::newRow("entry tab is no blank") << entry << "\t3" << None;
    QTest::newRow("entry no digits") << entry << "ect Com Port" << None;
    QTest::newRow("entry nothing") << entry << "" << None;
    QTest::newRow("entry blanks only") << entry << "   " << None;
    QTest::newRow("entry 0") << entry << " 0" << 0;
    QTest::newRow("entry blank after digits ends them") << entry << " 1 2" << 1;

    // The rules at their edges.
    QTest::newRow("larger reads as a low max") << rules(10, B::None, false, 0, 100, true) << "12345" << 100;
    // In base 2 the '2' ends the digits, leaving 101, which is 5.
    QTest::newRow("digits then anything, binary") << rules(2, B::None, true, 0, INT_MAX, false) << "1012" << 5;
    // Three digits exceed the limit of 2 even though the value 7 would fit, so the limit is on the
    // digit count and not on the value.
    QTest::newRow("digit limit counts leading zeros")
        << rules(10, B::None, true, 2, INT_MAX, false) << "007x" << None;
    // Trimming happens before digits are counted, so the six blanks do not count toward the limit
    // of 2.
    QTest::newRow("around trims before the digit limit") << rules(10, B::Around, false, 2, INT_MAX, false)
                                                         << "   12   " << 12;
}

void TestNumbers::read()
{
    QFETCH(NumberRules, rules);
    QFETCH(QString, text);
    QFETCH(int, number);
    const std::optional<int> read = readNumber(text, rules);
    // Comparing with value_or(None) checks the number. The has_value check below makes sure a
    // missing number is not confused with a read -1.
    QCOMPARE(read.value_or(None), number);
    QCOMPARE(read.has_value(), number != None);
}

// A CV number and a value are each read by one function, whoever reads them:
// the panel's boxes, the table's cells and the loco file, the marks, the
// command line. None = no number.
void TestNumbers::oneRulePerKind_data()
{
    // The three columns check three readers on the same text. The rows show that wholeNumber trims
    // blanks and clamps, while cvNumber and valueNumber reject numbers above 1023 and 255.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("whole"); // wholeNumber(): INT_MAX for a number too long
    QTest::addColumn<int>("cv");    // cvNumber(): 0..1023
    QTest::addColumn<int>("value"); // valueNumber(): 0..255

    QTest::newRow("0255") << "0255" << 255 << 255 << 255;
    QTest::newRow("00") << "00" << 0 << 0 << 0;
    QTest::newRow("+5") << "+5" << None << None << None;
    QTest::newRow(" 7") << " 7" << 7 << 7 << 7;
    QTest::newRow("7 and tab") << "7\t" << 7 << 7 << 7;
    QTest::newRow("256") << "256" << 256 << 256 << None;
    QTest::newRow("-1") << "-1" << None << None << None;
    QTest::newRow("1e2") << "1e2" << None << None << None;
    QTest::newRow("1023") << "1023" << 1023 << 1023 << None;
    QTest::newRow("1024") << "1024" << 1024 << None << None;
    // cvNumber reads all twelve digits here, so it does not apply the four-digit limit of the cell
    // rule set in read_data.
    QTest::newRow("000000001023") << "000000001023" << 1023 << 1023 << None;
    QTest::newRow("empty") << "" << None << None << None;
    QTest::newRow("blanks") << "    " << None << None << None;
    QTest::newRow("2 9") << "2 9" << None << None << None;
    QTest::newRow("decimal point") << "5.0" << None << None << None;
    QTest::newRow("Arabic-Indic 5") << QString::fromUtf8("\u0665") << None << None << None;
    // Only wholeNumber clamps a number that is too long. The CV and value readers give no number.
    QTest::newRow("40 nines") << QString(40, u'9') << INT_MAX << None << None;
}

void TestNumbers::oneRulePerKind()
{
    QFETCH(QString, text);
    QFETCH(int, whole);
    QFETCH(int, cv);
    QFETCH(int, value);
    QCOMPARE(wholeNumber(text).value_or(None), whole);
    QCOMPARE(cvNumber(text).value_or(None), cv);
    QCOMPARE(valueNumber(text).value_or(None), value);
}

// An argument and a port list entry name a port by the same range; an entry
// reads as the window's list has always read it.
void TestNumbers::portNumbers_data()
{
    // portNumber returns an optional, but portNumberOfEntry returns a plain int where 0 means no
    // port. That is why the entry column holds 0 where the argument column holds None.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("argument"); // portNumber()
    QTest::addColumn<int>("entry");    // portNumberOfEntry("COM" + text)

    QTest::newRow("1") << "1" << 1 << 1;
    QTest::newRow(" 3") << " 3" << 3 << 3;
    QTest::newRow(" 255") << " 255" << 255 << 255;
    QTest::newRow(" 256") << " 256" << None << 0;
    // Zero is outside the port range for an argument, so the range starts at 1.
    QTest::newRow(" 0") << " 0" << None << 0;
    QTest::newRow(" 07") << " 07" << 7 << 7;
    // An argument must be the number alone, but an entry may carry text after its digits.
    QTest::newRow(" 12 (ttyUSB0)") << " 12 (ttyUSB0)" << None << 12;
    QTest::newRow("  4") << "  4" << 4 << 4;
    QTest::newRow(" x") << " x" << None << 0;
    QTest::newRow("empty") << "" << None << 0;
}

void TestNumbers::portNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, argument);
    QFETCH(int, entry);
    QCOMPARE(portNumber(text).value_or(None), argument);
    // The "COM" prefix is added so that the entry reader gets the full list text it expects and
    // reads only what follows the prefix.
    QCOMPARE(portNumberOfEntry(QStringLiteral("COM") + text), entry);
}

void TestNumbers::byteTexts()
{
    QCOMPARE(valueText(0), QStringLiteral("0"));
    QCOMPARE(valueText(29), QStringLiteral("29"));
    QCOMPARE(valueText(255), QStringLiteral("255"));
    // binaryText always gives eight digits with the highest bit first, padded with zeros. For
    // example 29 = 16 + 8 + 4 + 1 gives 00011101.
    QCOMPARE(binaryText(0), QStringLiteral("00000000"));
    QCOMPARE(binaryText(29), QStringLiteral("00011101"));
    QCOMPARE(binaryText(200), QStringLiteral("11001000"));
    QCOMPARE(binaryText(255), QStringLiteral("11111111"));
}

// No QApplication is needed because only plain functions are tested. The moc include supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_APPLESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
