// quenrow-cli as a script runs it: the built program against the interface
// simulator on a pseudo-terminal, checked by its output, its exit status, the
// files it leaves and the bytes the simulator received.
#include "tests/support/pty.h"
#include "tests/support/simulator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The decoder: values unlike their CV numbers and their neighbours'.
const QByteArray decoder = "\"CV,Value,Range,Description\r\n1,11,,\r\n2,22,,\r\n29,99,,\r\n300,133,,\r\n\"\r\n";
// A loco file of three rows, its values unlike the decoder's.
const QByteArray loco = "\"CV,Value,Range,Description,Lok X\r\n"
                        "1,3,1-127,Address\r\n2,4,0-255,Start voltage\r\n300,5,0-255,Maker\r\n\"\r\n";

// Everything a test checks about one run of the program, filled in by Bench::run once the program
// has ended or been killed.
struct Run
{
    // -1 stays when the program did not end within the wait and was killed; -2 marks a crash or a
    // death by signal; any other value is the program's own exit code, so a crash can never pass
    // for status 0.
    int status = -1;
    QByteArray out, err;
    // Milliseconds from the moment standard input was closed to the program's end; 0 when it was
    // killed, which no timing check accepts.
    qint64 ms = 0;
};

// The simulator as COM1 in a folder of its own, and the program run against it.
struct Bench : Simulator
{
    // simOptions go to the simulator as given, such as --silent, --pace, --stuck CV or --set CV=V.
    // decoderText is the table the simulator starts from. The default gives CV 1, 2, 29 and 300
    // the values 11, 22, 99 and 133, and most expected outputs in the tests rely on those four
    // numbers.
    explicit Bench(const QStringList &simOptions = {}, const QByteArray &decoderText = decoder)
        : Simulator(simOptions, decoderText)
    {
    }

    // The program with these arguments and --device, in the simulator's
    // folder, to its end; input on its standard input, which then ends.
    Run run(QStringList args, bool withDevice = true, const QByteArray &input = QByteArray())
    {
        // A fresh QProcess with its default channels, so standard output and standard error are
        // both captured and come back in the Run.
        QProcess p;
        return run(p, args, withDevice, input);
    }
    // The same through a process whose channels the caller has set.
    Run run(QProcess &p, QStringList args, bool withDevice = true, const QByteArray &input = QByteArray())
    {
        // Input goes in only after the start, and the whole of it is written before the channel
        // closes.
        start(p, args, withDevice);
        p.write(input);
        // Closing the write channel gives the program end of input. Without it, "read -", "diff -"
        // or batch would wait for more lines until the 30 s cap killed them.
        p.closeWriteChannel();
        QElapsedTimer took;
        // The clock starts after the input is handed over, so ms measures the program's own work
        // and waits, not the start-up of the process.
        took.start();
        Run r;
        // A run that hangs past 30 s is killed and reaped, so no program outlives its Bench. The
        // Run then goes back with status -1, which no test expects, so the hang shows as a
        // failure.
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.ms = took.elapsed();
        // exitCode() means nothing after a crash, so a crash gets -2 here rather than whatever
        // code QProcess reports.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        // Read only after the exit, so each holds everything the program wrote to that stream.
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }
    void start(QProcess &p, QStringList args, bool withDevice = true)
    {
        // withDevice is false for rows whose arguments carry their own --device, for --dry-run,
        // and for the check of the message about a missing interface.
        if (withDevice)
            args << QStringLiteral("--device") << device();
        // Relative paths in the arguments, such as "lok.txt", "out.txt" or "log.csv", resolve
        // inside the simulator's folder.
        p.setWorkingDirectory(dir.path());
        // QUENROW_CLI is the program's path as a string literal, so QStringLiteral can take it.
        p.start(QStringLiteral(QUENROW_CLI), args);
        // The result is not checked here. A start that failed shows up later as status -1, because
        // waitForFinished on a process that is not running returns false.
        p.waitForStarted();
    }
    // The simulator has received more than `groups` groups.
    bool receivedMoreThan(int groups) const { return readBytes(log).count('\n') > groups; }
    // Qt's lock file for the simulator's terminal, where it lies when the port is open.
    QStringList lockFiles() const
    {
        // The pseudo-terminal's name is taken from what the simulator has printed, matched as "->
        // /dev/pts/N". For "/dev/pts/5" the name becomes "LCK..pts_5". Both lock folders are
        // listed, and liveLockMeansBusy writes into the first, /run/lock.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("-> /dev/(pts/[0-9]+)"))
                                              .match(QString::fromUtf8(said));
        const QString name = QStringLiteral("LCK..") + m.captured(1).replace(QLatin1Char('/'), QLatin1Char('_'));
        return {QStringLiteral("/run/lock/") + name, QStringLiteral("/var/lock/") + name};
    }
    bool lockLeft() const
    {
        // True as soon as any candidate exists. The signal tests use it to prove that the lock
        // went away together with the port.
        for (const QString &f : lockFiles()) {
            if (QFile::exists(f))
                return true;
        }
        return false;
    }
    // The arguments with each .txt file in the folder, after the loco file
    // lok.txt and an out.txt holding "kept" are put there; none when they
    // cannot be.
    QStringList withFiles(QStringList args) const
    {
        // Both files are written fresh on every call. "kept" in out.txt lets a test prove that a
        // failed command left its output file untouched.
        if (!writeBytes(path("lok.txt"), loco) || !writeBytes(path("out.txt"), "kept"))
            return {};
        for (QString &a : args) {
            // Only arguments ending in .txt become absolute paths, so "-o out.txt" points into the
            // folder while option words and numbers stay as they are.
            if (a.endsWith(QLatin1String(".txt")))
                a = path(a);
        }
        return args;
    }
    // batch of lok.txt started, decoder 1 written and the prompt for decoder
    // 2 on standard error; what it said there so far added to told.
    bool atSecondDecoder(QProcess &p, QByteArray &told)
    {
        // Returns false at the first step that fails, and the caller's QVERIFY then stops the test
        // before it signals or pulls anything.
        if (!writeBytes(path("lok.txt"), loco))
            return false;
        // lok.txt is relative, resolved in the folder that start sets as the working directory;
        // batch gets the bench's device.
        start(p, {"batch", "lok.txt"});
        // One Enter answers the prompt for decoder 1, so its three rows are written. The channel
        // stays open, and batch then waits at decoder 2.
        p.write("\n");
        // told grows on each poll because readAllStandardError empties QProcess's buffer. A prompt
        // that arrives in two pieces still matches, and the caller gets every earlier line too.
        return QTest::qWaitFor(
            [&] { return (told += p.readAllStandardError()).contains("decoder 2: put it on the programming track"); },
            10000);
    }
    // The same, then the adapter pulled while batch waits for Enter.
    bool pulledAtSecondDecoder(QProcess &p, QByteArray &told)
    {
        if (!atSecondDecoder(p, told))
            return false;
        // pull() alone is not enough: the wait below goes on until the simulator's own output,
        // gathered into said from its process, reports "COM1 pulled", so the caller acts only once
        // the port is gone.
        pull();
        return QTest::qWaitFor([this] { return (said += process.readAll()).contains("COM1 pulled"); },
                               10000);
    }
    // What the simulator has received since the last call, one group a line.
    QByteArray receivedSinceLast()
    {
        // The last group may still be on its way.
        QTest::qWait(100);
        // Tests that ignore the result still call this to move seen past a run, so that the next
        // comparison covers the next run alone.
        const QByteArray all = received();
        const QByteArray fresh = all.mid(seen);
        // seen is a byte offset, so this works only while received() keeps growing from its start
        // and never drops its older bytes.
        seen = all.size();
        return fresh;
    }

    // Byte offset into received() up to which the last call reported; 0 at first, so the first
    // call returns everything since the simulator started.
    qsizetype seen = 0;
};

// The group every expected transmission opens with and each command's close sends last. Joined
// with frameLine's lines, it builds the whole expected log of a run.
const QByteArray preamble = "10 08 00 18\n";

// A loco file of the CVs first..last, each holding value.
QByteArray tableOf(int first, int last, int value)
{
    // The header line opens with a quote and the table ends with a lone quote line, as in the
    // fixtures. tableOf(1, 2, 7) gives the header, "1,7,0-255," and "2,7,0-255," and the closing
    // "\"", each ending in CR LF.
    QByteArray table = "\"CV,Value,Range,Description\r\n";
    for (int cv = first; cv <= last; ++cv)
        table += QByteArray::number(cv) + ',' + QByteArray::number(value) + ",0-255,\r\n";
    return table + "\"\r\n";
}

// One frame as the simulator logs it: "8C 01 00 8D".
QByteArray frameLine(bool read, int cv, int value = 0)
{
    // Read CV 29: command 0x8C + 29 / 256 = 0x8C, address 29 = 0x1D, value 0, check 0x8C ^ 0x1D =
    // 0x91, giving "8C 1D 00 91". Write 7 to CV 300: 300 / 256 = 1 gives command 0x89, address 300
    // % 256 = 0x2C, check 0x89 ^ 0x2C ^ 0x07 = 0xA2.
    const int command = (read ? 0x8C : 0x88) + cv / 256, address = cv % 256;
    const QByteArray frame = QByteArray(1, char(command)) + char(address) + char(value)
                             + char(command ^ address ^ value);
    // toHex(' ') puts a space between the bytes and toUpper gives capitals, so the result can be
    // compared byte for byte with the log's lines.
    return frame.toHex(' ').toUpper() + '\n';
}

// The loco file `loco` with the decoder's values, as read writes it.
const QByteArray locoWithDecoderValues = "\"CV,Value,Range,Description,Lok X\r\n1,11,1-127,Address\r\n"
                                         "2,22,0-255,Start voltage\r\n300,133,0-255,Maker\r\n\"\r\n";

bool isRoot()
{
    // mknod for a character device needs the effective user ID 0; outputIntoDeviceNodes skips
    // without it.
    return ::geteuid() == 0;
}


// A decoder for curve: CV 2, 5, 6, 66 and 95 and the 28 speed steps unlike
// their CV numbers (step s holds 9 s - 5), and CV 29 as given.
const QList<int> curveSteps{4,   13,  22,  31,  40,  49,  58,  67,  76,  85,  94,  103, 112, 121,
                            130, 139, 148, 157, 166, 175, 184, 193, 202, 211, 220, 229, 238, 247};

QByteArray curveDecoder(int cv29)
{
    // CV 66 and 95 hold 130 and 125. Step s goes into CV 66 + s, so step 1 is CV 67 holding 4 and
    // step 28 is CV 94 holding 247. In cv29, bit 4 (0x10) chooses the curve: 0x36 has it set for
    // the table, 0x26 has it clear for the three-point curve.
    QByteArray text = "\"CV,Value,Range,Description\r\n2,12,,\r\n5,230,,\r\n6,101,,\r\n29," + QByteArray::number(cv29)
                      + ",,\r\n66,130,,\r\n95,125,,\r\n";
    for (int step = 1; step <= 28; ++step)
        text += QByteArray::number(66 + step) + ',' + QByteArray::number(curveSteps[step - 1]) + ",,\r\n";
    return text + "\"\r\n";
}

// curve's one read: CV 2, 5, 6, 29, then 66 to 95.
QByteArray curveReadFrames()
{
    // 4 + 30 = 34 read frames after the preamble. This is why surplusByteFails puts the last frame
    // of curve's read in group 35.
    QByteArray frames = preamble;
    for (int cv : {2, 5, 6, 29})
        frames += frameLine(true, cv);
    for (int cv = 66; cv <= 95; ++cv)
        frames += frameLine(true, cv);
    return frames;
}

// "STEP CV VALUE" for each of the 28 values.
QByteArray stepLines(const QList<int> &values)
{
    QByteArray lines;
    for (int step = 1; step <= values.size(); ++step)
        lines += QByteArray::number(step) + ' ' + QByteArray::number(66 + step) + ' '
                 + QByteArray::number(values[step - 1]) + '\n';
    return lines;
}

// curve --format json of the fixture's CVs with this table and CV 29.
QByteArray curveJson(const QList<int> &table, int cv29)
{
    // Values are joined without spaces because the whole document is compared byte for byte, and
    // each command's output is one compact line.
    QByteArray values;
    for (int v : table)
        values += (values.isEmpty() ? "" : ",") + QByteArray::number(v);
    // in_use follows bit 4 of CV 29: 0x36 = 54 has it and gives "table", 0x26 = 38 lacks it and
    // gives "three-point". The other fixture CVs are fixed at the values curveDecoder gives them.
    return "{\"in_use\":\"" + QByteArray(cv29 & 16 ? "table" : "three-point") + "\",\"cv29\":"
           + QByteArray::number(cv29) + ",\"cv2\":12,\"cv5\":230,\"cv6\":101,\"cv66\":130,\"cv95\":125,\"table\":["
           + values + "]}\n";
}

// The write frames of the steps whose value differs from the fixture's, in one transmission.
QByteArray stepWrites(const QList<int> &values)
{
    QByteArray frames;
    for (int step = 1; step <= 28; ++step) {
        // A step whose value matches the fixture sends no frame. For line0To255 that leaves 25
        // frames, because steps 9, 10 and 11 already hold 76, 85 and 94.
        if (values[step - 1] != curveSteps[step - 1])
            frames += frameLine(false, 66 + step, values[step - 1]);
    }
    // When nothing differs the result is empty, without even a preamble, because nothing is sent
    // then. The "the same values" row of curveWrite relies on this.
    return frames.isEmpty() ? frames : preamble + frames;
}

// ... and their read-back.
QByteArray stepReads(const QList<int> &values)
{
    QByteArray frames;
    for (int step = 1; step <= 28; ++step) {
        if (values[step - 1] != curveSteps[step - 1])
            frames += frameLine(true, 66 + step);
    }
    // Unlike stepWrites, this always puts the preamble in front. It is used only where at least
    // one step differs.
    return preamble + frames;
}

// A straight line from 0 to 255: 255 (s - 1) / 27 rounded half up. Steps
// 9, 10 and 11 hold the fixture's values already.
const QList<int> line0To255{0,   9,   19,  28,  38,  47,  57,  66,  76,  85,  94,  104, 113, 123,
                            132, 142, 151, 161, 170, 179, 189, 198, 208, 217, 227, 236, 246, 255};
// The table of CV 2 = 12, CV 6 = 101, CV 5 = 230; step 9 as the fixture's.
const QList<int> threePoint{12,  19,  26,  33,  39,  46,  53,  60,  67,  74,  80,  87,  94,  101,
                            110, 119, 129, 138, 147, 156, 166, 175, 184, 193, 202, 212, 221, 230};

// Joins the values with commas and no spaces, as --values takes them: {4, 13} gives "4,13".
// curveBadInput edits this text to build broken lists.
QString commaList(const QList<int> &values)
{
    QStringList texts;
    for (int v : values)
        texts << QString::number(v);
    return texts.join(QLatin1Char(','));
}

} // namespace

// Each private slot is one test. A slot named X_data fills the rows for the slot X, which QtTest
// then runs once per row with QFETCH reading that row's columns.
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
    void outputIntoAFifo();
    void outputIntoDeviceNodes_data();
    void outputIntoDeviceNodes();
    void standardOutputThatFails_data();
    void standardOutputThatFails();
    void signalsEndAReadBetweenGroups_data();
    void signalsEndAReadBetweenGroups();
    void interruptedWriteNamesItsCvs();
    void busyPortSaysSo();
    void controlCharactersAreEscaped_data();
    void controlCharactersAreEscaped();
    void conventions_data();
    void conventions();
    void progressOnATerminal_data();
    void progressOnATerminal();
    void tableTextOnATerminal();
    void severalCvs_data();
    void severalCvs();
    void json_data();
    void json();
    void diffComparesWithoutWriting_data();
    void diffComparesWithoutWriting();
    void dryRunOpensNoPort();
    void writeLogRecordsEachCv();
    void batch_data();
    void batch();
    void batchEndsOnASignalWhileWaiting();
    void signalWhileReadingStandardInput_data();
    void signalWhileReadingStandardInput();
    void surplusByteFails_data();
    void surplusByteFails();
    void setAddress_data();
    void setAddress();
    void showAddress_data();
    void showAddress();
    void explain_data();
    void explain();
    void batchWaitsForTheAdapter();
    void signalEndsTheWaitForTheAdapter();
    void logGoesOutWithEachCv();
    void logIntoAFifo();
    void failedReadEndsTheFifoReader_data();
    void failedReadEndsTheFifoReader();
    void signalWhileWaitingForAFifoReader();
    void closedStandardDescriptors_data();
    void closedStandardDescriptors();
    void liveLockMeansBusy_data();
    void liveLockMeansBusy();
    void nohupKeepsHangUpIgnored();
    void addressVerifySaysWhereTheDecoderIs_data();
    void addressVerifySaysWhereTheDecoderIs();
    void signalDuringTheReadBack();
    void headerInTheEditionsLanguage_data();
    void headerInTheEditionsLanguage();
    void jsonKeysInTheOrderGiven_data();
    void jsonKeysInTheOrderGiven();
    void curveRead_data();
    void curveRead();
    void curvePlotOnATerminal_data();
    void curvePlotOnATerminal();
    void curveWrite_data();
    void curveWrite();
    void curveDryRun_data();
    void curveDryRun();
    void curveBadInput_data();
    void curveBadInput();
};

