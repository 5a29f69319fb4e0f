#include "tests/support/input.h"
#include "tests/support/testsupport.h"

#include "app/entryboxes.h"
#include "cvops/singlecv.h"
#include "app/cvgrid.h"
#include "table/grid.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

// The single-CV panel: key filters, entry switch, read and write single.
class TestSingleCv : public QObject
{
    Q_OBJECT
private slots:
    void keyFilters_data();
    void keyFilters();
    void entrySwitch();
    void operations_data();
    void operations();
    void ctsTimeoutKeepsState();
    void readAndWriteRoundTrip();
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

} // namespace

// The three panel boxes as a user types into them: the filters judge only
// keys that type a character; editing keys and shortcuts work; pasted text is
// not filtered (the operations treat text that is not a number as no input).
void TestSingleCv::keyFilters_data()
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

void TestSingleCv::keyFilters()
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
void TestSingleCv::entrySwitch()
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

void TestSingleCv::operations_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<QString>("cv");
    QTest::addColumn<QString>("value"); // TxtWert, or TxtBinär in binary entry
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("frame"); // after the preamble; empty = nothing sent
    QTest::addColumn<int>("mode");         // Betriebsart afterwards, -1 none
    QTest::addColumn<QString>("schreibCV");
    QTest::addColumn<QString>("schreibWert");
    QTest::addColumn<QString>("wertAfter");
    QTest::addColumn<QString>("binaerAfter");

    const auto hex = [](const char *h) { return QByteArray::fromHex(h); };
    const QString n; // no message / untouched text
    for (bool german : {false, true}) {
        const Texts &t = editionTexts(german);
        const char *e = german ? "de" : "en";
        auto row = [&](const char *name) { return &(QTest::addRow("%s %s", e, name) << german); };
        // Read single: mode 1 is set before any test.
        *row("read, no port") << true << false << false << "29" << "" << t.msgReadNoPort << QByteArray() << 1 << n << n << "" << "";
        *row("read, no CV") << true << true << false << "" << "" << t.msgReadNoCv << QByteArray() << 1 << n << n << "" << "";
        *row("read, CV 1024") << true << true << false << "1024" << "" << t.msgReadCvTooHigh << QByteArray() << 1 << n << n << "" << "";
        *row("read, CV 9999") << true << true << false << "9999" << "" << t.msgReadCvTooHigh << QByteArray() << 1 << n << n << "" << "";
        *row("read, CV blank") << true << true << false << " " << "" << t.msgReadNoCv << QByteArray() << 1 << n << n << "" << "";
        *row("read, CV with blank") << true << true << false << "2 9" << "" << t.msgReadNoCv << QByteArray() << 1 << n << n << "" << "";
        *row("read, CV -5") << true << true << false << "-5" << "" << t.msgReadNoCv << QByteArray() << 1 << n << n << "" << "";
        *row("read, CV 1.5") << true << true << false << "1.5" << "" << t.msgReadNoCv << QByteArray() << 1 << n << n << "" << "";
        *row("read, CV letters") << true << true << false << "ab" << "" << t.msgReadNoCv << QByteArray() << 1 << n << n << "" << "";
        *row("read CV 29") << true << true << false << "29" << "" << n << hex("8C1D0091") << 1 << n << n << "29" << "00011101";
        *row("read CV 0") << true << true << false << "0" << "" << n << hex("8C00008C") << 1 << n << n << "0" << "00000000";
        *row("read CV 1023") << true << true << false << "1023" << "" << n << hex("8FFF0070") << 1 << n << n << "255" << "11111111";
        *row("read CV 0029") << true << true << false << "0029" << "" << n << hex("8C1D0091") << 1 << n << n << "29" << "00011101";
        // Write single: the port test comes before mode 0.
        *row("write, no port") << false << false << false << "1" << "3" << t.msgWriteNoPort << QByteArray() << -1 << n << n << "3" << "";
        *row("write, no CV") << false << true << false << "" << "3" << t.msgWriteNoCv << QByteArray() << 0 << n << n << "3" << "";
        *row("write, CV 1024") << false << true << false << "1024" << "3" << t.msgWriteCvTooHigh << QByteArray() << 0 << n << n << "3" << "";
        *row("write, CV x1") << false << true << false << "x1" << "3" << t.msgWriteNoCv << QByteArray() << 0 << n << n << "3" << "";
        *row("write, no value") << false << true << false << "1" << "" << t.msgNoValue << QByteArray() << 0 << "1" << n << "" << "";
        *row("write, value 256") << false << true << false << "1" << "256" << t.msgValueTooHighDecimal << QByteArray() << 0 << "1" << n << "256" << "";
        *row("write, value 2 5") << false << true << false << "1" << "2 5" << t.msgNoValue << QByteArray() << 0 << "1" << n << "2 5" << "";
        *row("write, value +5") << false << true << false << "1" << "+5" << t.msgNoValue << QByteArray() << 0 << "1" << n << "+5" << "";
        *row("write 1 = 3") << false << true << false << "1" << "3" << n << hex("8801038A") << 0 << "1" << "3" << "3" << "00000011";
        *row("write 300 = 5") << false << true << false << "300" << "5" << n << hex("892C05A0") << 0 << "300" << "5" << "5" << "00000101";
        *row("write 1023 = 200") << false << true << false << "1023" << "200" << n << hex("8BFFC8BC") << 0 << "1023" << "200" << "200" << "11001000";
        *row("write 5 = 255") << false << true << false << "5" << "255" << n << hex("8805FF72") << 0 << "5" << "255" << "255" << "11111111";
        *row("write 0005 = 007") << false << true << false << "0005" << "007" << n << hex("8805078A") << 0 << "0005" << "007" << "007" << "00000111";
        *row("write 1 = 0") << false << true << false << "1" << "0" << n << hex("88010089") << 0 << "1" << "0" << "0" << "00000000";
        // Binary entry.
        *row("binary, no value") << false << true << true << "1" << "" << t.msgNoValue << QByteArray() << 0 << "1" << n << "" << "";
        *row("binary, pasted 102") << false << true << true << "1" << "102" << t.msgNoValue << QByteArray() << 0 << "1" << n << "" << "102";
        *row("binary 11") << false << true << true << "1" << "11" << n << hex("8801038A") << 0 << "1" << "3" << "3" << "11";
        *row("binary 00000011") << false << true << true << "1" << "00000011" << n << hex("8801038A") << 0 << "1" << "3" << "3" << "00000011";
        *row("binary 11111111") << false << true << true << "1" << "11111111" << n << hex("8801FF76") << 0 << "1" << "255" << "255" << "11111111";
    }
}

