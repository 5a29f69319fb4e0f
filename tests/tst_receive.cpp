#include "tests/support/enginerig.h"

#include "link/answer.h"
#include "link/portsession.h"
#include "table/cvtable.h"

#include <QRegularExpression>

// Before its first use in a test table, or optimised builds refuse it.
Q_DECLARE_METATYPE(SerialPort::LineCounters)

// The receive handler: what an owned answer shows in the panel and the grid,
// that stray bytes show nothing and are reported once, and the line errors;
// through the fake port's events.
class TestReceive : public QObject
{
    Q_OBJECT
private slots:
    void readSingle_data();
    void readSingle();
    void readAllPrefix_data();
    void readAllPrefix();
    void readAllSurplus_data();
    void readAllSurplus();
    void writeSingleRowsByCvNumber();
    void writeAllOnlyHeader();
    void strayBytesChangeNothing_data();
    void strayBytesChangeNothing();
    void lineErrors_data();
    void lineErrors();
    void ignoredCodes();
    void lineErrorCounters_data();
    void lineErrorCounters();
    void deviceLostOnce();
};

namespace {

// An engine whose port is open, delivering receive events; the start-up
// table with Zeilenzahl rows.
// Bytes whose value is their 1-based position: byte k holds k.
QByteArray numbered(int count)
{
    QByteArray b;
    for (int k = 1; k <= count; ++k)
        b += char(k);
    return b;
}

struct Rig
{
    explicit Rig(bool german = false, int rows = 20) : tw(editionTexts(german))
    {
        tw.openPort();
        tw.table().TabelleAnlegen(rows);
    }
    // An operation of this mode has sent `sent` bytes for these rows and awaits their answer.
    // It sent `bytes`; by default those the numbered answer echoes.
    void awaits(Answer::Mode mode, const QList<int> &rows, int sent, const QByteArray &bytes = QByteArray())
    {
        Answer::Request request;
        request.mode = mode;
        request.rows = rows;
        request.bytes = bytes.isNull() ? numbered(sent) : bytes;
        if (mode == Answer::ReadAll) {
            for (int row : rows)
                request.valuesBefore << tw.table().value(row);
        }
        tw.answer().start(request);
        tw.answer().sent(sent, true);
    }
    // Read all of rows 1..N-1: the preamble and one frame each.
    void awaitsReadAll()
    {
        QList<int> rows;
        for (int r = 1; r <= tw.table().cvRowCount(); ++r)
            rows << r;
        awaits(Answer::ReadAll, rows, 4 * (int(rows.size()) + 1));
    }
    // Replaces the table with a loaded one of these rows; rows[0] is the header line.
    void load(int zeilenzahl, const QList<CvTable::RowTexts> &rows, const QString &shownHeaderValue = QString())
    {
        tw.table().load(zeilenzahl, rows, std::nullopt, shownHeaderValue);
    }
    QString wert() const { return tw.view.value; }
    QString binaer() const { return tw.view.binary; }
    // Value column of grid rows 0..n-1, as the grid shows it.
    QStringList gridColumn(int n)
    {
        QStringList c;
        for (int r = 0; r < n; ++r)
            c << tw.table().shownText(r, CvTable::Value);
        return c;
    }
    QStringList values(int from, int to)
    {
        return tw.table().values().mid(from, to - from + 1);
    }
    EngineRig tw;
};

const QString blank = QStringLiteral("    ");

} // namespace

