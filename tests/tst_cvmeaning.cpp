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
    void meanings_data();
    void meanings();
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
        {128, "Accessory decoder: the other bits are its own settings, not a loco's",
         "Zubehördecoder: Die übrigen Bits sind seine eigenen Einstellungen, nicht die einer Lok"},
        {127,
         "long address; 28/128 speed steps; analog allowed; direction reversed; RailCom on; user speed table; "
         "bit 6 set (reserved)",
         "lange Adresse; 28/128 Fahrstufen; Analogbetrieb erlaubt; Fahrtrichtung umgekehrt; RailCom an; "
         "eigene Geschwindigkeitstabelle; Bit 6 gesetzt (reserviert)"},
        {38, "long address; 28/128 speed steps; analog allowed",
         "lange Adresse; 28/128 Fahrstufen; Analogbetrieb erlaubt"},
        // An accessory decoder's other bits are not read as a loco's.
        {255, "Accessory decoder: the other bits are its own settings, not a loco's",
         "Zubehördecoder: Die übrigen Bits sind seine eigenen Einstellungen, nicht die einer Lok"},
        {166, "Accessory decoder: the other bits are its own settings, not a loco's",
         "Zubehördecoder: Die übrigen Bits sind seine eigenen Einstellungen, nicht die einer Lok"},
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

