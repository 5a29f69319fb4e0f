// Failing interfaces, ports and files, each with the outcome it must have:
// the message, the state, the bytes sent and the files on disk. Faults that
// other tests already cover are listed in the README's Reliability section.
#include "tests/support/enginerig.h"
#include "tests/support/locofixtures.h"
#include "tests/support/simengine.h"

#include "link/answer.h"
#include "link/portsession.h"
#include "table/cvtable.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QByteArray portOne("\"1,1,\"\r\n");

// The worked example: CV 1 = 3 and CV 29 = 6.
void loadWorkedExample(EngineRig &rig)
{
    rig.desktop->openAnswers << locoFixture(QStringLiteral("worked_example.txt"));
    QVERIFY(rig.engine->LokDateiLaden());
    QCOMPARE(rig.table().zeilenzahl(), 3);
}

QStringList values(const CvTable &table)
{
    return {table.value(1), table.value(2)};
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT
private slots:
    void transmissionFaults_data();
    void transmissionFaults();
    void answerFaults_data();
    void answerFaults();
    void silentInterfaceSingleCv_data();
    void silentInterfaceSingleCv();
    void realPortAnswers_data();
    void realPortAnswers();
    void wholeTableAnswerEnds_data();
    void wholeTableAnswerEnds();
    void portFileUnreadable_data();
    void portFileUnreadable();
    void hugeLocoFile();
};

// Read all / write all of the worked example while the interface fails.
void TestFaults::transmissionFaults_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("bytesSent");
    QTest::addColumn<bool>("portStaysOpen");
    QTest::addColumn<int>("progressShown"); // bytes the port took without failing
    const Texts &t = englishTexts();
    for (bool write : {false, true}) {
        const char *op = write ? "write all" : "read all";
        QTest::addRow("%s, CTS never", op) << write << "cts never" << shownCtsTimeout(false) << 0 << true << 0;
        QTest::addRow("%s, CTS off after 5 bytes", op) << write << "cts off" << shownCtsTimeout(false) << 5 << true << 5;
        QTest::addRow("%s, unplugged after 5 bytes", op) << write << "vanish" << t.msgDeviceLost << 5 << false << 4;
        QTest::addRow("%s, writes fail after 5 bytes", op) << write << "output fails" << t.msgDeviceLost << 5 << false << 5;
    }
}

void TestFaults::transmissionFaults()
{
    QFETCH(bool, write);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(int, bytesSent);
    QFETCH(bool, portStaysOpen);
    QFETCH(int, progressShown);
    EngineRig rig(englishTexts(), portOne);
    loadWorkedExample(rig);
    FakeSerialPort &port = *rig.port;
    if (fault == QLatin1String("cts never"))
        port.cts = false;
    else if (fault == QLatin1String("cts off"))
        port.ctsFunction = [&port] { return port.written.size() < 5; };
    else if (fault == QLatin1String("vanish"))
        port.afterOutput = [&port] { if (port.written.size() == 5) port.vanish(); };
    else
        port.afterOutput = [&port] { port.failOutput = port.written.size() >= 5; };

    write ? rig.engine->writeAllCvs() : rig.engine->readAllCvs();

    // One message, however many bytes were left; nothing sent after the fault.
    QCOMPARE(rig.desktop->messageTexts(), QStringList{message});
    QCOMPARE(port.written.size(), bytesSent);
    QCOMPARE(rig.session().isOpen(), portStaysOpen);
    QCOMPARE(port.isOpen(), portStaysOpen);
    QCOMPARE(values(rig.table()), (QStringList{"3", "6"}));
    // The progress display never claims more than the port took.
    QCOMPARE(rig.desktop->progressValues.size(), 1);
    for (int shown : rig.desktop->progressValues[0])
        QVERIFY(shown <= progressShown);
}