// The panel shows the value once the 8 bytes of the answer are in, when the
// button's operation ends, and not a moment before; a ninth byte is no part
// of it.
void TestReceive::readSingle_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<int>>("pieces");  // delivered one a wait
    QTest::addColumn<int>("waits");          // waits the operation takes
    QTest::addColumn<QString>("shown");      // TxtWert afterwards
    QTest::addColumn<QString>("binary");     // TxtBinär afterwards
    const QByteArray cv29 = QByteArray::fromHex("100800188C1DA534FF");
    QTest::newRow("7 then 1") << cv29.left(8) << QList<int>{7, 1} << 2 << "165" << "10100101";
    QTest::newRow("whole") << cv29.left(8) << QList<int>{8} << 1 << "165" << "10100101";
    // The ninth byte comes with the eighth; the answer is complete with it.
    QTest::newRow("5, then one by one, then one more") << cv29 << QList<int>{5, 1, 1, 2} << 4 << "165"
                                                       << "10100101";
    QTest::newRow("value 0") << QByteArray::fromHex("100800188C1D0091") << QList<int>{8} << 1 << "0" << "00000000";
    QTest::newRow("value 255") << QByteArray::fromHex("100800188C1DFF6E") << QList<int>{4, 4} << 2 << "255"
                               << "11111111";
}

void TestReceive::readSingle()
{
    QFETCH(QByteArray, answer);
    QFETCH(QList<int>, pieces);
    QFETCH(int, waits);
    QFETCH(QString, shown);
    QFETCH(QString, binary);
    Rig rig;
    rig.tw.openPort();
    rig.tw.view.cv = QStringLiteral("29");
    int at = 0, piece = 0;
    QStringList panelWhileWaiting;
    rig.tw.desktop->onIdle = [&](int) {
        panelWhileWaiting << rig.wert() + '/' + rig.binaer();
        if (piece < pieces.size()) {
            rig.tw.port->receive(answer.mid(at, pieces[piece]));
            at += pieces[piece++];
        }
    };
    QCOMPARE(rig.tw.engine->readSingleCv(), Outcome::Done);
    QCOMPARE(rig.tw.port->written.toHex(' '), QByteArray("10 08 00 18 8c 1d 00 91"));
    QCOMPARE(panelWhileWaiting, QStringList(waits, QStringLiteral("/")));
    QCOMPARE(rig.wert(), shown);
    QCOMPARE(rig.binaer(), binary);
    QCOMPARE(rig.tw.answer().received(), answer.left(8));
    QCOMPARE(rig.tw.engine->strayBytesSeen(), int(answer.size()) - 8);
    QCOMPARE(rig.tw.desktop->messageTexts(), answer.size() > 8 ? QStringList{englishTexts().msgStrayBytes.arg(1)}
                                                               : QStringList());
}

// Byte by byte: a row shows its value once its whole group is in, and never
// a neighbouring byte.
void TestReceive::readAllPrefix_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("rows"); // rows 1..3 of a four-row table
    QTest::newRow("4") << 4 << QStringList{blank, blank, blank};
    QTest::newRow("7") << 7 << QStringList{blank, blank, blank};
    QTest::newRow("8") << 8 << QStringList{"7", blank, blank};
    QTest::newRow("11") << 11 << QStringList{"7", blank, blank};
    QTest::newRow("12") << 12 << QStringList{"7", "11", blank};
    QTest::newRow("14") << 14 << QStringList{"7", "11", blank};
    QTest::newRow("16") << 16 << QStringList{"7", "11", "15"};
}

void TestReceive::readAllPrefix()
{
    QFETCH(int, length);
    QFETCH(QStringList, rows);
    for (bool german : {false, true}) {
        Rig rig(german, 4);
        rig.awaitsReadAll();
        const QByteArray answer = numbered(length);
        for (int i = 0; i < length; ++i)
            rig.tw.port->receive(answer.mid(i, 1));
        // A start-up row shows nothing until its value comes, though the
        // table holds four blanks.
        QStringList shown = rows;
        shown.replaceInStrings(QRegularExpression(QStringLiteral("^    $")), QString());
        QCOMPARE(rig.gridColumn(4), QStringList{editionTexts(german).headerValue} + shown);
        QCOMPARE(rig.values(1, 3), rows);
        if (length >= 12)
            QVERIFY(CvTable::centred(2, CvTable::Value));
    }
}