// Each row: a CV, its value, the values of other CVs in the same table
// ("29=2 16=1"), and its meaning in both editions.
void TestCvMeaning::meanings_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<int>("cv");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("others");
    QTest::addColumn<QString>("meaning");
    const char *const reset = " (read only; writing 8 to this CV resets many decoders to factory settings)";
    const char *const zurueck = " (nur lesbar; der Wert 8 in dieser CV setzt viele Decoder auf die "
                                "Werkseinstellungen zurück)";
    const struct {
        int cv, value;
        const char *others, *en, *de;
    } rows[] = {
        // CV 2, 5, 6: n/255 in whole percent; CV 5 and 6 of 0 or 1 are not used.
        {2, 0, "", "Start voltage: 0 % of full voltage (0/255)", "Anfahrspannung: 0 % der vollen Spannung (0/255)"},
        {2, 10, "", "Start voltage: 4 % of full voltage (10/255)", "Anfahrspannung: 4 % der vollen Spannung (10/255)"},
        {2, 255, "", "Start voltage: 100 % of full voltage (255/255)",
         "Anfahrspannung: 100 % der vollen Spannung (255/255)"},
        {5, 0, "", "Top voltage: not used (0)", "Höchstgeschwindigkeit: nicht verwendet (0)"},
        {5, 1, "", "Top voltage: not used (1)", "Höchstgeschwindigkeit: nicht verwendet (1)"},
        {5, 200, "", "Top voltage: 78 % of full voltage (200/255)",
         "Höchstgeschwindigkeit: 78 % der vollen Spannung (200/255)"},
        {5, 255, "", "Top voltage: 100 % of full voltage (255/255)",
         "Höchstgeschwindigkeit: 100 % der vollen Spannung (255/255)"},
        {6, 0, "", "Mid voltage: not used (0)", "Mittlere Geschwindigkeit: nicht verwendet (0)"},
        {6, 1, "", "Mid voltage: not used (1)", "Mittlere Geschwindigkeit: nicht verwendet (1)"},
        {6, 2, "", "Mid voltage: 1 % of full voltage (2/255)", "Mittlere Geschwindigkeit: 1 % der vollen Spannung (2/255)"},
        {6, 127, "", "Mid voltage: 50 % of full voltage (127/255)",
         "Mittlere Geschwindigkeit: 50 % der vollen Spannung (127/255)"},
        {6, 128, "", "Mid voltage: 50 % of full voltage (128/255)",
         "Mittlere Geschwindigkeit: 50 % der vollen Spannung (128/255)"},
        // CV 3, 4: n × 0.896 s in all, n × 0.896 / steps a step; the steps from CV 29 bit 1.
        {3, 12, "29=2", "Acceleration: 10.8 s between standstill and full speed; 0.384 s per speed step at 28 speed steps",
         "Anfahrverzögerung: 10,8 s zwischen Stillstand und voller Fahrt; 0,384 s je Fahrstufe bei 28 Fahrstufen"},
        {3, 12, "29=0", "Acceleration: 10.8 s between standstill and full speed; 0.768 s per speed step at 14 speed steps",
         "Anfahrverzögerung: 10,8 s zwischen Stillstand und voller Fahrt; 0,768 s je Fahrstufe bei 14 Fahrstufen"},
        {3, 12, "",
         "Acceleration: 10.8 s between standstill and full speed; 0.384 s per speed step at 28 speed steps, 0.768 s at 14",
         "Anfahrverzögerung: 10,8 s zwischen Stillstand und voller Fahrt; 0,384 s je Fahrstufe bei 28 Fahrstufen, "
         "0,768 s bei 14"},
        // An accessory decoder's CV 29 says nothing of speed steps.
        {3, 12, "29=130",
         "Acceleration: 10.8 s between standstill and full speed; 0.384 s per speed step at 28 speed steps, 0.768 s at 14",
         "Anfahrverzögerung: 10,8 s zwischen Stillstand und voller Fahrt; 0,384 s je Fahrstufe bei 28 Fahrstufen, "
         "0,768 s bei 14"},
        {3, 0, "29=2", "Acceleration: none (0)", "Anfahrverzögerung: keine (0)"},
        {3, 1, "29=2", "Acceleration: 0.9 s between standstill and full speed; 0.032 s per speed step at 28 speed steps",
         "Anfahrverzögerung: 0,9 s zwischen Stillstand und voller Fahrt; 0,032 s je Fahrstufe bei 28 Fahrstufen"},
        {3, 255, "29=34",
         "Acceleration: 228.5 s between standstill and full speed; 8.160 s per speed step at 28 speed steps",
         "Anfahrverzögerung: 228,5 s zwischen Stillstand und voller Fahrt; 8,160 s je Fahrstufe bei 28 Fahrstufen"},
        {4, 0, "", "Deceleration: none (0)", "Bremsverzögerung: keine (0)"},
        {4, 127, "29=6",
         "Deceleration: 113.8 s between standstill and full speed; 4.064 s per speed step at 28 speed steps",
         "Bremsverzögerung: 113,8 s zwischen Stillstand und voller Fahrt; 4,064 s je Fahrstufe bei 28 Fahrstufen"},
        {4, 128, "29=4",
         "Deceleration: 114.7 s between standstill and full speed; 8.192 s per speed step at 14 speed steps",
         "Bremsverzögerung: 114,7 s zwischen Stillstand und voller Fahrt; 8,192 s je Fahrstufe bei 14 Fahrstufen"},
        {7, 42, "", "Manufacturer version number: 42 (read only)", "Versionsnummer des Herstellers: 42 (nur lesbar)"},
        // CV 8: the maker's name from NMRA's list, and the warning.
        {8, 151, "", "Manufacturer ID 151: Electronic Solutions Ulm GmbH", "Herstellerkennung 151: Electronic Solutions Ulm GmbH"},
        {8, 97, "", "Manufacturer ID 97: Doehler und Haass", "Herstellerkennung 97: Doehler und Haass"},
        {8, 145, "", "Manufacturer ID 145: Zimo", "Herstellerkennung 145: Zimo"},
        {8, 1, "", "Manufacturer ID 1: CML Systems", "Herstellerkennung 1: CML Systems"},
        {8, 118, "", "Manufacturer ID 118: MÜT GmbH", "Herstellerkennung 118: MÜT GmbH"},
        {8, 0, "", "Manufacturer ID 0: not on the list", "Herstellerkennung 0: nicht in der Liste"},
        {8, 127, "", "Manufacturer ID 127: Atlas", "Herstellerkennung 127: Atlas"},
        {8, 128, "", "Manufacturer ID 128: Frateschi Model Trains", "Herstellerkennung 128: Frateschi Model Trains"},
        {8, 130, "", "Manufacturer ID 130: not on the list", "Herstellerkennung 130: nicht in der Liste"},
        {8, 255, "", "Manufacturer ID 255: not on the list", "Herstellerkennung 255: nicht in der Liste"},
        // CV 15, 16: the lock, when both are in the table.
        {15, 3, "16=1",
         "Decoder lock: locked: the decoder will not answer programming (CV 15 is 3, CV 16 is 1; writing 1 to CV 15 "
         "unlocks it)",
         "Decodersperre: gesperrt: der Decoder nimmt keine Programmierung an (CV 15 ist 3, CV 16 ist 1; 1 in CV 15 "
         "geschrieben entsperrt ihn)"},
        {16, 1, "15=3",
         "Decoder lock: locked: the decoder will not answer programming (CV 15 is 3, CV 16 is 1; writing 1 to CV 15 "
         "unlocks it)",
         "Decodersperre: gesperrt: der Decoder nimmt keine Programmierung an (CV 15 ist 3, CV 16 ist 1; 1 in CV 15 "
         "geschrieben entsperrt ihn)"},
        {15, 2, "16=2", "Decoder lock: unlocked (CV 15 and CV 16 are both 2)",
         "Decodersperre: offen (CV 15 und CV 16 sind beide 2)"},
        {15, 0, "", "Decoder lock: key 0 (the decoder answers programming while CV 15 equals CV 16)",
         "Decodersperre: Schlüssel 0 (der Decoder nimmt Programmierung an, solange CV 15 gleich CV 16 ist)"},
        {16, 255, "", "Decoder lock: ID 255 (the decoder answers programming while CV 15 equals CV 16)",
         "Decodersperre: Kennung 255 (der Decoder nimmt Programmierung an, solange CV 15 gleich CV 16 ist)"},
        // CV 19: bits 0..6 the consist address, bit 7 reversed.
        {19, 133, "", "Consist address 5, direction reversed", "Mehrfachtraktion mit Adresse 5, Fahrtrichtung umgekehrt"},
        {19, 0, "", "Not in a consist", "Nicht in einer Mehrfachtraktion"},
        {19, 1, "", "Consist address 1", "Mehrfachtraktion mit Adresse 1"},
        {19, 127, "", "Consist address 127", "Mehrfachtraktion mit Adresse 127"},
        {19, 128, "", "Not in a consist", "Nicht in einer Mehrfachtraktion"},
        {19, 255, "", "Consist address 127, direction reversed",
         "Mehrfachtraktion mit Adresse 127, Fahrtrichtung umgekehrt"},
        // CV 21: F1..F8; CV 22: F0 forward, F0 reverse, F9..F12.
        {21, 5, "", "Functions under the consist address: F1, F3", "Funktionen unter der Adresse der Mehrfachtraktion: F1, F3"},
        {21, 0, "", "Functions under the consist address: none", "Funktionen unter der Adresse der Mehrfachtraktion: keine"},
        {21, 128, "", "Functions under the consist address: F8", "Funktionen unter der Adresse der Mehrfachtraktion: F8"},
        {21, 255, "", "Functions under the consist address: F1, F2, F3, F4, F5, F6, F7, F8",
         "Funktionen unter der Adresse der Mehrfachtraktion: F1, F2, F3, F4, F5, F6, F7, F8"},
        {22, 3, "", "Functions under the consist address: F0 forward, F0 reverse",
         "Funktionen unter der Adresse der Mehrfachtraktion: F0 vorwärts, F0 rückwärts"},
        {22, 36, "", "Functions under the consist address: F9, F12",
         "Funktionen unter der Adresse der Mehrfachtraktion: F9, F12"},
        {22, 255, "", "Functions under the consist address: F0 forward, F0 reverse, F9, F10, F11, F12",
         "Funktionen unter der Adresse der Mehrfachtraktion: F0 vorwärts, F0 rückwärts, F9, F10, F11, F12"},
        {22, 64, "", "Functions under the consist address: none", "Funktionen unter der Adresse der Mehrfachtraktion: keine"},
        // CV 25: the speed table choice.
        {25, 0, "", "Speed table: not used (0)", "Geschwindigkeitstabelle: nicht verwendet (0)"},
        {25, 1, "", "Speed table: not used (1)", "Geschwindigkeitstabelle: nicht verwendet (1)"},
        {25, 2, "", "Speed table: straight line", "Geschwindigkeitstabelle: gerade Linie"},
        {25, 16, "", "Speed table: factory table 16", "Geschwindigkeitstabelle: Werkstabelle 16"},
        {25, 127, "", "Speed table: factory table 127", "Geschwindigkeitstabelle: Werkstabelle 127"},
        {25, 128, "", "Speed table: 128 is no value the NMRA defines; the mid speed stays at speed step 14 of 28",
         "Geschwindigkeitstabelle: 128 ist kein von der NMRA festgelegter Wert; die mittlere Geschwindigkeit bleibt "
         "bei Fahrstufe 14 von 28"},
        {25, 129, "", "Speed table: mid speed at speed step 1 of 28",
         "Geschwindigkeitstabelle: mittlere Geschwindigkeit bei Fahrstufe 1 von 28"},
        {25, 154, "", "Speed table: mid speed at speed step 26 of 28",
         "Geschwindigkeitstabelle: mittlere Geschwindigkeit bei Fahrstufe 26 von 28"},
        {25, 255, "", "Speed table: 255 is no value the NMRA defines; the mid speed stays at speed step 14 of 28",
         "Geschwindigkeitstabelle: 255 ist kein von der NMRA festgelegter Wert; die mittlere Geschwindigkeit bleibt "
         "bei Fahrstufe 14 von 28"},
        // CV 33..46: CV 33..37 outputs 1..8, CV 38..42 outputs 4..11, CV 43..46 outputs 7..14.
        {35, 4, "", "Function mapping: F1 switches output 3", "Funktionszuordnung: F1 schaltet Ausgang 3"},
        {33, 1, "", "Function mapping: F0 forward switches output 1", "Funktionszuordnung: F0 vorwärts schaltet Ausgang 1"},
        {34, 0, "", "Function mapping: F0 reverse switches no output",
         "Funktionszuordnung: F0 rückwärts schaltet keinen Ausgang"},
        {36, 12, "", "Function mapping: F2 switches outputs 3, 4", "Funktionszuordnung: F2 schaltet die Ausgänge 3, 4"},
        {37, 128, "", "Function mapping: F3 switches output 8", "Funktionszuordnung: F3 schaltet Ausgang 8"},
        {38, 1, "", "Function mapping: F4 switches output 4", "Funktionszuordnung: F4 schaltet Ausgang 4"},
        {42, 128, "", "Function mapping: F8 switches output 11", "Funktionszuordnung: F8 schaltet Ausgang 11"},
        {43, 1, "", "Function mapping: F9 switches output 7", "Funktionszuordnung: F9 schaltet Ausgang 7"},
        {46, 255, "", "Function mapping: F12 switches outputs 7, 8, 9, 10, 11, 12, 13, 14",
         "Funktionszuordnung: F12 schaltet die Ausgänge 7, 8, 9, 10, 11, 12, 13, 14"},
        // CV 66, 95: n/128, 0 not used.
        {66, 0, "", "Forward trim: not used (0)", "Trimmung vorwärts: nicht verwendet (0)"},
        {66, 1, "", "Forward trim: 1 % of the drive level (1/128)", "Trimmung vorwärts: 1 % der Fahrspannung (1/128)"},
        {66, 127, "", "Forward trim: 99 % of the drive level (127/128)", "Trimmung vorwärts: 99 % der Fahrspannung (127/128)"},
        {66, 128, "", "Forward trim: 100 % of the drive level (128/128)", "Trimmung vorwärts: 100 % der Fahrspannung (128/128)"},
        {66, 255, "", "Forward trim: 199 % of the drive level (255/128)", "Trimmung vorwärts: 199 % der Fahrspannung (255/128)"},
        {95, 96, "", "Reverse trim: 75 % of the drive level (96/128)", "Trimmung rückwärts: 75 % der Fahrspannung (96/128)"},
        {95, 0, "", "Reverse trim: not used (0)", "Trimmung rückwärts: nicht verwendet (0)"},
        // CV 67..94: speed step k, in use when CV 29 bit 4 is set.
        {67, 10, "29=16",
         "User speed table, speed step 1: 4 % of full voltage (10/255); in use: CV 29 selects the user speed table",
         "Eigene Geschwindigkeitstabelle, Fahrstufe 1: 4 % der vollen Spannung (10/255); aktiv: CV 29 wählt die "
         "eigene Geschwindigkeitstabelle"},
        {94, 255, "29=2",
         "User speed table, speed step 28: 100 % of full voltage (255/255); not in use: CV 29 selects CV 2, 5 and 6",
         "Eigene Geschwindigkeitstabelle, Fahrstufe 28: 100 % der vollen Spannung (255/255); nicht aktiv: "
         "CV 29 wählt CV 2, 5 und 6"},
        {80, 128, "", "User speed table, speed step 14: 50 % of full voltage (128/255)",
         "Eigene Geschwindigkeitstabelle, Fahrstufe 14: 50 % der vollen Spannung (128/255)"},
        {80, 0, "29=146", "User speed table, speed step 14: 0 % of full voltage (0/255)",
         "Eigene Geschwindigkeitstabelle, Fahrstufe 14: 0 % der vollen Spannung (0/255)"},
        // CV 29 with bit 7 set.
        {29, 130, "", "Accessory decoder: the other bits are its own settings, not a loco's",
         "Zubehördecoder: Die übrigen Bits sind seine eigenen Einstellungen, nicht die einer Lok"},
        {17, 196, "18=210 29=38", "Long address 1234", "Lange Adresse 1234"},
        {17, 196, "", "Long address, high part (with CV 18)", "Lange Adresse, oberer Teil (mit CV 18)"},
        {18, 210, "", "Long address, low part (with CV 17)", "Lange Adresse, unterer Teil (mit CV 17)"},
    };
    for (const auto &r : rows) {
        QString en = QString::fromUtf8(r.en), de = QString::fromUtf8(r.de);
        // CV 8 always ends with the warning, written out once above.
        if (r.cv == 8) {
            en += QString::fromUtf8(reset);
            de += QString::fromUtf8(zurueck);
        }
        QTest::addRow("en CV %d = %d %s", r.cv, r.value, r.others) << false << r.cv << r.value << r.others << en;
        QTest::addRow("de CV %d = %d %s", r.cv, r.value, r.others) << true << r.cv << r.value << r.others << de;
    }
}

