#include "tests/support/enginerig.h"
#include "tests/support/marknames.h"
#include "tests/support/locofixtures.h"

#include "core/numbers.h"
#include "core/valuemarks.h"
#include "cvops/wholetable.h"
#include "link/answer.h"
#include "table/cvtable.h"

// Read all and write all: bytes, the answer, refusals, progress and cancel.
class TestWholeTable : public QObject
{
    Q_OBJECT
private slots:
    void threeRowExample_data();
    void threeRowExample();
    void noPort_data();
    void noPort();
    void badRowsRefused_data();
    void badRowsRefused();
    void cellNumbers_data();
    void cellNumbers();
    void deliveriesByTime_data();
    void deliveriesByTime();
    void cancel_data();
    void cancel();
    void oneRowSendsEightBytes();
    void loadPrompts_data();
    void loadPrompts();
    void answerWait_data();
    void answerWait();
    void lateSurplusReportedOnce_data();
    void lateSurplusReportedOnce();
    void lineErrorInTheLastByte_data();
    void lineErrorInTheLastByte();
    void notReadyAdvisesSwitchingOffAndOn_data();
    void notReadyAdvisesSwitchingOffAndOn();

private:
    struct Row {
        QString cv, value, range;
    };
    // The table holds these rows, as after a load.
    static void setTable(EngineRig &rig, const QList<Row> &rows)
    {
        const Texts &t = rig.engine->texts();
        QList<CvTable::RowTexts> lines{{t.headerCV, t.headerValue, t.headerRange, t.headerDescription}};
        for (const Row &r : rows)
            lines.append({r.cv, r.value, r.range, QString()});
        rig.table().load(int(rows.size()) + 1, lines, std::nullopt, QString());
    }
    // The value marks of the example's three rows.
    static QStringList markNames(EngineRig &rig)
    {
        return ::markNames(rig.table().marks(), 3);
    }
    static QList<Row> example()
    {
        return {{"1", "3", "1-127"}, {"29", "6", "0-255"}, {"300", "5", "0-255"}};
    }
    // The value column of the example's three rows, stored and shown alike.
    static QStringList values(EngineRig &rig)
    {
        QStringList v;
        for (int r = 1; r <= 3; ++r) {
            v << rig.table().value(r);
            if (rig.table().shownText(r, CvTable::Value) != rig.table().value(r))
                v << QStringLiteral("(grid differs)");
        }
        return v;
    }
    // An earlier operation's answer, whole: its bytes are no part of the next one's.
    static void earlierAnswer(EngineRig &rig, const QByteArray &bytes)
    {
        Answer::Request r;
        r.mode = Answer::ReadSingle;
        r.anzahl = 1;
        r.bytes = bytes; // echoed as sent
        rig.answer().start(r);
        rig.answer().sent(int(bytes.size()), true);
        rig.answer().take(bytes);
    }
    // The interface's answer to the example, read all or write all; the
    // decoder holds 7, 9 and 250.
    static QByteArray exampleAnswer(bool write)
    {
        return write ? QByteArray::fromHex("10080018892c05a0881d06938801038a")
                     : QByteArray::fromHex("10080018" "8c01078a" "8c1d0998" "8d2cfa7b");
    }
};

void TestWholeTable::threeRowExample_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QByteArray>("bytes");
    for (bool german : {false, true}) {
        QTest::addRow("%s read all", german ? "de" : "en")
            << german << false << QByteArray::fromHex("100800188c01008d8c1d00918d2c00a1");
        QTest::addRow("%s write all", german ? "de" : "en")
            << german << true << QByteArray::fromHex("10080018892c05a0881d06938801038a");
    }
}

