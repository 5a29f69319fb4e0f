/*
 * Drives the engine's read single and write single through EngineRig, with a fake port, view and
 * desktop. The tests check which inputs are refused and with which message, which frame follows
 * the preamble, and what the Answer, the CV table's marks and the panel's decimal and binary texts
 * hold afterwards. earlierAnswer seeds the Answer with a finished read all, so a refused operation
 * can be seen to leave it untouched. The port answers either by itself (interfaceAnswer) or
 * through the desktop's onIdle hook, which runs while an operation waits.
 */
#include "tests/support/enginerig.h"

#include "core/valuemarks.h"
#include "link/answer.h"
#include "link/portsession.h"
#include "table/cvtable.h"

// Read single and write single on the engine: checks, messages, frames and
// what they leave in the answer, the table and the panel. The panel's keys
// are tested in the window.
class TestSingleCv : public QObject
{
    Q_OBJECT
private slots:
    void operations_data();
    void operations();
    void ctsTimeoutKeepsState();
    void readAndWriteRoundTrip();
    void unansweredMarksItsRows_data();
    void unansweredMarksItsRows();
};

namespace {

// An earlier read all of three rows, answered whole: an operation refused by
// its checks leaves its answer as it is.
const QByteArray earlierBytes = QByteArray::fromHex("10080018" "8C010B86" "8C1D0697" "8D2C2180");

// Seeds the answer as a finished read all would leave it: request started, all its bytes reported
// sent, then the reply taken. Refused rows later find exactly this: earlierBytes received, Anzahl
// 4 and the read all's mode.
void earlierAnswer(Answer &answer)
{
    Answer::Request r;
    r.mode = Answer::ReadAll;
    r.anzahl = 4;
    r.bytes = QByteArray::fromHex("10080018" "8C01008D" "8C1D0091" "8D2C00A1");
    answer.start(r);
    answer.sent(int(r.bytes.size()), true);
    answer.take(earlierBytes);
}

} // namespace