// Bytes beyond the answer owed reach no row, whatever the table's size.
void TestReceive::readAllSurplus_data()
{
    QTest::addColumn<int>("zeilenzahl");
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("rows"); // table rows 1..N-1 afterwards
    QTest::addColumn<int>("stray");
    QTest::newRow("N=4, 40 bytes") << 4 << 40 << QStringList{"7", "11", "15"} << 24;
    QTest::newRow("N=4, 42 bytes") << 4 << 42 << QStringList{"7", "11", "15"} << 26;
    QTest::newRow("N=4, 4100 bytes") << 4 << 4100 << QStringList{"7", "11", "15"} << 4084;
    // Only the preamble went out: its 4 bytes are owed, nothing else.
    QTest::newRow("no CV rows, 12 bytes") << 1 << 12 << QStringList{} << 8;
    QTest::newRow("N=0, 12 bytes") << 0 << 12 << QStringList{} << 8;
    QTest::newRow("N=-1, 12 bytes") << -1 << 12 << QStringList{} << 8;
    QTest::newRow("N=1025, 4104 bytes") << 1025 << 4104 << QStringList{} << 4;
}

void TestReceive::readAllSurplus()
{
    QFETCH(int, zeilenzahl);
    QFETCH(int, length);
    QFETCH(QStringList, rows);
    QFETCH(int, stray);
    Rig rig(false, zeilenzahl);
    rig.awaitsReadAll();
    const int gridRows = rig.tw.table().shownRows();
    QByteArray answer;
    for (int k = 1; k <= length; ++k)
        answer += char(k & 0xFF);
    rig.tw.port->receive(answer);
    const int n = qMax(zeilenzahl - 1, 0);
    if (!rows.isEmpty())
        QCOMPARE(rig.values(1, n), rows);
    // Nothing beyond the table: later slots keep their blanks, the grid its size.
    for (int slot = n + 1; slot < CvTable::Slots; ++slot)
        QCOMPARE(rig.tw.table().value(slot), blank);
    QCOMPARE(rig.tw.table().shownRows(), gridRows);
    QCOMPARE(rig.tw.table().shownText(0, CvTable::Value), QStringLiteral("Value"));
    QCOMPARE(rig.tw.answer().strayBytes(), stray);
    if (zeilenzahl == 1025) // last row: byte 4 * 1024 + 3
        QCOMPARE(rig.tw.table().value(1024), QString::number((4 * 1024 + 3) & 0xFF));
}

// Write single: the rows whose CV number is the CV typed take the value
// once the interface has answered, however the number is written there.
void TestReceive::writeSingleRowsByCvNumber()
{
    Rig rig(false, 6);
    // The table's last row is one of them: a match there counts as much. A
    // line beyond N is no row of the table.
    rig.load(6, {{"CV", "Value", "Range", "Description"},
                 {"5", "1", "", ""},
                 {"05", "1", "", ""},
                 {" 5", "1", "", ""},
                 {"7", "1", "", ""},
                 {"5", "1", "", ""},
                 {"5", "1", "", ""}});
    rig.tw.view.cv = QStringLiteral("5");
    rig.tw.view.value = QStringLiteral("17");
    QByteArray answer;
    rig.tw.desktop->onIdle = [&](int) {
        // Nothing before the whole answer.
        QCOMPARE(rig.values(1, 5), (QStringList{"1", "1", "1", "1", "1"}));
        rig.tw.port->receive(answer);
    };
    rig.tw.port->afterOutput = [&] { answer = rig.tw.port->written; };
    rig.tw.engine->writeSingleCv();
    QCOMPARE(rig.tw.port->written, QByteArray::fromHex("100800188805119C"));
    QCOMPARE(rig.values(1, 6), (QStringList{"17", "17", "17", "1", "17", blank}));
    QCOMPARE(rig.gridColumn(6), (QStringList{"Value", "17", "17", "17", "1", "17"}));
    QVERIFY(CvTable::centred(5, CvTable::Value));
    QCOMPARE(rig.tw.view.cv, QStringLiteral("5"));
    QCOMPARE(rig.wert(), QStringLiteral("17"));
    QVERIFY(rig.tw.desktop->messages.isEmpty());
}

