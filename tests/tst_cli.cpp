// quenrow-cli as a script runs it: the built program against the interface
// simulator on a pseudo-terminal, checked by its output, its exit status, the
// files it leaves and the bytes the simulator received.
#include "tests/support/simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// The decoder: values unlike their CV numbers and their neighbours'.
const QByteArray decoder = "\"CV,Value,Range,Description\r\n1,11,,\r\n2,22,,\r\n29,99,,\r\n300,133,,\r\n\"\r\n";
// A loco file of three rows, its values unlike the decoder's.
const QByteArray loco = "\"CV,Value,Range,Description,Lok X\r\n"
                        "1,3,1-127,Address\r\n2,4,0-255,Start voltage\r\n300,5,0-255,Maker\r\n\"\r\n";

struct Run
{
    int status = -1;
    QByteArray out, err;
    qint64 ms = 0;
};

// The simulator as COM1 in a folder of its own, and the program run against it.
struct Bench : Simulator
{
    explicit Bench(const QStringList &simOptions = {}) : Simulator(simOptions, decoder) {}

    // The program with these arguments and --device, to its end.
    Run run(QStringList args, bool withDevice = true)
    {
        if (withDevice)
            args << QStringLiteral("--device") << device();
        QProcess p;
        QElapsedTimer took;
        took.start();
        p.start(QStringLiteral(QUENROW_CLI), args);
        Run r;
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.ms = took.elapsed();
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }
    // The arguments with each .txt file in the folder, after the loco file
    // lok.txt and an out.txt holding "kept" are put there; none when they
    // cannot be.
    QStringList withFiles(QStringList args) const
    {
        if (!writeBytes(path("lok.txt"), loco) || !writeBytes(path("out.txt"), "kept"))
            return {};
        for (QString &a : args) {
            if (a.endsWith(QLatin1String(".txt")))
                a = path(a);
        }
        return args;
    }
    // What the simulator has received since the last call, one group a line.
    QByteArray receivedSinceLast()
    {
        // The last group may still be on its way.
        QTest::qWait(100);
        const QByteArray all = received();
        const QByteArray fresh = all.mid(seen);
        seen = all.size();
        return fresh;
    }

    qsizetype seen = 0;
};

const QByteArray preamble = "10 08 00 18\n";

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void singleCvs();
    void readTable_data();
    void readTable();
    void writeTable();
    void verifyFindsAValueThatDidNotTake_data();
    void verifyFindsAValueThatDidNotTake();
    void leadingZeros();
    void silentInterface_data();
    void silentInterface();
    void errors_data();
    void errors();
    void ctrlCStopsBetweenFrames();
    void adapterPulled_data();
    void adapterPulled();
    void portsAsTheWindowNumbersThem();
};