// Read all of the worked example (CV 1, CV 29) with an answer that is not
// the one expected, arriving while the operation waits. Only the 12 bytes
// owed can reach a row; a short answer is taken back and reported; bytes
// beyond it are reported as stray.
void TestFaults::answerFaults_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<int>>("pieces");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("messages");
    const Texts &t = englishTexts();
    const QByteArray good = QByteArray::fromHex("10080018" "8C01078A" "8C1D0998");
    QTest::newRow("no answer") << QByteArray() << QList<int>{} << QStringList{"3", "6"}
                               << QStringList{t.msgAnswerLength.arg(12).arg(0)};
    QTest::newRow("whole answer") << good << QList<int>{12} << QStringList{"7", "9"} << QStringList{};
    QTest::newRow("random pieces") << good << QList<int>{1, 5, 2, 4} << QStringList{"7", "9"} << QStringList{};
    // Groups that echo nothing of the request are no answer: no value is taken.
    QTest::newRow("garbage") << QByteArray::fromHex("F0F1F2F3F4F5F6F7F8F9FAFB") << QList<int>{7, 5}
                             << QStringList{"3", "6"} << QStringList{t.msgAnswerMismatch};
    QTest::newRow("too few bytes") << good.left(10) << QList<int>{6, 4} << QStringList{"3", "6"}
                                   << QStringList{t.msgAnswerLength.arg(12).arg(10)};
    QByteArray surplus = good;
    for (int i = 0; i < 28; ++i)
        surplus += char(0x40 + i);
    QTest::newRow("too many bytes") << surplus << QList<int>{3, 37} << QStringList{"7", "9"}
                                    << QStringList{t.msgStrayBytes.arg(28)};
}

void TestFaults::answerFaults()
{
    QFETCH(QByteArray, answer);
    QFETCH(QList<int>, pieces);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, messages);
    EngineRig rig(englishTexts(), portOne);
    loadWorkedExample(rig);
    int at = 0;
    rig.desktop->onIdle = [&](int) {
        if (pieces.isEmpty())
            return;
        const int n = pieces.takeFirst();
        rig.port->receive(answer.mid(at, n));
        at += n;
    };
    rig.engine->readAllCvs();
    QCOMPARE(rig.port->written, QByteArray::fromHex("10080018" "8C01008D" "8C1D0091"));
    QCOMPARE(values(rig.table()), expected);
    QCOMPARE(rig.table().shownText(1, CvTable::Value), expected[0]);
    QCOMPARE(rig.table().shownText(2, CvTable::Value), expected[1]);
    QCOMPARE(rig.table().shownRows(), 3);
    QCOMPARE(rig.table().value(3), blankCell());
    QCOMPARE(rig.desktop->messageTexts(), messages);
}

// An interface that takes the frame and never answers: the frame is out,
// the panel and the table show what they showed, the row of the CV says
// "no answer", and the missing answer is reported.
void TestFaults::silentInterfaceSingleCv_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("wert");
    QTest::newRow("read CV 29") << false << QByteArray::fromHex("100800188C1D0091") << "12";
    QTest::newRow("write CV 29 = 5") << true << QByteArray::fromHex("10080018881D0590") << "5";
}

void TestFaults::silentInterfaceSingleCv()
{
    QFETCH(bool, write);
    QFETCH(QByteArray, sent);
    QFETCH(QString, wert);
    EngineRig rig(englishTexts(), portOne);
    loadWorkedExample(rig);
    rig.view.cv = QStringLiteral("29");
    rig.view.value = write ? QStringLiteral("5") : QStringLiteral("12");
    write ? rig.engine->writeSingleCv() : rig.engine->readSingleCv();
    QCOMPARE(rig.port->written, sent);
    QCOMPARE(rig.view.value, wert);
    QCOMPARE(values(rig.table()), (QStringList{"3", "6"})); // only an answer changes the table
    QCOMPARE(rig.table().marks().valueMark(2), ValueMark::NoAnswer);
    QCOMPARE(rig.table().marks().valueMark(1), ValueMark::FromFile);
    QCOMPARE(rig.answer().Betriebsart(),
             std::optional<Answer::Mode>(write ? Answer::WriteSingle : Answer::ReadSingle));
    QCOMPARE(rig.desktop->messageTexts(), QStringList{englishTexts().msgAnswerLength.arg(8).arg(0)});
}

// The decoder of the simulator holds CV 1 = 77 and CV 29 = 99, unlike the
// worked example; the engine has the worked example loaded.
struct WorkedSimEngine : SimEngine
{
    explicit WorkedSimEngine(const QStringList &simOptions, const Texts &texts = englishTexts())
        : SimEngine(simOptions, texts, "\"CV,Value,Range,Description\r\n1,77,,\r\n29,99,,\r\n\"\r\n")
    {
        ready = ready && load(readBytes(locoFixture(QStringLiteral("worked_example.txt"))))
                && table().zeilenzahl() == 3;
    }
};

