// A lost adapter is watched for and used again when it comes back: the
// session on a fake port, the real serial code on pseudo-terminals, and the
// engine against the simulator pulled out.
#include "tests/support/engineinternals.h"
#include "tests/support/countingport.h"
#include "tests/support/enginerig.h"
#include "tests/support/marknames.h"
#include "tests/support/pty.h"
#include "tests/support/simengine.h"

#include "link/portpaths.h"
#include "link/qtserialport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestReplug : public QObject
{
    Q_OBJECT
private slots:
    void sameDeviceOpenedAgain_data();
    void sameDeviceOpenedAgain();
    void otherDevicesNotOpened_data();
    void otherDevicesNotOpened();
    void userStopsTheWatching_data();
    void userStopsTheWatching();
    void backWhileAnOperationRuns();
    void portOpenedDirectlyWatchedWithoutPromise();
    void awaitPortBackUsesTheWatch();
    void cutOperationMarks_data();
    void cutOperationMarks();
    void hangUpIsALoss();
    void lastingNames_data();
    void lastingNames();
    void pulledWhileIdle_data();
    void pulledWhileIdle();
    void unrelatedDeviceNotOpened_data();
    void unrelatedDeviceNotOpened();
};

namespace {

// COM 1 remembered: the start-up opens it.
const QByteArray portOne = "\"1,1,\"\r\n";
const QString adapter = QStringLiteral("adapter"); // the fake port's device

} // namespace

void TestReplug::sameDeviceOpenedAgain_data()
{
    addEditions();
}

// Pulled, then back: opened as the start-up opens it, without a word, and
// Reset shows as after use.
void TestReplug::sameDeviceOpenedAgain()
{
    QFETCH(bool, german);
    const Texts &t = editionTexts(german);
    EngineRig rig(t, portOne);
    FakeSerialPort &port = *rig.port;
    QVERIFY(port.isOpen());
    QCOMPARE(rig.view.buttons, (PortView::PortButtons{false, false, true}));
    port.vanish();
    QVERIFY(rig.session().watching());
    QCOMPARE(rig.view.buttons, (PortView::PortButtons{true, true, true}));
    // What the start-up set, set again.
    port.settings.clear();
    port.setInBufferSize(0);
    port.setOutBufferSize(0);
    port.setRThreshold(0);
    port.setSThreshold(0);
    port.setInputLen(-1);
    rig.view.buttons = {false, false, false}; // to see them shown again
    port.devicesThere = {adapter};
    QTRY_VERIFY_WITH_TIMEOUT(port.isOpen(), 10000);
    QCOMPARE(port.reopened, QStringList{adapter});
    QCOMPARE(port.openCalls, 2);
    QCOMPARE(port.commPort(), 1);
    QCOMPARE(port.settings, QStringLiteral("9600,N,8,1"));
    QCOMPARE(port.inBufferSize(), 512);
    QCOMPARE(port.outBufferSize(), 512);
    QCOMPARE(port.rThreshold(), 1);
    QCOMPARE(port.sThreshold(), 1);
    QCOMPARE(port.inputLen(), 0);
    QCOMPARE(rig.view.buttons, (PortView::PortButtons{true, true, true}));
    QVERIFY(!rig.session().watching());
    QCOMPARE(rig.desktop->messageTexts(), QStringList{t.msgDeviceLost});
    QCOMPARE(readBytes(rig.path(QStringLiteral("Com.TXT"))), portOne);
    // And it works.
    port.answerGroup = FakeSerialPort::interfaceAnswer;
    rig.view.cv = QStringLiteral("29");
    QCOMPARE(rig.engine->readSingleCv(), Outcome::Done);
    QCOMPARE(rig.view.value, QStringLiteral("188"));
    QCOMPARE(rig.desktop->messageTexts(), QStringList{t.msgDeviceLost});
}