void TestWholeTable::threeRowExample()
{
    QFETCH(bool, german);
    QFETCH(bool, write);
    QFETCH(QByteArray, bytes);
    EngineRig rig(editionTexts(german), "\"1,1,\"\r\n");
    setTable(rig, example());
    rig.port->answerGroup = FakeSerialPort::interfaceAnswer;
    earlierAnswer(rig, "old!");
    write ? rig.engine->writeAllCvs() : rig.engine->readAllCvs();
    QCOMPARE(rig.port->written, bytes);
    QCOMPARE(rig.port->writes.size(), 16); // one byte at a time
    QCOMPARE(rig.port->handshaking, 2);
    QCOMPARE(rig.answer().request().bytes, bytes);
    QCOMPARE(rig.answer().Betriebsart(), std::optional<Answer::Mode>(write ? Answer::WriteAll : Answer::ReadAll));
    QCOMPARE(rig.answer().Anzahl(), write ? 3 : 4);
    // The old bytes went before sending; the answer is all there is.
    QCOMPARE(rig.answer().received().size(), 16);
    QCOMPARE(values(rig), (write ? QStringList{"3", "6", "5"} : QStringList{"104", "188", "233"}));
    QVERIFY(rig.desktop->messages.isEmpty());
    // The progress display ends at the last byte.
    QCOMPARE(rig.desktop->progressValues, QList<QList<int>>{{16}});
    QCOMPARE(rig.desktop->progressMaximum, 16);
    // Twice on an unchanged table: the same bytes again.
    write ? rig.engine->writeAllCvs() : rig.engine->readAllCvs();
    QCOMPARE(rig.port->written, bytes + bytes);
}

void TestWholeTable::noPort_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("message");
    QTest::newRow("en read") << false << false << "No Com Port assigned. Please select! ";
    QTest::newRow("en write") << false << true << "No Com Port assigned. Please select ";
    QTest::newRow("de read") << true << false << "Es ist noch kein Port geöffnet. Bitte vorher öffnen";
    QTest::newRow("de write") << true << true << "Es ist noch kein Port geöffnet. Bitte vorher öffnen";
}

void TestWholeTable::noPort()
{
    QFETCH(bool, german);
    QFETCH(bool, write);
    QFETCH(QString, message);
    EngineRig rig(editionTexts(german));
    setTable(rig, example());
    write ? rig.engine->writeAllCvs() : rig.engine->readAllCvs();
    QCOMPARE(rig.desktop->messageTexts(), QStringList{message});
    QCOMPARE(rig.desktop->messages[0].title, QString());
    QVERIFY(rig.port->written.isEmpty());
    QVERIFY(!rig.answer().Betriebsart().has_value());
    QCOMPARE(rig.desktop->openDialogs, 0);
}

void TestWholeTable::badRowsRefused_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("badRow");
    QTest::addColumn<QString>("cv");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("cvIsBad");
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        QTest::addRow("%s read, empty CV", ed) << german << false << 2 << "" << "6" << true;
        QTest::addRow("%s read, blanks CV", ed) << german << false << 1 << "    " << "6" << true;
        QTest::addRow("%s read, CV 1024", ed) << german << false << 3 << "1024" << "6" << true;
        QTest::addRow("%s read, letters", ed) << german << false << 2 << "2a" << "6" << true;
        QTest::addRow("%s read, negative", ed) << german << false << 2 << "-1" << "6" << true;
        QTest::addRow("%s write, value 256", ed) << german << true << 2 << "29" << "256" << false;
        QTest::addRow("%s write, empty value", ed) << german << true << 3 << "29" << "" << false;
        QTest::addRow("%s write, decimal value", ed) << german << true << 1 << "29" << "2.5" << false;
    }
    // Reading does not care about values.
    QTest::newRow("read ignores values") << false << false << 0 << "29" << "x" << false;
}

void TestWholeTable::badRowsRefused()
{
    QFETCH(bool, german);
    QFETCH(bool, write);
    QFETCH(int, badRow);
    QFETCH(QString, cv);
    QFETCH(QString, value);
    QFETCH(bool, cvIsBad);
    const Texts &t = editionTexts(german);
    EngineRig rig(t, "\"1,1,\"\r\n");
    QList<Row> rows = example();
    const int row = badRow ? badRow : 2;
    rows[row - 1] = {cv, value, "0-255"};
    setTable(rig, rows);
    rig.port->answerGroup = FakeSerialPort::interfaceAnswer;
    write ? rig.engine->writeAllCvs() : rig.engine->readAllCvs();
    if (!badRow) {
        QVERIFY(rig.desktop->messages.isEmpty());
        QCOMPARE(rig.port->written.size(), 16);
        return;
    }
    const QString expected = cvIsBad ? t.msgBadRowCv.arg(badRow).arg(cv) : t.msgBadRowValue.arg(badRow).arg(value);
    QCOMPARE(rig.desktop->messageTexts(), QStringList{expected});
    QVERIFY(rig.port->written.isEmpty());
    QVERIFY(!rig.answer().Betriebsart().has_value());
}