// Write all's answer confirms what was sent: it changes no value, only the
// marks, and the value column's header shows its label again.
void TestReceive::writeAllOnlyHeader()
{
    Rig rig(true, 3);
    rig.load(3, {{"CV", "Wert", "Bereich", "Beschreibung"}, {"1", "9", "0-255", ""}, {"2", "3", "0-255", ""}});
    rig.awaits(Answer::WriteAll, {2, 1}, 12);
    rig.tw.port->receive(numbered(12));
    QCOMPARE(rig.gridColumn(3), (QStringList{"Wert", "9", "3"}));
    QCOMPARE(rig.values(1, 2), (QStringList{"9", "3"}));
    QCOMPARE(rig.tw.table().marks().valueMark(1), ValueMark::Written);
    QCOMPARE(rig.tw.table().marks().valueMark(2), ValueMark::Written);

    // A file without CV rows shows its own header; the answer to the
    // preamble brings the label back.
    rig.load(1, {{"CV", "x", "Bereich", ""}}, QStringLiteral("x"));
    QCOMPARE(rig.gridColumn(1), QStringList{"x"});
    rig.awaits(Answer::WriteAll, {}, 4);
    rig.tw.port->receive(numbered(4));
    QCOMPARE(rig.gridColumn(1), QStringList{"Wert"});
    QCOMPARE(rig.values(1, 2), (QStringList{blank, blank}));
}

// Bytes while nothing is owed, before any operation or after one has ended,
// change nothing and are noted once, when the line falls quiet.
void TestReceive::strayBytesChangeNothing_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("afterAnswer");
    QTest::addColumn<QString>("message");
    const QString en = QStringLiteral(
        "Bytes from the interface that no request asked for: %1. They were ignored; no value was changed.");
    const QString de = QStringLiteral(
        "Bytes von der Schnittstelle ohne vorherige Anfrage: %1. Sie wurden nicht beachtet; "
        "kein Wert wurde geändert.");
    QTest::newRow("en, before any operation") << false << false << en.arg(16);
    QTest::newRow("de, before any operation") << true << false << de.arg(16);
    QTest::newRow("en, after a whole answer") << false << true << en.arg(16);
    QTest::newRow("de, after a whole answer") << true << true << de.arg(16);
}

void TestReceive::strayBytesChangeNothing()
{
    QFETCH(bool, german);
    QFETCH(bool, afterAnswer);
    QFETCH(QString, message);
    Rig rig(german, 4);
    if (afterAnswer) {
        rig.awaitsReadAll();
        rig.tw.port->receive(numbered(16));
    }
    const QStringList before = rig.gridColumn(4);
    const QStringList values = rig.values(1, 3);
    const QString wert = rig.wert();
    const QByteArray buffer = rig.tw.answer().received();
    rig.tw.port->receive(numbered(40).mid(20, 10));
    rig.tw.port->receive(numbered(40).mid(30, 6));
    QCOMPARE(rig.gridColumn(4), before);
    QCOMPARE(rig.values(1, 3), values);
    QCOMPARE(rig.wert(), wert);
    QCOMPARE(rig.tw.answer().received(), buffer);
    QVERIFY(rig.tw.desktop->messages.isEmpty());
    QTRY_COMPARE(rig.tw.desktop->messageTexts(), QStringList{message});
    QTest::qWait(2 * SerialPort::LineSilenceMs);
    QCOMPARE(rig.tw.desktop->messages.size(), 1);
}

void TestReceive::lineErrors_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    const struct { int code; const char *text; } rows[] = {
        {7, "Datenverlust12!"},   {1001, "Datenverlust1!"}, {1004, "Datenverlust2!"},
        {1006, "Datenverlust!"},  {1008, "Datenverlust!"},  {1009, "Datenverlust3!"},
        {1010, "Datenverlust4!"}, {1011, "Datenverlust5!"},
    };
    for (bool german : {false, true})
        for (const auto &r : rows)
            QTest::addRow("%s %d", german ? "de" : "en", r.code) << german << r.code << QString::fromLatin1(r.text);
}