void TestReplug::otherDevicesNotOpened_data()
{
    QTest::addColumn<QStringList>("there");
    QTest::newRow("nothing plugged in") << QStringList{};
    QTest::newRow("another adapter") << QStringList{QStringLiteral("other adapter")};
}

// Looked for again and again, the lost device alone is opened.
void TestReplug::otherDevicesNotOpened()
{
    QFETCH(QStringList, there);
    EngineRig rig(englishTexts(), portOne);
    FakeSerialPort &port = *rig.port;
    port.vanish();
    port.devicesThere = there;
    const int looks = port.presenceLooks;
    QTRY_VERIFY_WITH_TIMEOUT(port.presenceLooks >= looks + 3, 10000);
    QVERIFY(!port.isOpen());
    QCOMPARE(port.reopened, QStringList{});
    QCOMPARE(port.openCalls, 1);
    QVERIFY(rig.session().watching());
    port.devicesThere << adapter;
    QTRY_VERIFY_WITH_TIMEOUT(port.isOpen(), 10000);
    QCOMPARE(port.reopened, QStringList{adapter});
}

void TestReplug::userStopsTheWatching_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("opens"); // open calls in all, the start-up's included
    QTest::newRow("reset") << "reset" << 1;
    QTest::newRow("search") << "search" << 1;
    QTest::newRow("use") << "use" << 2; // the user's own open
    QTest::newRow("quit") << "quit" << 1;
}

// Reset, a new search, a new choice of port and quitting end the watching:
// the device that comes back afterwards is not opened.
void TestReplug::userStopsTheWatching()
{
    QFETCH(QString, action);
    QFETCH(int, opens);
    EngineRig rig(englishTexts(), portOne);
    FakeSerialPort &port = *rig.port;
    port.vanish();
    QVERIFY(rig.session().watching());
    if (action == QLatin1String("reset"))
        rig.engine->resetPort();
    else if (action == QLatin1String("search"))
        rig.engine->searchInterface();
    else if (action == QLatin1String("use"))
        rig.engine->useInterface();
    else
        rig.engine->quitProgram();
    QVERIFY(!rig.session().watching());
    const int looks = port.presenceLooks;
    port.devicesThere = {adapter};
    // Time for several looks, had the watching gone on.
    QTest::qWait(3 * PortSession::LookEveryMs);
    QCOMPARE(port.presenceLooks, looks);
    QCOMPARE(port.reopened, QStringList{});
    QCOMPARE(port.openCalls, opens);
}

// The device comes back while the operation that lost it still runs: it is
// looked at, but opened only once the operation has ended, and nothing the
// operation did is sent again.
void TestReplug::backWhileAnOperationRuns()
{
    EngineRig rig(englishTexts(), portOne);
    FakeSerialPort &port = *rig.port;
    port.afterOutput = [&port] {
        if (port.written.size() == 8)
            port.vanish();
    };
    bool looked = false;
    bool openMeanwhile = true;
    rig.desktop->onMessage = [&](const QString &) {
        port.devicesThere = {adapter};
        const int looks = port.presenceLooks;
        looked = QTest::qWaitFor([&] { return port.presenceLooks >= looks + 2; }, 10000);
        openMeanwhile = port.isOpen();
    };
    rig.view.cv = QStringLiteral("29");
    QCOMPARE(rig.engine->readSingleCv(), Outcome::PortGone);
    QVERIFY(looked);
    QVERIFY(!openMeanwhile);
    QVERIFY(port.isOpen());
    QCOMPARE(port.reopened, QStringList{adapter});
    QCOMPARE(port.written, QByteArray::fromHex("10080018" "8C1D0091"));
    QCOMPARE(rig.desktop->messageTexts(), QStringList{englishTexts().msgDeviceLost});
}

