#include "core/cvmeaning.h"
#include "tests/support/editiontexts.h"

#include <QTest>

// What the standard CVs' values mean, in both editions' words, and the long
// address of CV 17 and 18 both ways. Every expected text is written out.
class TestCvMeaning : public QObject
{
    Q_OBJECT
private slots:
    void cv29_data();
    void cv29();
    void shortAddress_data();
    void shortAddress();
    void namedCvs_data();
    void namedCvs();
    void cv8WarnsOfReset_data();
    void cv8WarnsOfReset();
    void noMeaning_data();
    void noMeaning();
    void longAddressFromBytes_data();
    void longAddressFromBytes();
    void longAddressToBytes_data();
    void longAddressToBytes();
    void longAddressInWords_data();
    void longAddressInWords();
    void longAddressBit();
};

void TestCvMeaning::cv29_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("meaning");
    const struct {
        int value;
        const char *en, *de;
    } rows[] = {
        {0, "short address; 14 speed steps", "kurze Adresse; 14 Fahrstufen"},
        {1, "short address; 14 speed steps; direction reversed",
         "kurze Adresse; 14 Fahrstufen; Fahrtrichtung umgekehrt"},
        {2, "short address; 28/128 speed steps", "kurze Adresse; 28/128 Fahrstufen"},
        {4, "short address; 14 speed steps; analog allowed", "kurze Adresse; 14 Fahrstufen; Analogbetrieb erlaubt"},
        {8, "short address; 14 speed steps; RailCom on", "kurze Adresse; 14 Fahrstufen; RailCom an"},
        {16, "short address; 14 speed steps; user speed table",
         "kurze Adresse; 14 Fahrstufen; eigene Geschwindigkeitstabelle"},
        {32, "long address; 14 speed steps", "lange Adresse; 14 Fahrstufen"},
        {64, "short address; 14 speed steps; bit 6 set (reserved)",
         "kurze Adresse; 14 Fahrstufen; Bit 6 gesetzt (reserviert)"},
        {128, "short address; 14 speed steps; accessory decoder", "kurze Adresse; 14 Fahrstufen; Zubehördecoder"},
        {38, "long address; 28/128 speed steps; analog allowed",
         "lange Adresse; 28/128 Fahrstufen; Analogbetrieb erlaubt"},
        {255,
         "long address; 28/128 speed steps; analog allowed; direction reversed; RailCom on; user speed table; "
         "bit 6 set (reserved); accessory decoder",
         "lange Adresse; 28/128 Fahrstufen; Analogbetrieb erlaubt; Fahrtrichtung umgekehrt; RailCom an; "
         "eigene Geschwindigkeitstabelle; Bit 6 gesetzt (reserviert); Zubehördecoder"},
    };
    for (const auto &r : rows) {
        QTest::addRow("en %d", r.value) << false << r.value << QString::fromUtf8(r.en);
        QTest::addRow("de %d", r.value) << true << r.value << QString::fromUtf8(r.de);
    }
}

void TestCvMeaning::cv29()
{
    QFETCH(bool, german);
    QFETCH(int, value);
    QFETCH(QString, meaning);
    QCOMPARE(cvMeaning(editionTexts(german), 29, value), meaning);
}

void TestCvMeaning::shortAddress_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("meaning");
    const struct {
        int value;
        const char *en, *de;
    } rows[] = {
        {0, "No valid short address (a short address is 1 to 127)",
         "Keine gültige kurze Adresse (zulässig sind 1 bis 127)"},
        {1, "Short address 1", "Kurze Adresse 1"},
        {127, "Short address 127", "Kurze Adresse 127"},
        {128, "No valid short address (a short address is 1 to 127)",
         "Keine gültige kurze Adresse (zulässig sind 1 bis 127)"},
        {255, "No valid short address (a short address is 1 to 127)",
         "Keine gültige kurze Adresse (zulässig sind 1 bis 127)"},
    };
    for (const auto &r : rows) {
        QTest::addRow("en %d", r.value) << false << r.value << QString::fromUtf8(r.en);
        QTest::addRow("de %d", r.value) << true << r.value << QString::fromUtf8(r.de);
    }
}

