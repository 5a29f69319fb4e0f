/*
 * Runs the real serial layer on pseudo-terminals and a simulator, so real bytes pass through
 * QtSerialPort and a terminal. RealWindow writes a program folder's Com.TXT, lets the test put a
 * COM entry beside it, and only then builds FrmTaliskor, whose construction already opens the
 * remembered port; the start-up tests read the outcome from the engine's session, the messages and
 * the buttons shown. The other tests drive QtSerialPort directly over a Pty, read back the line
 * settings left on the simulator's terminal, and check how PortPaths sorts and resolves ports.
 */
#include "tests/support/engineinternals.h"
#include "tests/support/pty.h"
#include "tests/support/simulator.h"
#include "tests/support/testsupport.h"

#include "tests/support/enginerig.h"
#include "tests/support/locofixtures.h"

#include "link/answer.h"
#include "link/portpaths.h"
#include "link/portsession.h"
#include "link/qtserialport.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QPushButton>
#include <QSignalSpy>

// The real serial layer on pseudo-terminals: real bytes through the real port.
class TestSerialPty : public QObject
{
    Q_OBJECT
private slots:
    void startUpOpensRememberedPort_data();
    void startUpOpensRememberedPort();
    void startUpWithPortThatCannotOpen_data();
    void startUpWithPortThatCannotOpen();
    void openingAnOpenPortFails();
    void bytesBothWays();
    void ptyCountsCtsAsHeld();
    void settingsOnTheDevice_data();
    void settingsOnTheDevice();
    void portOrder();
    void resolve();

private:
    // A port held open by the test itself in the busy case, standing for another program. As a
    // member it outlives the prepare callback that opens it, and reset() releases the port so the
    // window's later open can succeed.
    std::unique_ptr<QtSerialPort> m_holder;
};

namespace {

// The real window on a real port in a program folder of its own.
struct RealWindow
{
    // The order matters: Com.TXT and whatever prepare puts in the folder must exist before the
    // window is built, since building it already runs the start-up that opens the remembered port.
    RealWindow(const Texts &texts, const QByteArray &portFile, const std::function<void(const QString &)> &prepare)
    {
        QFile f(dir.filePath(QStringLiteral("Com.TXT")));
        f.open(QIODevice::WriteOnly);
        f.write(portFile);
        f.close();
        prepare(dir.path());
        // The raw pointer is taken before ownership moves into the window, so the test can still
        // read the messages shown; it stays valid while window lives.
        auto d = std::make_unique<FakeDesktop>();
        desktop = d.get();
        window = std::make_unique<FrmTaliskor>(texts, std::make_unique<QtSerialPort>(dir.path()), std::move(d),
                                               dir.path());
    }
    // isHidden is the button's own flag, so this works although the window is never shown, where
    // isVisible would be false for every button.
    bool visible(const char *name) const { return !window->findChild<QPushButton *>(QString::fromUtf8(name))->isHidden(); }

    // Declared before window, so it is destroyed after it: the window and its port use the
    // folder's path until they go.
    QTemporaryDir dir;
    FakeDesktop *desktop = nullptr;
    std::unique_ptr<FrmTaliskor> window;
};

} // namespace

void TestSerialPty::startUpOpensRememberedPort_data()
{
    addEditions();
}

void TestSerialPty::startUpOpensRememberedPort()
{
    QFETCH(bool, german);
    Pty pty;
    QVERIFY(pty.isValid());
    // Com.TXT remembers port 3, and COM3 in the folder leads to the pseudo-terminal, so start-up
    // finds and opens it.
    RealWindow w(editionTexts(german), "\"2,3,\"\r\n",
                 [&](const QString &dir) { QVERIFY(linkComPort(dir, 3, pty.slaveName())); });
    QVERIFY(EngineInternals::session(w.window->engine()).port().isOpen());
    QVERIFY(EngineInternals::session(w.window->engine()).isOpen());
    QVERIFY(w.desktop->messages.isEmpty());
    QVERIFY(w.visible("comReset"));
    QVERIFY(!w.visible("comPortabfrage"));
    QVERIFY(!w.visible("comPortöffnen"));
}

void TestSerialPty::startUpWithPortThatCannotOpen_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("how");
    // Three ways a remembered port fails to open: a COM link to nothing, a port another holder has
    // open, and a plain file where the device should be.
    QTest::newRow("en dangling link") << false << "dangling";
    QTest::newRow("de dangling link") << true << "dangling";
    QTest::newRow("en busy") << false << "busy";
    QTest::newRow("en not a device") << false << "file";
}