void TestCli::singleCvs()
{
    // Every test builds its own Bench, so each starts from the fixture decoder in a fresh folder
    // with nothing logged yet.
    Bench b;
    QVERIFY(b.started);
    // A single CV prints only its value; several CVs print "CV VALUE" lines, as severalCvs shows.
    Run r = b.run({"get", "29"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray("99\n"));
    QCOMPARE(r.err, QByteArray());
    // Its frame, then the closing preamble as Quit sends it.
    QCOMPARE(b.receivedSinceLast(), preamble + "8C 1D 00 91\n" + preamble);

    // With --verify, the write and its read-back go out as two transmissions, each opening with
    // the preamble, and the closing preamble comes last. 0x89 ^ 0x2C ^ 0x07 = 0xA2 checks the
    // written frame.
    r = b.run({"set", "300", "7", "--verify"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(b.receivedSinceLast(), preamble + "89 2C 07 A2\n" + preamble + "8D 2C 00 A1\n" + preamble);
    // Reading CV 300 back as 7 shows that the simulator kept what the set wrote, not only that it
    // logged the frame.
    r = b.run({"get", "300"});
    QCOMPARE(r.out, QByteArray("7\n"));
    // The result is ignored; the call only moves seen past this run.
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
    // Absolute paths here, though the relative names would resolve too, since the run works in the
    // simulator's folder.
    const Run r = b.run(toFile ? QStringList{"read", b.path("lok.txt"), "-o", out}
                               : QStringList{"read", b.path("lok.txt")});
    QCOMPARE(r.status, 0);
    // The same bytes, CR LF endings, header and closing quote line as the input; only each value
    // cell changes to the decoder's 11, 22 and 133.
    const QByteArray expected = "\"CV,Value,Range,Description,Lok X\r\n1,11,1-127,Address\r\n"
                                "2,22,0-255,Start voltage\r\n300,133,0-255,Hersteller \xC4\r\n\"\r\n";
    QCOMPARE(toFile ? readBytes(out) : r.out, expected);
    // The reads go out in file order, CV 1, 2 and then 300, all in one transmission, and no write
    // comes among them.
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
    // The writes go from the last row up: 300, 2, 1. For example "88 01 03 8A" checks as 0x88 ^
    // 0x01 ^ 0x03 = 0x8A. --verify then reads back in file order, in a second transmission.
    QCOMPARE(b.receivedSinceLast(), preamble + "89 2C 05 A0\n88 02 04 8E\n88 01 03 8A\n" + preamble
                               + "8C 01 00 8D\n8C 02 00 8E\n8D 2C 00 A1\n" + preamble);
}

// A decoder that answers a write but keeps its value: --verify names the CV and fails.
void TestCli::verifyFindsAValueThatDidNotTake_data()
{
    // table chooses write or set; cv is the CV the simulator keeps stuck; value is the one loco's
    // row or the set puts there, so both commands aim the same value at the same CV.
    QTest::addColumn<bool>("table");
    QTest::addColumn<QString>("cv");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("error");
    // Each message names the fixture value that the stuck CV kept: 22 for CV 2, 133 for CV 300 and
    // 11 for CV 1.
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
    // --stuck CV makes the simulator answer the write to that CV yet keep its old value, so only a
    // read-back can find the difference.
    Bench b({"--stuck", cv});
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    const Run r = table ? b.run({"write", b.path("lok.txt"), "--verify"}) : b.run({"set", cv, value, "--verify"});
    // Status 1 is a verify that failed, set apart from 2 for wrong input and 3 for a port that
    // cannot be opened.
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
    // "001", "0255" and "007" carry leading zeros in both the CV cells and the value cells.
    QVERIFY(writeBytes(b.path("zeros.txt"), "\"CV,Value,Range,Description\r\n001,0255,,\r\n2,007,,\r\n\"\r\n"));
    Run r = b.run({"write", b.path("zeros.txt"), "--verify"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    // From the last row up: CV 2 gets 7, then CV 1 gets 0255 as 0xFF, with check 0x88 ^ 0x01 ^
    // 0xFF = 0x76. The read-back then goes in file order.
    QCOMPARE(b.receivedSinceLast(), preamble + "88 02 07 8D\n88 01 FF 76\n" + preamble + "8C 01 00 8D\n8C 02 00 8E\n"
                                        + preamble);
    // "0001" is CV 1, which now holds 255.
    r = b.run({"get", "0001"});
    QCOMPARE(r.out, QByteArray("255\n"));
    r = b.run({"read", b.path("zeros.txt")});
    QCOMPARE(r.status, 0);
    // read keeps the CV cell "001" as the file has it, but the value becomes the decoder's plain
    // number: "0255" comes back as 255 and "007" as 7.
    QCOMPARE(r.out, QByteArray("\"CV,Value,Range,Description\r\n001,255,,\r\n2,7,,\r\n\"\r\n"));
}

// An interface that takes everything and answers nothing: the program ends
// within a few seconds, fails, and writes no file.
void TestCli::silentInterface_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("get") << QStringList{"get", "29"};
    QTest::newRow("read") << QStringList{"read", "lok.txt", "-o", "out.txt"};
    // curve first reads the 34 CVs the curve depends on. With --linear, the writes would follow
    // that read, so a silent interface stops both before anything is written.
    QTest::newRow("curve") << QStringList{"curve"};
    QTest::newRow("curve --linear") << QStringList{"curve", "--linear", "0", "255", "--use-table"};
}

void TestCli::silentInterface()
{
    QFETCH(QStringList, args);
    Bench b({"--silent"});
    QVERIFY(b.started);
    // lok.txt and out.txt become absolute. An empty list means the files could not be made, and
    // the next line stops the test.
    args = b.withFiles(args);
    QVERIFY(!args.isEmpty());
    const Run r = b.run(args);
    QCOMPARE(r.status, 1);
    // The whole run has to end within 6 s. A command that kept waiting for the silent interface
    // would fail here long before run's 30 s cap.
    QVERIFY2(r.ms < 6000, qPrintable(QString::number(r.ms)));
    // Only the start of the message is matched, because the count after "0 of the" depends on the
    // command.
    QVERIFY(r.err.contains("The interface's answer is incomplete: 0 of the "));
    QCOMPARE(r.out, QByteArray());
    // For read, a failed command leaves out.txt holding "kept", so no half-written table replaced
    // it.
    QCOMPARE(readBytes(b.path("out.txt")), QByteArray("kept"));
}

void TestCli::errors_data()
{
    // withDevice is false for rows that give their own --device or check the missing-interface
    // message. Status 2 is wrong input or a bad file, 3 a port that cannot be opened. error only
    // has to appear somewhere in standard error.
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
    // missing.txt becomes an absolute path in errors(), so only the reason is matched here.
    QTest::newRow("a missing file") << QStringList{"read", "missing.txt"} << true << 2
                                    << QByteArray("could not be read");
    QTest::newRow("a row without a CV") << QStringList{"read", "bad.txt"} << true << 2
                                        << QByteArray("Row 2 has no valid CV number (\"x1\")");
    QTest::newRow("a file without its closing line") << QStringList{"write", "open.txt"} << true << 2
                                                     << QByteArray("The last line of the file was not loaded");
    // This row and the device rows below carry their own --device, so withDevice is false and the
    // bench's device is not added.
    QTest::newRow("a missing device") << QStringList{"get", "1", "--device", "/dev/quenrow-nothing"} << false << 3
                                      << QByteArray("the port /dev/quenrow-nothing cannot be opened: No such file or "
                                                    "directory.\n");
    // lok.txt is made absolute, so the message starts with the folder's path; only its end,
    // "/lok.txt ...", is matched.
    QTest::newRow("a regular file as device")
        << QStringList{"get", "1", "--device", "lok.txt"} << false << 3
        << QByteArray("/lok.txt cannot be opened: it is not a serial device.\n");
    QTest::newRow("a character device that is no terminal")
        << QStringList{"get", "1", "--device", "/dev/null"} << false << 3
        << QByteArray("quenrow-cli: the port /dev/null cannot be opened: it is not a serial device.\n");
    QTest::newRow("an empty file") << QStringList{"write", "empty.txt"} << true << 2
                                   << QByteArray("/empty.txt holds no CV rows; nothing was sent.\n");
    QTest::newRow("a header line and a closing line")
        << QStringList{"read", "header.txt"} << true << 2 << QByteArray("/header.txt holds no CV rows; nothing was sent.\n");
    QTest::newRow("an empty standard input") << QStringList{"diff", "-"} << true << 2
                                             << QByteArray("quenrow-cli: standard input holds no CV rows; nothing was "
                                                           "sent.\n");
    // The path ends in .txt, so errors() makes it absolute; the message names the folder that does
    // not exist, not the file.
    QTest::newRow("a missing output folder") << QStringList{"read", "lok.txt", "-o", "missing/out.txt"} << true << 2
                                             << QByteArray("/missing does not exist.\n");
    // /tmp is an existing folder, so -o cannot name an output file there.
    QTest::newRow("a folder as output") << QStringList{"read", "lok.txt", "-o", "/tmp"} << true << 2
                                        << QByteArray("quenrow-cli: /tmp is a folder.\n");
    QTest::newRow("a missing log folder") << QStringList{"write", "lok.txt", "--log", "missing/log.txt"} << true << 2
                                          << QByteArray("/missing/log.txt cannot be written: No such file or "
                                                        "directory.\n");
    QTest::newRow("an option of another command") << QStringList{"get", "1", "--verify"} << true << 2
                                                  << QByteArray("quenrow-cli: --verify does not go with get.\nTry "
                                                                "'quenrow-cli get --help'.\n");
    QTest::newRow("an unknown option") << QStringList{"read", "lok.txt", "--frobnicate"} << true << 2
                                       << QByteArray("quenrow-cli: Unknown option 'frobnicate'.\n");
    QTest::newRow("an unknown command") << QStringList{"erase", "1"} << true << 2
                                        << QByteArray("quenrow-cli: unknown command erase.\n");
    QTest::newRow("get without a CV") << QStringList{"get"} << true << 2 << QByteArray("quenrow-cli: get takes CV [CV...].\n");
    QTest::newRow("json into a file") << QStringList{"read", "lok.txt", "--format", "json", "-o", "out.txt"} << true << 2
                                      << QByteArray("quenrow-cli: --format json writes to standard output, so it does "
                                                    "not go with -o.\n");
    QTest::newRow("address 0") << QStringList{"address", "0"} << true << 2
                               << QByteArray("quenrow-cli: an address is a whole number from 1 to 10239.\n");
    QTest::newRow("address 10240") << QStringList{"address", "10240"} << true << 2
                                   << QByteArray("quenrow-cli: an address is a whole number from 1 to 10239.\n");
    QTest::newRow("address abc") << QStringList{"address", "abc"} << true << 2
                                 << QByteArray("quenrow-cli: an address is a whole number from 1 to 10239.\n");
    // "-5" looks like an option. The expected text includes the hint line that points to the
    // command's own help.
    QTest::newRow("address -5") << QStringList{"address", "-5"} << true << 2
                                << QByteArray("quenrow-cli: an address is a whole number from 1 to 10239.\nTry "
                                              "'quenrow-cli address --help'.\n");
    QTest::newRow("address --long without N") << QStringList{"address", "--long"} << true << 2
                                              << QByteArray("quenrow-cli: --long goes with an address N to write.\n");
    QTest::newRow("get -1") << QStringList{"get", "-1"} << true << 2
                            << QByteArray("quenrow-cli: a CV is a whole number from 0 to 1023.\nTry 'quenrow-cli get "
                                          "--help'.\n");
    // A negative CV after a valid one is refused as well, not taken for an option.
    QTest::newRow("get 1 -29") << QStringList{"get", "1", "-29"} << true << 2
                               << QByteArray("quenrow-cli: a CV is a whole number from 0 to 1023.\n");
    QTest::newRow("set -1 5") << QStringList{"set", "-1", "5"} << true << 2
                              << QByteArray("quenrow-cli: a CV is a whole number from 0 to 1023.\n");
    QTest::newRow("set 5 -1") << QStringList{"set", "5", "-1"} << true << 2
                              << QByteArray("quenrow-cli: a value is a whole number from 0 to 255.\n");
    // Options may come before the positional arguments and still do not hide a negative value.
    QTest::newRow("set --verify 5 -1") << QStringList{"set", "--verify", "5", "-1"} << true << 2
                                       << QByteArray("quenrow-cli: a value is a whole number from 0 to 255.\n");
    // Refused whole, and said so: the window would load its first 1024 rows.
    QTest::newRow("1025 rows") << QStringList{"write", "rows1025.txt"} << true << 2
                               << QByteArray("/rows1025.txt has more CV rows than a table can hold (1024), so it was "
                                             "refused. Nothing was sent.\n");
    QTest::newRow("1025 rows, read") << QStringList{"read", "rows1025.txt"} << true << 2
                                     << QByteArray("/rows1025.txt has more CV rows than a table can hold (1024), so "
                                                   "it was refused. Nothing was sent.\n");
    // The system's reason for each file that cannot be read.
    QTest::newRow("a missing file, its reason")
        << QStringList{"write", "missing.txt"} << true << 2
        << QByteArray("/missing.txt could not be read: No such file or directory.\n");
    // A folder given as the table file: the system's reason, "Is a directory".
    QTest::newRow("a folder") << QStringList{"write", "/tmp"} << true << 2
                              << QByteArray("quenrow-cli: the file /tmp could not be read: Is a directory.\n");
    // /dev/null as a table file is refused with its own words, while as a device (see above) it is
    // refused for not being a serial device.
    QTest::newRow("a device") << QStringList{"diff", "/dev/null"} << true << 2
                              << QByteArray("quenrow-cli: the file /dev/null could not be read: it is a device or a "
                                            "pipe, not a file (- reads standard input).\n");
    QTest::newRow("a file in a missing folder")
        << QStringList{"read", "missing/lok.txt"} << true << 2
        << QByteArray("/missing/lok.txt could not be read: No such file or directory.\n");
    // /dev/full opens, but each write to it fails with "No space left on device", so the log is
    // checked before anything goes to the interface.
    QTest::newRow("a log on a full disk") << QStringList{"write", "lok.txt", "--log", "/dev/full"} << true << 2
                                          << QByteArray("quenrow-cli: the log /dev/full cannot be written: No space "
                                                        "left on device.\n");
    QTest::newRow("a folder as log") << QStringList{"write", "lok.txt", "--log", "/tmp"} << true << 2
                                     << QByteArray("quenrow-cli: the log /tmp cannot be written: Is a directory.\n");
    QTest::newRow("curve, a missing device") << QStringList{"curve", "--device", "/dev/quenrow-nothing"} << false << 3
                                             << QByteArray("quenrow-cli: the port /dev/quenrow-nothing cannot be "
                                                           "opened: No such file or directory.\n");
    QTest::newRow("curve --linear, no interface") << QStringList{"curve", "--linear", "0", "255"} << false << 2
                                                  << QByteArray("quenrow-cli: give the interface with either --device "
                                                                "PATH or --port N.\n");
    // batch reads its answers from standard input, so it cannot read its table from there too.
    QTest::newRow("batch from standard input") << QStringList{"batch", "-"} << true << 2
                                               << QByteArray("quenrow-cli: batch waits for its lines on standard input, "
                                                             "so FILE cannot be -.\n");
}

void TestCli::errors()
{
    QFETCH(QStringList, args);
    QFETCH(bool, withDevice);
    QFETCH(int, status);
    QFETCH(QByteArray, error);
    Bench b;
    QVERIFY(b.started);
    // Rows count from the first CV row, so "x1" is row 2 in the message.
    QVERIFY(writeBytes(b.path("bad.txt"), "\"CV,Value,Range,Description\r\n1,3,,\r\nx1,4,,\r\n\"\r\n"));
    // open.txt lacks the closing quote line, which gives the "last line ... not loaded" error.
    QVERIFY(writeBytes(b.path("open.txt"), "\"CV,Value,Range,Description\r\n1,3,,\r\n2,4,,\r\n"));
    // empty.txt has no bytes at all, and header.txt below has only the header and the closing
    // line; both must say that there are no CV rows.
    QVERIFY(writeBytes(b.path("empty.txt"), ""));
    QVERIFY(writeBytes(b.path("header.txt"), "\"CV,Value,Range,Description\r\n\"\r\n"));
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    QByteArray rows1025 = "\"CV,Value,Range,Description\r\n";
    // row % 1000 + 1 keeps every CV within 1 to 1000, so row 1000 gives CV 1 and row 1025 gives CV
    // 26. Only the count of 1025 rows can then be the reason for refusing the file.
    for (int row = 1; row <= 1025; ++row)
        rows1025 += QByteArray::number(row % 1000 + 1) + ",7,,\r\n";
    QVERIFY(writeBytes(b.path("rows1025.txt"), rows1025 + "\"\r\n"));
    // The same .txt rewrite as withFiles, so "missing/out.txt" and "missing/log.txt" become
    // absolute paths as well.
    for (QString &a : args) {
        if (a.endsWith(QLatin1String(".txt")))
            a = b.path(a);
    }
    const Run r = b.run(args, withDevice);
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(error), r.err.constData());
    // Words that read like success, and Qt's own warnings, do not reach the user.
    QVERIFY2(!r.err.contains("were loaded"), r.err.constData());
    QVERIFY2(!r.err.contains("QIODevice") && !r.err.contains("QFile"), r.err.constData());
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
    // 400 rows, every one holding 7, give a write long enough to interrupt in its middle.
    for (int cv = 1; cv <= 400; ++cv)
        table += QByteArray::number(cv) + ",7,0-255,\r\n";
    QVERIFY(writeBytes(b.path("long.txt"), table + "\"\r\n"));
    QProcess p;
    // Started directly rather than through start(), with an absolute table path, so the working
    // directory plays no part.
    p.start(QStringLiteral(QUENROW_CLI), {"write", b.path("long.txt"), "--device", b.device()});
    QVERIFY(p.waitForStarted());
    // More than 100 groups in the log means the preamble and at least 100 frames are out, so the
    // signal comes in the middle of the write.
    QTRY_VERIFY_WITH_TIMEOUT(readBytes(b.log).count('\n') > 100, 10000);
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(10000));
    // 130 = 128 + SIGINT's 2.
    QCOMPARE(p.exitCode(), 130);
    // split leaves an empty last element after the final '\n'. groups[0] is the opening preamble.
    // A full write would give 403 elements, so fewer than 400 shows that it stopped.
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
        // fromHex of 0x88 or 0x89 written in hex gives one byte. Frame k is CV 400 − k: for k = 0
        // that is 0x89, 0x90 (400 % 256 = 144), 7 and the check 0x89 ^ 0x90 ^ 0x07 = 0x1E.
        const QByteArray frame = QByteArray::fromHex(QByteArray::number(command, 16)) + char(address) + char(7)
                                 + char(command ^ address ^ 7);
        // Each line has to equal a whole frame, so a frame cut in two would fail here.
        QCOMPARE(frames[k], frame.toHex(' ').toUpper());
    }
}

void TestCli::adapterPulled_data()
{
    QTest::addColumn<QStringList>("args");
    // get and set send the preamble and one frame, 2 groups; read and write of lok.txt's three
    // rows send the preamble and three frames, 4 groups.
    QTest::addColumn<int>("groups"); // the preamble and the frames sent
    QTest::newRow("get") << QStringList{"get", "29"} << 2;
    QTest::newRow("set") << QStringList{"set", "29", "5"} << 2;
    QTest::newRow("read") << QStringList{"read", "lok.txt", "-o", "out.txt"} << 4;
    QTest::newRow("write") << QStringList{"write", "lok.txt"} << 4;
}

// The adapter is pulled while the command waits for a silent interface: the
// command fails with status 3 as soon as the port is lost, rather than after
// the interface's silence (status 1), and does not wait for the adapter,
// which comes back a moment later. Nothing is written.
void TestCli::adapterPulled()
{
    QFETCH(QStringList, args);
    QFETCH(int, groups);
    // --silent keeps the interface from answering; --replug-after 200 lets the simulator bring the
    // adapter back later, which the command must not wait for.
    Bench b({"--silent", "--replug-after", "200"});
    QVERIFY(b.started);
    args = b.withFiles(args);
    QVERIFY(!args.isEmpty());
    QProcess p;
    // The arguments already hold absolute paths from withFiles; the bench's device goes at the
    // end.
    p.start(QStringLiteral(QUENROW_CLI), args + QStringList{"--device", b.device()});
    QVERIFY(p.waitForStarted());
    // Pulled while the command waits for the answer, not while it still sends:
    // a busy machine would otherwise cut the transmission, which is another case.
    QTRY_COMPARE_WITH_TIMEOUT(b.received().count('\n'), groups, 10000);
    b.pull();
    QVERIFY(p.waitForFinished(30000));
    // 3 is a lost port, set apart from the 1 a silent interface gives after its wait.
    QCOMPARE(p.exitCode(), 3);
    QCOMPARE(p.readAllStandardError(),
             QByteArray("quenrow-cli: The connection to the interface was lost (the adapter was unplugged or switched "
                        "off). The port has been closed.\n"));
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    // out.txt still holds "kept" for read, and write's files were not touched.
    QCOMPARE(readBytes(b.path("out.txt")), QByteArray("kept"));
}

// ports lists what the window's search finds for the edition: the program
// folder's COMn entries first, as the window numbers them, each only when it
// opens as a serial port. It names that folder, and the port its Com.TXT
// remembers.
void TestCli::portsAsTheWindowNumbersThem()
{
    Bench b;
    QVERIFY(b.started);
    // A tree of its own, so the copied program finds the edition folder "Quenrow-V1.5_USA" beside
    // its bin folder.
    QTemporaryDir root;
    // The program beside the English edition's program folder, as in the build.
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Quenrow-V1.5_USA")));
    const QString program = root.filePath(QStringLiteral("bin/quenrow-cli"));
    // The copy makes root/bin the program's location; running the built file in place would search
    // another tree.
    QVERIFY(QFile::copy(QStringLiteral(QUENROW_CLI), program));
    // COM3 is a symlink to the pseudo-terminal. Its listing line is "COM 3", a tab, the link's
    // path, " -> " and the resolved device.
    QVERIFY(QFile::link(b.device(), root.filePath(QStringLiteral("Quenrow-V1.5_USA/COM3"))));
    // Not a serial port: the window's search does not list it.
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), root.filePath(QStringLiteral("Quenrow-V1.5_USA/COM4"))));
    QProcess p;
    p.start(program, {"ports"});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray listed = p.readAllStandardOutput();
    const QList<QByteArray> lines = listed.split('\n');
    // canonicalFilePath resolves the symlinks, so the expected target is the /dev/pts/N path
    // itself.
    QVERIFY2(lines.contains("COM 3\t" + QDir(root.path()).filePath(QStringLiteral("Quenrow-V1.5_USA/COM3")).toUtf8()
                            + " -> " + QFileInfo(b.device()).canonicalFilePath().toUtf8()),
             listed.constData());
    // COM4 points to /dev/null, which does not open as a serial port, so neither it nor its target
    // may be listed.
    QVERIFY2(!listed.contains("/dev/null"), listed.constData());
    const QByteArray folder = QDir(root.path()).filePath(QStringLiteral("Quenrow-V1.5_USA")).toUtf8();
    // With no Com.TXT yet, standard error names the folder the program searched and says that no
    // port is remembered.
    QCOMPARE(p.readAllStandardError(), "quenrow-cli: the port folder is " + folder + "; it has no Com.TXT.\n");

    // Com.TXT now names COM 3, so the next run reports it as the remembered port.
    QVERIFY(writeBytes(root.filePath(QStringLiteral("Quenrow-V1.5_USA/Com.TXT")), "\"4,3,\"\r\n"));
    p.start(program, {"ports"});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.readAllStandardError(),
             "quenrow-cli: the port folder is " + folder + "; its Com.TXT remembers COM 3.\n");
    // -q drops the note on standard error; the list on standard output stays.
    p.start(program, {"ports", "-q"});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.readAllStandardError(), QByteArray());
}

