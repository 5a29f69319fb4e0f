// Failing interfaces, ports and files, each with the outcome it must have:
// the message, the state, the bytes sent and the files on disk. Faults that
// other tests already cover are listed in the README's Reliability section.
#include "tests/support/locofixtures.h"
#include "tests/support/testsupport.h"

#include "cvops/singlecv.h"
#include "cvops/wholetable.h"
#include "link/qtserialport.h"
#include "table/cvtable.h"
#include "platform/grid.h"
#include "table/locofile.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>

namespace {

const QByteArray portOne("\"1,1,\"\r\n");

// The worked example: CV 1 = 3 and CV 29 = 6.
void loadWorkedExample(TestWindow &tw)
{
    tw.desktop->openAnswers << locoFixture(QStringLiteral("worked_example.txt"));
    LokDateiLaden(tw.ctx());
    QCOMPARE(tw.state().Zeilenzahl, 3);
}

QStringList values(const ProgramState &s)
{
    return {s.CVWert[1], s.CVWert[2]};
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
        QTest::addRow("%s, CTS never", op) << write << "cts never" << t.msgCtsTimeout << 0 << true << 0;
        QTest::addRow("%s, CTS off after 5 bytes", op) << write << "cts off" << t.msgCtsTimeout << 5 << true << 5;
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
    TestWindow tw(englishTexts(), portOne);
    loadWorkedExample(tw);
    FakeSerialPort &port = *tw.port;
    if (fault == QLatin1String("cts never"))
        port.cts = false;
    else if (fault == QLatin1String("cts off"))
        port.ctsFunction = [&port] { return port.written.size() < 5; };
    else if (fault == QLatin1String("vanish"))
        port.afterOutput = [&port] { if (port.written.size() == 5) port.vanish(); };
    else
        port.afterOutput = [&port] { port.failOutput = port.written.size() >= 5; };

    write ? writeAllCvs(tw.ctx()) : readAllCvs(tw.ctx());

    // One message, however many bytes were left; nothing sent after the fault.
    QCOMPARE(tw.desktop->messageTexts(), QStringList{message});
    QCOMPARE(port.written.size(), bytesSent);
    QCOMPARE(tw.state().PortOffen, portStaysOpen);
    QCOMPARE(port.isOpen(), portStaysOpen);
    QCOMPARE(values(tw.state()), (QStringList{"3", "6"}));
    // The progress display never claims more than the port took.
    QCOMPARE(tw.desktop->progressValues.size(), 1);
    for (int shown : tw.desktop->progressValues[0])
        QVERIFY(shown <= progressShown);
}

// Read all of the worked example (CV 1, CV 29) with an answer that is not
// the one expected, arriving while the operation waits. Every byte is taken
// as it comes; no row past the table; a length other than 12 is reported.
void TestFaults::answerFaults_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<int>>("pieces");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("reportedLength"); // -1: no message
    const QByteArray good = QByteArray::fromHex("10080018" "8C01078A" "8C1D0998");
    QTest::newRow("no answer") << QByteArray() << QList<int>{} << QStringList{"3", "6"} << 0;
    QTest::newRow("whole answer") << good << QList<int>{12} << QStringList{"7", "9"} << -1;
    QTest::newRow("random pieces") << good << QList<int>{1, 5, 2, 4} << QStringList{"7", "9"} << -1;
    QTest::newRow("garbage") << QByteArray::fromHex("F0F1F2F3F4F5F6F7F8F9FAFB") << QList<int>{7, 5}
                             << QStringList{"246", "250"} << -1;
    QTest::newRow("too few bytes") << QByteArray::fromHex("A0A1A2A3A4A5") << QList<int>{6}
                                   << QStringList{"164", "6"} << 6;
    QByteArray surplus;
    for (int i = 0; i < 40; ++i)
        surplus += char(i);
    QTest::newRow("too many bytes") << surplus << QList<int>{3, 37} << QStringList{"6", "10"} << 40;
}