void TestCvMeaning::shortAddress()
{
    QFETCH(bool, german);
    QFETCH(int, value);
    QFETCH(QString, meaning);
    QCOMPARE(cvMeaning(editionTexts(german), 1, value), meaning);
}

void TestCvMeaning::namedCvs_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<int>("cv");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("meaning");
    const struct {
        int cv, value;
        const char *en, *de;
    } rows[] = {
        {2, 10, "Start voltage", "Anfahrspannung"},
        {3, 0, "Acceleration rate", "Anfahrverzögerung"},
        {4, 255, "Deceleration rate", "Bremsverzögerung"},
        {5, 200, "Top voltage", "Höchstgeschwindigkeit"},
        {6, 100, "Mid voltage", "Mittlere Geschwindigkeit"},
        {7, 42, "Manufacturer version number: 42 (read only)", "Versionsnummer des Herstellers: 42 (nur lesbar)"},
        {8, 145,
         "Manufacturer ID 145 (read only; writing 8 to this CV resets many decoders to factory settings)",
         "Herstellerkennung 145 (nur lesbar; der Wert 8 in dieser CV setzt viele Decoder auf die Werkseinstellungen "
         "zurück)"},
        {17, 196, "Long address, high part (with CV 18)", "Lange Adresse, oberer Teil (mit CV 18)"},
        {18, 210, "Long address, low part (with CV 17)", "Lange Adresse, unterer Teil (mit CV 17)"},
    };
    for (const auto &r : rows) {
        QTest::addRow("en CV %d", r.cv) << false << r.cv << r.value << QString::fromUtf8(r.en);
        QTest::addRow("de CV %d", r.cv) << true << r.cv << r.value << QString::fromUtf8(r.de);
    }
}

void TestCvMeaning::namedCvs()
{
    QFETCH(bool, german);
    QFETCH(int, cv);
    QFETCH(int, value);
    QFETCH(QString, meaning);
    QCOMPARE(cvMeaning(editionTexts(german), cv, value), meaning);
}

void TestCvMeaning::cv8WarnsOfReset_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("warning");
    QTest::newRow("en") << false << QStringLiteral("resets many decoders to factory settings");
    QTest::newRow("de") << true << QStringLiteral("setzt viele Decoder auf die Werkseinstellungen zurück");
}

// Whatever the maker's ID, its meaning warns before CV 8 is written.
void TestCvMeaning::cv8WarnsOfReset()
{
    QFETCH(bool, german);
    QFETCH(QString, warning);
    for (int value : {0, 8, 255})
        QVERIFY2(cvMeaning(editionTexts(german), 8, value).contains(warning), qPrintable(QString::number(value)));
}

