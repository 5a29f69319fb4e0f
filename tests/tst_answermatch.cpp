// An answer is taken only when it echoes its own request: a late answer to
// an earlier request, an echo that names another CV and an interface out of
// step never put a value where another CV's belongs, in the window (both
// editions), the engine and the command line, each against the interface
// simulator or a fake port.
#include "tests/support/enginerig.h"
#include "tests/support/marknames.h"
#include "tests/support/simwindow.h"

#include "link/answer.h"
#include "table/cvtable.h"

#include <QLineEdit>
#include <QProcess>

#include <csignal>
#include <utility>

namespace {

// The decoder: CV 5 holds 200 and CV 30 130, unlike CV 29's 99.
const QByteArray decoder = "\"CV,Value,Range,Description\r\n1,11,,\r\n5,200,,\r\n29,99,,\r\n30,130,,\r\n\"\r\n";
// A loco file of three rows, its values unlike the decoder's.
const QByteArray loco = "\"CV,Value,Range,Description,Lok X\r\n"
                        "1,3,1-127,Address\r\n29,6,0-255,Configuration\r\n30,7,0-255,Error\r\n\"\r\n";

// Types a CV number into TxtCV as a person does: a click into the box, the
// old text selected with Ctrl+A, the digits typed over it.
bool typeCv(SimWindow &w, const QString &cv)
{
    if (!w.click(QStringLiteral("TxtCV")))
        return false;
    QTest::keyClick(w.window->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    typeText(w.window.get(), cv);
    return w.find<QLineEdit>(QStringLiteral("TxtCV"))->text() == cv;
}

QString shownValue(SimWindow &w)
{
    return w.find<QLineEdit>(QStringLiteral("TxtWert"))->text();
}

// The CLI's run against the simulator: its status and what it said.
struct Run
{
    int status = -1;
    QByteArray out, err;
};

Run runCli(const Simulator &sim, QStringList args)
{
    QProcess p;
    p.setWorkingDirectory(sim.dir.path());
    p.start(QStringLiteral(QUENROW_CLI), args << QStringLiteral("--device") << sim.device());
    Run r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

const QByteArray mismatchText = "The interface's answer does not match the request: no value was taken. If this "
                                "happens again, the interface is out of step: switch it off and on again.";

// A decoder of CVs 1..300 whose values differ from their neighbours' and
// their CV numbers, and a loco file of the same CVs holding 1.
int longValue(int cv)
{
    return (37 * cv + 11) % 256;
}
QByteArray longTable(bool decoderValues)
{
    QByteArray table = "\"CV,Value,Range,Description\r\n";
    for (int cv = 1; cv <= 300; ++cv)
        table += QByteArray::number(cv) + ',' + QByteArray::number(decoderValues ? longValue(cv) : 1) + ",0-255,\r\n";
    return table + "\"\r\n";
}

} // namespace

class TestAnswerMatch : public QObject
{
    Q_OBJECT
private slots:
    void lateAnswerInTheWindow_data() { addEditions(); }
    void lateAnswerInTheWindow();
    void wrongEchoInTheWindow_data();
    void wrongEchoInTheWindow();
    void leftoversBeforeATransmission_data();
    void leftoversBeforeATransmission();
    void mismatchInTheCommandLine_data();
    void mismatchInTheCommandLine();
    void lateAnswerThenGet();
    void killedReadThenGet();
    void frontEndsSendTheSameFrames();
};

// An interface 3.5 s late for CV 5: its read ends as incomplete. CV 29,
// read right after, shows 99, its own value, never CV 5's 200: the late
// group is skipped (and reported as stray) or dropped before sending.
void TestAnswerMatch::lateAnswerInTheWindow()
{
    QFETCH(bool, german);
    const Texts &t = editionTexts(german);
    SimWindow w({"--late", "1", "--late-ms", "3500"}, t, decoder);
    QVERIFY(w.ready);
    QVERIFY(typeCv(w, QStringLiteral("5")));
    QVERIFY(w.click(QStringLiteral("cmdLesenEinzel")));
    QCOMPARE(w.desktop->messageTexts(), QStringList{t.msgAnswerLength.arg(8).arg(0)});
    QCOMPARE(shownValue(w), QString());

    QVERIFY(typeCv(w, QStringLiteral("29")));
    QVERIFY(w.click(QStringLiteral("cmdLesenEinzel")));
    QCOMPARE(shownValue(w), QStringLiteral("99"));
    QCOMPARE(w.find<QLineEdit>(QStringLiteral("TxtBinär"))->text(), QStringLiteral("01100011"));
    // The late bytes are said once the line is quiet, if they came after the send.
    QTest::qWait(500);
    const QStringList said = w.desktop->messageTexts();
    QVERIFY2(said == QStringList{t.msgAnswerLength.arg(8).arg(0)}
                 || said == (QStringList{t.msgAnswerLength.arg(8).arg(0), t.msgStrayBytes.arg(8)}),
             qPrintable(said.join(QLatin1Char('|'))));
    QCOMPARE(shownValue(w), QStringLiteral("99"));
}

void TestAnswerMatch::wrongEchoInTheWindow_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("readAll");
    for (bool german : {false, true}) {
        QTest::addRow("%s read single CV", german ? "de" : "en") << german << false;
        QTest::addRow("%s read all CV", german ? "de" : "en") << german << true;
    }
}

// The interface answers a read of CV 29 with CV 30's address and value:
// nothing is taken, the mismatch is said, the rows are marked "no answer"
// and keep their file values; CV 30's 130 shows nowhere.
void TestAnswerMatch::wrongEchoInTheWindow()
{
    QFETCH(bool, german);
    QFETCH(bool, readAll);
    const Texts &t = editionTexts(german);
    SimWindow w({"--wrong-echo", "29"}, t, decoder);
    QVERIFY(w.ready);
    QVERIFY(w.load(loco));
    if (readAll) {
        QVERIFY(w.click(QStringLiteral("cmdLesenAlle")));
    } else {
        QVERIFY(typeCv(w, QStringLiteral("29")));
        QVERIFY(w.click(QStringLiteral("cmdLesenEinzel")));
    }
    QCOMPARE(w.desktop->messageTexts(), QStringList{t.msgAnswerMismatch});
    QCOMPARE(shownValue(w), QString());
    QCOMPARE(w.table().values().mid(1, 3), (QStringList{"3", "6", "7"}));
    QCOMPARE(markNames(w.table().marks(), 3),
             readAll ? (QStringList{"no answer", "no answer", "no answer"})
                     : (QStringList{"file", "no answer", "file"}));
    const QByteArray saved = w.save();
    QVERIFY2(saved.contains("\r\n1,3,1-127,Address\r\n29,6,0-255,Configuration\r\n30,7,0-255,Error\r\n"),
             saved.constData());
    QVERIFY(!saved.contains("130"));
}

void TestAnswerMatch::leftoversBeforeATransmission_data()
{
    QTest::addColumn<bool>("readAll");
    QTest::addColumn<QByteArray>("leftover");
    QTest::addColumn<QStringList>("values"); // rows 1..3, CV 1, 29, 300
    QTest::addColumn<QString>("panel");
    // An earlier answer that echoes this very request, with 200 in every value.
    QTest::newRow("read single CV 29") << false << QByteArray::fromHex("10080018" "8C1DC859")
                                       << QStringList{"3", "6", "5"} << "188";
    QTest::newRow("read all") << true << QByteArray::fromHex("10080018" "8C01C845" "8C1DC859" "8D2CC869")
                              << QStringList{"104", "188", "233"} << "";
}

// Bytes already waiting in the port when an operation sends are dropped
// before it sends, so an earlier answer that echoes the same request is
// never read as this one's. The fake interface's decoder holds 104 in CV 1,
// 188 in CV 29 and 233 in CV 300.
void TestAnswerMatch::leftoversBeforeATransmission()
{
    QFETCH(bool, readAll);
    QFETCH(QByteArray, leftover);
    QFETCH(QStringList, values);
    QFETCH(QString, panel);
    EngineRig rig(englishTexts());
    rig.openPort();
    // The interface answers once everything is out, while the operation waits.
    bool answered = false;
    rig.desktop->onIdle = [&](int) {
        if (std::exchange(answered, true))
            return;
        QByteArray answer;
        for (qsizetype at = 0; at + 4 <= rig.port->written.size(); at += 4)
            answer += FakeSerialPort::interfaceAnswer(rig.port->written.mid(at, 4));
        rig.port->receive(answer);
    };
    rig.table().load(4,
                     QList<CvTable::RowTexts>{{"CV", "Value", "Range", "Description"},
                                              {"1", "3", "1-127", ""},
                                              {"29", "6", "0-255", ""},
                                              {"300", "5", "0-255", ""}},
                     std::nullopt, QString());
    // They came while nothing read the port.
    rig.port->setRThreshold(0);
    rig.port->receive(leftover);
    rig.port->setRThreshold(1);
    rig.view.cv = QStringLiteral("29");
    const Outcome outcome = readAll ? rig.engine->readAllRows() : rig.engine->readSingleCv();
    QCOMPARE(outcome, Outcome::Done);
    QCOMPARE(rig.view.value, panel);
    QCOMPARE(rig.table().values().mid(1, 3), values);
    QCoreApplication::processEvents();
    QCOMPARE(rig.desktop->messageTexts(), QStringList{englishTexts().msgStrayBytes.arg(leftover.size())});
}

void TestAnswerMatch::mismatchInTheCommandLine_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<QStringList>("args");
    // Two bytes 10 08 left in the interface by another program: it answers
    // groups out of step, which read 140 (8C, the command) for every CV.
    QTest::newRow("out of step, get 29 5") << QStringList{"--left-over", "1008"} << QStringList{"get", "29", "5"};
    QTest::newRow("out of step, read") << QStringList{"--left-over", "1008"}
                                       << QStringList{"read", "lok.txt", "-o", "out.txt"};
    QTest::newRow("echo of CV 30, get 29 5") << QStringList{"--wrong-echo", "29"} << QStringList{"get", "29", "5"};
    QTest::newRow("echo of CV 30, read") << QStringList{"--wrong-echo", "29"}
                                         << QStringList{"read", "lok.txt", "-o", "out.txt"};
}

