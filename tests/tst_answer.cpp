// The one answer decoder, on the state record alone: which incoming byte
// belongs to which row, for every kind of operation, with answers aligned,
// short, long, split anywhere, stray or abandoned, and how an answer ends.
#include "tests/support/marknames.h"

#include "core/programstate.h"
#include "link/answer.h"

#include <QTest>

namespace {

// Three CV rows whose file values differ from their CV numbers.
void loadTable(ProgramState &s)
{
    s.Zeilenzahl = 4;
    const QStringList cvs = {"1", "29", "300"};
    const QStringList values = {"3", "6", "5"};
    for (int r = 1; r <= 3; ++r) {
        s.CVNummer[r] = cvs[r - 1];
        s.CVWert[r] = values[r - 1];
    }
    s.marks.reset(s.CVWert, 3);
}

// The decoder holds CV 1 = 11, CV 29 = 6 (as in the file), CV 300 = 33.
const QByteArray readAllAnswer = QByteArray::fromHex("10080018" "8C010B86" "8C1D0697" "8D2C2180");
// Write all sends CV 300, CV 29, CV 1; the interface echoes each frame.
const QByteArray writeAllAnswer = QByteArray::fromHex("10080018" "892C05A0" "881D0693" "8801038A");
// Read CV 29: 42. Write CV 29 = 7: echoed.
const QByteArray readSingleAnswer = QByteArray::fromHex("10080018" "8C1D2A BB");
const QByteArray writeSingleAnswer = QByteArray::fromHex("10080018" "881D0792");

} // namespace

class TestAnswer : public QObject
{
    Q_OBJECT
private slots:
    void decoder_data();
    void decoder();
    void answerEnds_data();
    void answerEnds();
    void byteTexts_data();
    void byteTexts();
};