void TestSerialPty::startUpWithPortThatCannotOpen()
{
    QFETCH(bool, german);
    QFETCH(QString, how);
    Pty pty;
    RealWindow w(editionTexts(german), "\"1,4,\"\r\n", [&](const QString &dir) {
        if (how == QLatin1String("dangling")) {
            QVERIFY(linkComPort(dir, 4, dir + QStringLiteral("/no-such-device")));
        } else if (how == QLatin1String("busy")) {
            // Another program holds the port.
            QVERIFY(linkComPort(dir, 4, pty.slaveName()));
            // The holder opens the same link first, so the window's own open is refused, as
            // openingAnOpenPortFails shows for a second object on one port.
            m_holder = std::make_unique<QtSerialPort>(dir);
            m_holder->setCommPort(4);
            QVERIFY(m_holder->open());
        } else {
            QFile plain(dir + QStringLiteral("/COM4"));
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
    });
    const Texts &t = editionTexts(german);
    // Each way of failing gives the same single message, and the window then offers the query and
    // open buttons instead of Reset.
    QCOMPARE(w.desktop->messageTexts(), QStringList{t.msgNoComPortPresent});
    QVERIFY(!EngineInternals::session(w.window->engine()).isOpen());
    QVERIFY(!w.visible("comReset"));
    QVERIFY(w.visible("comPortabfrage"));
    QVERIFY(w.visible("comPortöffnen"));

    // The cause mended, "use" opens the remembered port in the same run.
    m_holder.reset();
    QFile::remove(w.dir.filePath(QStringLiteral("COM4")));
    QVERIFY(linkComPort(w.dir.path(), 4, pty.slaveName()));
    QVERIFY(clickControl(w.window.get(), QStringLiteral("comPortöffnen")));
    QCOMPARE(w.desktop->messageTexts(), QStringList{t.msgNoComPortPresent});
    QVERIFY(EngineInternals::session(w.window->engine()).isOpen());
    QVERIFY(EngineInternals::session(w.window->engine()).port().isOpen());
    QVERIFY(w.visible("comReset"));
}

void TestSerialPty::openingAnOpenPortFails()
{
    Pty pty;
    QTemporaryDir dir;
    QVERIFY(linkComPort(dir.path(), 2, pty.slaveName()));
    QtSerialPort a(dir.path()), b(dir.path());
    a.setCommPort(2);
    b.setCommPort(2);
    QVERIFY(a.open());
    QVERIFY(!a.open()); // already open by us
    QVERIFY(!b.open()); // open by someone else
    a.close();
    a.close(); // closing a closed port does nothing
    QVERIFY(b.open());
}

void TestSerialPty::bytesBothWays()
{
    Pty pty;
    QTemporaryDir dir;
    QVERIFY(linkComPort(dir.path(), 1, pty.slaveName()));
    QtSerialPort port(dir.path());
    port.setCommPort(1);
    QVERIFY(port.open());
    // Settings come as baud, parity, data bits and stop bits; an unknown parity letter is refused.
    QVERIFY(port.setSettings(QStringLiteral("9600,N,8,1")));
    QVERIFY(!port.setSettings(QStringLiteral("9600,X,8,1")));
    port.setRThreshold(1);

    const QByteArray out = QByteArray::fromHex("1008001888010380ff00");
    QVERIFY(port.output(out));
    QCOMPARE(pty.read(out.size()), out);

    QSignalSpy spy(&port, &SerialPort::onComm);
    const QByteArray in = QByteArray::fromHex("10080018881a1a00");
    pty.write(in);
    QVERIFY(spy.wait(2000));
    QCOMPARE(port.commEvent(), int(SerialPort::EvReceive));
    QByteArray got = port.input();
    // The bytes may arrive in more than one read. Up to 20 further waits of 100 ms collect the
    // rest, and a wait that times out is ignored because bytes may already be buffered without a
    // new signal.
    for (int i = 0; got.size() < in.size() && i < 20; ++i) {
        spy.wait(100);
        got += port.input();
    }
    QCOMPARE(got, in);
    QVERIFY(port.input().isEmpty()); // reading removed them
}

void TestSerialPty::ptyCountsCtsAsHeld()
{
    Pty pty;
    QTemporaryDir dir;
    QVERIFY(linkComPort(dir.path(), 1, pty.slaveName()));
    QtSerialPort port(dir.path());
    port.setCommPort(1);
    // CTS counts as not held while the port is closed; once open with RTS/CTS handshaking, a
    // pseudo-terminal reports it held.
    QVERIFY(!port.ctsHolding()); // closed
    QVERIFY(port.open());
    QVERIFY(port.setHandshaking(SerialPort::RtsCts));
    QVERIFY(port.ctsHolding());
}

// The line settings as the device holds them, read back from the
// simulator's terminal after the start-up opened it and a read single went
// out: 9600 baud, 1 stop bit, RTS/CTS. The terminal is set to other values
// first, so none of them is left over from before. Data bits and parity
// cannot be read back here: Linux puts every pseudo-terminal at 8 bits
// without parity, whatever is asked for.
void TestSerialPty::settingsOnTheDevice_data()
{
    addEditions();
}

void TestSerialPty::settingsOnTheDevice()
{
    QFETCH(bool, german);
    const Simulator sim;
    QVERIFY2(sim.started, sim.said.constData());
    // The simulator's device path is resolved to the terminal it points to, which is then opened
    // without becoming the controlling terminal and without blocking.
    const QByteArray device = QFileInfo(sim.device()).canonicalFilePath().toLocal8Bit();
    const int slave = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY2(slave >= 0, device.constData());
    const auto closeSlave = qScopeGuard([slave] { ::close(slave); });
    termios before{};
    QCOMPARE(::tcgetattr(slave, &before), 0);
    ::cfsetispeed(&before, B1200);
    ::cfsetospeed(&before, B1200);
    // 1200 baud, two stop bits and no RTS/CTS differ from every value checked at the end, so a
    // passing check shows the program itself set them.
    before.c_cflag = (before.c_cflag & ~CRTSCTS) | CSTOPB;
    QCOMPARE(::tcsetattr(slave, TCSANOW, &before), 0);

    QVERIFY(sim.choosePort());
    FakeView view;
    auto d = std::make_unique<FakeDesktop>();
    FakeDesktop &desktop = *d;
    desktop.realTimeWaits = true;
    Engine engine(editionTexts(german), view, std::make_unique<QtSerialPort>(sim.dir.path()), std::move(d));
    engine.startUp(sim.dir.path());
    QVERIFY(EngineInternals::session(engine).isOpen());
    view.cv = QStringLiteral("29");
    QCOMPARE(engine.readSingleCv(), Outcome::Done);
    QCOMPARE(desktop.messageTexts(), QStringList{});
    QCOMPARE(EngineInternals::answer(engine).received().size(), 8);

    termios tio{};
    QCOMPARE(::tcgetattr(slave, &tio), 0);
    QCOMPARE(::cfgetispeed(&tio), speed_t(B9600));
    QCOMPARE(::cfgetospeed(&tio), speed_t(B9600));
    QCOMPARE(tio.c_cflag & CSTOPB, tcflag_t(0));
    QCOMPARE(tio.c_cflag & CRTSCTS, tcflag_t(CRTSCTS));
}

// Kinds come in the order ttyUSB, ttyACM, rfcomm, ttyS, and numbers within a kind compare as
// numbers: ttyUSB2 comes before ttyUSB10 and ttyS2 before ttyS10, where plain text order would put
// 10 first.
void TestSerialPty::portOrder()
{
    QStringList ports{QStringLiteral("/dev/ttyS10"), QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyS2"),
                      QStringLiteral("/dev/ttyUSB10"), QStringLiteral("/dev/ttyUSB2"), QStringLiteral("/dev/rfcomm0")};
    PortPaths::sortPorts(ports);
    QCOMPARE(ports, (QStringList{QStringLiteral("/dev/ttyUSB2"), QStringLiteral("/dev/ttyUSB10"),
                                 QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/rfcomm0"),
                                 QStringLiteral("/dev/ttyS2"), QStringLiteral("/dev/ttyS10")}));
}

void TestSerialPty::resolve()
{
    QTemporaryDir dir;
    const QStringList system{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyS0")};
    QVERIFY(linkComPort(dir.path(), 2, QStringLiteral("/dev/does-not-exist")));
    // An entry in the folder wins, even a dangling one (it then fails to open).
    QCOMPARE(PortPaths::resolve(dir.path(), 2, system), dir.filePath(QStringLiteral("COM2")));
    // Port 1, with no folder entry, takes the first system port; ports 3 and 0 resolve to an empty
    // string with this two-entry list.
    QCOMPARE(PortPaths::resolve(dir.path(), 1, system), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(PortPaths::resolve(dir.path(), 3, system), QString());
    QCOMPARE(PortPaths::resolve(dir.path(), 0, system), QString());
}

QUENROW_TEST_MAIN(TestSerialPty)
#include "tst_serialpty.moc"