void TestReceive::lineErrors()
{
    QFETCH(bool, german);
    QFETCH(int, code);
    QFETCH(QString, text);
    Rig rig(german, 4);
    rig.awaitsReadAll();
    rig.tw.port->receive(numbered(8));
    rig.tw.port->event(code);
    QCOMPARE(rig.tw.desktop->messages.size(), 1);
    QCOMPARE(rig.tw.desktop->messages[0].text, text);
    QCOMPARE(rig.tw.desktop->messages[0].title,
             german ? QStringLiteral("TaliskorV1.5b-22-09-08") : QStringLiteral("Taliskor20-09-08"));
    // Nothing stops: the buffer stays and later bytes are still decoded.
    QCOMPARE(rig.tw.answer().received(), numbered(8));
    rig.tw.port->receive(numbered(16).mid(8));
    QCOMPARE(rig.values(1, 3), (QStringList{"7", "11", "15"}));
    QVERIFY(rig.tw.session().isOpen());
}

void TestReceive::ignoredCodes()
{
    Rig rig;
    for (int code : {1, 3, 4, 5, 6, 1002, 1003, 1007, 0, 9999})
        rig.tw.port->event(code);
    QVERIFY(rig.tw.desktop->messages.isEmpty());
    QVERIFY(rig.tw.session().isOpen());
}

void TestReceive::lineErrorCounters_data()
{
    using C = SerialPort::LineCounters;
    QTest::addColumn<C>("before");
    QTest::addColumn<C>("now");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QStringList>("texts"); // the boxes the user sees, in order
    QTest::newRow("unchanged") << C{1, 2, 3, 4, 5} << C{1, 2, 3, 4, 5} << QList<int>{} << QStringList{};
    QTest::newRow("frame") << C{} << C{1, 0, 0, 0, 0} << QList<int>{1004} << QStringList{"Datenverlust2!"};
    QTest::newRow("overrun") << C{} << C{0, 2, 0, 0, 0} << QList<int>{1006} << QStringList{"Datenverlust!"};
    QTest::newRow("parity") << C{} << C{0, 0, 1, 0, 0} << QList<int>{1009} << QStringList{"Datenverlust3!"};
    QTest::newRow("break") << C{} << C{0, 0, 0, 1, 0} << QList<int>{1001} << QStringList{"Datenverlust1!"};
    QTest::newRow("buffer overrun") << C{} << C{0, 0, 0, 0, 7} << QList<int>{1008} << QStringList{"Datenverlust!"};
    QTest::newRow("all") << C{1, 1, 1, 1, 1} << C{2, 2, 2, 2, 2} << QList<int>{1004, 1006, 1009, 1001, 1008}
                         << QStringList{"Datenverlust2!", "Datenverlust!", "Datenverlust3!", "Datenverlust1!",
                                        "Datenverlust!"};
}

void TestReceive::lineErrorCounters()
{
    using C = SerialPort::LineCounters;
    QFETCH(C, before);
    QFETCH(C, now);
    QFETCH(QList<int>, codes);
    QFETCH(QStringList, texts);
    QCOMPARE(SerialPort::lineErrorEvents(before, now), codes);
    // And each code reaches the user as its line-error text, under the program's title.
    Rig rig;
    for (int code : codes)
        rig.tw.port->event(code);
    QCOMPARE(rig.tw.desktop->messageTexts(), texts);
    for (const FakeDesktop::Message &m : rig.tw.desktop->messages)
        QCOMPARE(m.title, QStringLiteral("Taliskor20-09-08"));
}

void TestReceive::deviceLostOnce()
{
    for (bool german : {false, true}) {
        Rig rig(german);
        rig.tw.port->vanish();
        rig.tw.port->vanish();
        rig.tw.port->event(SerialPort::EventDeviceLost);
        QCOMPARE(rig.tw.desktop->messageTexts(), QStringList{editionTexts(german).msgDeviceLostUnwatched});
        QCOMPARE(rig.tw.desktop->messages[0].title, QString());
        QVERIFY(!rig.tw.session().isOpen());
        QVERIFY(!rig.tw.port->isOpen());
    }
}

QUENROW_ENGINE_TEST_MAIN(TestReceive)
#include "tst_receive.moc"
