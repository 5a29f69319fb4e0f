// The one answer decoder, on the answer and the table alone: which incoming
// byte belongs to which row, for every kind of operation, with answers
// aligned, short, long, split anywhere, stray or abandoned, and how an answer ends.
#include "tests/support/editiontexts.h"
#include "tests/support/fakeview.h"
#include "tests/support/marknames.h"

#include "core/numbers.h"
#include "cvops/display.h"
#include "link/answer.h"
#include "table/cvtable.h"

#include <QTest>

#include <climits>

namespace {

// A view that notes which rows it was told of.
class RowsView : public FakeView
{
public:
    int firstMarkRow = INT_MAX, lastMarkRow = -1;
    void valueMarksChanged(int first, int last) override
    {
        firstMarkRow = qMin(firstMarkRow, first);
        lastMarkRow = qMax(lastMarkRow, last);
    }
    void forget()
    {
        firstMarkRow = INT_MAX;
        lastMarkRow = -1;
    }
};

// Three CV rows whose file values differ from their CV numbers.
void loadTable(CvTable &table)
{
    table.load(4,
               QList<CvTable::RowTexts>{{"CV", "Value", "Range", "Description"},
                                        {"1", "3", "", ""},
                                        {"29", "6", "", ""},
                                        {"300", "5", "", ""}},
               std::nullopt, QString());
}

// What each operation sends: read all and write all of the three rows (write
// all from the last row up), read CV 29, write 7 to CV 29.
const QByteArray sentBytes[] = {
    QByteArray::fromHex("10080018" "881D0792"),
    QByteArray::fromHex("10080018" "8C1D0091"),
    QByteArray::fromHex("10080018" "8C01008D" "8C1D0091" "8D2C00A1"),
    QByteArray::fromHex("10080018" "892C05A0" "881D0693" "8801038A"),
};

// What an operation of this mode asks for these rows: a read all also keeps
// the rows' values, to take back a short answer.
Answer::Request request(int mode, const QList<int> &rows, const CvTable &table)
{
    Answer::Request r;
    r.mode = Answer::Mode(mode);
    r.bytes = sentBytes[mode];
    r.rows = rows;
    if (mode == Answer::ReadSingle || mode == Answer::WriteSingle) {
        r.anzahl = 1;
        r.cvs = {29};
        r.cvText = QStringLiteral("29");
        r.valueText = QStringLiteral("7");
        r.valueTexts = {r.valueText};
    }
    if (mode == Answer::ReadAll) {
        for (int row : rows)
            r.valuesBefore << table.value(row);
    }
    return r;
}

QStringList shownMarks(const CvTable &table)
{
    return markNames(table.marks(), 3);
}

// The decoder holds CV 1 = 11, CV 29 = 6 (as in the file), CV 300 = 33.
const QByteArray readAllAnswer = QByteArray::fromHex("10080018" "8C010B86" "8C1D0697" "8D2C2180");
// Write all sends CV 300, CV 29, CV 1; the interface echoes each frame.
const QByteArray writeAllAnswer = QByteArray::fromHex("10080018" "892C05A0" "881D0693" "8801038A");
// Read CV 29: 42. Write CV 29 = 7: echoed.
const QByteArray readSingleAnswer = QByteArray::fromHex("10080018" "8C1D2A BB");
const QByteArray writeSingleAnswer = QByteArray::fromHex("10080018" "881D0792");

// The panel's boxes before an answer: a text no answer writes.
const QString untouched = QStringLiteral("-");

} // namespace

class TestAnswer : public QObject
{
    Q_OBJECT
private slots:
    void decoder_data();
    void decoder();
    void echoes_data();
    void echoes();
    void answerEnds_data();
    void answerEnds();
    void byteTexts_data();
    void byteTexts();
};

