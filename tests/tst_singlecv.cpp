#include "tests/support/enginerig.h"

#include "core/valuemarks.h"
#include "cvops/singlecv.h"
#include "table/grid.h"

// Read single and write single on the engine: checks, messages, frames and
// what they leave in the state and the panel. The panel's keys are tested in
// the window.
class TestSingleCv : public QObject
{
    Q_OBJECT
private slots:
    void operations_data();
    void operations();
    void ctsTimeoutKeepsState();
    void readAndWriteRoundTrip();
};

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
        *row("read CV 29") << true << true << false << "29" << "" << n << hex("8C1D0091") << 1 << n << n << "188" << "10111100";
        *row("read CV 0") << true << true << false << "0" << "" << n << hex("8C00008C") << 1 << n << n << "101" << "01100101";
        *row("read CV 1023") << true << true << false << "1023" << "" << n << hex("8FFF0070") << 1 << n << n << "98" << "01100010";
        *row("read CV 0029") << true << true << false << "0029" << "" << n << hex("8C1D0091") << 1 << n << n << "188" << "10111100";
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

    EngineRig rig(editionTexts(german));
    rig.port->setOpen(portOpen);
    rig.port->answerGroup = FakeSerialPort::interfaceAnswer;
    rig.port->setRThreshold(1);
    ProgramState &s = rig.state();
    s.PortOffen = portOpen;
    s.Empfangspuffer = "old";
    FakeView &v = rig.view;
    v.cv = cv;
    v.binaryChosen = binary;
    (binary ? v.binary : v.value) = value;
    read ? readSingleCv(rig.ctx()) : writeSingleCv(rig.ctx());

    if (message.isEmpty()) {
        QCOMPARE(rig.desktop->messageTexts(), QStringList());
        QCOMPARE(rig.port->written.toHex(' '), (QByteArray::fromHex("10080018") + frame).toHex(' '));
        // The operation has waited for its answer: the 8 bytes, nothing else.
        QCOMPARE(s.Empfangspuffer.size(), 8);
    } else {
        QCOMPARE(rig.desktop->messageTexts(), QStringList{message});
        QCOMPARE(rig.desktop->messages[0].title, QString());
        QVERIFY(rig.port->written.isEmpty());
        QCOMPARE(s.Empfangspuffer, QByteArray("old"));
    }
    QCOMPARE(s.Betriebsart.value_or(-1), mode);
    QCOMPARE(s.Anzahl, mode == -1 ? 0 : 1);
    QCOMPARE(s.SchreibCV, schreibCV);
    QCOMPARE(s.SchreibWert, schreibWert);
    QCOMPARE(v.cv, cv);
    QCOMPARE(v.value, wertAfter);
    QCOMPARE(v.binary, binaerAfter);
}

void TestSingleCv::ctsTimeoutKeepsState()
{
    for (bool german : {false, true}) {
        EngineRig rig(editionTexts(german));
        rig.port->setOpen(true);
        rig.port->cts = false;
        rig.state().PortOffen = true;
        rig.view.cv = QStringLiteral("29");
        readSingleCv(rig.ctx());
        QCOMPARE(rig.desktop->messageTexts(), QStringList{shownCtsTimeout(german)});
        QVERIFY(rig.port->written.isEmpty());
        QCOMPARE(rig.state().Betriebsart.value_or(-1), 1);
        QVERIFY(rig.state().PortOffen);
    }
}

// Reads and a write answered by the interface: the panel shows the value
// byte, the row of the CV is marked by it (not by the address byte beside
// it), and a write puts its value into its row.
void TestSingleCv::readAndWriteRoundTrip()
{
    EngineRig rig(englishTexts());
    rig.openPort();
    // Loaded: CV 29 with 6 in the file, CV 300 with 9.
    ProgramState &s = rig.state();
    s.Zeilenzahl = 3;
    s.CVNummer[1] = QStringLiteral("29");
    s.CVWert[1] = QStringLiteral("6");
    s.CVNummer[2] = QStringLiteral("300");
    s.CVWert[2] = QStringLiteral("9");
    resetValueMarks(rig.ctx());
    // The interface answers while the operation waits.
    QByteArray answer = QByteArray::fromHex("100800188C1D0683");
    rig.desktop->onIdle = [&](int) { rig.port->receive(answer); };
    rig.view.cv = QStringLiteral("29");
    readSingleCv(rig.ctx());
    QCOMPARE(rig.view.value, QStringLiteral("6"));
    QCOMPARE(rig.view.binary, QStringLiteral("00000110"));
    QCOMPARE(s.marks.valueMark(1), ValueMark::ReadSame);
    QCOMPARE(s.marks.decoderValue(1), 6);
    QCOMPARE(s.marks.valueMark(2), ValueMark::FromFile);
    // Read again, the decoder now holds 7: the table keeps the file's 6.
    answer = QByteArray::fromHex("100800188C1D0796");
    readSingleCv(rig.ctx());
    QCOMPARE(rig.view.value, QStringLiteral("7"));
    QCOMPARE(s.marks.valueMark(1), ValueMark::ReadDifferent);
    QCOMPARE(s.marks.decoderValue(1), 7);
    QCOMPARE(s.CVWert[1], QStringLiteral("6"));

    // A write whose CV matches a table row puts the value there once answered.
    rig.view.cv = QStringLiteral("300");
    rig.view.value = QStringLiteral("5");
    answer = QByteArray::fromHex("10080018892C05A0");
    writeSingleCv(rig.ctx());
    QCOMPARE(rig.port->written.mid(16), QByteArray::fromHex("10080018892C05A0"));
    QCOMPARE(s.CVWert[2], QStringLiteral("5"));
    QCOMPARE(rig.grid().text(2, 1), QStringLiteral("5"));
    QCOMPARE(s.marks.valueMark(2), ValueMark::Written);
    QCOMPARE(s.marks.decoderValue(2), 5);
    QCOMPARE(rig.desktop->messages.size(), 0);
}

QUENROW_ENGINE_TEST_MAIN(TestSingleCv)
#include "tst_singlecv.moc"