void TestFaults::answerFaults()
{
    QFETCH(QByteArray, answer);
    QFETCH(QList<int>, pieces);
    QFETCH(QStringList, expected);
    QFETCH(int, reportedLength);
    TestWindow tw(englishTexts(), portOne);
    loadWorkedExample(tw);
    int at = 0;
    tw.desktop->onIdle = [&](int) {
        if (pieces.isEmpty())
            return;
        const int n = pieces.takeFirst();
        tw.port->receive(answer.mid(at, n));
        at += n;
    };
    QVERIFY(tw.click(QStringLiteral("cmdLesenAlle")));
    QCOMPARE(tw.port->written, QByteArray::fromHex("10080018" "8C01008D" "8C1D0091"));
    QCOMPARE(values(tw.state()), expected);
    QCOMPARE(tw.window->grid().model()->text(1, 1), expected[0]);
    QCOMPARE(tw.window->grid().model()->text(2, 1), expected[1]);
    QCOMPARE(tw.window->grid().rows(), 3);
    QCOMPARE(tw.state().CVWert[3], blankCell());
    QCOMPARE(tw.desktop->messageTexts(), reportedLength < 0 ? QStringList{}
                                          : QStringList{englishTexts().msgAnswerLength.arg(12).arg(reportedLength)});
}

// An interface that takes the frame and never answers: the frame is out, the
// panel and the table show what they showed, and nothing is reported.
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
    TestWindow tw(englishTexts(), portOne);
    loadWorkedExample(tw);
    tw.find<QLineEdit>(QStringLiteral("TxtCV"))->setText(QStringLiteral("29"));
    tw.find<QLineEdit>(QStringLiteral("TxtWert"))->setText(write ? QStringLiteral("5") : QStringLiteral("12"));
    write ? writeSingleCv(tw.ctx()) : readSingleCv(tw.ctx());
    QCOMPARE(tw.port->written, sent);
    QCOMPARE(tw.find<QLineEdit>(QStringLiteral("TxtWert"))->text(), wert);
    QCOMPARE(values(tw.state()), (QStringList{"3", "6"})); // only an answer changes the table
    QCOMPARE(tw.state().Betriebsart, std::optional<int>(write ? ProgramState::WriteSingle : ProgramState::ReadSingle));
    QCOMPARE(tw.desktop->messages.size(), 0);
}

// The real serial code on a pseudo-terminal, the simulator on its other end;
// the window with the worked example loaded, its waits in real time.
struct SimWindow
{
    explicit SimWindow(const QStringList &simOptions, const Texts &texts = englishTexts())
    {
        log = dir.filePath(QStringLiteral("sim.log"));
        // The decoder holds CV 1 = 77 and CV 29 = 99, unlike the table.
        const QString decoder = dir.filePath(QStringLiteral("decoder.txt"));
        if (!writeBytes(decoder, "\"CV,Value,Range,Description\r\n1,77,,\r\n29,99,,\r\n\"\r\n"))
            return;
        sim.setProcessChannelMode(QProcess::MergedChannels);
        sim.start(QStringLiteral(QUENROW_SIM),
                  QStringList{"--dir", dir.path(), "--com", "1", "--log", log, "--loco", decoder} + simOptions);
        if (!sim.waitForStarted())
            return;
        QByteArray out;
        for (int i = 0; i < 100 && !out.contains("COM1 -> /dev/pts/"); ++i) {
            sim.waitForReadyRead(50);
            out += sim.readAll();
        }
        if (!out.contains("COM1 -> /dev/pts/") || !writeBytes(dir.filePath(QStringLiteral("Com.TXT")), portOne))
            return;
        auto d = std::make_unique<FakeDesktop>();
        desktop = d.get();
        desktop->realTimeWaits = true;
        window = std::make_unique<FrmTaliskor>(texts, std::make_unique<QtSerialPort>(dir.path()), std::move(d),
                                               dir.path());
        desktop->openAnswers << locoFixture(QStringLiteral("worked_example.txt"));
        ready = window->state().PortOffen && clickControl(window.get(), QStringLiteral("cmdDateiLaden"))
                && window->state().Zeilenzahl == 3;
    }
    ~SimWindow()
    {
        window.reset();
        sim.terminate(); // it removes its link and ends
        sim.waitForFinished(5000);
    }
    ProgramState &state() { return window->state(); }