// Answers in pieces, byte by byte or not at all: the operation ends with
// what came, and only a missing answer is reported.
void TestFaults::realPortAnswers_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("reportedLength"); // -1: no message
    QTest::newRow("in one piece") << QStringList{} << QStringList{"77", "99"} << -1;
    QTest::newRow("pieces of 3 bytes, 20 ms apart") << QStringList{"--pieces", "3", "--gap-ms", "20"}
                                                    << QStringList{"77", "99"} << -1;
    QTest::newRow("byte by byte, paced") << QStringList{"--pieces", "1", "--pace"} << QStringList{"77", "99"} << -1;
    QTest::newRow("silent") << QStringList{"--silent"} << QStringList{"3", "6"} << 0;
}

void TestFaults::realPortAnswers()
{
    QFETCH(QStringList, simOptions);
    QFETCH(QStringList, expected);
    QFETCH(int, reportedLength);
    WorkedSimEngine w(simOptions);
    QVERIFY(w.ready);
    w.engine->readAllCvs();
    // The operation has waited: the answer is complete when it returns.
    QCOMPARE(values(w.table()), expected);
    QCOMPARE(w.desktop->messageTexts(), reportedLength < 0 ? QStringList{}
                                        : QStringList{englishTexts().msgAnswerLength.arg(12).arg(reportedLength)});
    // Every frame reached the interface, whatever it answers.
    QTRY_COMPARE_WITH_TIMEOUT(w.received(), QByteArray("10 08 00 18\n8C 01 00 8D\n8C 1D 00 91\n"), 5000);
}

// A slow interface, and answers a byte short or a byte long, from the
// simulator on a real port, for read all and write all in both editions.
// The operation ends only with its answer or the answer silence; a short
// answer is taken back and reported with both counts; a surplus byte is
// stray. A single read right afterwards gets its own answer and nothing stale.
void TestFaults::wholeTableAnswerEnds_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<int>("received"); // -1: a whole answer; -2: one that does not match
    QTest::addColumn<int>("stray");
    QTest::addColumn<QStringList>("shown"); // empty: not judged
    for (bool german : {false, true}) {
        for (bool write : {false, true}) {
            const char *ed = german ? "de" : "en";
            const char *op = write ? "write all" : "read all";
            // Write all leaves the table's values on show.
            auto read = [write](const QStringList &v) { return write ? QStringList{"3", "6"} : v; };
            const QStringList file = {"3", "6"};
            QTest::addRow("%s %s, slow: 60 ms before each answer", ed, op)
                << german << write << QStringList{"--delay-ms", "60"} << -1 << 0 << read({"77", "99"});
            QTest::addRow("%s %s, slow and paced", ed, op)
                << german << write << QStringList{"--delay-ms", "30", "--pace", "--pieces", "1"} << -1 << 0
                << read({"77", "99"});
            QTest::addRow("%s %s, short by a byte", ed, op)
                << german << write << QStringList{"--drop-byte", "3"} << 11 << 0 << file;
            QTest::addRow("%s %s, short by a byte, slow", ed, op)
                << german << write << QStringList{"--drop-byte", "3", "--delay-ms", "60"} << 11 << 0 << file;
            QTest::addRow("%s %s, a surplus byte at the end", ed, op)
                << german << write << QStringList{"--extra-byte", "3"} << -1 << 1 << read({"77", "99"});
            // A byte inserted inside the answer moves every later group off
            // its frame: none echoes its own, so none is taken.
            QTest::addRow("%s %s, a surplus byte after the first answer", ed, op)
                << german << write << QStringList{"--extra-byte", "1", "--delay-ms", "20"} << -2 << 0 << file;
        }
    }
}