// -o onto a FIFO: the table goes through it to its reader, and it stays a FIFO.
void TestCli::outputIntoAFifo()
{
    Bench b;
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    const QString fifo = b.path("fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess reader;
    // cat is started first: opening a FIFO for writing blocks until it has a reader.
    reader.start(QStringLiteral("cat"), {fifo});
    QVERIFY(reader.waitForStarted());
    // "lok.txt" is relative and resolves in the simulator's folder, which run sets as the working
    // directory.
    const Run r = b.run({"read", "lok.txt", "-o", fifo});
    // cat ends once the program closes its end of the FIFO, so its whole output is there to
    // compare.
    QVERIFY(reader.waitForFinished(10000));
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(reader.readAllStandardOutput(), locoWithDecoderValues);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    // Still a FIFO after the run. Saving through a temporary file and a rename would have left a
    // regular file at this path.
    QVERIFY(S_ISFIFO(st.st_mode));
}

// -o onto a device node is written into in place, never replaced by a file:
// the null device takes the table, the full device refuses it with its reason.
void TestCli::outputIntoDeviceNodes_data()
{
    QTest::addColumn<int>("minorNumber");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("a null device (1, 3)") << 3 << 0 << QByteArray();
    // Major 1 with minor 3 or 7 is the null or full device, as the row names say; the first takes
    // every byte, the second refuses every write.
    QTest::newRow("a full device (1, 7)")
        << 7 << 2
        << QByteArray(" is a device or a pipe, not a file, so the table was written into it in place, and that "
                      "failed: No space left on device.\n");
}

void TestCli::outputIntoDeviceNodes()
{
    QFETCH(int, minorNumber);
    QFETCH(int, status);
    QFETCH(QByteArray, error);
    // The skip comes before the Bench, so no simulator is started for nothing.
    if (!isRoot())
        QSKIP("making a device node needs root; run as root to check that -o writes into one in place");
    Bench b;
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    const QString node = b.path("device");
    // A character device with mode 0600 inside the bench's folder, so the test never writes to the
    // system's own nodes.
    QCOMPARE(::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, makedev(1, minorNumber)), 0);
    const Run r = b.run({"read", "lok.txt", "-o", node});
    QCOMPARE(r.status, status);
    // An empty error means nothing may reach standard error. Otherwise the message starts with the
    // node's path, encoded as the program prints it.
    QCOMPARE(r.err, error.isEmpty() ? error : "quenrow-cli: " + QFile::encodeName(node) + error);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(node).constData(), &st), 0);
    QVERIFY(S_ISCHR(st.st_mode));
    // Still a character device with the same minor number, so the program wrote into it and did
    // not replace it.
    QCOMPARE(int(minor(st.st_rdev)), minorNumber);
    // Nothing was left beside it either.
    QCOMPARE(QDir(b.dir.path()).entryList({"device*"}, QDir::AllEntries | QDir::System), QStringList{"device"});
}

// Data that cannot reach standard output is an error with its reason, after
// the port closed as Quit closes it.
void TestCli::standardOutputThatFails_data()
{
    QTest::addColumn<QStringList>("args");
    // sent is the transmission expected before the failure, and empty for --help, which opens no
    // port and so gets no --device either.
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("get") << QStringList{"get", "29"} << QByteArray(preamble + frameLine(true, 29) + preamble);
    QTest::newRow("read") << QStringList{"read", "lok.txt"}
                          << QByteArray(preamble + frameLine(true, 1) + frameLine(true, 2) + frameLine(true, 300)
                                        + preamble);
    QTest::newRow("help") << QStringList{"--help"} << QByteArray();
    // Not 1, which says "differences found".
    QTest::newRow("diff finding differences")
        << QStringList{"diff", "lok.txt"}
        << QByteArray(preamble + frameLine(true, 1) + frameLine(true, 2) + frameLine(true, 300) + preamble);
}

void TestCli::standardOutputThatFails()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, sent);
    // Something else on this machine may have replaced the device: then this
    // test says so rather than blaming the program.
    struct stat full {};
    QVERIFY2(::stat("/dev/full", &full) == 0 && S_ISCHR(full.st_mode), "/dev/full is no character device");
    Bench b;
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    QProcess p;
    // Every write to /dev/full fails with ENOSPC, so the program's first output to standard output
    // fails.
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    // The device is added only when a transmission is expected, so --help runs without one.
    const Run r = b.run(p, args, !sent.isEmpty());
    // Status 2 for every row; for diff that means an error, since its 1 means that differences
    // were found.
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err, QByteArray("quenrow-cli: cannot write to standard output: No space left on device.\n"));
    // For get, read and diff the whole transmission, closing preamble included, went out before
    // the output failed.
    QCOMPARE(b.receivedSinceLast(), sent);
}

// SIGTERM and SIGHUP during a read end it as Ctrl+C does: the group in
// flight goes out whole, then the closing preamble; the port closes, its
// lock goes, nothing is written, and the status is 128 + the signal. The
// next program finds the interface between groups and reads the right value.
void TestCli::signalsEndAReadBetweenGroups_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("afterGroups");
    // The read has 300 frames. The rows signal after 3, 150 or 240 groups, or 3 and 150 for
    // SIGHUP.
    QTest::newRow("SIGTERM early") << int(SIGTERM) << 3;
    QTest::newRow("SIGTERM half-way") << int(SIGTERM) << 150;
    // Late, yet far enough from the end that a busy machine delivers the
    // signal before the last frames are out.
    QTest::newRow("SIGTERM late") << int(SIGTERM) << 240;
    QTest::newRow("SIGHUP early") << int(SIGHUP) << 3;
    QTest::newRow("SIGHUP half-way") << int(SIGHUP) << 150;
}

