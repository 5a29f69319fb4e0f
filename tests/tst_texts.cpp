#include "tests/support/testsupport.h"

#include "platform/widgets/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>

// Every text of both editions, written out here once more by hand, so a typo
// in a table (a lost blank, a "corrected" misspelling) fails. The captions of
// the controls and menus are checked on the window itself in tst_window.
class TestTexts : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void addedMessages_data();
    void addedMessages();
    void layoutDifferences_data();
    void layoutDifferences();
    void restOfLayoutIsShared();
    void windowTitle_data();
    void windowTitle();
};

namespace {

struct Row {
    const char *name;
    QString Texts::*member;
    const char *en;
    const char *de;
};

const Row rows[] = {
    {"windowTitle", &Texts::windowTitle, "Quenrow 1.5", "Quenrow 1.5  "},
    {"programTitle", &Texts::programTitle, "Taliskor20-09-08", "TaliskorV1.5b-22-09-08"},
    {"headerCV", &Texts::headerCV, "CV", "CV"},
    {"headerValue", &Texts::headerValue, "Value", "Wert"},
    {"headerRange", &Texts::headerRange, "Range", "Bereich"},
    {"headerDescription", &Texts::headerDescription, "Description", "Beschreibung"},
    {"portPlaceholder", &Texts::portPlaceholder, "Select Com Port", "Com-Port"},
    {"noPortAvailable", &Texts::noPortAvailable, "Kein Comport verfügbar", "Kein Comport verfügbar"},
    {"defaultLocoName", &Texts::defaultLocoName, "Lok", "Lok"},
    {"openFilter", &Texts::openFilter, "Text-Dateien (*.TXT)_|*.TXT|Alle Dateien (*.*)|*.*",
     "Text-Dateien (*.TXT)_|*.TXT|Alle Dateien (*.*)|*.*"},
    {"saveFilter", &Texts::saveFilter, "Text-Dateien (*.TXT)_|*.TXT|Alle Dateien(*.*)|*.*",
     "Text-Dateien (*.TXT)_|*.TXT|Alle Dateien(*.*)|*.*"},

    {"msgNoComPortPresent", &Texts::msgNoComPortPresent, "Error! No Com Port present",
     "Fehler! Sind eventuell keine COM-Ports vorhanden oder die Einstellungen falsch?"},
    {"msgPortAlreadyOpen", &Texts::msgPortAlreadyOpen, "One Com Port is open. Please close Com Port.",
     "Es ist bereits ein Port geöffnet. Bitte vorher schließen!"},
    {"msgUseNoPortNumber", &Texts::msgUseNoPortNumber, "No Com Port assigned. Please select !",
     "Fehler! Sind eventuell keine COM-Ports vorhanden?"},

    {"msgReadNoPort", &Texts::msgReadNoPort, "No Com Port assigned. Please select !",
     "Es ist noch kein Port geöffnet. Bitte vorher öffnen"},
    {"msgReadNoCv", &Texts::msgReadNoCv, "Ther is no CV input.",
     "Sie haben keine CV eingegeben oder Abbrechen angeklickt."},
    {"msgReadCvTooHigh", &Texts::msgReadCvTooHigh, "Ther is no CV input.", "Sie haben eine zu hohe CV eingegeben."},
    {"msgWriteNoPort", &Texts::msgWriteNoPort, "No Com Port assigned. Please select ",
     "Es ist noch kein Port geöffnet. Bitte vorher öffnen"},
    {"msgWriteNoCv", &Texts::msgWriteNoCv, "No CV input.", "Sie haben keine CV eingegeben oder Abbrechen angeklickt."},
    {"msgWriteCvTooHigh", &Texts::msgWriteCvTooHigh, "The CV is to high.", "Sie haben eine zu hohe CV eingegeben."},
    {"msgNoValue", &Texts::msgNoValue, "No value entered or canceled.",
     "Sie haben keinen Wert eingegeben oder Abbrechen angeklickt."},
    {"msgValueTooHighDecimal", &Texts::msgValueTooHighDecimal, "The account is to high.",
     "Sie haben eine zu hohe Wert eingegeben."},
    {"msgValueTooHighBinary", &Texts::msgValueTooHighBinary, "The account is to high.",
     "Sie haben einen zu hohe Wert eingegeben."},

    {"msgReadAllNoPort", &Texts::msgReadAllNoPort, "No Com Port assigned. Please select! ",
     "Es ist noch kein Port geöffnet. Bitte vorher öffnen"},
    {"msgWriteAllNoPort", &Texts::msgWriteAllNoPort, "No Com Port assigned. Please select ",
     "Es ist noch kein Port geöffnet. Bitte vorher öffnen"},
    {"msgLoadFileFirst", &Texts::msgLoadFileFirst, "Load file first !", "Erst Datei laden !"},
    {"msgLoadFileWithValues", &Texts::msgLoadFileWithValues, "Load file with values!",
     "Richtige Datei mit Werten Laden!"},

    {"msgEof", &Texts::msgEof, "Datenverlust12!", "Datenverlust12!"},
    {"msgBreak", &Texts::msgBreak, "Datenverlust1!", "Datenverlust1!"},
    {"msgFrame", &Texts::msgFrame, "Datenverlust2!", "Datenverlust2!"},
    {"msgOverrun", &Texts::msgOverrun, "Datenverlust!", "Datenverlust!"},
    {"msgParity", &Texts::msgParity, "Datenverlust3!", "Datenverlust3!"},
    {"msgTxFull", &Texts::msgTxFull, "Datenverlust4!", "Datenverlust4!"},
    {"msgDcb", &Texts::msgDcb, "Datenverlust5!", "Datenverlust5!"},
};

// Messages the program adds of its own; their wording is free, but each must
// exist in both editions and take the same arguments.
struct Added {
    const char *name;
    QString Texts::*member;
    int arguments;
};

const Added added[] = {
    {"msgCtsTimeout", &Texts::msgCtsTimeout, 1},
    {"msgDeviceLost", &Texts::msgDeviceLost, 0},
    {"msgFileUnreadable", &Texts::msgFileUnreadable, 1},
    {"msgFileTooLong", &Texts::msgFileTooLong, 2},
    {"msgSaveFailed", &Texts::msgSaveFailed, 2},
    {"msgUnencodable", &Texts::msgUnencodable, 1},
    {"lineBreak", &Texts::lineBreak, 0},
    {"msgPrintFailed", &Texts::msgPrintFailed, 1},
    {"msgPortFileUnwritable", &Texts::msgPortFileUnwritable, 1},
    {"msgPortFileLocation", &Texts::msgPortFileLocation, 1},
    {"msgBadRowCv", &Texts::msgBadRowCv, 2},
    {"msgBadRowValue", &Texts::msgBadRowValue, 2},
    {"msgTransmissionCancelled", &Texts::msgTransmissionCancelled, 0},
    {"msgCancelledAfterSending", &Texts::msgCancelledAfterSending, 0},
    {"msgAnswerLength", &Texts::msgAnswerLength, 2},
    {"msgLastLineDropped", &Texts::msgLastLineDropped, 1},
    {"progressSending", &Texts::progressSending, 0},
    {"progressCancel", &Texts::progressCancel, 0},
    // Tooltips of the value marks: %1 the decoder's value, %2 the file's.
    {"markFromFile", &Texts::markFromFile, 0},
    {"markReadSame", &Texts::markReadSame, 1},
    {"markReadDifferent", &Texts::markReadDifferent, 2},
    {"markWritten", &Texts::markWritten, 1},
    {"markNoAnswer", &Texts::markNoAnswer, 0},
    // What a screen reader calls the grid and the port list.
    {"grdTabelleName", &Texts::grdTabelleName, 0},
    {"Combo1Name", &Texts::Combo1Name, 0},
};

QSet<QString> placeholders(const QString &text)
{
    QSet<QString> found;
    auto it = QRegularExpression(QStringLiteral("%\\d")).globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured());
    return found;
}

} // namespace