// A table cell's CV number (0..1023) or value (0..255), as the row check and
// the frames read it.
void TestWholeTable::cellNumbers_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("expected"); // -1: no number
    QTest::newRow("0") << "0" << 1023 << 0;
    QTest::newRow("1023") << "1023" << 1023 << 1023;
    QTest::newRow("1024") << "1024" << 1023 << -1;
    QTest::newRow("255") << "255" << 255 << 255;
    QTest::newRow("256") << "256" << 255 << -1;
    QTest::newRow("blanks around") << " 29 " << 1023 << 29;
    QTest::newRow("leading zeros") << "007" << 255 << 7;
    QTest::newRow("many leading zeros") << "00000001" << 255 << 1;
    QTest::newRow("00007") << "00007" << 1023 << 7;
    QTest::newRow("too long for a number") << "99999999999" << 1023 << -1;
    QTest::newRow("plus") << "+5" << 255 << -1;
    QTest::newRow("inner blank") << "2 9" << 1023 << -1;
    QTest::newRow("arabic digit") << QString(QChar(0x0663)) << 255 << -1;
    QTest::newRow("empty") << "" << 255 << -1;
}

void TestWholeTable::cellNumbers()
{
    QFETCH(QString, cell);
    QFETCH(int, max);
    QFETCH(int, expected);
    QVERIFY(max == 1023 || max == 255);
    QCOMPARE((max == 1023 ? cvNumber(cell) : valueNumber(cell)).value_or(-1), expected);
}

// The progress display delivers events (answers, Cancel) by the port's clock,
// not by bytes: a line slowed by CTS gets them after fewer bytes. On the fake
// clock a byte time is 1.042 ms and a failed CTS poll sleeps 1 ms; the pause's
// schedule absorbs up to a byte time of polling, so CTS off at two polls in
// three makes byte n go out at n * 1.042 + 2 * (n - 1) ms.
void TestWholeTable::deliveriesByTime_data()
{
    QTest::addColumn<bool>("slowCts"); // CTS off at two polls in three: about 3 ms a byte
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("full speed") << false << QList<int>{39, 44};
    QTest::newRow("CTS off two polls in three") << true << QList<int>{14, 28, 42, 44};
}

void TestWholeTable::deliveriesByTime()
{
    QFETCH(bool, slowCts);
    QFETCH(QList<int>, shown);
    EngineRig rig(englishTexts(), "\"1,1,\"\r\n");
    QList<Row> rows;
    for (int r = 1; r <= 10; ++r)
        rows.append({QString::number(r), QStringLiteral("0"), QStringLiteral("0-255")});
    setTable(rig, rows);
    FakeSerialPort &port = *rig.port;
    port.answerGroup = FakeSerialPort::interfaceAnswer;
    int polls = 0;
    if (slowCts)
        port.ctsFunction = [&polls] { return ++polls % 3 == 0; };
    QList<qint64> deliveredAtNs;
    rig.desktop->onProgress = [&](int) { deliveredAtNs << port.clock.now; };
    rig.engine->readAllCvs();

    QCOMPARE(rig.desktop->progressValues.last(), shown);
    // Never longer than 40 ms of the port's clock without a delivery, plus
    // the byte under way: one pause and, with the slow CTS, one 1 ms poll.
    QCOMPARE(DeliverEventsEveryMs, 40);
    const qint64 latestNs = 40'000'000 + 1'041'667 + (slowCts ? 2'000'000 : 0);
    qint64 last = 0;
    for (qint64 at : deliveredAtNs) {
        QVERIFY2(at - last <= latestNs, qPrintable(QString::number(at - last)));
        last = at;
    }
    QCOMPARE(port.written, rig.answer().request().bytes);
    QCOMPARE(rig.desktop->messageTexts(), QStringList{});
}