void TestFaults::wholeTableAnswerEnds()
{
    QFETCH(bool, german);
    QFETCH(bool, write);
    QFETCH(QStringList, simOptions);
    QFETCH(int, received);
    QFETCH(int, stray);
    QFETCH(QStringList, shown);
    const Texts &t = editionTexts(german);
    WorkedSimEngine w(simOptions, t);
    QVERIFY(w.ready);
    write ? w.engine->writeAllCvs() : w.engine->readAllCvs();
    // The operation has waited: its answer is in, or has been taken back.
    if (received != -2)
        QCOMPARE(w.answer().received().size(), received < 0 ? 12 : received);
    if (!shown.isEmpty())
        QCOMPARE(values(w.table()), shown);
    QStringList expected;
    if (received >= 0)
        expected << t.msgAnswerLength.arg(12).arg(received);
    if (received == -2)
        expected << t.msgAnswerMismatch;
    if (stray > 0)
        expected << t.msgStrayBytes.arg(stray);
    // A stray byte that comes after the operation ended is reported once the
    // line falls quiet.
    QTRY_COMPARE_WITH_TIMEOUT(w.desktop->messageTexts(), expected, 2000);
    if (!shown.isEmpty())
        QCOMPARE(values(w.table()), shown);

    // The simulator puts the surplus byte into every transmission's answer.
    if (simOptions.contains(QLatin1String("--extra-byte")) && simOptions.contains(QLatin1String("1")))
        return;
    // At once a single read of CV 29: only its own answer arrives.
    w.desktop->messages.clear();
    const QString logBefore = QString::fromLatin1(w.received());
    w.view.cv = QStringLiteral("29");
    w.engine->readSingleCv();
    QCOMPARE(w.answer().received().size(), 8);
    // Write all has stored 6 for CV 29 in the decoder.
    QCOMPARE(w.view.value, write ? QStringLiteral("6") : QStringLiteral("99"));
    QCOMPARE(w.desktop->messageTexts(), QStringList{});
    QCOMPARE(QString::fromLatin1(w.received()).mid(logBefore.size()),
             QStringLiteral("10 08 00 18\n8C 1D 00 91\n"));
}

// A port file that cannot be read at start-up is no port remembered: the
// placeholder entry, no port opened, nothing reported, the file left alone.
void TestFaults::portFileUnreadable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("1 MiB of binary junk") << "junk";
}

void TestFaults::portFileUnreadable()
{
    QFETCH(QString, kind);
    EngineRig rig(englishTexts(), QByteArray(), {}, QString(), false);
    const QString comTxt = rig.path(QStringLiteral("Com.TXT"));
    QByteArray junk(1024 * 1024, '\0');
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((uint(i) * 7919u) >> 3);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(rig.dir.path()).mkdir(QStringLiteral("Com.TXT")));
    else
        QVERIFY(writeBytes(comTxt, junk));

    rig.engine->startUp(rig.dir.path());
    QCOMPARE(rig.view.portList, QStringList{englishTexts().portPlaceholder});
    QVERIFY(!rig.session().isOpen());
    QCOMPARE(rig.session().PortAnzahl(), 0);
    QCOMPARE(rig.port->openCalls, 0);
    QCOMPARE(rig.desktop->messages.size(), 0);
    if (kind == QLatin1String("folder"))
        QVERIFY(QFileInfo(comTxt).isDir());
    else
        QCOMPARE(readBytes(comTxt), junk);
}

// A loco file beyond 64 MiB is refused unread: one message, the table cleared.
void TestFaults::hugeLocoFile()
{
    EngineRig rig(englishTexts());
    loadWorkedExample(rig);
    const QString path = rig.path(QStringLiteral("huge.txt"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write("\"CV,Value,Range,Description,Huge\r\n1,3,0-255,A\r\n") > 0);
        QVERIFY(f.resize(qint64(65) * 1024 * 1024)); // sparse: no real disk use
    }
    rig.desktop->openAnswers << path;
    rig.engine->LokDateiLaden();
    QCOMPARE(rig.desktop->messageTexts(), QStringList{englishTexts().msgFileUnreadable.arg(path)});
    QCOMPARE(rig.table().zeilenzahl(), -1);
    QCOMPARE(rig.table().lokName(), QStringLiteral("Lok"));
    QCOMPARE(rig.table().value(1), blankCell());
    QCOMPARE(QFileInfo(path).size(), qint64(65) * 1024 * 1024); // left as it was
}

QUENROW_ENGINE_TEST_MAIN(TestFaults)
#include "tst_faults.moc"