void TestCli::signalsEndAReadBetweenGroups()
{
    QFETCH(int, signalNumber);
    QFETCH(int, afterGroups);
    Bench b({"--pace"});
    QVERIFY(b.started);
    // 300 rows, CV 1 to 300, so the read sends CV 1 first and CV 300 last.
    QVERIFY(writeBytes(b.path("long.txt"), tableOf(1, 300, 7)));
    // out.txt holds "kept" before the run; a read cut short must leave it that way.
    QVERIFY(writeBytes(b.path("out.txt"), "kept"));
    QProcess p;
    b.start(p, {"read", "long.txt", "-o", "out.txt"});
    // Polled on the simulator's log, so the signal arrives after at least afterGroups + 1 groups.
    QTRY_VERIFY_WITH_TIMEOUT(b.receivedMoreThan(afterGroups), 10000);
    ::kill(pid_t(p.processId()), signalNumber);
    QVERIFY(p.waitForFinished(10000));
    // NormalExit: the program catches the signal and exits with a code, rather than being killed
    // by it.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    // SIGTERM 15 gives 143, and SIGHUP 1 gives 129.
    QCOMPARE(p.exitCode(), 128 + signalNumber);
    const QList<QByteArray> groups = b.receivedSinceLast().split('\n');
    QVERIFY2(groups.size() < 300, "stopped early");
    QByteArray expected = preamble;
    // groups.size() − 3 frames went out, CV 1 onward in file order, so what was logged has to be a
    // clean start of the full read with no frame cut.
    for (int cv = 1; cv <= groups.size() - 3; ++cv)
        expected += frameLine(true, cv);
    // join('\n') over the split parts, with the empty tail, gives back the text ending in '\n', so
    // the whole log is compared at once.
    QCOMPARE(groups.join('\n'), expected + preamble);
    QCOMPARE(readBytes(b.path("out.txt")), QByteArray("kept"));
    // On failure the message lists both lock paths, so it shows where a lock was looked for.
    QVERIFY2(!b.lockLeft(), qPrintable(b.lockFiles().join(QLatin1Char(' '))));

    // A fresh program reads CV 300 as 133 with a single frame, so the interface was left between
    // groups and in step.
    const Run r = b.run({"get", "300"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray("133\n"));
    QCOMPARE(b.receivedSinceLast(), preamble + frameLine(true, 300) + preamble);
}

// A write stopped part-way names the CVs written, from the last row up, and
// those not written; the log holds exactly the ones written.
void TestCli::interruptedWriteNamesItsCvs()
{
    Bench b({"--pace"});
    QVERIFY(b.started);
    // CVs 101 to 400 all hold 9, and the write goes from CV 400 down to CV 101.
    QVERIFY(writeBytes(b.path("long.txt"), tableOf(101, 400, 9)));
    QProcess p;
    b.start(p, {"write", "long.txt", "--log", "log.csv"});
    // More than 100 groups logged: the preamble and at least 100 written frames.
    QTRY_VERIFY_WITH_TIMEOUT(b.receivedMoreThan(100), 10000);
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(10000));
    // 143 = 128 + SIGTERM's 15.
    QCOMPARE(p.exitCode(), 143);
    const QList<QByteArray> groups = b.receivedSinceLast().split('\n');
    const int written = int(groups.size()) - 3; // the preamble twice, and the empty end
    // At least 100 because of the wait, fewer than 300 because the signal stopped the write.
    QVERIFY(written >= 100 && written < 300);
    QByteArray expected = preamble;
    for (int k = 0; k < written; ++k)
        expected += frameLine(false, 400 - k, 9);
    QCOMPARE(groups.join('\n'), expected + preamble);
    const QByteArray err = p.readAllStandardError();
    const QByteArray said = QStringLiteral("quenrow-cli: the write stopped part-way. Written, from the last row up: "
                                           "CV 400-%1. Not written: CV %2-101.\n")
                                .arg(400 - written + 1)
                                .arg(400 - written)
                                .toUtf8();
    QVERIFY2(err.endsWith(said), err.constData());
    const QList<QByteArray> lines = readBytes(b.path("log.csv")).split('\n');
    // The header, one line per CV written, and the empty element after the last '\n': written + 2.
    QCOMPARE(lines.size(), written + 2);
    QCOMPARE(lines.first(), QByteArray("time,device,cv,value,read_back"));
    // lines[written] is the last CV that went out, 400 − written + 1. Its read_back field is empty
    // because the write had no --verify.
    QVERIFY2(lines[written].endsWith("," + QFile::encodeName(b.device()) + "," + QByteArray::number(400 - written + 1)
                                     + ",9,"),
             lines[written].constData());
}

// A port another program has open: the system's reason, and nothing sent.
void TestCli::busyPortSaysSo()
{
    Bench b({"--pace"});
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("long.txt"), tableOf(1, 300, 7)));
    QProcess holder;
    // The holder's 300-CV read keeps the port open for its whole length.
    b.start(holder, {"read", "long.txt", "-o", "out.txt"});
    // More than 10 groups logged means the holder has the port open for certain.
    QTRY_VERIFY_WITH_TIMEOUT(b.receivedMoreThan(10), 10000);
    const Run r = b.run({"get", "1"});
    QCOMPARE(r.status, 3);
    QCOMPARE(r.err, "quenrow-cli: the port " + QFile::encodeName(b.device())
                        + " cannot be opened: Device or resource busy.\n");
    // The holder finishes with 0, so the refused attempt did not disturb it.
    QVERIFY(holder.waitForFinished(20000));
    QCOMPARE(holder.exitCode(), 0);
    // The holder's read went out whole, nothing of the refused one among it.
    QCOMPARE(b.receivedSinceLast().count('\n'), 302);
}

// Text from a file, or from the arguments, reaches the terminal with its
// control characters escaped: an escape sequence cannot steer the terminal.
void TestCli::controlCharactersAreEscaped_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("error");
    // An ESC sequence to clear the screen is put in front of the CV cell; the message quotes it
    // with the ESC written out as "\x1b".
    QTest::newRow("a CV cell") << QByteArray("\"CV,Value,Range,Description\r\n\x1b[2J1,3,,\r\n\"\r\n")
                               << QStringList{"write", "junk.txt"}
                               << QByteArray("quenrow-cli: Row 1 has no valid CV number (\"\\x1b[2J1\"): a CV must "
                                             "be a whole number from 0 to 1023. Nothing was sent.\n");
    // \x81 is a C1 control in Latin-1 terms and \x7f is DEL; both come out as escape text.
    QTest::newRow("a value cell, C1 and DEL") << QByteArray("\"CV,Value,Range,Description\r\n1,\x81\x7f,,\r\n\"\r\n")
                                              << QStringList{"write", "junk.txt"}
                                              << QByteArray("quenrow-cli: Row 1 has no valid value (\"\\x81\\x7f\"): "
                                                            "a value must be a whole number from 0 to 255. Nothing "
                                                            "was sent.\n");
    // The table lacks its closing line, and the last line, holding an OSC sequence ending in BEL,
    // is quoted with both escaped.
    QTest::newRow("a last line left out") << QByteArray("\"CV,Value,Range,Description\r\n1,3,,\r\n2,4,\x1b]0;x\x07")
                                          << QStringList{"read", "junk.txt"}
                                          << QByteArray("2,4,\\x1b]0;x\\x07");
    // A lone LF does not end a line in a file with CR LF: the line it joins is quoted on one line.
    QTest::newRow("mixed line ends") << QByteArray("\"CV,Value,Range,Description\r\n1,3\n2,4,,\r\n\"\r\n")
                                     << QStringList{"write", "junk.txt"}
                                     << QByteArray("quenrow-cli: Row 1 has no valid value (\"3\\n2\"): a value must "
                                                   "be a whole number from 0 to 255. Nothing was sent.\n");
    // The row has no file, so errors() adds no --device; the row's own device path carries an ESC
    // into the argument.
    QTest::newRow("an argument") << QByteArray() << QStringList{"get", "1", "--device", "/dev/\x1b[31mred"}
                                 << QByteArray("quenrow-cli: the port /dev/\\x1b[31mred cannot be opened: No such "
                                               "file or directory.\n");
}

void TestCli::controlCharactersAreEscaped()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, error);
    Bench b;
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("junk.txt"), file));
    // file.size() > 0 stands for withDevice, since the argument row gives its own --device.
    const Run r = b.run(args, file.size() > 0);
    // 2 for the bad files, 3 for the device that cannot be opened.
    QVERIFY(r.status == 2 || r.status == 3);
    QVERIFY2(r.err.contains(error), r.err.constData());
    // Every byte of standard error is checked: below 0x20 only the newline may occur. Bytes from
    // 0x7F up pass this loop; the rows' expected texts show how DEL and C1 bytes come out.
    for (char c : r.err)
        QVERIFY2(uchar(c) >= 0x20 || c == '\n', r.err.toHex(' ').constData());
    // In every row the program stops before anything reaches the interface.
    QCOMPARE(b.receivedSinceLast(), QByteArray());
}

// What a shell user expects: --opt=value, -- ends the options, -V, a
// command's --help, -q, and - for standard input.
void TestCli::conventions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("out");   // standard output starts with this
    QTest::addColumn<QByteArray>("err");   // standard error is this
    const QByteArray lok7 = "\"CV,Value,Range,Description\r\n7,1,,\r\n2,4,,\r\n\"\r\n";
    // The note the write gives when it leaves out CV 7, with the reason and the way to write it
    // anyway.
    const QByteArray note = "quenrow-cli: CV 7 is left out: CV 7 and 8 are read-only, and many decoders take a "
                            "write to CV 8 as a reset to factory settings. Use set to write them on purpose.\n";
    // DEVICE is a placeholder that conventions() replaces with the bench's device path, also
    // inside "--device=DEVICE".
    QTest::newRow("--device=PATH") << QStringList{"get", "29", "--device=DEVICE"} << QByteArray() << QByteArray("99\n")
                                   << QByteArray();
    // --device comes before the command. After "--", "-lok.txt" is taken as a file name, not as an
    // option.
    QTest::newRow("-- ends the options") << QStringList{"--device", "DEVICE", "read", "--", "-lok.txt"} << QByteArray()
                                         << locoWithDecoderValues << QByteArray();
    QTest::newRow("-V") << QStringList{"-V"} << QByteArray() << QByteArray("quenrow-cli 1.5\n") << QByteArray();
    QTest::newRow("--version") << QStringList{"--version"} << QByteArray() << QByteArray("quenrow-cli 1.5\n")
                               << QByteArray();
    QTest::newRow("read --help") << QStringList{"read", "--help"} << QByteArray()
                                 << QByteArray("Usage: quenrow-cli read FILE (--device PATH | --port N) [OPTIONS]\n"
                                               "Reads every CV of the table in FILE")
                                 << QByteArray();
    QTest::newRow("batch -h") << QStringList{"batch", "-h"} << QByteArray()
                              << QByteArray("Usage: quenrow-cli batch FILE (--device PATH | --port N) [OPTIONS]\n")
                              << QByteArray();
    // A note on standard error, and still status 0: CV 7 is left out and CV 2 is written.
    QTest::newRow("a note") << QStringList{"write", "lok7.txt", "--device", "DEVICE"} << QByteArray() << QByteArray()
                            << note;
    QTest::newRow("-q keeps the note back") << QStringList{"write", "-q", "lok7.txt", "--device", "DEVICE"}
                                            << QByteArray() << QByteArray() << QByteArray();
    // The input column carries the table; "-" makes read take it from standard input.
    QTest::newRow("- reads standard input") << QStringList{"read", "-", "--device", "DEVICE"} << loco
                                            << locoWithDecoderValues << QByteArray();
    QTest::newRow("-o - is standard output") << QStringList{"read", "lok.txt", "-o", "-", "--device", "DEVICE"}
                                             << QByteArray() << locoWithDecoderValues << QByteArray();
    QTest::newRow("--output=-") << QStringList{"read", "lok.txt", "--output=-", "--device", "DEVICE"} << QByteArray()
                                << locoWithDecoderValues << QByteArray();
}

void TestCli::conventions()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    Bench b;
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    QVERIFY(writeBytes(b.path("-lok.txt"), loco));
    QVERIFY(writeBytes(b.path("lok7.txt"), "\"CV,Value,Range,Description\r\n7,1,,\r\n2,4,,\r\n\"\r\n"));
    // replace also works inside "--device=DEVICE", which is why this is not a whole-argument
    // match.
    for (QString &a : args)
        a.replace(QLatin1String("DEVICE"), b.device());
    // withDevice is false because every row places --device itself or needs none.
    const Run r = b.run(args, false, input);
    QCOMPARE(r.err, err);
    QCOMPARE(r.status, 0);
    // Only the start is checked, since the help texts go on past the lines given in the rows.
    QVERIFY2(r.out.startsWith(out), r.out.constData());
}

// A person at a terminal sees the CVs counted and the time left; the line
// is cleared at the end. Into a pipe, or with -q, nothing of it.
void TestCli::progressOnATerminal_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<QByteArray>("term");
    QTest::newRow("on a terminal") << false << QByteArray("xterm");
    QTest::newRow("-q") << true << QByteArray("xterm");
    QTest::newRow("TERM=dumb") << false << QByteArray("dumb");
}

void TestCli::progressOnATerminal()
{
    QFETCH(bool, quiet);
    QFETCH(QByteArray, term);
    Bench b({"--pace"});
    QVERIFY(b.started);
    // 300 rows, so the write lasts long enough for the progress line to change.
    QVERIFY(writeBytes(b.path("long.txt"), tableOf(101, 400, 9)));
    // A pseudo-terminal whose slave becomes the program's standard error, so the program sees a
    // terminal there.
    Pty terminal;
    QVERIFY(terminal.isValid());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // TERM is set for every row, "xterm" or "dumb", so the choice does not depend on the machine
    // running the tests.
    env.insert(QStringLiteral("TERM"), QString::fromLatin1(term));
    p.setProcessEnvironment(env);
    // Only standard error goes to the terminal; standard output stays a pipe and has to stay
    // empty.
    p.setStandardErrorFile(terminal.slaveName());
    const Run r = b.run(p, quiet ? QStringList{"write", "long.txt", "-q"} : QStringList{"write", "long.txt"});
    QCOMPARE(r.status, 0);
    // Everything the run put on the terminal; with -q it has to be nothing at all.
    const QByteArray shown = terminal.read(1, 500);
    if (quiet) {
        QCOMPARE(shown, QByteArray());
        return;
    }
    // The line opens with a carriage return and then the bracket of the bar, so each update
    // overwrites the one before it.
    QVERIFY2(shown.startsWith("\r["), shown.constData());
    // The last update counts all 300 CVs.
    QVERIFY2(shown.contains("] 300/300 CVs"), shown.constData());
    // At least one update shows a count and a time left in seconds.
    QVERIFY2(QRegularExpression(QStringLiteral("\\] [0-9]+/300 CVs, [0-9]+ s left"))
                 .match(QString::fromUtf8(shown))
                 .hasMatch(),
             shown.constData());
    // Progress counts CVs; it never reports bytes.
    QVERIFY(!shown.contains(" bytes"));
    if (term == "dumb") {
        // No escape sequence: spaces clear the line.
        QVERIFY2(!shown.contains('\x1b'), shown.constData());
        // With TERM=dumb the line is cleared by returning to its start, writing at least 30 spaces
        // and returning again.
        QVERIFY2(QRegularExpression(QStringLiteral("\r {30,}\r$")).match(QString::fromUtf8(shown)).hasMatch(),
                 shown.constData());
        return;
    }
    // Otherwise it ends with a carriage return and ESC [K, which erases to the end of the line.
    QVERIFY2(shown.endsWith("\r\x1b[K"), shown.constData());
}

// A loco file's text shows as UTF-8 on a terminal, escaped; into a pipe it
// stays the file's Windows-1252 bytes.
void TestCli::tableTextOnATerminal()
{
    Bench b;
    QVERIFY(b.started);
    // Ä as the Windows-1252 byte \xC4, followed by ESC [5m, a terminal's blink sequence.
    QVERIFY(writeBytes(b.path("lok.txt"), QByteArray(loco).replace("Maker", "Hersteller \xC4\x1b[5m")));
    Pty terminal;
    QVERIFY(terminal.isValid());
    QProcess p;
    // Standard output goes to the pseudo-terminal, so the program sees a terminal for the table
    // itself.
    p.setStandardOutputFile(terminal.slaveName());
    Run r = b.run(p, {"read", "lok.txt"});
    QCOMPARE(r.status, 0);
    QCOMPARE(terminal.read(int(locoWithDecoderValues.size()) + 17, 2000),
             QByteArray(locoWithDecoderValues).replace("Maker", "Hersteller \xC3\x84\\x1b[5m"));
    // The same read into a pipe gives the file's raw bytes, ESC included.
    r = b.run({"read", "lok.txt"});
    QCOMPARE(r.out, QByteArray(locoWithDecoderValues).replace("Maker", "Hersteller \xC4\x1b[5m"));
}

// get with several CVs: one "CV VALUE" line each, in the order given, all
// read in one transmission.
void TestCli::severalCvs_data()
{
    QTest::addColumn<QStringList>("cvs");
    QTest::addColumn<QByteArray>("out");
    // A single CV gives the value alone; several give "CV VALUE".
    QTest::newRow("one") << QStringList{"300"} << QByteArray("133\n");
    QTest::newRow("three") << QStringList{"29", "1", "300"} << QByteArray("29 99\n1 11\n300 133\n");
    // "002" is CV 2 and is printed as 2. It is read twice, a frame each time, and shown twice.
    QTest::newRow("one twice, with a leading zero") << QStringList{"2", "002"} << QByteArray("2 22\n2 22\n");
}

void TestCli::severalCvs()
{
    QFETCH(QStringList, cvs);
    QFETCH(QByteArray, out);
    Bench b;
    QVERIFY(b.started);
    const Run r = b.run(QStringList{"get"} + cvs);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, out);
    // One transmission: the preamble, a frame for each CV asked, in that order.
    QByteArray sent = preamble;
    for (const QString &cv : cvs)
        sent += frameLine(true, cv.toInt());
    QCOMPARE(b.receivedSinceLast(), sent + preamble);
}