// Cancel on a table of ten rows (44 bytes) on a line that takes about 3 ms a
// byte, shown at 14, 28, 42 and 44: before the last update it stops sending; at the
// last one every byte is already out, and only the wait for the answer is
// cancelled.
void TestWholeTable::cancel_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("cancelAt");        // progress value at which Cancel is clicked; -1: while waiting
    QTest::addColumn<int>("bytesSent");
    QTest::addColumn<QString>("message");
    for (bool german : {false, true}) {
        for (bool write : {false, true}) {
            const Texts &t = editionTexts(german);
            const char *ed = german ? "de" : "en";
            const char *op = write ? "write all" : "read all";
            // Sending stops between frames: the frame begun goes out whole.
            QTest::addRow("%s %s after 14 bytes", ed, op) << german << write << 14 << 16 << t.msgTransmissionCancelled;
            QTest::addRow("%s %s after 28 bytes", ed, op) << german << write << 28 << 28 << t.msgTransmissionCancelled;
            QTest::addRow("%s %s inside the last frame", ed, op)
                << german << write << 42 << 44 << t.msgCancelledAfterSending;
            QTest::addRow("%s %s during the last bytes", ed, op)
                << german << write << 44 << 44 << t.msgCancelledAfterSending;
            QTest::addRow("%s %s while waiting for the answer", ed, op)
                << german << write << -1 << 44 << t.msgCancelledAfterSending;
        }
    }
}

void TestWholeTable::cancel()
{
    QFETCH(bool, german);
    QFETCH(bool, write);
    QFETCH(int, cancelAt);
    QFETCH(int, bytesSent);
    QFETCH(QString, message);
    EngineRig rig(editionTexts(german), "\"1,1,\"\r\n");
    QList<Row> rows;
    // CVs 11 to 20: write all leaves out CV 7 and 8, and both runs send ten rows.
    for (int r = 11; r <= 20; ++r)
        rows.append({QString::number(r), QStringLiteral("0"), QStringLiteral("0-255")});
    setTable(rig, rows);
    int polls = 0;
    rig.port->ctsFunction = [&polls] { return ++polls % 3 == 0; };
    // Without Cancel the display follows every 40 ms (13 or 14 bytes) and the last byte.
    rig.port->answerGroup = FakeSerialPort::interfaceAnswer;
    write ? rig.engine->writeAllCvs() : rig.engine->readAllCvs();
    QCOMPARE(rig.desktop->progressValues.last(), (QList<int>{14, 28, 42, 44}));
    QCOMPARE(rig.port->written.size(), 44);
    QCOMPARE(rig.desktop->messageTexts(), QStringList{});

    // The interface answers only once everything is out, as a slow one does.
    rig.port->written.clear();
    rig.port->answerGroup = {};
    rig.desktop->cancelAt = cancelAt;
    rig.desktop->cancelWhileWaiting = cancelAt < 0;
    write ? rig.engine->writeAllCvs() : rig.engine->readAllCvs();
    QCOMPARE(rig.port->written, rig.answer().request().bytes.left(bytesSent));
    QCOMPARE(rig.desktop->messageTexts(), QStringList{message});
    QCOMPARE(rig.desktop->messages[0].progressOpen, 0); // told after the display closed
    // Cancel while sending ends with the frame; Cancel while waiting ends the wait.
    QCOMPARE(rig.desktop->idleCalls.size(), cancelAt < 0 ? 1 : 0);
    QCOMPARE(rig.answer().Betriebsart(), std::optional<Answer::Mode>(write ? Answer::WriteAll : Answer::ReadAll)); // answers still decoded
}