// Each row gives an operation, its inputs and what must follow it: the message, the frame after
// the preamble, the mode left in the answer, the texts the request kept and the panel's texts.
// Reads accept CV 0 to 1023 with leading zeros and blanks around, so "0029" and " 29 " send the
// same frame as "29"; 1024 and 9999 are too high, while blanks inside, signs, decimals and letters
// count as no CV at all.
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
    QTest::addColumn<int>("mode");         // Betriebsart afterwards; 2: the earlier read all's
    QTest::addColumn<QString>("schreibCV"); // the CV and value texts a write sent
    QTest::addColumn<QString>("schreibWert");
    QTest::addColumn<QString>("wertAfter");
    QTest::addColumn<QString>("binaerAfter");

    const auto hex = [](const char *h) { return QByteArray::fromHex(h); };
    // A null string, standing for no message in the message column and for request texts left
    // unset in schreibCV and schreibWert.
    const QString n; // no message / untouched text
    // In the read rows the panel shows the answered value and the same value in eight binary
    // digits: 188 is 128+32+16+8+4, so 10111100.
    for (bool german : {false, true}) {
        // A refused write keeps its typed value text; 256 is too high, and "2 5" or "+5" count as
        // no value. A write that goes out keeps the texts as typed, "0005" and "007" included.
        const Texts &t = editionTexts(german);
        // In binary entry the digits are read in base two: "11" sends the same frame as the value
        // 3 and the decimal text becomes "3", while "102" holds a 2 and counts as no value. The
        // binary text stays as typed.
        const char *e = german ? "de" : "en";
        // Adds the row tagged with edition and case and streams german into it; the returned
        // pointer lets each row line stream the remaining columns through *row(...).
        auto row = [&](const char *name) { return &(QTest::addRow("%s %s", e, name) << german); };
        // Refused: the earlier answer stays, Betriebsart and all.
        *row("read, no port") << true << false << false << "29" << "" << t.msgReadNoPort << QByteArray() << 2 << n << n << "" << "";
        *row("read, no CV") << true << true << false << "" << "" << t.msgReadNoCv << QByteArray() << 2 << n << n << "" << "";
        *row("read, CV 1024") << true << true << false << "1024" << "" << t.msgReadCvTooHigh << QByteArray() << 2 << n << n << "" << "";
        *row("read, CV 9999") << true << true << false << "9999" << "" << t.msgReadCvTooHigh << QByteArray() << 2 << n << n << "" << "";
        *row("read, CV blank") << true << true << false << " " << "" << t.msgReadNoCv << QByteArray() << 2 << n << n << "" << "";
        *row("read, CV with blank") << true << true << false << "2 9" << "" << t.msgReadNoCv << QByteArray() << 2 << n << n << "" << "";
        *row("read, CV -5") << true << true << false << "-5" << "" << t.msgReadNoCv << QByteArray() << 2 << n << n << "" << "";
        *row("read, CV 1.5") << true << true << false << "1.5" << "" << t.msgReadNoCv << QByteArray() << 2 << n << n << "" << "";
        *row("read, CV letters") << true << true << false << "ab" << "" << t.msgReadNoCv << QByteArray() << 2 << n << n << "" << "";
        *row("read CV 29") << true << true << false << "29" << "" << n << hex("8C1D0091") << 1 << n << n << "188" << "10111100";
        *row("read CV 0") << true << true << false << "0" << "" << n << hex("8C00008C") << 1 << n << n << "101" << "01100101";
        *row("read CV 1023") << true << true << false << "1023" << "" << n << hex("8FFF0070") << 1 << n << n << "98" << "01100010";
        *row("read CV 0029") << true << true << false << "0029" << "" << n << hex("8C1D0091") << 1 << n << n << "188" << "10111100";
        *row("read CV 29 with blanks around") << true << true << false << " 29 " << "" << n << hex("8C1D0091") << 1 << n << n << "188" << "10111100";
        *row("write, no port") << false << false << false << "1" << "3" << t.msgWriteNoPort << QByteArray() << 2 << n << n << "3" << "";
        *row("write, no CV") << false << true << false << "" << "3" << t.msgWriteNoCv << QByteArray() << 2 << n << n << "3" << "";
        *row("write, CV 1024") << false << true << false << "1024" << "3" << t.msgWriteCvTooHigh << QByteArray() << 2 << n << n << "3" << "";
        *row("write, CV x1") << false << true << false << "x1" << "3" << t.msgWriteNoCv << QByteArray() << 2 << n << n << "3" << "";
        *row("write, no value") << false << true << false << "1" << "" << t.msgNoValue << QByteArray() << 2 << n << n << "" << "";
        *row("write, value 256") << false << true << false << "1" << "256" << t.msgValueTooHighDecimal << QByteArray() << 2 << n << n << "256" << "";
        *row("write, value 2 5") << false << true << false << "1" << "2 5" << t.msgNoValue << QByteArray() << 2 << n << n << "2 5" << "";
        *row("write, value +5") << false << true << false << "1" << "+5" << t.msgNoValue << QByteArray() << 2 << n << n << "+5" << "";
        *row("write 1 = 3") << false << true << false << "1" << "3" << n << hex("8801038A") << 0 << "1" << "3" << "3" << "00000011";
        *row("write 300 = 5") << false << true << false << "300" << "5" << n << hex("892C05A0") << 0 << "300" << "5" << "5" << "00000101";
        *row("write 1023 = 200") << false << true << false << "1023" << "200" << n << hex("8BFFC8BC") << 0 << "1023" << "200" << "200" << "11001000";
        *row("write 5 = 255") << false << true << false << "5" << "255" << n << hex("8805FF72") << 0 << "5" << "255" << "255" << "11111111";
        *row("write 0005 = 007") << false << true << false << "0005" << "007" << n << hex("8805078A") << 0 << "0005" << "007" << "007" << "00000111";
        *row("write 1 = 0") << false << true << false << "1" << "0" << n << hex("88010089") << 0 << "1" << "0" << "0" << "00000000";
        *row("write 1 = 3 with blanks around") << false << true << false << " 1" << "3 " << n << hex("8801038A") << 0 << " 1" << "3 " << "3 " << "00000011";
        // Binary entry.
        *row("binary, no value") << false << true << true << "1" << "" << t.msgNoValue << QByteArray() << 2 << n << n << "" << "";
        *row("binary, pasted 102") << false << true << true << "1" << "102" << t.msgNoValue << QByteArray() << 2 << n << n << "" << "102";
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
    // Rows choose whether the port is open, and the fake port itself answers any frame sent, so an
    // operation that passes its checks completes without further help.
    rig.port->setOpen(portOpen);
    rig.port->answerGroup = FakeSerialPort::interfaceAnswer;
    rig.port->setRThreshold(1);
    // A const view of the rig's answer, taken before seeding, so every check below sees the state
    // the operation left.
    const Answer &answer = rig.answer();
    earlierAnswer(rig.answer());
    FakeView &v = rig.view;
    v.cv = cv;
    // The typed text then goes into the binary or the decimal field, as the row's entry mode says.
    v.binaryChosen = binary;
    (binary ? v.binary : v.value) = value;
    read ? rig.engine->readSingleCv() : rig.engine->writeSingleCv();

    // An empty message marks a row that passes its checks.
    if (message.isEmpty()) {
        QCOMPARE(rig.desktop->messageTexts(), QStringList());
        // Compared as spaced hex, so a failing row prints readable bytes.
        QCOMPARE(rig.port->written.toHex(' '), (QByteArray::fromHex("10080018") + frame).toHex(' '));
        // The operation has waited for its answer: the 8 bytes, nothing else.
        QCOMPARE(answer.received().size(), 8);
        QCOMPARE(answer.request().bytes, QByteArray::fromHex("10080018") + frame);
        QCOMPARE(answer.Anzahl(), 1);
    } else {
        QCOMPARE(rig.desktop->messageTexts(), QStringList{message});
        QCOMPARE(rig.desktop->messages[0].title, QString());
        // A refused operation sends nothing and leaves the seeded answer in place.
        QVERIFY(rig.port->written.isEmpty());
        QCOMPARE(answer.received(), earlierBytes);
        QCOMPARE(answer.Anzahl(), 4);
    }
    // Betriebsart is optional; -1 stands for none, which no row expects, so every row checks that
    // some mode is set.
    QCOMPARE(answer.Betriebsart() ? int(*answer.Betriebsart()) : -1, mode);
    QCOMPARE(answer.request().cvText, schreibCV);
    QCOMPARE(answer.request().valueText, schreibWert);
    QCOMPARE(v.cv, cv);
    QCOMPARE(v.value, wertAfter);
    QCOMPARE(v.binary, binaerAfter);
}

