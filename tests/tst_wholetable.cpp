#include "tests/support/locofixtures.h"
#include "tests/support/testsupport.h"

#include "cvops/wholetable.h"

#include <QPushButton>

// Read all and write all: bytes, state, refusals, progress and cancel.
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
    void oneRowSendsEightBytes();
    void loadPrompts_data();
    void loadPrompts();

private:
    struct Row {
        QString cv, value, range;
    };
    static void setTable(TestWindow &tw, const QList<Row> &rows)
    {
        ProgramState &s = tw.state();
        for (int r = 1; r < ProgramState::Slots; ++r) {
            s.CVNummer[r] = s.CVWert[r] = QStringLiteral("    ");
            s.CVBereich[r].clear();
        }
        for (int i = 0; i < rows.size(); ++i) {
            s.CVNummer[i + 1] = rows[i].cv;
            s.CVWert[i + 1] = rows[i].value;
            s.CVBereich[i + 1] = rows[i].range;
        }
        s.Zeilenzahl = int(rows.size()) + 1;
    }
    static QList<Row> example()
    {
        return {{"1", "3", "1-127"}, {"29", "6", "0-255"}, {"300", "5", "0-255"}};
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
    TestWindow tw(editionTexts(german), "\"1,1,\"\r\n");
    setTable(tw, example());
    tw.state().Empfangspuffer = "old";
    tw.find<QPushButton>(write ? QStringLiteral("cmdSchreibenAlle") : QStringLiteral("cmdLesenAlle"))->click();
    QCOMPARE(tw.port->written, bytes);
    QCOMPARE(tw.port->writes.size(), 16); // one byte at a time
    QCOMPARE(tw.port->handshaking, 2);
    QCOMPARE(tw.state().Sendepuffer, bytes);
    QCOMPARE(tw.state().Betriebsart.value_or(-1), write ? 3 : 2);
    QCOMPARE(tw.state().Anzahl, write ? 3 : 4);
    QVERIFY(tw.state().Empfangspuffer.isEmpty());
    QVERIFY(tw.desktop->messages.isEmpty());
    // The progress display ends at the last byte.
    QCOMPARE(tw.desktop->progressValues, QList<QList<int>>{{16}});
    QCOMPARE(tw.desktop->progressMaximum, 16);
    // Twice on an unchanged table: the same bytes again.
    tw.find<QPushButton>(write ? QStringLiteral("cmdSchreibenAlle") : QStringLiteral("cmdLesenAlle"))->click();
    QCOMPARE(tw.port->written, bytes + bytes);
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
    TestWindow tw(editionTexts(german));
    setTable(tw, example());
    tw.find<QPushButton>(write ? QStringLiteral("cmdSchreibenAlle") : QStringLiteral("cmdLesenAlle"))->click();
    QCOMPARE(tw.desktop->messageTexts(), QStringList{message});
    QCOMPARE(tw.desktop->messages[0].title, QString());
    QVERIFY(tw.port->written.isEmpty());
    QVERIFY(!tw.state().Betriebsart.has_value());
    QCOMPARE(tw.desktop->openDialogs, 0);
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
    TestWindow tw(t, "\"1,1,\"\r\n");
    QList<Row> rows = example();
    const int row = badRow ? badRow : 2;
    rows[row - 1] = {cv, value, "0-255"};
    setTable(tw, rows);
    tw.find<QPushButton>(write ? QStringLiteral("cmdSchreibenAlle") : QStringLiteral("cmdLesenAlle"))->click();
    if (!badRow) {
        QVERIFY(tw.desktop->messages.isEmpty());
        QCOMPARE(tw.port->written.size(), 16);
        return;
    }
    const QString expected = cvIsBad ? t.msgBadRowCv.arg(badRow).arg(cv) : t.msgBadRowValue.arg(badRow).arg(value);
    QCOMPARE(tw.desktop->messageTexts(), QStringList{expected});
    QVERIFY(tw.port->written.isEmpty());
    QVERIFY(!tw.state().Betriebsart.has_value());
}

