// A lost adapter is watched for and used again when it comes back: the
// session on a fake port, the real serial code on pseudo-terminals, and the
// engine against the simulator pulled out.
#include "tests/support/enginerig.h"
#include "tests/support/pty.h"

#include "link/qtserialport.h"

#include <QTemporaryDir>
#include <QTest>

class TestReplug : public QObject
{
    Q_OBJECT
private slots:
    void hangUpIsALoss();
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

QUENROW_ENGINE_TEST_MAIN(TestReplug)
#include "tst_replug.moc"