// The command line takes no value of an answer that does not match: exit 1
// with the window's words, nothing printed, the output file untouched.
void TestAnswerMatch::mismatchInTheCommandLine()
{
    QFETCH(QStringList, simOptions);
    QFETCH(QStringList, args);
    Simulator sim(simOptions, decoder);
    QVERIFY(sim.started);
    QVERIFY(writeBytes(sim.path(QStringLiteral("lok.txt")), loco));
    QVERIFY(writeBytes(sim.path(QStringLiteral("out.txt")), "kept"));
    const Run r = runCli(sim, args);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(mismatchText), r.err.constData());
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(readBytes(sim.path(QStringLiteral("out.txt"))), QByteArray("kept"));
}

// get 5 against an interface 3.5 s late fails; the get 29 right after it
// prints 99 with success or fails, and never prints CV 5's 200.
void TestAnswerMatch::lateAnswerThenGet()
{
    Simulator sim({"--late", "1", "--late-ms", "3500"}, decoder);
    QVERIFY(sim.started);
    const Run late = runCli(sim, {"get", "5"});
    QCOMPARE(late.status, 1);
    QCOMPARE(late.out, QByteArray());
    const Run next = runCli(sim, {"get", "29"});
    QVERIFY2((next.status == 0 && next.out == "99\n") || (next.status == 1 && next.out.isEmpty()),
             qPrintable(QStringLiteral("%1: %2 %3").arg(next.status).arg(next.out, next.err)));
}