void TestWholeTable::cellNumbers_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("expected"); // -1: no number
    QTest::newRow("0") << "0" << 1023 << 0;
    QTest::newRow("1023") << "1023" << 1023 << 1023;
    QTest::newRow("1024") << "1024" << 1023 << -1;
    QTest::newRow("blanks around") << " 29 " << 1023 << 29;
    QTest::newRow("leading zeros") << "007" << 255 << 7;
    QTest::newRow("too long") << "00000001" << 255 << -1;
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
    QCOMPARE(cellNumber(cell, max).value_or(-1), expected);
}

// The progress display delivers events (answers, Cancel) by the port's clock,
// not by bytes: a line slowed by CTS gets them after fewer bytes. On the fake
// clock a byte time and a sleep between CTS polls are 1 ms each.
void TestWholeTable::deliveriesByTime_data()
{
    QTest::addColumn<bool>("slowCts"); // CTS off at every other poll: 2 ms a byte
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<int>("sent");
    QTest::newRow("full speed") << false << -1 << QList<int>{40, 44} << 44;
    QTest::newRow("CTS off half the time") << true << -1 << QList<int>{20, 40, 44} << 44;
    QTest::newRow("Cancel at the first delivery") << true << 20 << QList<int>{20} << 20;
    QTest::newRow("Cancel at the second") << true << 40 << QList<int>{20, 40} << 40;
}

void TestWholeTable::deliveriesByTime()
{
    QFETCH(bool, slowCts);
    QFETCH(int, cancelAt);
    QFETCH(QList<int>, shown);
    QFETCH(int, sent);
    TestWindow tw(englishTexts(), "\"1,1,\"\r\n");
    QList<Row> rows;
    for (int r = 1; r <= 10; ++r)
        rows.append({QString::number(r), QStringLiteral("0"), QStringLiteral("0-255")});
    setTable(tw, rows);
    FakeSerialPort &port = *tw.port;
    int polls = 0;
    if (slowCts)
        port.ctsFunction = [&polls] { return ++polls % 2 == 0; };
    QList<qint64> deliveredAtMs;
    tw.desktop->onProgress = [&](int) { deliveredAtMs << port.clockMs; };
    tw.desktop->cancelAt = cancelAt;
    tw.find<QPushButton>(QStringLiteral("cmdLesenAlle"))->click();

    QCOMPARE(tw.desktop->progressValues.last(), shown);
    // Never longer than 40 ms of the port's clock without a delivery.
    qint64 last = 0;
    for (qint64 at : deliveredAtMs) {
        QVERIFY2(at - last <= 40, qPrintable(QString::number(at - last)));
        last = at;
    }
    // Nothing sent after Cancel; the answers are still decoded.
    QCOMPARE(port.written.size(), sent);
    QCOMPARE(port.written.left(8), QByteArray::fromHex("100800188c01008d"));
    QCOMPARE(tw.desktop->messageTexts(),
             cancelAt > 0 ? QStringList{englishTexts().msgTransmissionCancelled} : QStringList{});
    QCOMPARE(tw.state().Betriebsart.value_or(-1), 2);
}

void TestWholeTable::oneRowSendsEightBytes()
{
    TestWindow tw(englishTexts(), "\"1,1,\"\r\n");
    setTable(tw, {{"29", "6", "0-255"}});
    tw.find<QPushButton>(QStringLiteral("cmdLesenAlle"))->click();
    QCOMPARE(tw.port->written, QByteArray::fromHex("100800188c1d0091"));
    tw.port->written.clear();
    tw.find<QPushButton>(QStringLiteral("cmdSchreibenAlle"))->click();
    QCOMPARE(tw.port->written, QByteArray::fromHex("10080018881d0693"));
}