// --format json: one document a JSON reader takes whole.
void TestCli::json_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("get one") << QStringList{"get", "29", "--format", "json"} << QByteArray(R"({"29": 99})");
    QTest::newRow("get several") << QStringList{"get", "1", "29", "300", "--format=json"}
                                 << QByteArray(R"({"1": 11, "29": 99, "300": 133})");
    QTest::newRow("read") << QStringList{"read", "lok.txt", "--format", "json"}
                          << QByteArray(R"([{"cv": 1, "value": 11, "range": "1-127", "description": "Address"},
                                            {"cv": 2, "value": 22, "range": "0-255", "description": "Start voltage"},
                                            {"cv": 300, "value": 133, "range": "0-255",
                                             "description": "Hersteller \u00c4\u001b"}])");
}

void TestCli::json()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, expected);
    Bench b;
    QVERIFY(b.started);
    // An ESC in the description, which JSON has to carry escaped.
    QVERIFY(writeBytes(b.path("lok.txt"), QByteArray(loco).replace("Maker", "Hersteller \xC4\x1b")));
    const Run r = b.run(args);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The document ends in a newline, as a line-based shell tool expects.
    QVERIFY(r.out.endsWith("}\n") || r.out.endsWith("]\n"));
    // Parsed documents are compared, so spacing does not matter; jsonKeysInTheOrderGiven compares
    // the exact bytes and the key order.
    QCOMPARE(doc, QJsonDocument::fromJson(expected));
}

// diff reads and compares, writes nothing, and prints "CV FILE DECODER"
// for each value that differs.
void TestCli::diffComparesWithoutWriting_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("sent");
    // "0133" equals the decoder's 133, so everything matches: no output and status 0.
    QTest::newRow("all match") << QByteArray("\"CV,Value,Range,Description\r\n1,11,,\r\n300,0133,,\r\n\"\r\n") << 0
                               << QByteArray() << QByteArray(preamble + frameLine(true, 1) + frameLine(true, 300));
    // CV 1 matches. CV 2 has 4 in the file and 22 in the decoder, CV 29 has 98 and 99, so status 1
    // and one "CV FILE DECODER" line for each.
    QTest::newRow("two differ") << QByteArray("\"CV,Value,Range,Description\r\n1,11,,\r\n2,4,,\r\n29,98,,\r\n\"\r\n")
                                << 1 << QByteArray("2 4 22\n29 98 99\n")
                                << QByteArray(preamble + frameLine(true, 1) + frameLine(true, 2) + frameLine(true, 29));
}

void TestCli::diffComparesWithoutWriting()
{
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, sent);
    Bench b;
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), file));
    const Run r = b.run({"diff", "lok.txt"});
    QCOMPARE(r.status, status);
    QCOMPARE(r.out, out);
    QCOMPARE(r.err, QByteArray());
    // Read frames only, no write among them.
    QCOMPARE(b.receivedSinceLast(), sent + preamble);
}

// --dry-run opens no port: the CVs and values in the order write sends them.
void TestCli::dryRunOpensNoPort()
{
    Bench b;
    QVERIFY(b.started);
    // File order is 1, 8, 7, 300, 2, and "05" carries a leading zero.
    QVERIFY(writeBytes(b.path("lok.txt"), "\"CV,Value,Range,Description\r\n1,3,,\r\n8,0,,\r\n7,5,,\r\n300,05,,\r\n"
                                          "2,4,,\r\n\"\r\n"));
    // A device that does not exist: any attempt to open it would end with status 3, so status 0
    // proves that no port was opened.
    const Run r = b.run({"write", "lok.txt", "--dry-run", "--device", "/dev/quenrow-nothing"}, false);
    QCOMPARE(r.status, 0);
    // From the last row up: 2, 300, then 7 and 8 left out, then 1; "05" is printed as 5.
    QCOMPARE(r.out, QByteArray("2 4\n300 5\n1 3\n"));
    QCOMPARE(r.err, QByteArray("quenrow-cli: CV 7 and CV 8 are left out: CV 7 and 8 are read-only, and many decoders "
                               "take a write to CV 8 as a reset to factory settings. Use set to write them on "
                               "purpose.\n"));
    QCOMPARE(b.receivedSinceLast(), QByteArray());
}

// --log appends a CSV line per CV written: time, device, CV, value and,
// with --verify, the value read back; the header once, when the log is new.
void TestCli::writeLogRecordsEachCv()
{
    // --stuck 2 keeps CV 2 at 22, so the first run's read-back finds it.
    Bench b({"--stuck", "2"});
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    // The --verify run fails with 1, yet logs all three CVs, each with its read-back value; CV 2's
    // shows 22.
    Run r = b.run({"write", "lok.txt", "--verify", "--log", "log.csv"});
    QCOMPARE(r.status, 1);
    // The second run appends to the same log without a second header, and with empty read-back
    // fields.
    r = b.run({"write", "lok.txt", "--log", "log.csv"});
    QCOMPARE(r.status, 0);
    const QList<QByteArray> lines = readBytes(b.path("log.csv")).split('\n');
    const QByteArray device = QFile::encodeName(b.device());
    // An ISO 8601 time to the second, with Z or a ±hh:mm offset, then the comma before the device.
    const QRegularExpression time(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}"
                                                 "(Z|[+-][0-9]{2}:[0-9]{2}),"));
    QStringList withoutTime;
    for (const QByteArray &line : lines.mid(1, 6)) {
        QVERIFY2(time.match(QString::fromUtf8(line)).hasMatch(), line.constData());
        // The time is dropped, so the rest can be compared exactly.
        withoutTime << QString::fromUtf8(line.mid(line.indexOf(',') + 1));
    }
    const QString d = b.device();
    QCOMPARE(lines.first(), QByteArray("time,device,cv,value,read_back"));
    QCOMPARE(withoutTime, QStringList({d + ",300,5,5", d + ",2,4,22", d + ",1,3,3", d + ",300,5,", d + ",2,4,",
                                       d + ",1,3,"}));
    // The header, six records and the empty element after the final '\n'.
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.last(), QByteArray());
}

// batch: a line on standard input for each decoder, its result on standard
// output, and a summary.
void TestCli::batch_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("writes");
    // Two Enters write two decoders and "q" ends the batch; the last Enter is never read.
    QTest::newRow("two decoders, then q") << QStringList() << QStringList() << QByteArray("\n\nq\n\n") << 0
                                          << QByteArray("decoder 1: done\ndecoder 2: done\n"
                                                        "decoders: 2 written, 0 failed, 0 skipped\n")
                                          << 2;
    // The end of input after one decoder ends batch as "q" would, with status 0.
    QTest::newRow("the end of input") << QStringList() << QStringList{"--verify"} << QByteArray("\n") << 0
                                      << QByteArray("decoder 1: done\ndecoders: 1 written, 0 failed, 0 skipped\n")
                                      << 1;
    // "s" skips decoder 1; "x" is no answer and is asked again; the Enter then writes decoder 2.
    QTest::newRow("one skipped, one answer asked again") << QStringList() << QStringList() << QByteArray("s\nx\n\n")
                                                         << 0
                                                         << QByteArray("decoder 1: skipped\ndecoder 2: done\n"
                                                                       "decoders: 1 written, 0 failed, 1 skipped\n")
                                                         << 1;
    // --stuck 300 makes each --verify fail, so both decoders fail and the status is 1.
    QTest::newRow("a value that did not take") << QStringList{"--stuck", "300"} << QStringList{"--verify"}
                                               << QByteArray("\n\nq\n") << 1
                                               << QByteArray("decoder 1: failed\ndecoder 2: failed\n"
                                                             "decoders: 0 written, 2 failed, 0 skipped\n")
                                               << 2;
    // "q" at the first prompt: nothing is written, and only the summary comes out.
    QTest::newRow("nothing") << QStringList() << QStringList() << QByteArray("q\n") << 0
                             << QByteArray("decoders: 0 written, 0 failed, 0 skipped\n") << 0;
}

void TestCli::batch()
{
    QFETCH(QStringList, simOptions);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(int, writes);
    Bench b(simOptions);
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    // The input is written in full and then closed, so batch reads exactly these answers.
    const Run r = b.run(QStringList{"batch", "lok.txt"} + options, true, input);
    QCOMPARE(r.status, status);
    QCOMPARE(r.out, out);
    // Per decoder: the writes from the last row up and, with --verify, a second transmission
    // reading back in file order.
    QByteArray write = preamble + frameLine(false, 300, 5) + frameLine(false, 2, 4) + frameLine(false, 1, 3);
    if (options.contains("--verify"))
        write += preamble + frameLine(true, 1) + frameLine(true, 2) + frameLine(true, 300);
    // The per-decoder part repeats writes times; a single closing preamble follows, with none
    // between the decoders.
    QCOMPARE(b.receivedSinceLast(), write.repeated(writes) + preamble);
}

// A signal while batch waits for Enter: the port closes as Quit closes it,
// with the summary, and the status is 128 + the signal.
void TestCli::batchEndsOnASignalWhileWaiting()
{
    Bench b;
    QVERIFY(b.started);
    QProcess p;
    QByteArray said;
    // Decoder 1 has been written and batch waits at decoder 2's prompt.
    QVERIFY(b.atSecondDecoder(p, said));
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(10000));
    // 143 = 128 + SIGTERM.
    QCOMPARE(p.exitCode(), 143);
    // The summary counts only decoder 1, the one written before the signal.
    QCOMPARE(p.readAllStandardOutput(), QByteArray("decoder 1: done\ndecoders: 1 written, 0 failed, 0 skipped\n"));
    // Decoder 1's writes and the closing preamble; nothing goes out for decoder 2.
    QCOMPARE(b.receivedSinceLast(),
             preamble + frameLine(false, 300, 5) + frameLine(false, 2, 4) + frameLine(false, 1, 3) + preamble);
    QVERIFY(!b.lockLeft());
}

// A table from standard input that does not come: a signal ends the wait,
// before anything was opened or sent.
void TestCli::signalWhileReadingStandardInput_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("Ctrl+C") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestCli::signalWhileReadingStandardInput()
{
    QFETCH(int, signalNumber);
    Bench b;
    QVERIFY(b.started);
    QProcess p;
    // start() neither writes nor closes standard input, so "read -" waits for a table that never
    // comes.
    b.start(p, {"read", "-"});
    // Asleep in its wait for input.
    const QString wchan = QStringLiteral("/proc/%1/wchan").arg(p.processId());
    QTRY_VERIFY_WITH_TIMEOUT(readBytes(wchan).contains("poll"), 10000);
    ::kill(pid_t(p.processId()), signalNumber);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    // 128 + the signal number for each row, with a normal exit.
    QCOMPARE(p.exitCode(), 128 + signalNumber);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    // Nothing reaches the interface; any preamble would show that the port had been opened.
    QCOMPARE(b.receivedSinceLast(), QByteArray());
}

// An answer one byte too long cannot be matched to its rows: one rule for
// every command that reads a value, exit 1 with the same words, though the
// engine has reported the byte already. read writes nothing.
void TestCli::surplusByteFails_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("group"); // the group of a transmission whose answer has a byte more
    QTest::addColumn<QByteArray>("error");
    const QByteArray more = "the interface sent more bytes than the answer has; ";
    // The file has three rows: group 4 is the last frame's.
    QTest::newRow("read") << QStringList{"read", "lok.txt"} << "4"
                          << more + "the values cannot be trusted. Nothing was written.\n";
    // get sends the preamble and one frame, so group 2 is the frame.
    QTest::newRow("get") << QStringList{"get", "29"} << "2" << more + "the value cannot be trusted.\n";
    QTest::newRow("write --verify") << QStringList{"write", "lok.txt", "--verify"} << "4"
                                    << more + "the values read back cannot be trusted.\n";
    QTest::newRow("set --verify") << QStringList{"set", "29", "7", "--verify"} << "2"
                                  << more + "the value read back cannot be trusted.\n";
    // curve reads 34 CVs first: group 35 is the last frame's.
    QTest::newRow("curve") << QStringList{"curve"} << "35" << more + "the values cannot be trusted.\n";
    QTest::newRow("curve --linear") << QStringList{"curve", "--linear", "0", "255"} << "35"
                                    << more + "the values cannot be trusted. Nothing was written.\n";
    // A byte inside the answer moves the later groups off their frames.
    QTest::newRow("read, a byte inside the answer")
        << QStringList{"read", "lok.txt"} << "3"
        << QByteArray("The interface's answer does not match the request: no value was taken. If this happens "
                      "again, the interface is out of step: switch it off and on again.\n");
}

void TestCli::surplusByteFails()
{
    QFETCH(QStringList, args);
    QFETCH(QString, group);
    QFETCH(QByteArray, error);
    // --extra-byte makes the simulator answer the given group with one byte more.
    Bench b({"--extra-byte", group});
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    const Run r = b.run(args);
    QCOMPARE(r.status, 1);
    // No output: read writes no table and get prints no value.
    QCOMPARE(r.out, QByteArray());
    // Only the end is matched, since lines reported earlier may come before the final message.
    QVERIFY2(r.err.endsWith("quenrow-cli: " + error), r.err.constData());
}

// address N writes CV 1, or CV 17 before CV 18, then bit 5 of CV 29, which
// it reads first and keeps otherwise; CV 29 is not written when bit 5 is
// right already. address then reads the address back.
void TestCli::setAddress_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("cv29");    // CV 29 before
    QTest::addColumn<QByteArray>("writes"); // the frames after CV 29 is read
    QTest::addColumn<int>("cv29After");
    QTest::addColumn<QByteArray>("shown"); // address without N afterwards
    // CV 29 writes that set or clear bit 5 (32): 6 + 32 = 38 selects the long address, 38 − 32 = 6
    // the short one.
    const QByteArray to6 = preamble + frameLine(false, 29, 6), to38 = preamble + frameLine(false, 29, 38);
    // A short address writes only CV 1, in a transmission of its own.
    const auto shortOf = [](int n) { return preamble + frameLine(false, 1, n); };
    // A long address writes CV 17 and then CV 18, each in a transmission of its own.
    const auto longOf = [](int high, int low) {
        return preamble + frameLine(false, 17, high) + preamble + frameLine(false, 18, low);
    };
    QTest::newRow("1, from 6") << QStringList{"1"} << 6 << shortOf(1) << 6 << QByteArray("1 short\n");
    // From 38 the short address also needs CV 29 back to 6, written after CV 1.
    QTest::newRow("1, from 38") << QStringList{"1"} << 38 << shortOf(1) + to6 << 6 << QByteArray("1 short\n");
    QTest::newRow("3, from 6") << QStringList{"3"} << 6 << shortOf(3) << 6 << QByteArray("3 short\n");
    QTest::newRow("3, from 38") << QStringList{"3"} << 38 << shortOf(3) + to6 << 6 << QByteArray("3 short\n");
    QTest::newRow("127, from 6") << QStringList{"127"} << 6 << shortOf(127) << 6 << QByteArray("127 short\n");
    QTest::newRow("127, from 38") << QStringList{"127"} << 38 << shortOf(127) + to6 << 6 << QByteArray("127 short\n");
    // 128 is above the short range: CV 17 = 192 + 128 / 256 = 192 and CV 18 = 128 % 256 = 128; CV
    // 29 goes from 6 to 38.
    QTest::newRow("128, from 6") << QStringList{"128"} << 6 << longOf(192, 128) + to38 << 38
                                 << QByteArray("128 long\n");
    QTest::newRow("128, from 38") << QStringList{"128"} << 38 << longOf(192, 128) << 38 << QByteArray("128 long\n");
    // 1234: CV 17 = 192 + 1234 / 256 = 192 + 4 = 196, and CV 18 = 1234 − 1024 = 210.
    QTest::newRow("1234, from 6") << QStringList{"1234"} << 6 << longOf(196, 210) + to38 << 38
                                  << QByteArray("1234 long\n");
    QTest::newRow("1234, from 38") << QStringList{"1234"} << 38 << longOf(196, 210) << 38 << QByteArray("1234 long\n");
    // 10239: CV 17 = 192 + 39 = 231, and CV 18 = 10239 − 9984 = 255, the highest address.
    QTest::newRow("10239, from 6") << QStringList{"10239"} << 6 << longOf(231, 255) + to38 << 38
                                   << QByteArray("10239 long\n");
    QTest::newRow("10239, from 38") << QStringList{"10239"} << 38 << longOf(231, 255) << 38
                                    << QByteArray("10239 long\n");
    // --long makes 3 a long address: 192 and 3.
    QTest::newRow("3 --long, from 6") << QStringList{"3", "--long"} << 6 << longOf(192, 3) + to38 << 38
                                      << QByteArray("3 long\n");
    QTest::newRow("3 --long, from 38") << QStringList{"3", "--long"} << 38 << longOf(192, 3) << 38
                                       << QByteArray("3 long\n");
    // Read back once all are written, in the order written.
    QTest::newRow("1234 --verify, from 6")
        << QStringList{"1234", "--verify"} << 6
        << longOf(196, 210) + to38 + preamble + frameLine(true, 17) + preamble + frameLine(true, 18) + preamble
               + frameLine(true, 29)
        << 38 << QByteArray("1234 long\n");
    // Bits other than 5 stay as they were.
    QTest::newRow("3, from 255") << QStringList{"3"} << 255 << shortOf(3) + preamble + frameLine(false, 29, 223)
                                 << 223 << QByteArray("3 short\n");
}