void TestAnswer::decoder_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("rows");     // what the operation passes to answerStarted
    QTest::addColumn<QByteArray>("before");   // bytes before the operation started
    QTest::addColumn<int>("sent");            // bytes out when the answer arrives
    QTest::addColumn<bool>("done");           // ... and no more will go
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<int>>("pieces");   // sizes of the receive events; the rest in one
    QTest::addColumn<QStringList>("values");  // rows 1..3 afterwards
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<int>("stray");
    QTest::addColumn<int>("received");
    QTest::addColumn<bool>("complete");

    const QList<int> inOrder = {1, 2, 3};
    const QList<int> lastFirst = {3, 2, 1};
    const QStringList fileValues = {"3", "6", "5"};
    const QStringList read = {"11", "6", "33"};
    const QStringList readMarks = {"different", "same", "different"};
    const QStringList fileMarks = {"file", "file", "file"};
    const int RA = ProgramState::ReadAll, WA = ProgramState::WriteAll;
    const int RS = ProgramState::ReadSingle, WS = ProgramState::WriteSingle;

    QTest::newRow("read all, whole") << RA << inOrder << QByteArray() << 16 << true << readAllAnswer
                                     << QList<int>{} << read << readMarks << 0 << 16 << true;
    QTest::newRow("read all, split anywhere")
        << RA << inOrder << QByteArray() << 16 << true << readAllAnswer << QList<int>{1, 5, 2, 7} << read
        << readMarks << 0 << 16 << true;
    QTest::newRow("read all, byte by byte")
        << RA << inOrder << QByteArray() << 16 << true << readAllAnswer << QList<int>(15, 1) << read << readMarks
        << 0 << 16 << true;
    // A group is taken once it is whole; the row of a half group keeps its value.
    QTest::newRow("read all, short by a byte")
        << RA << inOrder << QByteArray() << 16 << true << readAllAnswer.left(15) << QList<int>{}
        << QStringList{"11", "6", "5"} << QStringList{"different", "same", "file"} << 0 << 15 << false;
    QTest::newRow("read all, the preamble's group only")
        << RA << inOrder << QByteArray() << 16 << true << readAllAnswer.left(4) << QList<int>{} << fileValues
        << fileMarks << 0 << 4 << false;
    QTest::newRow("read all, a surplus byte at the end")
        << RA << inOrder << QByteArray() << 16 << true << readAllAnswer + '\x86' << QList<int>{} << read
        << readMarks << 1 << 16 << true;
    QTest::newRow("read all, a surplus group later")
        << RA << inOrder << QByteArray() << 16 << true << readAllAnswer + QByteArray::fromHex("8C010B86")
        << QList<int>{16} << read << readMarks << 4 << 16 << true;
    QTest::newRow("read all, stray bytes before it started")
        << RA << inOrder << QByteArray::fromHex("8C0107") << 16 << true << readAllAnswer << QList<int>{} << read
        << readMarks << 3 << 16 << true;
    // While sending, only the groups already out can be answered.
    QTest::newRow("read all, more than the groups sent so far")
        << RA << inOrder << QByteArray() << 9 << false << readAllAnswer.left(12) << QList<int>{}
        << QStringList{"11", "6", "5"} << QStringList{"different", "file", "file"} << 4 << 8 << false;
    QTest::newRow("write all, whole")
        << WA << lastFirst << QByteArray() << 16 << true << writeAllAnswer << QList<int>{3, 3, 3} << fileValues
        << QStringList{"written", "written", "written"} << 0 << 16 << true;
    // Write all sends the last row first.
    QTest::newRow("write all, two groups of three")
        << WA << lastFirst << QByteArray() << 16 << true << writeAllAnswer.left(12) << QList<int>{}
        << fileValues << QStringList{"file", "written", "written"} << 0 << 12 << false;
    // The panel shows the value; the table keeps the file's and the mark tells.
    QTest::newRow("read single") << RS << QList<int>{2} << QByteArray() << 8 << true << readSingleAnswer
                                 << QList<int>{7, 1} << fileValues << QStringList{"file", "different", "file"}
                                 << 0 << 8 << true;
    QTest::newRow("read single, 7 of 8 bytes")
        << RS << QList<int>{2} << QByteArray() << 8 << true << readSingleAnswer.left(7) << QList<int>{}
        << fileValues << fileMarks << 0 << 7 << false;
    QTest::newRow("read single, a ninth byte")
        << RS << QList<int>{2} << QByteArray() << 8 << true << readSingleAnswer + '\x01' << QList<int>{}
        << fileValues << QStringList{"file", "different", "file"} << 1 << 8 << true;
    QTest::newRow("write single") << WS << QList<int>{2} << QByteArray() << 8 << true << writeSingleAnswer
                                  << QList<int>{1, 1, 6} << QStringList{"3", "7", "5"}
                                  << QStringList{"file", "written", "file"} << 0 << 8 << true;
    QTest::newRow("write single, no row of its CV")
        << WS << QList<int>{} << QByteArray() << 8 << true << writeSingleAnswer << QList<int>{} << fileValues
        << fileMarks << 0 << 8 << true;
    QTest::newRow("nothing went out") << RA << inOrder << QByteArray() << 0 << true << readAllAnswer
                                      << QList<int>{} << fileValues << fileMarks << 16 << 0 << true;
}

void TestAnswer::decoder()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, rows);
    QFETCH(QByteArray, before);
    QFETCH(int, sent);
    QFETCH(bool, done);
    QFETCH(QByteArray, stream);
    QFETCH(QList<int>, pieces);
    QFETCH(QStringList, values);
    QFETCH(QStringList, marks);
    QFETCH(int, stray);
    QFETCH(int, received);
    QFETCH(bool, complete);

    ProgramState s;
    loadTable(s);
    s.SchreibCV = QStringLiteral("29");
    s.SchreibWert = QStringLiteral("7");
    int strayCount = takeAnswer(s, before).stray;
    s.Betriebsart = mode;
    answerStarted(s, rows);
    answerSent(s, sent, done);

    bool panel = false;
    int at = 0;
    pieces << int(stream.size()); // the rest
    for (int n : pieces) {
        const AnswerTaken taken = takeAnswer(s, stream.mid(at, n));
        QCOMPARE(taken.owned + taken.stray, int(stream.mid(at, n).size()));
        strayCount += taken.stray;
        panel = panel || taken.panel;
        at += n;
        if (at >= stream.size())
            break;
    }
    QCOMPARE(s.CVWert.mid(1, 3), values);
    QStringList shownMarks;
    for (int r = 1; r <= 3; ++r)
        shownMarks << markName(s.marks.valueMark(r));
    QCOMPARE(shownMarks, marks);
    QCOMPARE(strayCount, stray);
    QCOMPARE(int(s.Empfangspuffer.size()), received);
    QCOMPARE(s.answerComplete(), complete);
    // Nothing beyond the table is touched.
    QCOMPARE(s.CVWert[4], QString());
    QCOMPARE(s.marks.valueMark(4), ValueMark::None);
    const bool single = mode == ProgramState::ReadSingle || mode == ProgramState::WriteSingle;
    QCOMPARE(panel, single && complete && sent > 0);
    if (mode == ProgramState::ReadSingle && complete)
        QCOMPARE(s.marks.decoderValue(2), 42);
}