// The command line opens its port itself: the device is watched for, so a
// batch can wait for it, but the message promises no use of it by itself,
// as the command line decides whether to wait.
void TestReplug::portOpenedDirectlyWatchedWithoutPromise()
{
    for (bool german : {false, true}) {
        const Texts &t = editionTexts(german);
        EngineRig rig(t);
        QVERIFY(rig.session().openDirectly());
        rig.port->vanish();
        QVERIFY(rig.session().watching());
        QCOMPARE(rig.desktop->messageTexts(), QStringList{t.msgDeviceLostUnwatched});
    }
}

// The command line's wait for a lost adapter is the session's watch: it ends
// when the device is back and open, or when its time is up.
void TestReplug::awaitPortBackUsesTheWatch()
{
    EngineRig rig(englishTexts());
    FakeSerialPort &port = *rig.port;
    QVERIFY(rig.session().openDirectly());
    port.vanish();
    QVERIFY(!rig.engine->awaitPortBack(1, nullptr)); // it stays away
    QCOMPARE(port.reopened, QStringList{});
    QTimer::singleShot(2 * PortSession::LookEveryMs, [&port] { port.devicesThere = {adapter}; });
    QVERIFY(rig.engine->awaitPortBack(30, nullptr));
    QCOMPARE(port.reopened, QStringList{adapter});
    QVERIFY(rig.engine->portOpen());
    QVERIFY(!rig.session().watching());
}

void TestReplug::cutOperationMarks_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("answered"); // groups the interface answers, the preamble's included; -1: all
    QTest::addColumn<int>("pulledAt"); // bytes handed over when pulled; 0: pulled while waiting for the answer
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QStringList>("values");
    // The decoder holds 104, 107, 110, 113, 116, 119 in CV 1 to 6; the file 10 to 60.
    const QStringList file{"10", "20", "30", "40", "50", "60"};
    QTest::newRow("read all, pulled in row 3's frame")
        << "read all" << -1 << 14 << QStringList{"different", "different", "file", "file", "file", "file"}
        << QStringList{"104", "107", "30", "40", "50", "60"};
    QTest::newRow("read all, rows 3 and 4 sent and unanswered, pulled in row 5's frame")
        << "read all" << 3 << 22
        << QStringList{"different", "different", "no answer", "no answer", "file", "file"}
        << QStringList{"104", "107", "30", "40", "50", "60"};
    QTest::newRow("read all, pulled while waiting for rows 4 to 6")
        << "read all" << 4 << 0
        << QStringList{"different", "different", "different", "no answer", "no answer", "no answer"}
        << QStringList{"104", "107", "110", "40", "50", "60"};
    // Write all sends the last row first.
    QTest::newRow("write all, pulled in row 4's frame")
        << "write all" << -1 << 14 << QStringList{"file", "file", "file", "file", "written", "written"} << file;
    QTest::newRow("read single CV 3, pulled in its frame")
        << "read single" << -1 << 6 << QStringList{"file", "file", "file", "file", "file", "file"} << file;
    QTest::newRow("read single CV 3, pulled while waiting")
        << "read single" << 1 << 0 << QStringList{"file", "file", "no answer", "file", "file", "file"} << file;
}

