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
    void cancelPartWay();
    void oneRowSendsEightBytes();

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
    // The progress display saw every byte.
    QCOMPARE(tw.desktop->progressValues.size(), 1);
    QCOMPARE(tw.desktop->progressValues[0].size(), 16);
    QCOMPARE(tw.desktop->progressValues[0].last(), 16);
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

void TestWholeTable::cancelPartWay()
{
    TestWindow tw(englishTexts(), "\"1,1,\"\r\n");
    setTable(tw, example());
    tw.desktop->cancelAt = 6; // Cancel pressed while the sixth byte goes out
    tw.find<QPushButton>(QStringLiteral("cmdLesenAlle"))->click();
    QCOMPARE(tw.port->written, QByteArray::fromHex("100800188c01"));
    QCOMPARE(tw.desktop->messageTexts(), QStringList{englishTexts().msgTransmissionCancelled});
    QCOMPARE(tw.state().Betriebsart.value_or(-1), 2); // answers still decoded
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

QUENROW_TEST_MAIN(TestWholeTable)
#include "tst_wholetable.moc"