void TestWholeTable::oneRowSendsEightBytes()
{
    EngineRig rig(englishTexts(), "\"1,1,\"\r\n");
    setTable(rig, {{"29", "6", "0-255"}});
    rig.engine->readAllCvs();
    QCOMPARE(rig.port->written, QByteArray::fromHex("100800188c1d0091"));
    rig.port->written.clear();
    rig.engine->writeAllCvs();
    QCOMPARE(rig.port->written, QByteArray::fromHex("10080018881d0693"));
}

// Read all and write all right after start-up: the loaded-file tests, the
// prompts, the loads they run, and what is sent afterwards. A cancelled
// dialog leaves the table as it was; the row check then refuses the
// start-up table's blank rows.
void TestWholeTable::loadPrompts_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QStringList>("files");     // one per open dialog; "" = Cancel
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QByteArray>("sent");       // empty: refused
    QTest::addColumn<bool>("quits");

    const QByteArray preamble = QByteArray::fromHex("10080018");
    const QByteArray readExample = QByteArray::fromHex("100800188c01008d8c1d0091");
    const QByteArray writeExample = QByteArray::fromHex("10080018881d06938801038a");
    for (bool german : {false, true}) {
        const Texts &t = editionTexts(german);
        const QString first = t.msgLoadFileFirst;
        const QString withValues = t.msgLoadFileWithValues;
        const char *ed = german ? "de" : "en";
        QTest::addRow("%s read, load", ed) << german << false << QStringList{"values"} << QStringList{first} << 1
                                           << readExample << false;
        QTest::addRow("%s read, cancel, load", ed)
            << german << false << QStringList{"", "values"} << QStringList{first, first} << 2 << readExample
            << false;
        // Cancelled on purpose: nothing to send, nothing more to say.
        QTest::addRow("%s read, cancel twice", ed)
            << german << false << QStringList{"", ""} << QStringList{first, first} << 2 << QByteArray()
            << false;
        QTest::addRow("%s read, a file whose first range is empty", ed)
            << german << false << QStringList{"no range", "values"} << QStringList{first, first} << 2
            << readExample << false;
        QTest::addRow("%s read, two without range go on", ed)
            << german << false << QStringList{"no range", "no range"} << QStringList{first, first} << 2
            << readExample << false;
        QTest::addRow("%s write, load", ed) << german << true << QStringList{"values"} << QStringList{} << 1
                                            << writeExample << false;
        QTest::addRow("%s write, cancel", ed) << german << true << QStringList{""} << QStringList{} << 1
                                              << QByteArray() << false;
        QTest::addRow("%s write, no values then values", ed)
            << german << true << QStringList{"no values", "values"} << QStringList{withValues} << 2
            << writeExample << false;
        QTest::addRow("%s write, no values twice quits", ed)
            << german << true << QStringList{"no values", "no values"} << QStringList{withValues} << 2
            << preamble /* the closing preamble of quit */ << true;
        // The second prompt cancelled: on with the file without values, which
        // the row check refuses; the program does not end.
        QTest::addRow("%s write, no values then cancel", ed)
            << german << true << QStringList{"no values", ""}
            << QStringList{withValues, t.msgBadRowValue.arg(2).arg(QString())} << 2 << QByteArray() << false;
    }
}