void TestCli::singleCvs()
{
    Bench b;
    QVERIFY(b.started);
    Run r = b.run({"get", "29"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray("99\n"));
    QCOMPARE(r.err, QByteArray());
    // Its frame, then the closing preamble as Quit sends it.
    QCOMPARE(b.receivedSinceLast(), preamble + "8C 1D 00 91\n" + preamble);

    r = b.run({"set", "300", "7", "--verify"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(b.receivedSinceLast(), preamble + "89 2C 07 A2\n" + preamble + "8D 2C 00 A1\n" + preamble);
    r = b.run({"get", "300"});
    QCOMPARE(r.out, QByteArray("7\n"));
    b.receivedSinceLast();
}

// read writes the loco file with the decoder's values, as the window's save
// would: the same bytes, CR LF, Windows-1252; atomically, or to standard output.
void TestCli::readTable_data()
{
    QTest::addColumn<bool>("toFile");
    QTest::newRow("to a file") << true;
    QTest::newRow("to standard output") << false;
}

void TestCli::readTable()
{
    QFETCH(bool, toFile);
    Bench b;
    QVERIFY(b.started);
    // A description in Windows-1252: "Lok Ä".
    QVERIFY(writeBytes(b.path("lok.txt"), QByteArray(loco).replace("Maker", "Hersteller \xC4")));
    const QString out = b.path("out.txt");
    const Run r = b.run(toFile ? QStringList{"read", b.path("lok.txt"), "-o", out}
                               : QStringList{"read", b.path("lok.txt")});
    QCOMPARE(r.status, 0);
    const QByteArray expected = "\"CV,Value,Range,Description,Lok X\r\n1,11,1-127,Address\r\n"
                                "2,22,0-255,Start voltage\r\n300,133,0-255,Hersteller \xC4\r\n\"\r\n";
    QCOMPARE(toFile ? readBytes(out) : r.out, expected);
    QCOMPARE(b.receivedSinceLast(), preamble + "8C 01 00 8D\n8C 02 00 8E\n8D 2C 00 A1\n" + preamble);
}

// write sends every value, the last row first, as write all does.
void TestCli::writeTable()
{
    Bench b;
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    const Run r = b.run({"write", b.path("lok.txt"), "--verify"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(b.receivedSinceLast(), preamble + "89 2C 05 A0\n88 02 04 8E\n88 01 03 8A\n" + preamble
                               + "8C 01 00 8D\n8C 02 00 8E\n8D 2C 00 A1\n" + preamble);
}

// A decoder that answers a write but keeps its value: --verify names the CV and fails.
void TestCli::verifyFindsAValueThatDidNotTake_data()
{
    QTest::addColumn<bool>("table");
    QTest::addColumn<QString>("cv");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("error");
    const QByteArray cv2 = "quenrow-cli: CV 2 did not take the value 4: the decoder holds 22.\n";
    const QByteArray cv300 = "quenrow-cli: CV 300 did not take the value 5: the decoder holds 133.\n";
    QTest::newRow("set") << false << "2" << "4" << cv2;
    QTest::newRow("write, a middle row") << true << "2" << "4" << cv2;
    // The table's last row is the first one written and the last one compared.
    QTest::newRow("write, the last row") << true << "300" << "5" << cv300;
    QTest::newRow("write, the first row") << true << "1" << "3"
                                          << QByteArray("quenrow-cli: CV 1 did not take the value 3: the decoder "
                                                        "holds 11.\n");
}

void TestCli::verifyFindsAValueThatDidNotTake()
{
    QFETCH(bool, table);
    QFETCH(QString, cv);
    QFETCH(QString, value);
    QFETCH(QByteArray, error);
    Bench b({"--stuck", cv});
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    const Run r = table ? b.run({"write", b.path("lok.txt"), "--verify"}) : b.run({"set", cv, value, "--verify"});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, error);
    // Without --verify nothing is read back, and nothing is noticed.
    const Run plain = table ? b.run({"write", b.path("lok.txt")}) : b.run({"set", cv, value});
    QCOMPARE(plain.status, 0);
}

// A value written with leading zeros is the number it spells: "0255" goes
// out as 255 and is found again when read back; the same for a CV number.
void TestCli::leadingZeros()
{
    Bench b;
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("zeros.txt"), "\"CV,Value,Range,Description\r\n001,0255,,\r\n2,007,,\r\n\"\r\n"));
    Run r = b.run({"write", b.path("zeros.txt"), "--verify"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(b.receivedSinceLast(), preamble + "88 02 07 8D\n88 01 FF 76\n" + preamble + "8C 01 00 8D\n8C 02 00 8E\n"
                                        + preamble);
    r = b.run({"get", "0001"});
    QCOMPARE(r.out, QByteArray("255\n"));
    r = b.run({"read", b.path("zeros.txt")});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray("\"CV,Value,Range,Description\r\n001,255,,\r\n2,7,,\r\n\"\r\n"));
}

// An interface that takes everything and answers nothing: the program ends
// within a few seconds, fails, and writes no file.
void TestCli::silentInterface_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("get") << QStringList{"get", "29"};
    QTest::newRow("read") << QStringList{"read", "lok.txt", "-o", "out.txt"};
}

void TestCli::silentInterface()
{
    QFETCH(QStringList, args);
    Bench b({"--silent"});
    QVERIFY(b.started);
    args = b.withFiles(args);
    QVERIFY(!args.isEmpty());
    const Run r = b.run(args);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.ms < 6000, qPrintable(QString::number(r.ms)));
    QVERIFY(r.err.contains("The interface's answer is incomplete: 0 of the "));
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(readBytes(b.path("out.txt")), QByteArray("kept"));
}

void TestCli::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("withDevice");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("no command") << QStringList{} << true << 2 << QByteArray("quenrow-cli: no command given.\n");
    QTest::newRow("CV 1024") << QStringList{"get", "1024"} << true << 2
                             << QByteArray("quenrow-cli: a CV is a whole number from 0 to 1023.\n");
    QTest::newRow("value 256") << QStringList{"set", "1", "256"} << true << 2
                               << QByteArray("quenrow-cli: a value is a whole number from 0 to 255.\n");
    QTest::newRow("no interface") << QStringList{"get", "1"} << false << 2
                                  << QByteArray("quenrow-cli: give the interface with either --device PATH or "
                                                "--port N.\n");
    QTest::newRow("a missing file") << QStringList{"read", "missing.txt"} << true << 2
                                    << QByteArray("could not be read");
    QTest::newRow("a row without a CV") << QStringList{"read", "bad.txt"} << true << 2
                                        << QByteArray("Row 2 has no valid CV number (\"x1\")");
    QTest::newRow("a file without its closing line") << QStringList{"write", "open.txt"} << true << 2
                                                     << QByteArray("The last line of the file was not loaded");
    QTest::newRow("a missing device") << QStringList{"get", "1", "--device", "/dev/quenrow-nothing"} << false << 3
                                      << QByteArray("the port /dev/quenrow-nothing cannot be opened");
}