    QTemporaryDir dir;
    QString log;
    QProcess sim;
    FakeDesktop *desktop = nullptr;
    std::unique_ptr<FrmTaliskor> window;
    bool ready = false;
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
    SimWindow w(simOptions);
    QVERIFY(w.ready);
    QVERIFY(clickControl(w.window.get(), QStringLiteral("cmdLesenAlle")));
    // The operation has waited: the answer is complete when the click returns.
    QCOMPARE(values(w.state()), expected);
    QCOMPARE(w.desktop->messageTexts(), reportedLength < 0 ? QStringList{}
                                        : QStringList{englishTexts().msgAnswerLength.arg(12).arg(reportedLength)});
    // Every frame reached the interface, whatever it answers.
    QTRY_COMPARE_WITH_TIMEOUT(readBytes(w.log), QByteArray("10 08 00 18\n8C 01 00 8D\n8C 1D 00 91\n"), 5000);
}

// A slow interface, and answers a byte short or a byte long, from the
// simulator on a real port, for read all and write all in both editions.
// Either way the operation ends only with its answer; a wrong length is
// reported with both counts; and a single read right afterwards gets its own
// answer and nothing stale.
void TestFaults::wholeTableAnswerEnds_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<int>("received"); // -1: a whole answer, no message
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("singleAnswer"); // bytes the simulator gives a single read
    for (bool german : {false, true}) {
        for (bool write : {false, true}) {
            const char *ed = german ? "de" : "en";
            const char *op = write ? "write all" : "read all";
            // Write all leaves the table's values on show.
            auto read = [write](const QStringList &v) { return write ? QStringList{"3", "6"} : v; };
            QTest::addRow("%s %s, slow: 60 ms before each answer", ed, op)
                << german << write << QStringList{"--delay-ms", "60"} << -1 << read({"77", "99"}) << 8;
            QTest::addRow("%s %s, slow and paced", ed, op)
                << german << write << QStringList{"--delay-ms", "30", "--pace", "--pieces", "1"} << -1
                << read({"77", "99"}) << 8;
            // Counted from the end, each row shows its answer's second byte.
            QTest::addRow("%s %s, short by a byte", ed, op)
                << german << write << QStringList{"--drop-byte", "3"} << 11 << read({"1", "29"}) << 8;
            QTest::addRow("%s %s, short by a byte, slow", ed, op)
                << german << write << QStringList{"--drop-byte", "3", "--delay-ms", "60"} << 11
                << read({"1", "29"}) << 8;
            // ... or its answer's check byte.
            QTest::addRow("%s %s, a surplus byte at the end", ed, op)
                << german << write << QStringList{"--extra-byte", "3"} << 13 << read({"192", "242"}) << 8;
            // Here the expected count is reached before the last byte.
            QTest::addRow("%s %s, a surplus byte after the first answer", ed, op)
                << german << write << QStringList{"--extra-byte", "1", "--delay-ms", "20"} << 13
                << read({"77", "99"}) << 9;
        }
    }
}