void TestWholeTable::loadPrompts()
{
    QFETCH(bool, german);
    QFETCH(bool, write);
    QFETCH(QStringList, files);
    QFETCH(QStringList, messages);
    QFETCH(int, dialogs);
    QFETCH(QByteArray, sent);
    QFETCH(bool, quits);
    const Texts &t = editionTexts(german);
    EngineRig rig(t, "\"1,1,\"\r\n");
    rig.port->answerGroup = FakeSerialPort::interfaceAnswer;
    const QMap<QString, QByteArray> content{
        {"values", "\"CV,Value,Range,Description\r\n1,3,1-127,Address\r\n29,6,0-255,Config\r\n\"\r\n"},
        {"no values", "\"CV,Value,Range,Description\r\n1,3,1-127,Address\r\n29,,0-255,Config\r\n\"\r\n"},
        {"no range", "\"CV,Value,Range,Description\r\n1,3,,Address\r\n29,6,0-255,Config\r\n\"\r\n"},
    };
    for (const QString &f : files) {
        if (f.isEmpty()) {
            rig.desktop->openAnswers << QString();
            continue;
        }
        const QString path = rig.path(QString(f).replace(QLatin1Char(' '), QLatin1Char('_')) + ".txt");
        QVERIFY(writeBytes(path, content[f]));
        rig.desktop->openAnswers << path;
    }

    write ? rig.engine->writeAllCvs() : rig.engine->readAllCvs();
    QCOMPARE(rig.desktop->messageTexts(), messages);
    QCOMPARE(rig.desktop->openDialogs, dialogs);
    QCOMPARE(rig.port->written, sent);
    QCOMPARE(rig.desktop->endProgramCalls, quits ? 1 : 0);
    if (quits) {
        QVERIFY(!rig.port->isOpen());
        QCOMPARE(rig.port->handshaking, -1); // the quit preamble goes out unpaced
    } else if (sent.isEmpty()) {
        QVERIFY(!rig.answer().Betriebsart().has_value());
    } else {
        QCOMPARE(rig.answer().Betriebsart(), std::optional<Answer::Mode>(write ? Answer::WriteAll : Answer::ReadAll));
    }
}

// After the last byte the operation waits for the answer, each receive
// event waking it; it ends when 4 bytes per group are in or the line has
// been silent for 3 s. A short answer is reported with both counts and none
// of it is kept; a byte beyond the answer is reported as stray.
void TestWholeTable::answerWait_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("readBefore");     // a whole read all that found the file's values went first
    QTest::addColumn<QList<int>>("pieces");  // bytes of the answer delivered at each wait; -1: all
    QTest::addColumn<int>("surplus");         // bytes after the answer, delivered with the last piece
    QTest::addColumn<int>("waits");
    QTest::addColumn<int>("received");        // -1: no message
    QTest::addColumn<QStringList>("shown");   // read all: the values shown afterwards
    QTest::addColumn<QStringList>("marks");
    const QStringList file{"3", "6", "5"};
    const QStringList noAnswer{"no answer", "no answer", "no answer"};
    for (bool german : {false, true}) {
        for (bool write : {false, true}) {
            const char *op = write ? "write all" : "read all";
            const char *ed = german ? "de" : "en";
            const QStringList whole = write ? file : QStringList{"7", "9", "250"};
            const QStringList answered = write ? QStringList{"written", "written", "written"}
                                               : QStringList{"different", "different", "different"};
            QTest::addRow("%s %s, answer after the last byte", ed, op)
                << german << write << false << QList<int>{-1} << 0 << 1 << -1 << whole << answered;
            QTest::addRow("%s %s, answer in three pieces", ed, op)
                << german << write << false << QList<int>{5, 3, 8} << 0 << 3 << -1 << whole << answered;
            QTest::addRow("%s %s, silent", ed, op)
                << german << write << false << QList<int>{} << 0 << 1 << 0 << file << noAnswer;
            QTest::addRow("%s %s, short by a byte", ed, op)
                << german << write << false << QList<int>{15} << 0 << 2 << 15 << file << noAnswer;
            QTest::addRow("%s %s, a surplus byte", ed, op)
                << german << write << false << QList<int>{-1} << 1 << 1 << -1 << whole << answered;
            // Marks of the earlier read do not outlive an answer that failed.
            QTest::addRow("%s %s after a read all, silent", ed, op)
                << german << write << true << QList<int>{} << 0 << 1 << 0 << file << noAnswer;
            QTest::addRow("%s %s after a read all, short by a byte", ed, op)
                << german << write << true << QList<int>{15} << 0 << 2 << 15 << file << noAnswer;
            QTest::addRow("%s %s after a read all, answered", ed, op)
                << german << write << true << QList<int>{-1} << 0 << 1 << -1 << whole << answered;
        }
    }
}