void TestCli::setAddress()
{
    QFETCH(QStringList, args);
    QFETCH(int, cv29);
    QFETCH(QByteArray, writes);
    QFETCH(int, cv29After);
    QFETCH(QByteArray, shown);
    // --set seeds CV 29 with the row's starting value.
    Bench b({"--set", QStringLiteral("29=%1").arg(cv29)});
    QVERIFY(b.started);
    Run r = b.run(QStringList{"address"} + args);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray());
    // CV 29 is read first, in a transmission of its own, then the row's writes follow, then the
    // closing preamble.
    QCOMPARE(b.receivedSinceLast(), preamble + frameLine(true, 29) + writes + preamble);
    // address without N reads the address back as proof.
    r = b.run({"address"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, shown);
    b.receivedSinceLast();
    // get 29 shows the bits that were kept.
    r = b.run({"get", "29"});
    QCOMPARE(r.out, QByteArray::number(cv29After) + '\n');
    b.receivedSinceLast();
}

// address without N reads CV 29, then CV 17 and 18 or CV 1, and fails when
// they give no address.
void TestCli::showAddress_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QList<int>>("read"); // the CVs read, in order
    // CV 1 = 3 as well, so the short rows show address 3; (196 − 192) × 256 + 210 = 1234.
    const QStringList long1234{"--set", "17=196", "--set", "18=210", "--set", "29=38", "--set", "1=3"};
    QTest::newRow("long") << long1234 << QStringList() << 0 << QByteArray("1234 long\n") << QByteArray()
                          << QList<int>{29, 17, 18};
    QTest::newRow("long, json") << long1234 << QStringList{"--format", "json"} << 0
                                << QByteArray("{\"address\":1234,\"kind\":\"long\"}\n") << QByteArray()
                                << QList<int>{29, 17, 18};
    // The row expects the appended --set 29=6 to be what CV 29 holds, so only CV 29 and CV 1 are
    // read.
    QTest::newRow("short") << long1234 + QStringList{"--set", "29=6"} << QStringList() << 0 << QByteArray("3 short\n")
                           << QByteArray() << QList<int>{29, 1};
    QTest::newRow("short, json") << long1234 + QStringList{"--set", "29=6"} << QStringList{"--format=json"} << 0
                                 << QByteArray("{\"address\":3,\"kind\":\"short\"}\n") << QByteArray()
                                 << QList<int>{29, 1};
    // CV 29 selects the short address, but CV 1 = 0 is outside 1 to 127, so the status is 1 and
    // nothing goes to standard output.
    QTest::newRow("CV 1 of 0") << QStringList{"--set", "29=6", "--set", "1=0"} << QStringList() << 1 << QByteArray()
                               << QByteArray("quenrow-cli: CV 29 (6) selects the short address, but CV 1 (0) is none: "
                                             "a short address is 1 to 127.\n")
                               << QList<int>{29, 1};
    QTest::newRow("CV 17 of 17") << QStringList{"--set", "29=38"} << QStringList() << 1 << QByteArray()
                                 << QByteArray("quenrow-cli: CV 29 (38) selects the long address, but CV 17 and 18 (17 "
                                               "and 18) give none.\n")
                                 << QList<int>{29, 17, 18};
}

void TestCli::showAddress()
{
    QFETCH(QStringList, simOptions);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(QList<int>, read);
    Bench b(simOptions);
    QVERIFY(b.started);
    const Run r = b.run(QStringList{"address"} + options);
    QCOMPARE(r.err, err);
    QCOMPARE(r.status, status);
    QCOMPARE(r.out, out);
    QByteArray sent;
    // Each CV read goes in a transmission of its own.
    for (int cv : read)
        sent += preamble + frameLine(true, cv);
    QCOMPARE(b.receivedSinceLast(), sent + preamble);
}

// get --explain: the value, then what it means, in English.
void TestCli::explain_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("out");
    // 38 is read as three meanings, joined by semicolons.
    QTest::newRow("CV 29") << QStringList{"29"} << QByteArray("38\nlong address; 28/128 speed steps; analog allowed\n");
    QTest::newRow("a CV without a meaning") << QStringList{"300"} << QByteArray("133\n");
    // With CV 18 not asked for, CV 17 is explained alone, without an address number.
    QTest::newRow("CV 17 alone") << QStringList{"17"} << QByteArray("196\nLong address, high part (with CV 18)\n");
    // CV 17 and 18 together give (196 − 192) × 256 + 210 = 1234, shown beside each of them; 300
    // has no meaning and stays bare.
    QTest::newRow("several") << QStringList{"1", "17", "18", "29", "300"}
                             << QByteArray("1 3 Short address 3\n17 196 Long address 1234\n18 210 Long address 1234\n"
                                           "29 38 long address; 28/128 speed steps; analog allowed\n300 133\n");
    // In the order given, 18 before 17; both are in the same get, so both show the address.
    QTest::newRow("CV 17 and 18 without CV 29")
        << QStringList{"18", "17"} << QByteArray("18 210 Long address 1234\n17 196 Long address 1234\n");
    QTest::newRow("json") << QStringList{"29", "300", "--format", "json"}
                          << QByteArray("{\"29\":{\"value\":38,\"meaning\":\"long address; 28/128 speed steps; "
                                        "analog allowed\"},\"300\":{\"value\":133}}\n");
    // The tuned CVs, each meaning beside the other CVs of the same get.
    QTest::newRow("tuned, several") << QStringList{"3", "29", "15", "16", "19", "35"}
                                    << QByteArray("3 12 Acceleration: 10.8 s between standstill and full speed; 0.384 s "
                                                  "per speed step at 28 speed steps\n"
                                                  "29 38 long address; 28/128 speed steps; analog allowed\n"
                                                  "15 3 Decoder lock: locked: the decoder will not answer programming "
                                                  "(CV 15 is 3, CV 16 is 1; writing 1 to CV 15 unlocks it)\n"
                                                  "16 1 Decoder lock: locked: the decoder will not answer programming "
                                                  "(CV 15 is 3, CV 16 is 1; writing 1 to CV 15 unlocks it)\n"
                                                  "19 133 Consist address 5, direction reversed\n"
                                                  "35 4 Function mapping: F1 switches output 3\n");
    // Without CV 29 the speed-step mode is unknown, so the time for 14 steps is given too.
    QTest::newRow("CV 3 without CV 29")
        << QStringList{"3"}
        << QByteArray("12\nAcceleration: 10.8 s between standstill and full speed; 0.384 s per speed step at 28 "
                      "speed steps, 0.768 s at 14\n");
    // --edition de gives German words and a decimal comma.
    QTest::newRow("German, --edition de")
        << QStringList{"3", "29", "19", "--edition", "de"}
        << QByteArray("3 12 Anfahrverzögerung: 10,8 s zwischen Stillstand und voller Fahrt; 0,384 s je Fahrstufe bei "
                      "28 Fahrstufen\n"
                      "29 38 lange Adresse; 28/128 Fahrstufen; Analogbetrieb erlaubt\n"
                      "19 133 Mehrfachtraktion mit Adresse 5, Fahrtrichtung umgekehrt\n");
}

void TestCli::explain()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, out);
    // Values for every CV the rows ask about; CV 300 keeps the fixture's 133.
    Bench b({"--set", "1=3", "--set", "17=196", "--set", "18=210", "--set", "29=38", "--set", "3=12", "--set", "15=3",
             "--set", "16=1", "--set", "19=133", "--set", "35=4"});
    QVERIFY(b.started);
    // --explain comes right after get, before the CVs.
    const Run r = b.run(QStringList{"get", "--explain"} + args);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, out);
}

// The adapter pulled between two decoders and plugged back in: batch says
// that it waits for it, and writes the second decoder once it is back.
void TestCli::batchWaitsForTheAdapter()
{
    // The adapter comes back on its own after the pull, while batch waits for it.
    Bench b({"--replug-after", "300"});
    QVERIFY(b.started);
    QProcess p;
    QByteArray said;
    QVERIFY(b.pulledAtSecondDecoder(p, said));
    // Enter starts decoder 2, which finds the port lost and waits; "q" answers decoder 3's prompt.
    p.write("\nq\n");
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    // The rest of standard error is added to what was gathered before, so the whole sequence can
    // be matched.
    said += p.readAllStandardError();
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(),
             QByteArray("decoder 1: done\ndecoder 2: done\ndecoders: 2 written, 0 failed, 0 skipped\n"));
    // The lost connection, the wait with a UTF-8 ellipsis (E2 80 A6), and then the prompt for
    // decoder 3.
    QVERIFY2(said.contains("quenrow-cli: The connection to the interface was lost (the adapter was unplugged or "
                           "switched off). The port has been closed.\n"
                           "quenrow-cli: waiting up to 60 s for the adapter to come back\xE2\x80\xA6\n"
                           "quenrow-cli: decoder 3: put it on the programming track"),
             said.constData());
    const QByteArray write = preamble + frameLine(false, 300, 5) + frameLine(false, 2, 4) + frameLine(false, 1, 3);
    // Decoder 1's write and decoder 2's, then one closing preamble.
    QCOMPARE(b.receivedSinceLast(), write + write + preamble);
}

// A signal while batch waits for a lost adapter that stays out ends the
// wait at once: that decoder failed, the summary, 128 + the signal.
void TestCli::signalEndsTheWaitForTheAdapter()
{
    // No --replug-after, so the adapter stays out after the pull.
    Bench b;
    QVERIFY(b.started);
    QProcess p;
    QByteArray said;
    QVERIFY(b.pulledAtSecondDecoder(p, said));
    // Enter starts decoder 2, which finds the port lost and starts waiting.
    p.write("\n");
    // Gathers standard error until the wait is announced, so the signal comes during the wait.
    QTRY_VERIFY_WITH_TIMEOUT((said += p.readAllStandardError()).contains("waiting up to 60 s"), 10000);
    ::kill(pid_t(p.processId()), SIGTERM);
    // Well within the 60 s the wait would last.
    QVERIFY(p.waitForFinished(30000));
    // 143 = 128 + SIGTERM.
    QCOMPARE(p.exitCode(), 143);
    // Decoder 2 counts as failed, and the summary still comes out.
    QCOMPARE(p.readAllStandardOutput(),
             QByteArray("decoder 1: done\ndecoder 2: failed\ndecoders: 1 written, 1 failed, 0 skipped\n"));
}

// --log puts each CV's line into the file as its frame goes out, with the
// time it went: a program killed part-way leaves the record of what it sent.
void TestCli::logGoesOutWithEachCv()
{
    Bench b({"--pace"});
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("long.txt"), tableOf(101, 400, 9)));
    // The log already holds a header, so the program adds only records to it.
    QVERIFY(writeBytes(b.path("log.csv"), "time,device,cv,value,read_back\n"));
    // One second of slack, since the log's times are to the whole second.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    QProcess p;
    b.start(p, {"write", "long.txt", "--log", "log.csv"});
    // Lines while the write goes on, not at its end.
    QTRY_VERIFY_WITH_TIMEOUT(readBytes(b.path("log.csv")).count('\n') > 50, 10000);
    // At most 250 groups logged when the log already had its 50 lines, so the lines kept pace with
    // the frames.
    QVERIFY2(b.received().count('\n') < 250, "the log filled only once the write was nearly done");
    ::kill(pid_t(p.processId()), SIGKILL);
    QVERIFY(p.waitForFinished(10000));
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    // The received lines minus the opening preamble; after SIGKILL no closing preamble follows.
    const int frames = int(b.receivedSinceLast().count('\n')) - 1;
    const QByteArray log = readBytes(b.path("log.csv"));
    // It ends in a newline: no line is half-written.
    QVERIFY(log.endsWith('\n'));
    // Drops the header and the empty element after the final newline.
    const QList<QByteArray> lines = log.split('\n').mid(1, log.count('\n') - 1);
    // No line for a CV that did not go out.
    QVERIFY2(lines.size() > 50 && lines.size() <= frames, qPrintable(QStringLiteral("%1 of %2").arg(lines.size()).arg(frames)));
    const QByteArray device = QFile::encodeName(b.device());
    QDateTime last = before;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QList<QByteArray> fields = lines[k].split(',');
        QCOMPARE(fields.size(), 5);
        // The device, CV 400 − k, value 9 and an empty read-back.
        QCOMPARE(fields.mid(1), (QList<QByteArray>{device, QByteArray::number(400 - k), "9", ""}));
        // Its own time, in the order written, within the run.
        const QDateTime time = QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODate);
        // Each time is valid, not earlier than the line before it, and within the run.
        QVERIFY2(time.isValid() && time >= last.addSecs(0) && time <= after, fields[0].constData());
        last = time;
    }
}

// --log into a FIFO: its reader gets the header and a line per CV, and no
// word of Qt's about seeking in it reaches the terminal.
void TestCli::logIntoAFifo()
{
    Bench b;
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    const QString fifo = b.path("fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess reader;
    // cat opens the FIFO first, so the program's open finds a reader.
    reader.start(QStringLiteral("cat"), {fifo});
    QVERIFY(reader.waitForStarted());
    const Run r = b.run({"write", "lok.txt", "--log", fifo});
    QVERIFY(reader.waitForFinished(10000));
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    const QList<QByteArray> lines = reader.readAllStandardOutput().split('\n');
    // The header, three records and the empty tail.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.first(), QByteArray("time,device,cv,value,read_back"));
    // The third record is CV 1, the last one written, from the last row up.
    QVERIFY2(lines[3].endsWith("," + QFile::encodeName(b.device()) + ",1,3,"), lines[3].constData());
}

// read -o FIFO that fails: the FIFO's reader gets its end, an empty one,
// rather than waiting for ever.
void TestCli::failedReadEndsTheFifoReader_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::newRow("a silent interface") << QStringList{"--silent"} << "lok.txt" << 1;
    // --extra-byte 3 spoils the read's answer.
    QTest::newRow("a surplus byte") << QStringList{"--extra-byte", "3"} << "lok.txt" << 1;
    // The file is missing, so the table cannot be read (status 2).
    QTest::newRow("a missing file") << QStringList() << "missing.txt" << 2;
}

