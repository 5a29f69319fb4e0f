// A lost adapter is watched for and used again when it comes back: the
// session on a fake port, the real serial code on pseudo-terminals, and the
// engine against the simulator pulled out.
#include "tests/support/enginerig.h"
#include "tests/support/pty.h"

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
    void hangUpIsALoss();
    void lastingNames_data();
    void lastingNames();
};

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

QUENROW_ENGINE_TEST_MAIN(TestReplug)
#include "tst_replug.moc"