void TestWholeTable::answerWait()
{
    QFETCH(bool, german);
    QFETCH(bool, write);
    QFETCH(QList<int>, pieces);
    QFETCH(int, surplus);
    QFETCH(int, waits);
    QFETCH(int, received);
    QFETCH(QStringList, shown);
    QFETCH(bool, readBefore);
    QFETCH(QStringList, marks);
    const Texts &t = editionTexts(german);
    EngineRig rig(t, "\"1,1,\"\r\n");
    setTable(rig, example());
    if (readBefore) {
        // The decoder holds what the file says: every row "same".
        rig.desktop->onIdle = [&](int) {
            rig.port->receive(QByteArray::fromHex("10080018" "8c01038e" "8c1d0697" "8d2c05a4"));
        };
        rig.engine->readAllCvs();
        QCOMPARE(markNames(rig), (QStringList{"same", "same", "same"}));
        rig.port->written.clear();
        rig.desktop->idleCalls.clear();
    }
    const QByteArray answer = exampleAnswer(write) + QByteArray(surplus, '\xEE');
    int at = 0;
    QList<int> displaysUp;
    rig.desktop->onIdle = [&](int) {
        displaysUp << rig.desktop->progressOpen;
        if (pieces.isEmpty())
            return;
        const int n = pieces.takeFirst();
        const QByteArray piece = n < 0 ? answer.mid(at) : answer.mid(at, n);
        at += int(piece.size());
        rig.port->receive(piece);
    };
    write ? rig.engine->writeAllCvs() : rig.engine->readAllCvs();

    QCOMPARE(rig.port->written.size(), 16);
    QCOMPARE(rig.desktop->idleCalls, QList<int>(waits, 3000));
    QCOMPARE(displaysUp, QList<int>(waits, 1)); // the display stays up while waiting
    QCOMPARE(values(rig), shown);
    QStringList expected =
        received < 0 ? QStringList{} : QStringList{t.msgAnswerLength.arg(16).arg(received)};
    if (surplus > 0)
        expected << t.msgStrayBytes.arg(surplus);
    QCOMPARE(rig.desktop->messageTexts(), expected);
    if (received >= 0)
        QCOMPARE(rig.desktop->messages[0].progressOpen, 0);
    QCOMPARE(markNames(rig), marks);
}

// The answer was whole when the operation ended: bytes that turn up later
// change no row and are reported once the line has fallen quiet, once per
// burst. A later operation starts afresh.
void TestWholeTable::lateSurplusReportedOnce_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("write");
    for (bool german : {false, true}) {
        QTest::addRow("%s read all", german ? "de" : "en") << german << false;
        QTest::addRow("%s write all", german ? "de" : "en") << german << true;
    }
}

void TestWholeTable::lateSurplusReportedOnce()
{
    QFETCH(bool, german);
    QFETCH(bool, write);
    const Texts &t = editionTexts(german);
    EngineRig rig(t, "\"1,1,\"\r\n");
    setTable(rig, example());
    rig.port->answerGroup = FakeSerialPort::interfaceAnswer;
    const auto op = [&] { write ? rig.engine->writeAllCvs() : rig.engine->readAllCvs(); };
    op();
    QCOMPARE(rig.desktop->messageTexts(), QStringList{});
    const QStringList shown = values(rig);
    QCOMPARE(shown, write ? QStringList({"3", "6", "5"}) : QStringList({"104", "188", "233"}));
    rig.port->receive("\xEE");
    rig.port->receive("\xEE");
    QCOMPARE(values(rig), shown);
    QCOMPARE(rig.desktop->messageTexts(), QStringList{});
    QTRY_COMPARE(rig.desktop->messageTexts(), QStringList{t.msgStrayBytes.arg(2)});
    // The next whole-table operation is judged on its own answer.
    op();
    QCOMPARE(rig.desktop->messages.size(), 1);
    QCOMPARE(values(rig), shown);
    // So is a single one; what follows it is stray again.
    rig.view.cv = QStringLiteral("29");
    rig.engine->readSingleCv();
    QCOMPARE(rig.view.value, QStringLiteral("188"));
    rig.port->receive(QByteArray(17, '\xEE'));
    QCOMPARE(rig.view.value, QStringLiteral("188"));
    QTRY_COMPARE(rig.desktop->messages.size(), 2);
    QCOMPARE(rig.desktop->messages[1].text, t.msgStrayBytes.arg(17));
}