void TestCli::failedReadEndsTheFifoReader()
{
    QFETCH(QStringList, simOptions);
    QFETCH(QString, file);
    QFETCH(int, status);
    Bench b(simOptions);
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    const QString fifo = b.path("fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess reader;
    reader.start(QStringLiteral("cat"), {fifo});
    QVERIFY(reader.waitForStarted());
    // cat is already waiting on the FIFO.
    const Run r = b.run({"read", file, "-o", fifo});
    QCOMPARE(r.status, status);
    QVERIFY(reader.waitForFinished(10000));
    // cat ends only when a writer has opened and closed the FIFO; exit 0 with no output shows that
    // the program did so even while failing.
    QCOMPARE(reader.exitCode(), 0);
    QCOMPARE(reader.readAllStandardOutput(), QByteArray());
}

// A signal while read waits for the FIFO's reader: it says that nothing was written.
void TestCli::signalWhileWaitingForAFifoReader()
{
    Bench b;
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    const QString fifo = b.path("fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess p;
    // No reader: opening the FIFO for writing blocks.
    b.start(p, {"read", "lok.txt", "-o", fifo});
    const QString wchan = QStringLiteral("/proc/%1/wchan").arg(p.processId());
    // Asleep in the open, which returns once a reader comes.
    QTRY_VERIFY_WITH_TIMEOUT(readBytes(wchan).contains("wait_for_partner"), 10000);
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(10000));
    // 143 = 128 + SIGTERM.
    QCOMPARE(p.exitCode(), 143);
    QCOMPARE(p.readAllStandardError(),
             "quenrow-cli: stopped while waiting for a reader of " + QFile::encodeName(fifo) + ": nothing was written.\n");
}

// A standard descriptor closed by the shell is no descriptor of the
// program's own: reading or writing it fails with the system's reason.
void TestCli::closedStandardDescriptors_data()
{
    QTest::addColumn<QString>("redirection");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("error");
    // --dry-run needs no device, so the closed input is the only failure.
    QTest::newRow("write - --dry-run <&-") << "<&-" << QStringList{"write", "-", "--dry-run"}
                                          << QByteArray("quenrow-cli: standard input could not be read: Bad file "
                                                        "descriptor.\n");
    QTest::newRow("read - <&-") << "<&-" << QStringList{"read", "-", "--device", "DEVICE"}
                                << QByteArray("quenrow-cli: standard input could not be read: Bad file descriptor.\n");
    QTest::newRow("get >&-") << ">&-" << QStringList{"get", "29", "--device", "DEVICE"}
                             << QByteArray("quenrow-cli: cannot write to standard output: Bad file descriptor.\n");
    QTest::newRow("read >&-") << ">&-" << QStringList{"read", "lok.txt", "--device", "DEVICE"}
                              << QByteArray("quenrow-cli: cannot write to standard output: Bad file descriptor.\n");
}

void TestCli::closedStandardDescriptors()
{
    QFETCH(QString, redirection);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, error);
    Bench b;
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    for (QString &a : args)
        a.replace(QLatin1String("DEVICE"), b.device());
    QProcess p;
    p.setWorkingDirectory(b.dir.path());
    // sh's exec runs the program as "$0" with "$@", and the redirection closes descriptor 0 or 1
    // before the program starts.
    p.start(QStringLiteral("sh"), QStringList{"-c", "exec \"$0\" \"$@\" " + redirection, QStringLiteral(QUENROW_CLI)}
                                      + args);
    QVERIFY(p.waitForFinished(10000));
    // 2 for each row, whether the closed descriptor is standard input or standard output.
    QCOMPARE(p.exitCode(), 2);
    QCOMPARE(p.readAllStandardError(), error);
}

// A lock file whose process lives means the port is busy, whatever its
// format; it stays. Only one whose process is gone is stale.
void TestCli::liveLockMeansBusy_data()
{
    QTest::addColumn<QByteArray>("format"); // %1: the process ID
    QTest::addColumn<bool>("binary");
    QTest::addColumn<bool>("live");
    // "%1\n" padded to width 10 by arg(), like %10d.
    QTest::newRow("%10d") << QByteArray("%1\n") << false << true;
    QTest::newRow("the PID alone") << QByteArray("%1") << false << true;
    QTest::newRow("with another program's name") << QByteArray("%1\nminicom\nbench\n") << false << true;
    // The PID as 4 binary bytes, a native int.
    QTest::newRow("4 binary bytes") << QByteArray() << true << true;
    // The PID of a process that has ended, so the lock is stale.
    QTest::newRow("%10d, its process gone") << QByteArray("%1\n") << false << false;
}

void TestCli::liveLockMeansBusy()
{
    QFETCH(QByteArray, format);
    QFETCH(bool, binary);
    QFETCH(bool, live);
    Bench b;
    QVERIFY(b.started);
    qint64 pid = ::getppid(); // lives while this test runs, and is no quenrow-cli
    if (!live) {
        QProcess gone;
        // A short-lived process, run to get a PID that is no longer in use.
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted(10000));
        pid = gone.processId();
        QVERIFY(gone.waitForFinished(10000));
        // kill with signal 0 fails, so no process has that ID.
        QVERIFY(::kill(pid_t(pid), 0) != 0);
    }
    QByteArray contents;
    if (binary) {
        const int value = int(pid);
        // The int's bytes in the machine's order, sizeof int long.
        contents = QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
    } else {
        // arg(pid, 10) right-aligns the PID in 10 characters, and puts it where %1 stands.
        contents = QString::fromLatin1(format).arg(pid, 10).toLatin1();
    }
    // /run/lock, the first of the two paths.
    const QString lock = b.lockFiles().first();
    QVERIFY2(writeBytes(lock, contents), qPrintable(lock));
    const Run r = b.run({"get", "29"});
    if (live) {
        QCOMPARE(r.status, 3);
        QCOMPARE(r.err, "quenrow-cli: the port " + QFile::encodeName(b.device())
                            + " cannot be opened: Device or resource busy.\n");
        // The live lock stays byte for byte as it was.
        QCOMPARE(readBytes(lock), contents);
        QCOMPARE(b.receivedSinceLast(), QByteArray());
        // The program left the lock in place, so the test removes it itself.
        QFile::remove(lock);
    } else {
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("99\n"));
        // The stale lock is gone after the successful get.
        QVERIFY(!b.lockLeft());
    }
}

// Under nohup, SIGHUP was ignored when the program started, and stays
// ignored: the read goes on to its end.
void TestCli::nohupKeepsHangUpIgnored()
{
    Bench b({"--pace"});
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("long.txt"), tableOf(1, 300, 7)));
    QProcess p;
    p.setWorkingDirectory(b.dir.path());
    // nohup starts the program with SIGHUP ignored; since nohup execs it, processId() is the
    // program's own.
    p.start(QStringLiteral("nohup"), {QStringLiteral(QUENROW_CLI), "read", "long.txt", "-o", "out.txt", "--device",
                                      b.device()});
    QVERIFY(p.waitForStarted());
    // More than 20 groups: the read is running.
    QTRY_VERIFY_WITH_TIMEOUT(b.receivedMoreThan(20), 10000);
    ::kill(pid_t(p.processId()), SIGHUP);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // 302 groups: the whole read went out despite SIGHUP.
    QCOMPARE(b.receivedSinceLast().count('\n'), 302);
    // out.txt has the decoder's 11 and 22 for CV 1 and 2.
    QVERIFY(readBytes(b.path("out.txt")).startsWith("\"CV,Value,Range,Description\r\n1,11,0-255,\r\n2,22,"));
}

// address N --verify with a CV that does not take: which one, and the
// address the decoder answers to now.
void TestCli::addressVerifySaysWhereTheDecoderIs_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("err");
    // CV 17 stays at 17, while CV 18 takes 210 and CV 29 takes 38, so no long address results.
    QTest::newRow("CV 17 stuck") << QStringList{"--stuck", "17", "--set", "29=6", "--set", "1=3"} << "1234"
                                 << QByteArray("quenrow-cli: CV 17 did not take the value 196: the decoder holds 17.\n"
                                               "quenrow-cli: the decoder answers to no address now: CV 29 (38) selects "
                                               "the long address, but CV 17 and 18 (17 and 210) give none.\n");
    // CV 18 stays at 18: (196 − 192) × 256 + 18 = 1042.
    QTest::newRow("CV 18 stuck") << QStringList{"--stuck", "18", "--set", "29=38"} << "1234"
                                 << QByteArray("quenrow-cli: CV 18 did not take the value 210: the decoder holds 18.\n"
                                               "quenrow-cli: the decoder answers to the long address 1042 now.\n");
    // CV 29 stays at 6, and CV 1 = 3 was never written, so the decoder keeps answering to 3.
    QTest::newRow("CV 29 stuck") << QStringList{"--stuck", "29", "--set", "29=6", "--set", "1=3"} << "1234"
                                 << QByteArray("quenrow-cli: CV 29 did not take the value 38: the decoder holds 6.\n"
                                               "quenrow-cli: the decoder answers to the short address 3 now.\n");
    // Address 5 writes only CV 1, which stays at 3.
    QTest::newRow("CV 1 stuck") << QStringList{"--stuck", "1", "--set", "29=6", "--set", "1=3"} << "5"
                                << QByteArray("quenrow-cli: CV 1 did not take the value 5: the decoder holds 3.\n"
                                              "quenrow-cli: the decoder answers to the short address 3 now.\n");
}

void TestCli::addressVerifySaysWhereTheDecoderIs()
{
    QFETCH(QStringList, simOptions);
    QFETCH(QString, address);
    QFETCH(QByteArray, err);
    Bench b(simOptions);
    QVERIFY(b.started);
    const Run r = b.run({"address", address, "--verify"});
    // Status 1: the address did not take.
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, err);
}

// A signal while write --verify reads back: every CV was written, and the
// words say so rather than that CVs were not sent.
void TestCli::signalDuringTheReadBack()
{
    Bench b({"--pace"});
    QVERIFY(b.started);
    // 300 rows, so the read-back lasts long enough to interrupt.
    QVERIFY(writeBytes(b.path("long.txt"), tableOf(101, 400, 9)));
    QProcess p;
    b.start(p, {"write", "long.txt", "--verify"});
    // The write's 301 groups, then the read-back's preamble and 50 frames.
    QTRY_VERIFY_WITH_TIMEOUT(b.receivedMoreThan(352), 20000);
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 143);
    const QByteArray err = p.readAllStandardError();
    // Neither message about an unfinished write.
    QVERIFY2(!err.contains("Not all CVs were sent") && !err.contains("stopped part-way"), err.constData());
    QVERIFY2(err.contains("quenrow-cli: all 300 CVs were written; the read-back was stopped, so they were not "
                          "checked.\n"),
             err.constData());
}

// read writes the loco file's header in the edition's words, all four.
void TestCli::headerInTheEditionsLanguage_data()
{
    QTest::addColumn<QByteArray>("header"); // the file's
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("written");
    const QByteArray german = "\"CV,Wert,Bereich,Beschreibung,Lok X\r\n";
    const QByteArray english = "\"CV,Value,Range,Description,Lok X\r\n";
    // The header follows --edition, not the header of the file read.
    QTest::newRow("German file, --edition de") << german << QStringList{"--edition", "de"} << german;
    QTest::newRow("German file, English edition") << german << QStringList() << english;
    QTest::newRow("English file, --edition de") << english << QStringList{"--edition=de"} << german;
    QTest::newRow("German file, --edition de, to a file") << german << QStringList{"--edition", "de", "-o", "out.txt"}
                                                          << german;
    QTest::newRow("German file, English edition, to a file") << german << QStringList{"-o", "out.txt"} << english;
}

void TestCli::headerInTheEditionsLanguage()
{
    QFETCH(QByteArray, header);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, written);
    Bench b;
    QVERIFY(b.started);
    // One row with the description "Adresse", which stays as it is in every row.
    QVERIFY(writeBytes(b.path("lok.txt"), header + "1,3,1-127,Adresse\r\n\"\r\n"));
    const Run r = b.run(QStringList{"read", "lok.txt"} + options);
    QCOMPARE(r.status, 0);
    // With -o the table goes to out.txt, otherwise to standard output.
    const QByteArray text = options.contains("out.txt") ? readBytes(b.path("out.txt")) : r.out;
    QCOMPARE(text, written + "1,11,1-127,Adresse\r\n\"\r\n");
}

// --format json: the keys in the order given, as the text lines have them.
void TestCli::jsonKeysInTheOrderGiven_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("get, descending") << QStringList{"get", "300", "29", "2", "--format", "json"}
                                     << QByteArray("{\"300\":133,\"29\":99,\"2\":22}\n");
    QTest::newRow("get, 300 before 1") << QStringList{"get", "300", "1", "--format", "json"}
                                      << QByteArray("{\"300\":133,\"1\":11}\n");
    // CV 2 is asked for twice but appears once, at its first place.
    QTest::newRow("get, one twice") << QStringList{"get", "2", "29", "2", "--format", "json"}
                                    << QByteArray("{\"2\":22,\"29\":99}\n");
    QTest::newRow("read") << QStringList{"read", "lok.txt", "--format", "json"}
                          << QByteArray("[{\"cv\":1,\"value\":11,\"range\":\"1-127\",\"description\":\"Address\"},"
                                        "{\"cv\":2,\"value\":22,\"range\":\"0-255\",\"description\":\"Start voltage\"},"
                                        "{\"cv\":300,\"value\":133,\"range\":\"0-255\",\"description\":\"Maker\"}]\n");
}

void TestCli::jsonKeysInTheOrderGiven()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, out);
    Bench b;
    QVERIFY(b.started);
    QVERIFY(writeBytes(b.path("lok.txt"), loco));
    const Run r = b.run(args);
    QCOMPARE(r.status, 0);
    // Compared byte for byte, so the order, the spacing and the final newline all count.
    QCOMPARE(r.out, out);
}

// curve reads everything the curve depends on in one transmission and says
// which curve is in use, in the edition's words, then the 28 steps.
void TestCli::curveRead_data()
{
    QTest::addColumn<int>("cv29");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("out");
    const QByteArray steps = stepLines(curveSteps);
    // 0x36 = 54 has bit 4 set: the table is in use.
    QTest::newRow("table in use") << 0x36 << QStringList()
                                  << "In use: the speed table of CV 67-94 (CV 29 bit 4 set)\n" + steps;
    // 0x26 = 38 has bit 4 clear: the three-point curve is in use.
    QTest::newRow("three-point in use") << 0x26 << QStringList()
                                        << "In use: the three-point curve of CV 2, 6 and 5 (CV 29 bit 4 clear)\n"
                                               + steps;
    QTest::newRow("table in use, German") << 0x36 << QStringList{"--edition", "de"}
                                          << "Aktiv: die Geschwindigkeitstabelle in CV 67-94 (CV 29 Bit 4 gesetzt)\n"
                                                 + steps;
    // 0xEF has bit 4 clear though its other bits are set; \xC3\xB6 is ö in UTF-8.
    QTest::newRow("three-point in use, German")
        << 0xEF << QStringList{"--edition", "de"}
        << "Aktiv: die Dreipunkt-Kennlinie aus CV 2, 6 und 5 (CV 29 Bit 4 gel\xC3\xB6scht)\n" + steps;
    // The 28 step values of curveSteps.
    const QByteArray table = "[4,13,22,31,40,49,58,67,76,85,94,103,112,121,130,139,148,157,166,175,184,193,202,211,"
                             "220,229,238,247]";
    QTest::newRow("json, table") << 0x36 << QStringList{"--format", "json"}
                                 << "{\"in_use\":\"table\",\"cv29\":54,\"cv2\":12,\"cv5\":230,\"cv6\":101,\"cv66\":130,"
                                    "\"cv95\":125,\"table\":" + table + "}\n";
    // The keys and words of JSON stay whatever the edition.
    QTest::newRow("json, three-point, German")
        << 0x26 << QStringList{"--format", "json", "--edition", "de"}
        << "{\"in_use\":\"three-point\",\"cv29\":38,\"cv2\":12,\"cv5\":230,\"cv6\":101,\"cv66\":130,\"cv95\":125,"
           "\"table\":" + table + "}\n";
}

void TestCli::curveRead()
{
    QFETCH(int, cv29);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, out);
    // The fixture decoder with the row's CV 29.
    Bench b({}, curveDecoder(cv29));
    QVERIFY(b.started);
    const Run r = b.run(QStringList{"curve"} + args);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, out);
    // One read of 34 CVs, then the closing preamble.
    QCOMPARE(b.receivedSinceLast(), curveReadFrames() + preamble);
}

// A person at a terminal gets a plot below the lines; a terminal without
// escape sequences, or none named, gets the lines alone, as a pipe does.
void TestCli::curvePlotOnATerminal_data()
{
    QTest::addColumn<QByteArray>("term"); // empty: TERM unset
    QTest::addColumn<QByteArray>("plot");
    QTest::newRow("xterm") << QByteArray("xterm")
                           << QByteArray("Value\n"
                                         "255 |                                                       *\n"
                                         "    |                                                 * * * o\n"
                                         "    |                                           * * * o o\n"
                                         "    |                                   * * * * o o\n"
                                         "    |                             * * * o o\n"
                                         "    |                       * * * o o\n"
                                         "    |                 * * * o o\n"
                                         "    |           * * * o\n"
                                         "    |   o * * *\n"
                                         "  0 | * *\n"
                                         "    +--------------------------------------------------------\n"
                                         "      1                        14                          28  Speed step\n"
                                         "* Speed table (CV 67-94)   o Three-point curve (CV 2, 6, 5)\n");
    QTest::newRow("dumb") << QByteArray("dumb") << QByteArray();
    QTest::newRow("unset") << QByteArray() << QByteArray();
}