// An operation cut by a pull ends at once with the one message: the rows
// answered keep their values and marks, a row whose frame went out unanswered
// says "no answer", the rows never reached keep the file's value and mark.
void TestReplug::cutOperationMarks()
{
    QFETCH(QString, op);
    QFETCH(int, answered);
    QFETCH(int, pulledAt);
    QFETCH(QStringList, marks);
    QFETCH(QStringList, values);
    EngineRig rig(englishTexts(), portOne);
    const QString loco = rig.path(QStringLiteral("loco.TXT"));
    QVERIFY(writeBytes(loco, "\"CV,Value,Range,Description\r\n1,10,,\r\n2,20,,\r\n3,30,,\r\n4,40,,\r\n5,50,,\r\n"
                             "6,60,,\r\n\"\r\n"));
    QVERIFY(rig.engine->loadLocoFileFrom(loco));
    FakeSerialPort &port = *rig.port;
    int groups = 0;
    port.answerGroup = [&](const QByteArray &g) {
        return answered < 0 || ++groups <= answered ? FakeSerialPort::interfaceAnswer(g) : QByteArray();
    };
    if (pulledAt > 0) {
        port.afterOutput = [&] {
            if (port.written.size() == pulledAt)
                port.vanish();
        };
    } else {
        rig.desktop->onIdle = [&](int) {
            if (port.isOpen())
                port.vanish();
        };
    }
    rig.view.cv = QStringLiteral("3");
    const Outcome outcome = op == QLatin1String("read all")    ? rig.engine->readAllRows()
                            : op == QLatin1String("write all") ? rig.engine->writeAllRows()
                                                               : rig.engine->readSingleCv();
    QCOMPARE(outcome, Outcome::PortGone);
    QCOMPARE(markNames(rig.table().marks(), 6), marks);
    QCOMPARE(rig.table().values().mid(1, 6), values);
    QCOMPARE(rig.desktop->messageTexts(), QStringList{englishTexts().msgDeviceLost});
    QCOMPARE(rig.desktop->progressOpen, 0);
    QCOMPARE(rig.answer().owed(), 0);
}

// The other end of the terminal closes, as a pulled USB adapter hangs its
// terminal up: the port reads the end again and again. It is one loss, told
// once, and the port is closed.
void TestReplug::hangUpIsALoss()
{
    QTemporaryDir dir;
    Pty pty;
    QVERIFY(pty.isValid());
    QVERIFY(linkComPort(dir.path(), 1, pty.slaveName()));
    QtSerialPort port(dir.path());
    port.setCommPort(1);
    port.setRThreshold(1);
    QVERIFY(port.open());
    QList<int> events;
    connect(&port, &SerialPort::onComm, this, [&] { events << port.commEvent(); });
    pty.closeMaster();
    QTRY_VERIFY_WITH_TIMEOUT(!events.isEmpty(), 5000);
    QVERIFY(!port.isOpen());
    // Time for more reports, had the port been left reading its end.
    QTest::qWait(300);
    QCOMPARE(events, QList<int>{SerialPort::EventDeviceLost});
}

void TestReplug::lastingNames_data()
{
    QTest::addColumn<QString>("route"); // how COM1 leads to the device
    QTest::addColumn<bool>("byIdName"); // known by its by-id name, else by the COM1 entry
    QTest::newRow("COM1 links to the by-id link") << "through by-id" << true;
    QTest::newRow("COM1 links to the device, a by-id link too") << "beside by-id" << true;
    QTest::newRow("COM1 links to the device, no by-id link") << "no by-id" << false;
}