// A line error the device counted with the last byte of an answer (the byte
// itself delivered, or lost with it) is reported while its operation is on
// screen, not when the next answer comes.
void TestWholeTable::lineErrorInTheLastByte_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("byteLost");
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        for (const char *op : {"cmdLesenAlle", "cmdSchreibenAlle", "cmdLesenEinzel", "cmdSchreibenEEinzeln"}) {
            QTest::addRow("%s %s, byte delivered", ed, op) << german << QString::fromLatin1(op) << false;
            QTest::addRow("%s %s, byte lost", ed, op) << german << QString::fromLatin1(op) << true;
        }
    }
}

void TestWholeTable::lineErrorInTheLastByte()
{
    QFETCH(bool, german);
    QFETCH(QString, op);
    QFETCH(bool, byteLost);
    const Texts &t = editionTexts(german);
    EngineRig rig(t, "\"1,1,\"\r\n");
    setTable(rig, example());
    const bool wholeTable = op.endsWith(QLatin1String("Alle"));
    const int groups = wholeTable ? 4 : 2;
    int answered = 0;
    rig.port->answerGroup = [&](const QByteArray &g) {
        QByteArray a = FakeSerialPort::interfaceAnswer(g);
        if (++answered == groups) {
            rig.port->countedLineErrors << SerialPort::EventRxParity;
            if (byteLost)
                a.chop(1);
        }
        return a;
    };
    rig.view.cv = QStringLiteral("29");
    rig.view.value = QStringLiteral("7");
    if (op == QLatin1String("cmdLesenAlle"))
        rig.engine->readAllCvs();
    else if (op == QLatin1String("cmdSchreibenAlle"))
        rig.engine->writeAllCvs();
    else if (op == QLatin1String("cmdLesenEinzel"))
        rig.engine->readSingleCv();
    else
        rig.engine->writeSingleCv();

    QStringList expected{t.msgParity};
    if (byteLost)
        expected << t.msgAnswerLength.arg(wholeTable ? 16 : 8).arg(wholeTable ? 15 : 7);
    QCOMPARE(rig.desktop->messageTexts(), expected);
    QCOMPARE(rig.desktop->messages[0].title, t.programTitle);
    // It shows while the operation's display is still up.
    QCOMPARE(rig.desktop->messages[0].progressOpen, 1);
    QCOMPARE(rig.port->countedLineErrors, QList<int>{});
}

// CTS held off mid-transmission can leave part of a frame in the interface:
// the message says to switch it off and on before trying again.
void TestWholeTable::notReadyAdvisesSwitchingOffAndOn_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("advice");
    QTest::newRow("en") << false << "Then switch it off and on again before you try again";
    QTest::newRow("de") << true << "Schalten Sie sie dann aus und wieder ein, bevor Sie es erneut versuchen";
}

void TestWholeTable::notReadyAdvisesSwitchingOffAndOn()
{
    QFETCH(bool, german);
    QFETCH(QString, advice);
    const Texts &t = editionTexts(german);
    EngineRig rig(t, "\"1,1,\"\r\n");
    setTable(rig, example());
    rig.port->answerGroup = FakeSerialPort::interfaceAnswer;
    rig.port->ctsFunction = [&rig] { return rig.port->written.size() < 6; }; // stops inside the second frame
    rig.engine->readAllCvs();
    QCOMPARE(rig.port->written.size(), 6);
    QCOMPARE(rig.desktop->messageTexts(), QStringList{shownCtsTimeout(german)});
    QVERIFY2(t.msgCtsTimeout.contains(advice), qPrintable(t.msgCtsTimeout));
    // The preamble's answer came; the half frame is owed nothing.
    QCOMPARE(rig.answer().received(), QByteArray::fromHex("10080018"));
}

QUENROW_ENGINE_TEST_MAIN(TestWholeTable)
#include "tst_wholetable.moc"