void TestAnswer::decoder_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("rows");     // the rows the operation's request names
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
    const int RA = Answer::ReadAll, WA = Answer::WriteAll;
    const int RS = Answer::ReadSingle, WS = Answer::WriteSingle;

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

    RowsView view;
    CvTable table(englishTexts(), view);
    loadTable(table);
    view.cv = view.value = view.binary = untouched;
    Answer answer;
    // As the engine hands every batch of incoming bytes on.
    const auto arrive = [&](const QByteArray &bytes) {
        const Answer::Taken taken = answer.take(bytes);
        Bildschirmausgabe(answer, taken, table);
        return taken;
    };
    int strayCount = arrive(before).stray;
    answer.start(request(mode, rows, table));
    answer.sent(sent, done);

    int at = 0;
    pieces << int(stream.size()); // the rest
    for (int n : pieces) {
        const Answer::Taken taken = arrive(stream.mid(at, n));
        QCOMPARE(taken.owned + taken.stray, int(stream.mid(at, n).size()));
        strayCount += taken.stray;
        at += n;
        if (at >= stream.size())
            break;
    }
    QCOMPARE(table.values().mid(1, 3), values);
    QCOMPARE(shownMarks(table), marks);
    QCOMPARE(strayCount, stray);
    QCOMPARE(answer.strayBytes(), stray);
    QCOMPARE(int(answer.received().size()), received);
    QCOMPARE(answer.complete(), complete);
    // Nothing beyond the table is touched: the load left it blank.
    QCOMPARE(table.value(4), QStringLiteral("    "));
    QCOMPARE(table.marks().valueMark(4), ValueMark::None);
    // The answer touches no panel: the panel's buttons show what the typed
    // operation took, a single CV's value once its answer is whole and
    // nothing else.
    QCOMPARE(view.cv, untouched);
    QCOMPARE(view.value, untouched);
    QCOMPARE(view.binary, untouched);
    const bool single = mode == Answer::ReadSingle || mode == Answer::WriteSingle;
    QCOMPARE(single && answer.framesAnswered() >= 1, single && complete && sent > 0);
    if (single && mode == Answer::ReadSingle && complete && sent > 0)
        QCOMPARE(answer.value(1), 42);
    if (mode == Answer::ReadSingle && complete)
        QCOMPARE(table.marks().decoderValue(2), 42);
}