void TestCvMeaning::noMeaning_data()
{
    QTest::addColumn<int>("cv");
    QTest::addColumn<int>("value");
    const struct {
        const char *name;
        int cv, value;
    } rows[] = {
        {"CV 0", 0, 3},          {"CV 9", 9, 3},         {"CV 16", 16, 3},         {"CV 19", 19, 3},
        {"CV 30", 30, 3},        {"CV 1023", 1023, 3},   {"CV -1", -1, 3},         {"CV 1 value 256", 1, 256},
        {"CV 1 value -1", 1, -1}, {"CV 29 value 256", 29, 256}, {"CV 29 value -1", 29, -1},
        {"CV 8 value 256", 8, 256},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << r.cv << r.value;
}

void TestCvMeaning::noMeaning()
{
    QFETCH(int, cv);
    QFETCH(int, value);
    QCOMPARE(cvMeaning(englishTexts(), cv, value), QString());
    QCOMPARE(cvMeaning(germanTexts(), cv, value), QString());
}

void TestCvMeaning::longAddressFromBytes_data()
{
    QTest::addColumn<int>("cv17");
    QTest::addColumn<int>("cv18");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("address");
    QTest::newRow("1") << 192 << 1 << true << 1;
    QTest::newRow("3") << 192 << 3 << true << 3;
    QTest::newRow("127") << 192 << 127 << true << 127;
    QTest::newRow("128") << 192 << 128 << true << 128;
    QTest::newRow("1234") << 196 << 210 << true << 1234;
    QTest::newRow("10239") << 231 << 255 << true << 10239;
    QTest::newRow("CV 17 191") << 191 << 255 << false << 0;
    QTest::newRow("CV 17 232") << 232 << 0 << false << 0;
    QTest::newRow("address 0") << 192 << 0 << false << 0;
    QTest::newRow("CV 18 256") << 192 << 256 << false << 0;
    QTest::newRow("CV 18 -1") << 193 << -1 << false << 0;
}

void TestCvMeaning::longAddressFromBytes()
{
    QFETCH(int, cv17);
    QFETCH(int, cv18);
    QFETCH(bool, valid);
    QFETCH(int, address);
    const std::optional<int> got = longAddress(cv17, cv18);
    QCOMPARE(got.has_value(), valid);
    if (valid)
        QCOMPARE(*got, address);
}

void TestCvMeaning::longAddressToBytes_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("cv17");
    QTest::addColumn<int>("cv18");
    QTest::newRow("1") << 1 << true << 192 << 1;
    QTest::newRow("3") << 3 << true << 192 << 3;
    QTest::newRow("127") << 127 << true << 192 << 127;
    QTest::newRow("128") << 128 << true << 192 << 128;
    QTest::newRow("1234") << 1234 << true << 196 << 210;
    QTest::newRow("10239") << 10239 << true << 231 << 255;
    QTest::newRow("0") << 0 << false << 0 << 0;
    QTest::newRow("10240") << 10240 << false << 0 << 0;
    QTest::newRow("-1") << -1 << false << 0 << 0;
}

void TestCvMeaning::longAddressToBytes()
{
    QFETCH(int, address);
    QFETCH(bool, valid);
    QFETCH(int, cv17);
    QFETCH(int, cv18);
    const auto got = longAddressBytes(address);
    QCOMPARE(got.has_value(), valid);
    if (valid) {
        QCOMPARE(got->first, cv17);
        QCOMPARE(got->second, cv18);
    }
}

void TestCvMeaning::longAddressInWords_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<int>("cv17");
    QTest::addColumn<int>("cv18");
    QTest::addColumn<QString>("meaning");
    const QString noneEn =
        QStringLiteral("No valid long address (CV 17 must be 192 to 231, and the address 1 to 10239)");
    const QString noneDe = QStringLiteral(
        "Keine gültige lange Adresse (CV 17 muss zwischen 192 und 231 liegen, die Adresse zwischen 1 und 10239)");
    QTest::newRow("en 1234") << false << 196 << 210 << QStringLiteral("Long address 1234");
    QTest::newRow("de 1234") << true << 196 << 210 << QStringLiteral("Lange Adresse 1234");
    QTest::newRow("en 10239") << false << 231 << 255 << QStringLiteral("Long address 10239");
    QTest::newRow("de 10239") << true << 231 << 255 << QStringLiteral("Lange Adresse 10239");
    QTest::newRow("en CV 17 191") << false << 191 << 210 << noneEn;
    QTest::newRow("de CV 17 191") << true << 191 << 210 << noneDe;
    QTest::newRow("en address 0") << false << 192 << 0 << noneEn;
    QTest::newRow("de address 0") << true << 192 << 0 << noneDe;
}

void TestCvMeaning::longAddressInWords()
{
    QFETCH(bool, german);
    QFETCH(int, cv17);
    QFETCH(int, cv18);
    QFETCH(QString, meaning);
    QCOMPARE(longAddressMeaning(editionTexts(german), cv17, cv18), meaning);
}

// CV 29 = 32 is the long address alone.
void TestCvMeaning::longAddressBit()
{
    QCOMPARE(1 << Cv29LongAddressBit, 32);
}

QTEST_GUILESS_MAIN(TestCvMeaning)
#include "tst_cvmeaning.moc"