// How an answer ends: taken back when short, its unanswered rows marked
// when cut off, and nothing of it reaching a row once abandoned.
void TestAnswer::answerEnds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("bytes");  // of the read-all or write-all answer
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("marks");
    const int RA = ProgramState::ReadAll, WA = ProgramState::WriteAll;
    const QStringList noAnswer = {"no answer", "no answer", "no answer"};
    QTest::newRow("read all short: none of it kept")
        << RA << 15 << "withdraw" << QStringList{"3", "6", "5"} << noAnswer;
    QTest::newRow("read all silent") << RA << 0 << "withdraw" << QStringList{"3", "6", "5"} << noAnswer;
    QTest::newRow("write all short") << WA << 12 << "withdraw" << QStringList{"3", "6", "5"} << noAnswer;
    QTest::newRow("read all cut off after two groups")
        << RA << 12 << "unanswered" << QStringList{"11", "6", "5"}
        << QStringList{"different", "same", "no answer"};
    QTest::newRow("write all cut off after one group")
        << WA << 8 << "unanswered" << QStringList{"3", "6", "5"}
        << QStringList{"no answer", "no answer", "written"};
    QTest::newRow("read all complete: nothing unanswered")
        << RA << 16 << "unanswered" << QStringList{"11", "6", "33"}
        << QStringList{"different", "same", "different"};
    // The rest of an abandoned answer comes, and reaches nothing.
    QTest::newRow("read all abandoned after one group")
        << RA << 8 << "abandon" << QStringList{"11", "6", "5"} << QStringList{"different", "file", "file"};
}

void TestAnswer::answerEnds()
{
    QFETCH(int, mode);
    QFETCH(int, bytes);
    QFETCH(QString, end);
    QFETCH(QStringList, values);
    QFETCH(QStringList, marks);
    ProgramState s;
    loadTable(s);
    s.Betriebsart = mode;
    const bool read = mode == ProgramState::ReadAll;
    answerStarted(s, read ? QList<int>{1, 2, 3} : QList<int>{3, 2, 1});
    answerSent(s, 16, true);
    const QByteArray answer = read ? readAllAnswer : writeAllAnswer;
    takeAnswer(s, answer.left(bytes));

    AnswerTaken taken;
    if (end == QLatin1String("withdraw")) {
        taken = withdrawAnswer(s);
        s.closeAnswer();
    } else if (end == QLatin1String("unanswered")) {
        taken = markUnanswered(s);
    } else {
        s.abandonAnswer();
        const AnswerTaken rest = takeAnswer(s, answer.mid(bytes));
        QCOMPARE(rest.owned, 16 - bytes);
        QCOMPARE(rest.firstRow > rest.lastRow, true);
        QVERIFY(s.answerComplete());
    }
    QCOMPARE(s.CVWert.mid(1, 3), values);
    QStringList shownMarks;
    for (int r = 1; r <= 3; ++r)
        shownMarks << markName(s.marks.valueMark(r));
    QCOMPARE(shownMarks, marks);
    // After the end, a byte is stray.
    if (end == QLatin1String("withdraw")) {
        QCOMPARE(taken.firstRow, 1);
        QCOMPARE(taken.lastRow, 3);
        QCOMPARE(takeAnswer(s, QByteArray(1, '\x2A')).stray, 1);
        QCOMPARE(s.CVWert.mid(1, 3), values);
    }
}

void TestAnswer::byteTexts_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("binary");
    QTest::newRow("0") << 0 << "0" << "00000000";
    QTest::newRow("5") << 5 << "5" << "00000101";
    QTest::newRow("29") << 29 << "29" << "00011101";
    QTest::newRow("200") << 200 << "200" << "11001000";
    QTest::newRow("255") << 255 << "255" << "11111111";
}

void TestAnswer::byteTexts()
{
    QFETCH(int, byte);
    QFETCH(QString, decimal);
    QFETCH(QString, binary);
    QCOMPARE(valueText(byte), decimal);
    QCOMPARE(binaryText(byte), binary);
}

QTEST_GUILESS_MAIN(TestAnswer)
#include "tst_answer.moc"