void TestCvMeaning::meanings()
{
    QFETCH(bool, german);
    QFETCH(int, cv);
    QFETCH(int, value);
    QFETCH(QString, others);
    QFETCH(QString, meaning);
    QHash<int, int> values;
    for (const QString &pair : others.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        values.insert(pair.section(QLatin1Char('='), 0, 0).toInt(), pair.section(QLatin1Char('='), 1).toInt());
    const auto valueOf = [&](int of) -> std::optional<int> {
        if (of == cv)
            return value;
        return values.contains(of) ? std::optional<int>(values.value(of)) : std::nullopt;
    };
    QCOMPARE(cvMeaningAmong(editionTexts(german), cv, value, valueOf), meaning);
    // Alone, a CV that needs no other means the same.
    if (others.isEmpty())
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
        {"CV 0", 0, 3},          {"CV 9", 9, 3},         {"CV 20", 20, 3},         {"CV 26", 26, 3},
        {"CV 30", 30, 3},        {"CV 32", 32, 3},       {"CV 47", 47, 3},         {"CV 65", 65, 3},
        {"CV 96", 96, 3},        {"CV 1023", 1023, 3},   {"CV -1", -1, 3},         {"CV 1 value 256", 1, 256},
        {"CV 1 value -1", 1, -1}, {"CV 29 value 256", 29, 256}, {"CV 29 value -1", 29, -1},
        {"CV 8 value 256", 8, 256}, {"CV 3 value -1", 3, -1}, {"CV 35 value 256", 35, 256},
        {"CV 67 value 256", 67, 256}, {"CV 15 value 256", 15, 256},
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