// Read all and write all right after start-up: the loaded-file tests, the
// prompts, the loads they run, and what is sent afterwards.
void TestWholeTable::loadPrompts_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QStringList>("files");     // one per open dialog; "" = Cancel
    QTest::addColumn<QStringList>("messages");  // Texts members by name
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("quits");

    const QByteArray preamble = QByteArray::fromHex("10080018");
    const QByteArray readExample = QByteArray::fromHex("100800188c01008d8c1d0091");
    const QByteArray writeExample = QByteArray::fromHex("10080018881d06938801038a");
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        QTest::addRow("%s read, load", ed) << german << false << QStringList{"values"}
                                           << QStringList{"msgLoadFileFirst"} << 1 << readExample << false;
        // A cancelled load counts as loaded: the preamble goes out alone.
        QTest::addRow("%s read, cancel", ed)
            << german << false << QStringList{"", "values"} << QStringList{"msgLoadFileFirst"} << 1
            << preamble << false;
        QTest::addRow("%s read, a file whose first range is empty", ed)
            << german << false << QStringList{"no range", "values"}
            << QStringList{"msgLoadFileFirst", "msgLoadFileFirst"} << 2 << readExample << false;
        QTest::addRow("%s read, two without range go on", ed)
            << german << false << QStringList{"no range", "no range"}
            << QStringList{"msgLoadFileFirst", "msgLoadFileFirst"} << 2 << readExample << false;
        QTest::addRow("%s write, load", ed) << german << true << QStringList{"values"} << QStringList{} << 1
                                            << writeExample << false;
        QTest::addRow("%s write, cancel", ed) << german << true << QStringList{""} << QStringList{} << 1
                                              << preamble << false;
        QTest::addRow("%s write, no values then values", ed)
            << german << true << QStringList{"no values", "values"} << QStringList{"msgLoadFileWithValues"} << 2
            << writeExample << false;
        QTest::addRow("%s write, no values twice quits", ed)
            << german << true << QStringList{"no values", "no values"} << QStringList{"msgLoadFileWithValues"}
            << 2 << preamble /* the closing preamble of quit */ << true;
        QTest::addRow("%s write, no values then cancel", ed)
            << german << true << QStringList{"no values", ""} << QStringList{"msgLoadFileWithValues"} << 2
            << preamble << false;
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
    TestWindow tw(t, "\"1,1,\"\r\n");
    const QMap<QString, QByteArray> content{
        {"values", "\"CV,Value,Range,Description\r\n1,3,1-127,Address\r\n29,6,0-255,Config\r\n\"\r\n"},
        {"no values", "\"CV,Value,Range,Description\r\n1,3,1-127,Address\r\n29,,0-255,Config\r\n\"\r\n"},
        {"no range", "\"CV,Value,Range,Description\r\n1,3,,Address\r\n29,6,0-255,Config\r\n\"\r\n"},
    };
    for (const QString &f : files) {
        if (f.isEmpty()) {
            tw.desktop->openAnswers << QString();
            continue;
        }
        const QString path = tw.path(QString(f).replace(QLatin1Char(' '), QLatin1Char('_')) + ".txt");
        QVERIFY(writeBytes(path, content[f]));
        tw.desktop->openAnswers << path;
    }
    const QMap<QString, QString> texts{{"msgLoadFileFirst", t.msgLoadFileFirst},
                                       {"msgLoadFileWithValues", t.msgLoadFileWithValues}};
    QStringList expectedMessages;
    for (const QString &m : messages)
        expectedMessages << texts[m];

    tw.find<QPushButton>(write ? QStringLiteral("cmdSchreibenAlle") : QStringLiteral("cmdLesenAlle"))->click();
    QCOMPARE(tw.desktop->messageTexts(), expectedMessages);
    QCOMPARE(tw.desktop->openDialogs, dialogs);
    QCOMPARE(tw.port->written, sent);
    QCOMPARE(tw.desktop->endProgramCalls, quits ? 1 : 0);
    if (quits) {
        QVERIFY(!tw.port->isOpen());
        QCOMPARE(tw.port->handshaking, -1); // the quit preamble goes out unpaced
    } else {
        QCOMPARE(tw.state().Betriebsart.value_or(-1), write ? 3 : 2);
    }
}

QUENROW_TEST_MAIN(TestWholeTable)
#include "tst_wholetable.moc"