// A device is known again by its by-id name, also when it comes back as
// another device (ttyUSB0 before, ttyUSB1 now); without one, by its COM entry.
// Another adapter is not it.
void TestReplug::lastingNames()
{
    QFETCH(QString, route);
    QFETCH(bool, byIdName);
    QTemporaryDir dir;
    const QString ports = dir.filePath(QStringLiteral("ports"));
    const QString byId = dir.filePath(QStringLiteral("by-id"));
    QVERIFY(QDir().mkpath(ports) && QDir().mkpath(byId));
    Pty first, second, other;
    QVERIFY(first.isValid() && second.isValid() && other.isValid());
    const QString link = byId + QStringLiteral("/usb-Quenrow_Interface_A1-if00-port0");
    const QString entry = ports + QStringLiteral("/COM1");
    if (route != QLatin1String("no by-id"))
        QVERIFY(QFile::link(first.slaveName(), link));
    QVERIFY(QFile::link(route == QLatin1String("through by-id") ? link : first.slaveName(), entry));

    QtSerialPort port(ports, byId);
    port.setCommPort(1);
    QVERIFY(port.open());
    const QString name = port.lastingName();
    QCOMPARE(name, byIdName ? link : entry);
    QCOMPARE(port.folderToWatch(name), byIdName ? byId : ports);
    port.close();

    // Plugged out: its name goes. Another adapter comes: it is not this one.
    QVERIFY(QFile::remove(name));
    QVERIFY(!port.isThere(name));
    QVERIFY(QFile::link(other.slaveName(), byId + QStringLiteral("/usb-Other_Maker_B2-if00-port0")));
    QVERIFY(!port.isThere(name));
    QVERIFY(!port.reopen(name));
    QVERIFY(!port.isOpen());

    // Plugged back in as another device: opened there, under its number.
    QVERIFY(QFile::link(second.slaveName(), name));
    QVERIFY(port.isThere(name));
    QVERIFY(port.reopen(name));
    QCOMPARE(port.commPort(), 1);
    QCOMPARE(port.lastingName(), name);
    const QByteArray preamble = QByteArray::fromHex("10080018");
    QVERIFY(port.output(preamble));
    QCOMPARE(second.read(4), preamble);
    QCOMPARE(first.read(1, 100), QByteArray());
    QCOMPARE(other.read(1, 100), QByteArray());

    // Its folder gone too (the by-id folder goes with the last adapter): the
    // folder above is watched.
    QVERIFY(QDir(QFileInfo(name).absolutePath()).removeRecursively());
    QCOMPARE(port.folderToWatch(name), QDir::cleanPath(dir.path()));
}

void TestReplug::pulledWhileIdle_data()
{
    addEditions();
}

// Pulled while nothing is sent: the loss is noticed by itself, told once, the
// port closed and watched for.
void TestReplug::pulledWhileIdle()
{
    QFETCH(bool, german);
    const Texts &t = editionTexts(german);
    SimEngine sim({}, t, QByteArray());
    QVERIFY(sim.ready);
    sim.pull();
    QTRY_COMPARE_WITH_TIMEOUT(sim.desktop->messageTexts(), QStringList{t.msgDeviceLost}, 10000);
    QVERIFY(!EngineInternals::session(*sim.engine).isOpen());
    QVERIFY(EngineInternals::session(*sim.engine).watching());
    QCOMPARE(sim.view.buttons, (PortView::PortButtons{true, true, true}));
    QTest::qWait(2 * PortSession::LookEveryMs);
    QCOMPARE(sim.desktop->messageTexts(), QStringList{t.msgDeviceLost});
    QVERIFY(!EngineInternals::session(*sim.engine).isOpen());
}

void TestReplug::unrelatedDeviceNotOpened_data()
{
    QTest::addColumn<bool>("asCom2");
    QTest::newRow("a terminal linked as COM2") << true;
    QTest::newRow("a terminal under no COM name") << false;
}

// The simulator is pulled and stays out; another device appears meanwhile.
void TestReplug::unrelatedDeviceNotOpened()
{
    QFETCH(bool, asCom2);
    CountingPort *port = nullptr;
    SimEngine sim({}, englishTexts(), QByteArray(), [&port](const QString &folder) -> std::unique_ptr<QtSerialPort> {
        auto p = std::make_unique<CountingPort>(folder);
        port = p.get();
        return p;
    });
    QVERIFY(sim.ready);
    sim.pull();
    QTRY_VERIFY_WITH_TIMEOUT(EngineInternals::session(*sim.engine).watching(), 10000);
    Pty other;
    QVERIFY(other.isValid());
    if (asCom2)
        QVERIFY(linkComPort(sim.dir.path(), 2, other.slaveName()));
    const int looks = port->looks;
    QTRY_VERIFY_WITH_TIMEOUT(port->looks >= looks + 3, 10000);
    QVERIFY(!EngineInternals::session(*sim.engine).isOpen());
    QVERIFY(EngineInternals::session(*sim.engine).watching());
    QCOMPARE(sim.desktop->messageTexts(), QStringList{englishTexts().msgDeviceLost});
}

QUENROW_ENGINE_TEST_MAIN(TestReplug)
#include "tst_replug.moc"