void TestCli::curvePlotOnATerminal()
{
    QFETCH(QByteArray, term);
    QFETCH(QByteArray, plot);
    Bench b({}, curveDecoder(0x36));
    QVERIFY(b.started);
    Pty terminal;
    QVERIFY(terminal.isValid());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With TERM unset the program is expected to print no plot.
    if (term.isEmpty())
        env.remove(QStringLiteral("TERM"));
    else
        env.insert(QStringLiteral("TERM"), QString::fromLatin1(term));
    p.setProcessEnvironment(env);
    // Standard output goes to the pseudo-terminal.
    p.setStandardOutputFile(terminal.slaveName());
    const Run r = b.run(p, {"curve"});
    QCOMPARE(r.status, 0);
    // The lines come first, then the plot, which is empty for dumb or unset.
    const QByteArray expected = "In use: the speed table of CV 67-94 (CV 29 bit 4 set)\n" + stepLines(curveSteps) + plot;
    QCOMPARE(terminal.read(int(expected.size()) + 1, 1000), expected);
}

// A shape writes only the steps that differ, in one transmission after the
// read; CV 29 bit 4 goes last, alone, keeping the other bits, and only when
// it changes.
void TestCli::curveWrite_data()
{
    QTest::addColumn<int>("cv29");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("writes"); // the frames after the read
    QTest::addColumn<QList<int>>("table");  // the decoder's steps afterwards
    QTest::addColumn<int>("cv29After");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QByteArray>("logged"); // "cv,value,read_back" lines; empty: no --log
    // The CV 29 write goes in a transmission of its own.
    const auto write29 = [](int value) { return preamble + frameLine(false, 29, value); };
    // 25 frames, since steps 9 to 11 match; CV 29 is not written without --use-table or
    // --use-three-point.
    QTest::newRow("linear: only the steps that differ")
        << 0x26 << QStringList{"--linear", "0", "255"} << stepWrites(line0To255) << line0To255 << 0x26 << QByteArray()
        << QByteArray();
    // 0x26 + 0x10 = 0x36: only bit 4 changes.
    QTest::newRow("linear, --use-table: CV 29 last, its other bits kept")
        << 0x26 << QStringList{"--linear", "0", "255", "--use-table"} << stepWrites(line0To255) + write29(0x36)
        << line0To255 << 0x36 << QByteArray() << QByteArray();
    // Exponent 1 gives the same 28 values as --linear 0 255; 0x36 − 0x10 = 0x26.
    QTest::newRow("exponent 1 is the straight line, --use-three-point")
        << 0x36 << QStringList{"--exponent", "0", "255", "1", "--use-three-point"}
        << stepWrites(line0To255) + write29(0x26) << line0To255 << 0x26 << QByteArray() << QByteArray();
    // 0xFF loses bit 4 and becomes 0xEF.
    QTest::newRow("--use-three-point alone, from 255") << 0xFF << QStringList{"--use-three-point"} << write29(0xEF)
                                                        << curveSteps << 0xEF << QByteArray() << QByteArray();
    // 0 gains bit 4 and becomes 0x10.
    QTest::newRow("--use-table alone, from 0") << 0x00 << QStringList{"--use-table"} << write29(0x10) << curveSteps
                                               << 0x10 << QByteArray() << QByteArray();
    // Bit 4 is set already, so only the note comes, and nothing is written.
    QTest::newRow("--use-table, bit 4 set already")
        << 0x36 << QStringList{"--use-table"} << QByteArray() << curveSteps << 0x36
        << QByteArray("quenrow-cli: CV 29 (54) has bit 4 set already; it was not written.\n") << QByteArray();
    // The same values and the same bit: two notes, and no write.
    QTest::newRow("the same values: nothing written")
        << 0x26 << QStringList{"--values", commaList(curveSteps), "--use-three-point"} << QByteArray() << curveSteps
        << 0x26
        << QByteArray("quenrow-cli: the decoder holds these 28 values already; no speed step was written.\n"
                      "quenrow-cli: CV 29 (38) has bit 4 clear already; it was not written.\n")
        << QByteArray();
    // threePoint takes CV 2, 6 and 5 from the read; no step equals the fixture's, so all 28 are
    // written.
    QTest::newRow("from the three-point curve read")
        << 0x26 << QStringList{"--from-three-point"} << stepWrites(threePoint) << threePoint << 0x26 << QByteArray()
        << QByteArray();
    QList<int> falling = curveSteps;
    falling[4] = 30;  // step 5 below step 4's 31
    falling[27] = 200; // step 28 below step 27's 238
    // Steps 5 and 28 fall, a warning names them, and only their two CVs, 71 and 94, are written.
    QTest::newRow("falling values: a warning, and written")
        << 0x26 << QStringList{"--values", commaList(falling)}
        << preamble + frameLine(false, 71, 30) + frameLine(false, 94, 200) << falling << 0x26
        << QByteArray("quenrow-cli: warning: the values do not rise at speed steps 5, 28; the decoder takes such a "
                      "table as it is.\n")
        << QByteArray();
    // The steps' read-back comes before the CV 29 write, and CV 29 then gets its own read-back.
    QTest::newRow("--verify: each write read back")
        << 0x26 << QStringList{"--linear", "0", "255", "--use-table", "--verify"}
        << stepWrites(line0To255) + stepReads(line0To255) + write29(0x36) + preamble + frameLine(true, 29)
        << line0To255 << 0x36 << QByteArray() << QByteArray();
    // The log lines without time and device: CV, value and read-back; 29,54,54 for 0x36.
    QTest::newRow("--log --verify: a line each CV, its read-back filled in")
        << 0x26 << QStringList{"--values", commaList(falling), "--use-table", "--verify", "--log", "log.csv"}
        << preamble + frameLine(false, 71, 30) + frameLine(false, 94, 200) + preamble + frameLine(true, 71)
               + frameLine(true, 94) + write29(0x36) + preamble + frameLine(true, 29)
        << falling << 0x36
        << QByteArray("quenrow-cli: warning: the values do not rise at speed steps 5, 28; the decoder takes such a "
                      "table as it is.\n")
        << QByteArray("71,30,30\n94,200,200\n29,54,54\n");
    // Without --verify the read-back field is empty.
    QTest::newRow("--log: a line each CV")
        << 0x26 << QStringList{"--values", commaList(falling), "--use-table", "--log", "log.csv"}
        << preamble + frameLine(false, 71, 30) + frameLine(false, 94, 200) + write29(0x36) << falling << 0x36
        << QByteArray("quenrow-cli: warning: the values do not rise at speed steps 5, 28; the decoder takes such a "
                      "table as it is.\n")
        << QByteArray("71,30,\n94,200,\n29,54,\n");
}

void TestCli::curveWrite()
{
    QFETCH(int, cv29);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, writes);
    QFETCH(QList<int>, table);
    QFETCH(int, cv29After);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, logged);
    Bench b({}, curveDecoder(cv29));
    QVERIFY(b.started);
    // log.csv becomes an absolute path in the folder.
    for (QString &a : args) {
        if (a == QLatin1String("log.csv"))
            a = b.path(a);
    }
    Run r = b.run(QStringList{"curve"} + args);
    QCOMPARE(r.err, err);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(b.receivedSinceLast(), curveReadFrames() + writes + preamble);
    if (!logged.isEmpty()) {
        const QList<QByteArray> lines = readBytes(b.path("log.csv")).split('\n');
        // value(0) gives an empty array for a missing file, so the comparison fails rather than
        // crashes.
        QCOMPARE(lines.value(0), QByteArray("time,device,cv,value,read_back"));
        QByteArray fields;
        for (const QByteArray &line : lines.mid(1)) {
            if (!line.isEmpty())
                fields += line.split(',').mid(2).join(',') + '\n';
        }
        QCOMPARE(fields, logged);
    }
    // What the decoder holds now.
    r = b.run({"curve", "--format", "json"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, curveJson(table, cv29After));
}

// --dry-run opens no port: all 28 pairs, then what CV 29 bit 4 would become.
void TestCli::curveDryRun_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    // The values fit 255 × ((s − 1) / 27)^1.5 rounded: step 14 gives about 85.2, so CV 80 gets 85.
    QTest::newRow("exponent 1.5, --use-table")
        << QStringList{"--exponent", "0", "255", "1.5", "--use-table"}
        << QByteArray("67 0\n68 2\n69 5\n70 9\n71 15\n72 20\n73 27\n74 34\n75 41\n76 49\n77 57\n78 66\n79 76\n80 85\n"
                      "81 95\n82 106\n83 116\n84 127\n85 139\n86 151\n87 163\n88 175\n89 188\n90 200\n91 214\n"
                      "92 227\n93 241\n94 255\n"
                      "29 bit 4 set, other bits kept (CV 29 is not read without a port; it is written only when "
                      "bit 4 changes)\n")
        << QByteArray();
    // "1,5" is the same exponent as 1.5.
    QTest::newRow("exponent with a comma") << QStringList{"--exponent", "0", "255", "1,5"}
                                           << QByteArray("67 0\n68 2\n69 5\n70 9\n71 15\n72 20\n73 27\n74 34\n75 41\n"
                                                         "76 49\n77 57\n78 66\n79 76\n80 85\n81 95\n82 106\n83 116\n"
                                                         "84 127\n85 139\n86 151\n87 163\n88 175\n89 188\n90 200\n"
                                                         "91 214\n92 227\n93 241\n94 255\n")
                                           << QByteArray();
    // Steps 2 to 5 fall (9 > 8 > 7 > 6 > 5), but the equal 5s after them raise no warning.
    QTest::newRow("falling values, --use-three-point")
        << QStringList{"--values", "9,8,7,6,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5", "--use-three-point"}
        << QByteArray("67 9\n68 8\n69 7\n70 6\n71 5\n72 5\n73 5\n74 5\n75 5\n76 5\n77 5\n78 5\n79 5\n80 5\n81 5\n"
                      "82 5\n83 5\n84 5\n85 5\n86 5\n87 5\n88 5\n89 5\n90 5\n91 5\n92 5\n93 5\n94 5\n"
                      "29 bit 4 clear, other bits kept (CV 29 is not read without a port; it is written only when "
                      "bit 4 changes)\n")
        << QByteArray("quenrow-cli: warning: the values do not rise at speed steps 2, 3, 4, 5; the decoder takes "
                      "such a table as it is.\n");
    QTest::newRow("--use-table alone") << QStringList{"--use-table"}
                                       << QByteArray("29 bit 4 set, other bits kept (CV 29 is not read without a "
                                                     "port; it is written only when bit 4 changes)\n")
                                       << QByteArray();
}

void TestCli::curveDryRun()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    Bench b({}, curveDecoder(0x26));
    QVERIFY(b.started);
    // No device: --dry-run opens no port.
    const Run r = b.run(QStringList{"curve", "--dry-run"} + args, false);
    QCOMPARE(r.err, err);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, out);
    QCOMPARE(b.receivedSinceLast(), QByteArray());
}

// Wrong numbers, shapes or options: exit 2, and no port opened.
void TestCli::curveBadInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("error");
    const QByteArray ab = "A and B are whole numbers from 0 to 255.\n";
    const QByteArray k = "the exponent K is a number from 0.2 to 5 (1 is the straight line).\n";
    const QByteArray values = "--values takes 28 values from 0 to 255, separated by commas.\n";
    // A copy of the 28 values that the rows below change step by step.
    QList<int> many = curveSteps;
    QTest::newRow("linear, one number") << QStringList{"--linear", "5"}
                                        << QByteArray("--linear takes A B: two values from 0 to 255.\n");
    QTest::newRow("linear, three numbers") << QStringList{"--linear", "5", "6", "7"}
                                           << QByteArray("--linear takes A B: two values from 0 to 255.\n");
    QTest::newRow("linear, B 256") << QStringList{"--linear", "0", "256"} << ab;
    QTest::newRow("linear, A -1") << QStringList{"--linear", "-1", "200"} << ab;
    QTest::newRow("linear, A abc") << QStringList{"--linear", "abc", "200"} << ab;
    QTest::newRow("linear, B 2.5") << QStringList{"--linear", "0", "2.5"} << ab;
    QTest::newRow("exponent, two numbers")
        << QStringList{"--exponent", "0", "255"}
        << QByteArray("--exponent takes A B K: two values from 0 to 255 and an exponent from 0.2 to 5.\n");
    QTest::newRow("exponent, A 300") << QStringList{"--exponent", "300", "255", "2"} << ab;
    QTest::newRow("exponent, K 0.1") << QStringList{"--exponent", "0", "255", "0.1"} << k;
    QTest::newRow("exponent, K 5.1") << QStringList{"--exponent", "0", "255", "5.1"} << k;
    QTest::newRow("exponent, K -2") << QStringList{"--exponent", "0", "255", "-2"} << k;
    QTest::newRow("exponent, K nan") << QStringList{"--exponent", "0", "255", "nan"} << k;
    // "1e0" is refused though it equals 1.
    QTest::newRow("exponent, K 1e0") << QStringList{"--exponent", "0", "255", "1e0"} << k;
    QTest::newRow("values, 27") << QStringList{"--values", commaList(many.mid(0, 27))} << values;
    // Now 29 values.
    many << 250;
    QTest::newRow("values, 29") << QStringList{"--values", commaList(many)} << values;
    many.removeLast();
    // Step 14 gets 256; no other entry contains "256", so the replaces below change that one
    // alone.
    many[13] = 256;
    QTest::newRow("values, one 256") << QStringList{"--values", commaList(many)} << values;
    QTest::newRow("values, one -1") << QStringList{"--values", commaList(many).replace("256", "-1")} << values;
    QTest::newRow("values, junk") << QStringList{"--values", commaList(many).replace("256", "x")} << values;
    // Replacing "256" with nothing leaves an empty entry between two commas.
    QTest::newRow("values, an empty one") << QStringList{"--values", commaList(many).replace("256", "")} << values;
    QTest::newRow("two shapes") << QStringList{"--linear", "0", "255", "--from-three-point"}
                                << QByteArray("give one shape: --linear A B, --exponent A B K, --from-three-point or "
                                              "--values V1,...,V28.\n");
    QTest::newRow("both bits") << QStringList{"--use-table", "--use-three-point"}
                               << QByteArray("--use-table and --use-three-point do not go together.\n");
    QTest::newRow("numbers without a shape")
        << QStringList{"0", "255"} << QByteArray("curve takes numbers only after --linear (A B) or --exponent (A B K).\n");
    QTest::newRow("from-three-point, dry run")
        << QStringList{"--from-three-point", "--dry-run"}
        << QByteArray("--from-three-point needs CV 2, 5 and 6 from the decoder, and --dry-run reads nothing; nothing "
                      "was sent.\n");
    QTest::newRow("dry run, nothing to write")
        << QStringList{"--dry-run"} << QByteArray("--dry-run goes with a shape, --use-table or --use-three-point to write.\n");
    QTest::newRow("verify, nothing to write")
        << QStringList{"--verify"} << QByteArray("--verify goes with a shape, --use-table or --use-three-point to write.\n");
    QTest::newRow("json while writing") << QStringList{"--use-table", "--format", "json"}
                                        << QByteArray("--format json goes with reading the curve, not with writing "
                                                      "one.\n");
}

void TestCli::curveBadInput()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, error);
    Bench b({}, curveDecoder(0x26));
    QVERIFY(b.started);
    const Run r = b.run(QStringList{"curve"} + args);
    // Every message ends with the hint to see curve --help.
    QCOMPARE(r.err, "quenrow-cli: " + error + "Try 'quenrow-cli curve --help'.\n");
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(b.receivedSinceLast(), QByteArray());
    // No lock is left: no port was opened.
    QVERIFY(!b.lockLeft());
}

// A main with QCoreApplication and no GUI, which runs every slot of TestCli.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