void TestSingleCv::ctsTimeoutKeepsState()
{
    for (bool german : {false, true}) {
        EngineRig rig(editionTexts(german));
        rig.port->setOpen(true);
        // With CTS not held, the read ends with the CTS timeout message before any byte goes out.
        rig.port->cts = false;
        rig.view.cv = QStringLiteral("29");
        rig.engine->readSingleCv();
        QCOMPARE(rig.desktop->messageTexts(), QStringList{shownCtsTimeout(german)});
        QVERIFY(rig.port->written.isEmpty());
        // It got past its checks: the answer is its own, owed nothing.
        QCOMPARE(rig.answer().Betriebsart(), std::optional<Answer::Mode>(Answer::ReadSingle));
        QCOMPARE(rig.answer().owed(), 0);
        QVERIFY(rig.session().isOpen());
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
    rig.table().load(3, {{"CV", "Value", "Range", "Description"}, {"29", "6", "", ""}, {"300", "9", "", ""}},
                     std::nullopt, QString());
    // The load's header is row 0, so CV 29 sits in row 1 and CV 300 in row 2.
    const ValueMarks &marks = rig.table().marks();
    // The interface answers while the operation waits.
    QByteArray answer = QByteArray::fromHex("100800188C1D0683");
    // Runs while the operation waits and hands over whatever answer holds at that moment; answer
    // is captured by reference, so assigning it below changes what the next operation receives.
    rig.desktop->onIdle = [&](int) { rig.port->receive(answer); };
    rig.view.cv = QStringLiteral("29");
    rig.engine->readSingleCv();
    QCOMPARE(rig.view.value, QStringLiteral("6"));
    QCOMPARE(rig.view.binary, QStringLiteral("00000110"));
    // The decoder's 6 equals the file's 6, so the row is marked ReadSame; row 2 was not read and
    // stays FromFile.
    QCOMPARE(marks.valueMark(1), ValueMark::ReadSame);
    QCOMPARE(marks.decoderValue(1), 6);
    QCOMPARE(marks.valueMark(2), ValueMark::FromFile);
    // Read again, the decoder now holds 7: the table keeps the file's 6.
    answer = QByteArray::fromHex("100800188C1D0796");
    rig.engine->readSingleCv();
    QCOMPARE(rig.view.value, QStringLiteral("7"));
    // 7 differs from the file's 6: the mark records the decoder's value while the table keeps the
    // file's.
    QCOMPARE(marks.valueMark(1), ValueMark::ReadDifferent);
    QCOMPARE(marks.decoderValue(1), 7);
    QCOMPARE(rig.table().value(1), QStringLiteral("6"));

    // A write whose CV matches a table row puts the value there once answered.
    rig.view.cv = QStringLiteral("300");
    rig.view.value = QStringLiteral("5");
    answer = QByteArray::fromHex("10080018892C05A0");
    rig.engine->writeSingleCv();
    // Each of the two reads wrote 8 bytes, so the write's bytes start at offset 16.
    QCOMPARE(rig.port->written.mid(16), QByteArray::fromHex("10080018892C05A0"));
    QCOMPARE(rig.table().value(2), QStringLiteral("5"));
    QCOMPARE(rig.table().shownText(2, CvTable::Value), QStringLiteral("5"));
    // The write replaces the table value and its shown text, and marks the row Written with the
    // decoder now holding 5.
    QCOMPARE(marks.valueMark(2), ValueMark::Written);
    QCOMPARE(marks.decoderValue(2), 5);
    QCOMPARE(rig.desktop->messages.size(), 0);
}

// A single operation whose frame went out and got no answer at all: the
// rows of its CV say "no answer", whatever they said before, and keep their
// values; other rows keep their marks.
void TestSingleCv::unansweredMarksItsRows_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("messages");
    const Texts &t = englishTexts();
    for (bool write : {false, true}) {
        const char *op = write ? "write CV 29 = 5" : "read CV 29";
        // A silent interface gives the length message filled with 8 and 0; cancelling gives no
        // message, and a vanished port the device-lost message.
        QTest::addRow("%s, silent", op) << write << "silent" << QStringList{t.msgAnswerLength.arg(8).arg(0)};
        QTest::addRow("%s, cancelled while waiting", op) << write << "cancelled" << QStringList{};
        QTest::addRow("%s, port gone while waiting", op) << write << "port gone" << QStringList{t.msgDeviceLostUnwatched};
    }
}