void TestCli::errors()
{
    QFETCH(QStringList, args);
    QFETCH(bool, withDevice);
    QFETCH(int, status);
    QFETCH(QByteArray, error);
    Bench b;
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("bad.txt"), "\"CV,Value,Range,Description\r\n1,3,,\r\nx1,4,,\r\n\"\r\n"));
    QVERIFY(writeBytes(b.path("open.txt"), "\"CV,Value,Range,Description\r\n1,3,,\r\n2,4,,\r\n"));
    for (QString &a : args) {
        if (a.endsWith(QLatin1String(".txt")))
            a = b.path(a);
    }
    const Run r = b.run(args, withDevice);
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(error), r.err.constData());
    // Nothing reached the interface.
    QCOMPARE(b.receivedSinceLast(), QByteArray());
}

// Ctrl+C while a table goes out: sending stops between frames, the port
// closes with the closing preamble, and the status is 130.
void TestCli::ctrlCStopsBetweenFrames()
{
    Bench b({"--pace"});
    QVERIFY(b.started);
    QByteArray table = "\"CV,Value,Range,Description\r\n";
    for (int cv = 1; cv <= 400; ++cv)
        table += QByteArray::number(cv) + ",7,0-255,\r\n";
    QVERIFY(writeBytes(b.path("long.txt"), table + "\"\r\n"));
    QProcess p;
    p.start(QStringLiteral(QUENROW_CLI), {"write", b.path("long.txt"), "--device", b.device()});
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(readBytes(b.log).count('\n') > 100, 10000);
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 130);
    const QList<QByteArray> groups = b.receivedSinceLast().split('\n');
    QVERIFY2(groups.size() < 400, "stopped early");
    // Whole frames only, the closing preamble last: every line is one group.
    QCOMPARE(groups.last(), QByteArray());
    QCOMPARE(groups[groups.size() - 2] + '\n', preamble);
    // The rows went out from the last up, CV 400 first.
    const QList<QByteArray> frames = groups.mid(1, groups.size() - 3);
    for (int k = 0; k < frames.size(); ++k) {
        const int cv = 400 - k;
        const int command = 0x88 + cv / 256, address = cv % 256;
        const QByteArray frame = QByteArray::fromHex(QByteArray::number(command, 16)) + char(address) + char(7)
                                 + char(command ^ address ^ 7);
        QCOMPARE(frames[k], frame.toHex(' ').toUpper());
    }
}

// ports lists what COM n names for the edition: the program folder's COMn
// entries first, as the window numbers them.
void TestCli::adapterPulled_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("get") << QStringList{"get", "29"};
    QTest::newRow("set") << QStringList{"set", "29", "5"};
    QTest::newRow("read") << QStringList{"read", "lok.txt", "-o", "out.txt"};
    QTest::newRow("write") << QStringList{"write", "lok.txt"};
}

// The adapter is pulled while the command waits for a silent interface: the
// command fails with status 3 as soon as the port is lost, rather than after
// the interface's silence (status 1), and does not wait for the adapter,
// which comes back a moment later. Nothing is written.
void TestCli::adapterPulled()
{
    QFETCH(QStringList, args);
    Bench b({"--silent", "--replug-after", "200"});
    QVERIFY(b.started);
    args = b.withFiles(args);
    QVERIFY(!args.isEmpty());
    QProcess p;
    p.start(QStringLiteral(QUENROW_CLI), args + QStringList{"--device", b.device()});
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!b.received().isEmpty(), 10000);
    b.pull();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 3);
    QCOMPARE(p.readAllStandardError(),
             QByteArray("quenrow-cli: The connection to the interface was lost (the adapter was unplugged or switched "
                        "off). The port has been closed.\n"));
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    QCOMPARE(readBytes(b.path("out.txt")), QByteArray("kept"));
}

void TestCli::portsAsTheWindowNumbersThem()
{
    QTemporaryDir root;
    // The program beside the English edition's program folder, as in the build.
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Quenrow-V1.5_USA")));
    const QString program = root.filePath(QStringLiteral("bin/quenrow-cli"));
    QVERIFY(QFile::copy(QStringLiteral(QUENROW_CLI), program));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), root.filePath(QStringLiteral("Quenrow-V1.5_USA/COM3"))));
    QProcess p;
    p.start(program, {"ports"});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    QVERIFY(lines.contains("COM 3\t" + QDir(root.path()).filePath(QStringLiteral("Quenrow-V1.5_USA/COM3")).toUtf8()
                           + " -> /dev/null"));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