void TestTexts::texts_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    for (const Row &r : rows) {
        QTest::addRow("en %s", r.name) << englishTexts().*r.member << QString::fromUtf8(r.en);
        QTest::addRow("de %s", r.name) << germanTexts().*r.member << QString::fromUtf8(r.de);
    }
}

void TestTexts::texts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestTexts::addedMessages_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::addColumn<int>("arguments");
    for (const Added &a : added)
        QTest::addRow("%s", a.name) << englishTexts().*a.member << germanTexts().*a.member << a.arguments;
}

void TestTexts::addedMessages()
{
    QFETCH(QString, english);
    QFETCH(QString, german);
    QFETCH(int, arguments);
    QVERIFY(!english.trimmed().isEmpty());
    QVERIFY(!german.trimmed().isEmpty());
    QVERIFY2(english != german, "the German edition shows the English text");
    QSet<QString> expected;
    for (int i = 1; i <= arguments; ++i)
        expected.insert(QStringLiteral("%%1").arg(i));
    // A missing %n would drop the file name or row from the message.
    QCOMPARE(placeholders(english), expected);
    QCOMPARE(placeholders(german), expected);
}

void TestTexts::layoutDifferences_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    // The designed twips at 15 twips a pixel (96 dpi): left, top, width, height.
    const struct {
        const char *name;
        QRect en, de;
    } controls[] = {
        {"txtLokAnzeige", {112, 16, 329, 25}, {112, 16, 305, 25}}, // 1680,240,4935,375 / 1680,240,4575,375
        {"Label1", {40, 24, 81, 17}, {56, 24, 49, 17}},            // 600,360,1215,255 / 840,360,735,255
        {"LblWert", {192, 16, 33, 17}, {184, 16, 33, 17}},         // 2880,240,495,255 / 2760,240,495,255
        {"LblBinär", {296, 16, 33, 17}, {280, 16, 41, 17}},        // 4440,240,495,255 / 4200,240,615,255
    };
    for (const auto &c : controls) {
        QTest::addRow("en %s", c.name) << false << QString::fromUtf8(c.name) << c.en;
        QTest::addRow("de %s", c.name) << true << QString::fromUtf8(c.name) << c.de;
    }
}