void TestSingleCv::unansweredMarksItsRows()
{
    QFETCH(bool, write);
    QFETCH(QString, end);
    QFETCH(QStringList, messages);
    EngineRig rig(englishTexts());
    rig.openPort();
    // CV 29 appears twice, once as "029", so both rows must follow it, while CV 300 in row 2 must
    // not.
    rig.table().load(4,
                     {{"CV", "Value", "Range", "Description"},
                      {"29", "6", "", ""},
                      {"300", "9", "", ""},
                      {"029", "6", "", ""}},
                     std::nullopt, QString());
    const ValueMarks &marks = rig.table().marks();
    // First a read that finds the file's value: both rows of CV 29 "same".
    rig.desktop->onIdle = [&](int) { rig.port->receive(QByteArray::fromHex("100800188C1D0697")); };
    rig.view.cv = QStringLiteral("29");
    rig.engine->readSingleCv();
    QCOMPARE(marks.valueMark(1), ValueMark::ReadSame);
    QCOMPARE(marks.valueMark(3), ValueMark::ReadSame);
    QCOMPARE(rig.desktop->messageTexts(), QStringList{});

    // Cleared so the comparison below sees only the second operation, and onIdle emptied so
    // nothing answers it.
    rig.port->written.clear();
    rig.desktop->onIdle = {};
    if (end == QLatin1String("cancelled"))
        rig.desktop->cancelWhileWaiting = true;
    else if (end == QLatin1String("port gone"))
        rig.desktop->onIdle = [&](int) { rig.port->vanish(); };
    rig.view.value = QStringLiteral("5");
    write ? rig.engine->writeSingleCv() : rig.engine->readSingleCv();
    // The frame went out in every case; what follows concerns the missing answer only.
    QCOMPARE(rig.port->written,
             QByteArray::fromHex(write ? "10080018881D0590" : "100800188C1D0091"));
    QCOMPARE(marks.valueMark(1), ValueMark::NoAnswer);
    QCOMPARE(marks.valueMark(3), ValueMark::NoAnswer);
    QCOMPARE(marks.valueMark(2), ValueMark::FromFile);
    // mid(1, 3) skips the header: the three values stay as loaded, so an unanswered operation
    // writes nothing into the table.
    QCOMPARE(rig.table().values().mid(1, 3), (QStringList{"6", "9", "6"}));
    QCOMPARE(rig.desktop->messageTexts(), messages);
}

QUENROW_ENGINE_TEST_MAIN(TestSingleCv)
#include "tst_singlecv.moc"