// Every group must echo the command and address of the group it answers: a
// late answer to an earlier request is skipped whole, anything else is never
// taken as a value.
void TestAnswer::echoes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("byteByByte");
    QTest::addColumn<QString>("panel");      // TxtWert afterwards
    QTest::addColumn<QStringList>("values"); // rows 1..3
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("stale");          // bytes skipped before the answer
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("stray");

    const int RA = Answer::ReadAll, WA = Answer::WriteAll;
    const int RS = Answer::ReadSingle, WS = Answer::WriteSingle;
    const QStringList fileValues = {"3", "6", "5"};
    const QStringList fileMarks = {"file", "file", "file"};
    const QStringList read = {"11", "6", "33"};
    const QStringList readMarks = {"different", "same", "different"};
    const QStringList readSingleMarks = {"file", "different", "file"};
    // A read of CV 5 that answered 200 too late for its own operation.
    const QByteArray lateCv5 = QByteArray::fromHex("10080018" "8C05C849");

    QTest::newRow("read single, every group echoes its own")
        << RS << readSingleAnswer << false << "42" << fileValues << readSingleMarks << true << 0 << false << 0;
    QTest::newRow("read single, check bytes differ")
        << RS << QByteArray::fromHex("10080000" "8C1D2A00") << true << "42" << fileValues << readSingleMarks
        << true << 0 << false << 0;
    QTest::newRow("read single, CV 5's late answer first")
        << RS << lateCv5 + readSingleAnswer << false << "42" << fileValues << readSingleMarks << true << 8
        << false << 0;
    QTest::newRow("read single, CV 5's late answer first, byte by byte")
        << RS << lateCv5 + readSingleAnswer << true << "42" << fileValues << readSingleMarks << true << 8
        << false << 0;
    QTest::newRow("read single, CV 5's late answer alone")
        << RS << lateCv5 << false << "-" << fileValues << fileMarks << false << 8 << false << 0;
    QTest::newRow("read single, the echo names CV 30")
        << RS << QByteArray::fromHex("10080018" "8C1EC852") << true << "-" << fileValues << fileMarks << false
        << 8 << false << 0;
    QTest::newRow("read single, the preamble's echo is wrong")
        << RS << QByteArray::fromHex("10090019" "8C1D2ABB") << false << "-" << fileValues << fileMarks << false
        << 8 << false << 0;
    QTest::newRow("read single, the preamble's echo is a read frame's")
        << RS << QByteArray::fromHex("8C1D0091" "8C1D2ABB") << false << "-" << fileValues << fileMarks << false
        << 8 << false << 0;
    // Two bytes 10 08 left in the interface: it answers 10 08 10 08 and
    // 00 18 8C 1D, and 8C, the command, would be taken as the value 140.
    QTest::newRow("read single, the interface out of step by two bytes")
        << RS << QByteArray::fromHex("10081008" "00188C1D") << true << "-" << fileValues << fileMarks << false
        << 8 << false << 0;
    // Whole groups are skipped, never single bytes.
    QTest::newRow("read single, its answer two bytes late")
        << RS << QByteArray::fromHex("1008") + readSingleAnswer << false << "-" << fileValues << fileMarks << false
        << 8 << false << 0;
    QTest::newRow("read single, whole groups out of step, its answer after them")
        << RS << QByteArray::fromHex("10081008" "00188C1D") + readSingleAnswer << false << "42" << fileValues
        << readSingleMarks << true << 8 << false << 0;
    QTest::newRow("read single, noise longer than any answer")
        << RS << QByteArray(4 * 1025 + 12, '\x5A') << false << "-" << fileValues << fileMarks << false
        << 4 * 1025 << true << 8;
    QTest::newRow("read all, CV 5's late answer first")
        << RA << lateCv5 + readAllAnswer << false << "-" << read << readMarks << true << 8 << false << 0;
    QTest::newRow("read all, CV 5's late answer first, byte by byte")
        << RA << lateCv5 + readAllAnswer << true << "-" << read << readMarks << true << 8 << false << 0;
    // The second group names CV 30 and carries 200: not even row 1's value
    // is kept once the answer is known not to fit.
    QTest::newRow("read all, the second group names CV 30")
        << RA << QByteArray::fromHex("10080018" "8C010B86" "8C1EC852" "8D2C2180") << false << "-"
        << fileValues << fileMarks << false << 16 << false << 0;
    // Byte by byte, row 1 shows its own value until the second group comes;
    // the end takes it back (answerEnds).
    QTest::newRow("read all, the second group names CV 30, byte by byte")
        << RA << QByteArray::fromHex("10080018" "8C010B86" "8C1EC852" "8D2C2180") << true << "-"
        << QStringList{"11", "6", "5"} << QStringList{"different", "file", "file"} << false << 16 << false << 0;
    QTest::newRow("read all, a read frame answered by a write's echo")
        << RA << QByteArray::fromHex("10080018" "8801038A" "8C1D0697" "8D2C2180") << false << "-" << fileValues
        << fileMarks << false << 16 << false << 0;
    QTest::newRow("write all, the first echo names CV 301")
        << WA << QByteArray::fromHex("10080018" "892D05A1" "881D0693" "8801038A") << false << "-" << fileValues
        << fileMarks << false << 16 << false << 0;
    QTest::newRow("write single, the echo names CV 30")
        << WS << QByteArray::fromHex("10080018" "881E0791") << false << "-" << fileValues << fileMarks << false
        << 8 << false << 0;
    QTest::newRow("write single, the data byte differs")
        << WS << QByteArray::fromHex("10080018" "881D0993") << false << "7" << QStringList{"3", "7", "5"}
        << QStringList{"file", "written", "file"} << true << 0 << false << 0;
}