void TestTexts::layoutDifferences()
{
    QFETCH(bool, german);
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QCOMPARE(Twips::logicalDpi(), 96.0); // the headless screen the pixels are given for
    TestWindow tw(editionTexts(german));
    auto *w = tw.find<QWidget>(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->geometry(), pixels);
}

void TestTexts::restOfLayoutIsShared()
{
    TestWindow en(englishTexts());
    TestWindow de(germanTexts());
    const QSet<QString> differing = {QStringLiteral("txtLokAnzeige"), QStringLiteral("Label1"),
                                     QStringLiteral("LblWert"), QStringLiteral("LblBinär")};
    int compared = 0;
    const auto widgets = en.window->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || differing.contains(name))
            continue;
        const auto *other = de.find<QWidget>(name);
        QVERIFY2(other, qPrintable(name));
        QVERIFY2(w->geometry() == other->geometry(), qPrintable(name));
        ++compared;
    }
    // The window has some twenty named controls; far fewer means the lookup broke.
    QVERIFY(compared >= 20);
}

void TestTexts::windowTitle_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("title");
    QTest::newRow("en") << false << QStringLiteral("Quenrow 1.5");
    QTest::newRow("de, two trailing blanks") << true << QStringLiteral("Quenrow 1.5  ");
}

void TestTexts::windowTitle()
{
    QFETCH(bool, german);
    QFETCH(QString, title);
    TestWindow tw(editionTexts(german));
    QCOMPARE(tw.window->windowTitle(), title);
}

QUENROW_TEST_MAIN(TestTexts)
#include "tst_texts.moc"