// The window's panel and the command line are two adapters onto the same
// typed operations: CV 29 read and 7 written through the boxes, typed with
// keys and the buttons clicked, go out as the same frames as get 29 and
// set 29 7 (each run of the command line ends with the closing preamble).
void TestAnswerMatch::frontEndsSendTheSameFrames()
{
    Simulator sim({}, decoder);
    QVERIFY(sim.started);
    {
        SimWindow w({}, englishTexts(), decoder);
        QVERIFY(w.ready);
        QVERIFY(typeCv(w, QStringLiteral("29")));
        QVERIFY(w.click(QStringLiteral("cmdLesenEinzel")));
        QCOMPARE(shownValue(w), QStringLiteral("99"));
        QVERIFY(w.click(QStringLiteral("TxtWert")));
        QTest::keyClick(w.window->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        typeText(w.window.get(), QStringLiteral("7"));
        QVERIFY(w.click(QStringLiteral("cmdSchreibenEEinzeln")));
        QCOMPARE(w.desktop->messageTexts(), QStringList());
        QCOMPARE(w.received(), QByteArray("10 08 00 18\n8C 1D 00 91\n"
                                          "10 08 00 18\n88 1D 07 92\n"));
    }
    const Run get = runCli(sim, {"get", "29"});
    QCOMPARE(get.status, 0);
    QCOMPARE(get.out, QByteArray("99\n"));
    const Run set = runCli(sim, {"set", "29", "7"});
    QCOMPARE(set.status, 0);
    QCOMPARE(sim.received(), QByteArray("10 08 00 18\n8C 1D 00 91\n10 08 00 18\n"
                                        "10 08 00 18\n88 1D 07 92\n10 08 00 18\n"));
}

// A read killed with SIGKILL part-way leaves its answers on their way and
// perhaps half a frame in the interface; the get after it prints CV 300's
// own value with success, or fails: never another value with success.
void TestAnswerMatch::killedReadThenGet()
{
    Simulator sim({"--pace"}, longTable(true));
    QVERIFY(sim.started);
    QVERIFY(writeBytes(sim.path(QStringLiteral("long.txt")), longTable(false)));
    const QByteArray own = QByteArray::number(longValue(300)) + '\n';
    for (int afterGroups : {3, 60, 150, 240}) {
        const int before = int(sim.received().count('\n'));
        QProcess p;
        p.setWorkingDirectory(sim.dir.path());
        p.start(QStringLiteral(QUENROW_CLI), {"read", "long.txt", "--device", sim.device()});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(sim.received().count('\n') > before + afterGroups, 10000);
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        for (int tries = 0; tries < 2; ++tries) {
            const Run r = runCli(sim, {"get", "300"});
            QVERIFY2((r.status == 0 && r.out == own) || (r.status == 1 && r.out.isEmpty()),
                     qPrintable(QStringLiteral("after %1 groups: %2: %3 %4")
                                    .arg(afterGroups)
                                    .arg(r.status)
                                    .arg(QString::fromLatin1(r.out), QString::fromLatin1(r.err))));
        }
    }
}

QUENROW_TEST_MAIN(TestAnswerMatch)
#include "tst_answermatch.moc"