void TestAnswer::echoes()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, stream);
    QFETCH(bool, byteByByte);
    QFETCH(QString, panel);
    QFETCH(QStringList, values);
    QFETCH(QStringList, marks);
    QFETCH(bool, complete);
    QFETCH(int, stale);
    QFETCH(bool, failed);
    QFETCH(int, stray);

    RowsView view;
    CvTable table(englishTexts(), view);
    loadTable(table);
    view.cv = view.value = view.binary = untouched;
    const bool single = mode == Answer::ReadSingle || mode == Answer::WriteSingle;
    const QList<int> rows = single ? QList<int>{2} : mode == Answer::ReadAll ? QList<int>{1, 2, 3} : QList<int>{3, 2, 1};
    Answer answer;
    answer.start(request(mode, rows, table));
    answer.sent(int(answer.request().bytes.size()), true);
    int taken = 0;
    for (qsizetype at = 0; at < stream.size(); at += byteByByte ? 1 : stream.size()) {
        const QByteArray piece = stream.mid(at, byteByByte ? 1 : stream.size());
        const Answer::Taken t = answer.take(piece);
        QCOMPARE(t.owned + t.stray, int(piece.size()));
        taken += t.owned;
        Bildschirmausgabe(answer, t, table);
    }
    // What the panel's buttons would show: a single CV's value once its group came.
    QCOMPARE(view.value, untouched);
    const QString shown = !single || answer.framesAnswered() < 1 ? untouched
                          : mode == Answer::ReadSingle       ? valueText(answer.value(1))
                                                             : answer.request().valueText;
    QCOMPARE(shown, panel);
    QCOMPARE(table.values().mid(1, 3), values);
    QCOMPARE(shownMarks(table), marks);
    QCOMPARE(answer.complete(), complete);
    QCOMPARE(answer.staleBytes(), stale);
    QCOMPARE(answer.mismatched(), stale > 0);
    QCOMPARE(answer.failed(), failed);
    QCOMPARE(answer.strayBytes(), stray);
    QCOMPARE(taken, int(stream.size()) - stray);
    // Whatever came, the answer holds no group that names another CV.
    const QByteArray asked = answer.request().bytes;
    for (qsizetype at = 0; at + 4 <= answer.received().size(); at += 4)
        QCOMPARE(answer.received().mid(at, 2), asked.mid(at, 2));
    if (!complete)
        QVERIFY(answer.owed() > 0 || failed);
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
    const int RA = Answer::ReadAll, WA = Answer::WriteAll;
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
    RowsView view;
    CvTable table(englishTexts(), view);
    loadTable(table);
    Answer answer;
    const bool read = mode == Answer::ReadAll;
    answer.start(request(mode, read ? QList<int>{1, 2, 3} : QList<int>{3, 2, 1}, table));
    answer.sent(16, true);
    const QByteArray stream = read ? readAllAnswer : writeAllAnswer;
    Bildschirmausgabe(answer, answer.take(stream.left(bytes)), table);
    view.forget();

    if (end == QLatin1String("withdraw")) {
        withdrawAnswer(answer, table);
        answer.close();
    } else if (end == QLatin1String("unanswered")) {
        markUnanswered(answer, table);
    } else {
        answer.abandon();
        const Answer::Taken rest = answer.take(stream.mid(bytes));
        Bildschirmausgabe(answer, rest, table);
        QCOMPARE(rest.owned, 16 - bytes);
        QCOMPARE(rest.firstFrame > rest.lastFrame, true);
        QVERIFY(answer.complete());
    }
    QCOMPARE(table.values().mid(1, 3), values);
    QCOMPARE(shownMarks(table), marks);
    // After the end, a byte is stray; the view heard of every row taken back.
    if (end == QLatin1String("withdraw")) {
        QCOMPARE(view.firstMarkRow, 1);
        QCOMPARE(view.lastMarkRow, 3);
        const Answer::Taken late = answer.take(QByteArray(1, '\x2A'));
        Bildschirmausgabe(answer, late, table);
        QCOMPARE(late.stray, 1);
        QCOMPARE(table.values().mid(1, 3), values);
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