void TestFaults::wholeTableAnswerEnds()
{
    QFETCH(bool, german);
    QFETCH(bool, write);
    QFETCH(QStringList, simOptions);
    QFETCH(int, received);
    QFETCH(QStringList, shown);
    QFETCH(int, singleAnswer);
    const Texts &t = editionTexts(german);
    SimWindow w(simOptions, t);
    QVERIFY(w.ready);
    QVERIFY(clickControl(w.window.get(), write ? QStringLiteral("cmdSchreibenAlle") : QStringLiteral("cmdLesenAlle")));
    if (received < 0) {
        // The whole answer is in when the click returns.
        QCOMPARE(w.state().Empfangspuffer.size(), 12);
        QCOMPARE(values(w.state()), shown);
    }
    const QStringList expected = received < 0 ? QStringList{} : QStringList{t.msgAnswerLength.arg(12).arg(received)};
    // A surplus byte that comes once the expected count was reached, after
    // the operation ended, is still reported, once.
    QTRY_COMPARE_WITH_TIMEOUT(w.desktop->messageTexts(), expected, 2000);
    QCOMPARE(w.state().Empfangspuffer.size(), received < 0 ? 12 : received);
    QCOMPARE(values(w.state()), shown);

    // At once a single read of CV 29: only its own answer arrives.
    w.desktop->messages.clear();
    w.window->findChild<QLineEdit *>(QStringLiteral("TxtCV"))->setText(QStringLiteral("29"));
    QVERIFY(clickControl(w.window.get(), QStringLiteral("cmdLesenEinzel")));
    QTRY_COMPARE_WITH_TIMEOUT(w.state().Empfangspuffer.size(), singleAnswer, 3000);
    QTest::qWait(200); // nothing more may follow
    QCOMPARE(w.state().Empfangspuffer.size(), singleAnswer);
    // Write all has stored 6 for CV 29 in the decoder.
    QCOMPARE(w.window->findChild<QLineEdit *>(QStringLiteral("TxtWert"))->text(),
             write ? QStringLiteral("6") : QStringLiteral("99"));
    QCOMPARE(w.desktop->messageTexts(), QStringList{});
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
    QTemporaryDir dir;
    const QString comTxt = dir.filePath(QStringLiteral("Com.TXT"));
    QByteArray junk(1024 * 1024, '\0');
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((uint(i) * 7919u) >> 3);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Com.TXT")));
    else
        QVERIFY(writeBytes(comTxt, junk));

    auto p = std::make_unique<FakeSerialPort>();
    auto d = std::make_unique<FakeDesktop>();
    FakeSerialPort &port = *p;
    FakeDesktop &desktop = *d;
    FrmTaliskor w(englishTexts(), std::move(p), std::move(d), dir.path());
    QComboBox *combo = w.findChild<QComboBox *>(QStringLiteral("Combo1"));
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), englishTexts().portPlaceholder);
    QVERIFY(!w.state().PortOffen);
    QCOMPARE(w.state().PortAnzahl, 0);
    QCOMPARE(port.openCalls, 0);
    QCOMPARE(desktop.messages.size(), 0);
    if (kind == QLatin1String("folder"))
        QVERIFY(QFileInfo(comTxt).isDir());
    else
        QCOMPARE(readBytes(comTxt), junk);
}

// A loco file beyond 64 MiB is refused unread: one message, the table cleared.
void TestFaults::hugeLocoFile()
{
    TestWindow tw(englishTexts());
    loadWorkedExample(tw);
    const QString path = tw.path(QStringLiteral("huge.txt"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write("\"CV,Value,Range,Description,Huge\r\n1,3,0-255,A\r\n") > 0);
        QVERIFY(f.resize(qint64(65) * 1024 * 1024)); // sparse: no real disk use
    }
    tw.desktop->openAnswers << path;
    LokDateiLaden(tw.ctx());
    QCOMPARE(tw.desktop->messageTexts(), QStringList{englishTexts().msgFileUnreadable.arg(path)});
    QCOMPARE(tw.state().Zeilenzahl, -1);
    QCOMPARE(tw.state().LokName, QStringLiteral("Lok"));
    QCOMPARE(tw.state().CVWert[1], blankCell());
    QCOMPARE(QFileInfo(path).size(), qint64(65) * 1024 * 1024); // left as it was
}

QUENROW_TEST_MAIN(TestFaults)
#include "tst_faults.moc"