void TestSingleCv::operations()
{
    QFETCH(bool, german);
    QFETCH(bool, read);
    QFETCH(bool, portOpen);
    QFETCH(bool, binary);
    QFETCH(QString, cv);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QByteArray, frame);
    QFETCH(int, mode);
    QFETCH(QString, schreibCV);
    QFETCH(QString, schreibWert);
    QFETCH(QString, wertAfter);
    QFETCH(QString, binaerAfter);

    TestWindow tw(editionTexts(german));
    tw.port->setOpen(portOpen);
    tw.port->answerGroup = FakeSerialPort::interfaceAnswer;
    tw.port->setRThreshold(1);
    ProgramState &s = tw.state();
    s.PortOffen = portOpen;
    s.Empfangspuffer = "old";
    auto *txtCv = tw.find<QLineEdit>("TxtCV");
    auto *txtWert = tw.find<QLineEdit>("TxtWert");
    auto *txtBinaer = tw.find<QLineEdit>("TxtBinär");
    txtCv->setText(cv);
    if (binary) {
        tw.find<QRadioButton>("Optbinär")->click();
        txtBinaer->setText(value);
    } else {
        txtWert->setText(value);
    }
    tw.find<QPushButton>(read ? "cmdLesenEinzel" : "cmdSchreibenEEinzeln")->click();

    if (message.isEmpty()) {
        QCOMPARE(tw.desktop->messageTexts(), QStringList());
        QCOMPARE(tw.port->written.toHex(' '), (QByteArray::fromHex("10080018") + frame).toHex(' '));
        // The operation has waited for its answer: the 8 bytes, nothing else.
        QCOMPARE(s.Empfangspuffer.size(), 8);
    } else {
        QCOMPARE(tw.desktop->messageTexts(), QStringList{message});
        QCOMPARE(tw.desktop->messages[0].title, QString());
        QVERIFY(tw.port->written.isEmpty());
        QCOMPARE(s.Empfangspuffer, QByteArray("old"));
    }
    QCOMPARE(s.Betriebsart.value_or(-1), mode);
    QCOMPARE(s.Anzahl, mode == -1 ? 0 : 1);
    QCOMPARE(s.SchreibCV, schreibCV);
    QCOMPARE(s.SchreibWert, schreibWert);
    QCOMPARE(txtCv->text(), cv);
    QCOMPARE(txtWert->text(), wertAfter);
    QCOMPARE(txtBinaer->text(), binaerAfter);
}

void TestSingleCv::ctsTimeoutKeepsState()
{
    for (bool german : {false, true}) {
        TestWindow tw(editionTexts(german));
        tw.port->setOpen(true);
        tw.port->cts = false;
        tw.state().PortOffen = true;
        tw.find<QLineEdit>("TxtCV")->setText("29");
        tw.find<QPushButton>("cmdLesenEinzel")->click();
        QCOMPARE(tw.desktop->messageTexts(), QStringList{shownCtsTimeout(german)});
        QVERIFY(tw.port->written.isEmpty());
        QCOMPARE(tw.state().Betriebsart.value_or(-1), 1);
        QVERIFY(tw.state().PortOffen);
    }
}

void TestSingleCv::readAndWriteRoundTrip()
{
    TestWindow tw(englishTexts());
    tw.port->setOpen(true);
    tw.port->setRThreshold(1);
    tw.state().PortOffen = true;
    // The interface answers while the operation waits.
    QByteArray answer = QByteArray::fromHex("100800188C1D0683");
    tw.desktop->onIdle = [&](int) { tw.port->receive(answer); };
    tw.find<QLineEdit>("TxtCV")->setText("29");
    tw.find<QPushButton>("cmdLesenEinzel")->click();
    QCOMPARE(tw.find<QLineEdit>("TxtWert")->text(), QStringLiteral("6"));
    QCOMPARE(tw.find<QLineEdit>("TxtBinär")->text(), QStringLiteral("00000110"));

    // A write whose CV matches a table row puts the value there once answered.
    tw.state().Zeilenzahl = 3;
    tw.state().CVNummer[2] = QStringLiteral("300");
    tw.find<QLineEdit>("TxtCV")->setText("300");
    tw.find<QLineEdit>("TxtWert")->setText("5");
    answer = QByteArray::fromHex("10080018892C05A0");
    tw.find<QPushButton>("cmdSchreibenEEinzeln")->click();
    QCOMPARE(tw.port->written.mid(8), QByteArray::fromHex("10080018892C05A0"));
    QCOMPARE(tw.state().CVWert[2], QStringLiteral("5"));
    QCOMPARE(tw.window->grid().text(2, 1), QStringLiteral("5"));
    QCOMPARE(tw.desktop->messages.size(), 0);
}

QUENROW_TEST_MAIN(TestSingleCv)
#include "tst_singlecv.moc"
