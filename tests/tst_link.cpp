/*
 * Checks the link layer's preamble and frame builder byte for byte, then drives Senden over the
 * rig's fake serial port. Each data-driven pair works the same way: the _data slot builds a table
 * of cases, and the plain slot fetches one row and compares the result. The compared results are
 * the bytes written, the number of output calls, the fake clock's times, the trace letters and the
 * messages the rig's desktop collected. The port's ctsFunction and afterOutput hooks script CTS
 * and time lost per case. The last slots map a modem-status word, or a failed status call, to a
 * CTS reading.
 */
#include "tests/support/enginerig.h"

#include "link/answer.h"
#include "link/frames.h"
#include "link/portsession.h"
#include "link/qtserialport.h"

#include <QTest>

// Frames byte for byte, and the paced transmission over the fake port.
class TestLink : public QObject
{
    Q_OBJECT
private slots:
    void preamble();
    void frames_data();
    void frames();
    void transmissions_data();
    void transmissions();
    void pacing_data();
    void pacing();
    void ctsTimeout_data();
    void ctsTimeout();
    void portClosedWhileWaitingForCts();
    void cancelledByCaller();
    void outputFailureReportedOnce();
    void deviceVanishesWhileSending();
    void ctsInModemStatus_data();
    void ctsInModemStatus();
    void ctsWithoutModemStatus();
};

// QByteArray::fromHex skips characters that are not hex digits, so expected bytes can be written
// as plain hex literals.
static QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

void TestLink::preamble()
{
    // The preamble is a fixed four-byte sequence; the transmission tests prepend it to frames
    // themselves.
    QCOMPARE(Vorspann(), hex("10080018"));
}

void TestLink::frames_data()
{
    // Rows cover both ends of the CV range 0 to 1023 and of the value range 0 to 255, and the CV
    // steps at 256, 512 and 768. A read given a value must give the same frame as without one. Any
    // CV or value outside those ranges must give an empty frame rather than a truncated one.
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("cv");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("read 29") << true << 29 << 0 << hex("8C1D0091");
    QTest::newRow("write 1=3") << false << 1 << 3 << hex("8801038A");
    QTest::newRow("write 300=5") << false << 300 << 5 << hex("892C05A0");
    QTest::newRow("read 1000") << true << 1000 << 0 << hex("8FE80067");
    QTest::newRow("read 0") << true << 0 << 0 << hex("8C00008C");
    QTest::newRow("read 255") << true << 255 << 0 << hex("8CFF0073");
    QTest::newRow("read 256") << true << 256 << 0 << hex("8D00008D");
    QTest::newRow("read 511") << true << 511 << 0 << hex("8DFF0072");
    QTest::newRow("read 512") << true << 512 << 0 << hex("8E00008E");
    QTest::newRow("read 767") << true << 767 << 0 << hex("8EFF0071");
    QTest::newRow("read 768") << true << 768 << 0 << hex("8F00008F");
    // Same frame as the "read 29" row: the value is not part of a read frame.
    QTest::newRow("read ignores value") << true << 29 << 77 << hex("8C1D0091");
    QTest::newRow("write 1023=200") << false << 1023 << 200 << hex("8BFFC8BC");
    QTest::newRow("write 255=255") << false << 255 << 255 << hex("88FFFF88");
    QTest::newRow("write 0=0") << false << 0 << 0 << hex("88000088");
    // Out-of-range rows expect an empty QByteArray, so the builder produces no bytes for them at
    // all.
    QTest::newRow("cv 1024") << true << 1024 << 0 << QByteArray();
    QTest::newRow("cv -1") << false << -1 << 0 << QByteArray();
    QTest::newRow("value 256") << false << 5 << 256 << QByteArray();
}

void TestLink::frames()
{
    QFETCH(bool, read);
    QFETCH(int, cv);
    QFETCH(int, value);
    QFETCH(QByteArray, frame);
    // Comparing spaced hex strings instead of raw arrays makes a failing row print readable bytes.
    QCOMPARE(RahmenBilden(read ? Direction::Read : Direction::Write, cv, value).toHex(' '), frame.toHex(' '));
}

void TestLink::transmissions_data()
{
    QTest::addColumn<QByteArray>("frames");
    QTest::addColumn<QByteArray>("wire");
    // The wire holds the preamble followed by the frames in the order given, with nothing added
    // between or after them.
    QTest::newRow("read all CV 1, CV 29")
        << RahmenBilden(Direction::Read, 1) + RahmenBilden(Direction::Read, 29)
        << hex("100800188C01008D8C1D0091");
    QTest::newRow("write all 29=6 then 1=3")
        << RahmenBilden(Direction::Write, 29, 6) + RahmenBilden(Direction::Write, 1, 3)
        << hex("10080018881D0693880103" "8A");
    // With no frames, only the four preamble bytes go out.
    QTest::newRow("preamble alone") << QByteArray() << hex("10080018");
}

void TestLink::transmissions()
{
    QFETCH(QByteArray, frames);
    QFETCH(QByteArray, wire);
    EngineRig rig(englishTexts());
    rig.port->setOpen(true);
    // The fourth argument is the pause flag that pacing_data varies; these rows send with pauses
    // on.
    QVERIFY(Senden(rig.session(), rig.answer(), Vorspann() + frames, true));
    QCOMPARE(rig.port->written.toHex(' '), wire.toHex(' '));
    // One output() per byte.
    QCOMPARE(rig.port->writes.size(), wire.size());
    // The fake port records every output() call in writes, so equal counts with size 1 each prove
    // strict one-byte-at-a-time sending.
    for (const QByteArray &w : rig.port->writes)
        QCOMPARE(w.size(), 1);
}

void TestLink::pacing_data()
{
    QTest::addColumn<bool>("pause");
    QTest::addColumn<int>("ctsOffPolls");
    QTest::addColumn<qint64>("lostNs");        // time taken elsewhere after each byte
    QTest::addColumn<QByteArray>("trace");
    QTest::addColumn<QList<qint64>>("outAtNs"); // when each byte went out
    // h handshaking, c CTS poll, s sleep, o byte out. A pause is one byte
    // time at 9600 baud (1041667 ns); a sleep between polls 1 ms.
    QTest::newRow("no pause, CTS held") << false << 0 << qint64(0) << QByteArray("h" "coco")
                                        << QList<qint64>{0, 0};
    // In the first row, h is logged once, then one CTS poll and one output for each byte, both at
    // time 0. With pauses, a sleep of one byte time comes before each poll, so the bytes leave at
    // 1041667 ns and 2 x 1041667 = 2083334 ns.
    QTest::newRow("pause, CTS held") << true << 0 << qint64(0) << QByteArray("h" "scosco")
                                     << QList<qint64>{1041667, 2083334};
    // With ctsPolls > 3 as the CTS rule, polls 1 to 3 fail, and each is followed by a 1 ms sleep.
    // Poll 4 succeeds at 3000000 ns, and the second byte's poll succeeds at once. With pauses, the
    // first byte leaves at 1041667 + 3000000 = 4041667 ns. The second byte gets a fresh byte time
    // from there: 4041667 + 1041667 = 5083334 ns.
    QTest::newRow("no pause, CTS off 3 polls") << false << 3 << qint64(0) << QByteArray("h" "cscscsco" "co")
                                               << QList<qint64>{3000000, 3000000};
    // 3 ms behind the schedule: the next pause starts a fresh one.
    QTest::newRow("pause, CTS off 3 polls") << true << 3 << qint64(0) << QByteArray("h" "scscscsco" "sco")
                                            << QList<qint64>{4041667, 5083334};
    // Time lost within a byte time is made up: the second byte keeps its slot.
    QTest::newRow("pause, 0.5 ms lost") << true << 0 << qint64(500000) << QByteArray("h" "scosco")
                                        << QList<qint64>{1041667, 2083334};
    // After the first byte, 2 ms lost puts the clock at 3041667 ns, already past the second byte's
    // slot at 2083334 ns. A new pause therefore starts from the clock: 3041667 + 1041667 = 4083334
    // ns. With 0.5 ms lost, the clock is at 1541667 ns, still before the slot, so the slot is
    // kept.
    QTest::newRow("pause, 2 ms lost") << true << 0 << qint64(2000000) << QByteArray("h" "scosco")
                                      << QList<qint64>{1041667, 4083334};
}

void TestLink::pacing()
{
    QFETCH(bool, pause);
    QFETCH(int, ctsOffPolls);
    QFETCH(qint64, lostNs);
    QFETCH(QByteArray, trace);
    QFETCH(QList<qint64>, outAtNs);
    EngineRig rig(englishTexts());
    FakeSerialPort &port = *rig.port;
    port.setOpen(true);
    // The port counts each poll in ctsPolls before asking this rule, so CTS reads off for the
    // first ctsOffPolls polls and on from then on.
    port.ctsFunction = [&port, ctsOffPolls] { return port.ctsPolls > ctsOffPolls; };
    // Runs after each byte is output and moves the fake clock forward, modelling time taken
    // elsewhere.
    port.afterOutput = [&port, lostNs] { port.clock.now += lostNs; };
    // Emptied here so that the trace and the clock cover only this send, starting at 0.
    port.trace.clear();
    port.clock.now = 0;
    QVERIFY(Senden(rig.session(), rig.answer(), hex("8C1D"), pause));
    QCOMPARE(port.trace, trace);
    QCOMPARE(port.outputAtNs, outAtNs);
    // Senden leaves the port set to RTS/CTS handshaking, which the leading h in every trace
    // records.
    QCOMPARE(port.handshaking, int(SerialPort::RtsCts));
    QCOMPARE(port.written, hex("8C1D"));
    QVERIFY(rig.desktop->messages.isEmpty());
}

void TestLink::ctsTimeout_data()
{
    QTest::addColumn<bool>("german");
    // ctsOnAtMs and bytesBefore combine: CTS is on for the first bytesBefore bytes, then off until
    // the clock reaches ctsOnAtMs.
    QTest::addColumn<int>("ctsOnAtMs");   // clock time CTS comes on; -1 never
    QTest::addColumn<int>("bytesBefore"); // bytes sent before CTS goes off
    QTest::addColumn<bool>("sent");
    QTest::newRow("en never") << false << -1 << 0 << false;
    QTest::newRow("de never") << true << -1 << 0 << false;
    QTest::newRow("en off after 3 bytes") << false << -1 << 3 << false;
    QTest::newRow("de off after 3 bytes") << true << -1 << 3 << false;
    QTest::newRow("late, in time") << false << 2900 << 0 << true;
    // The rows at 2999, 3000 and 3001 ms bracket the wait limit: CTS seen on at the poll at 3000
    // ms still counts, while one at 3001 ms is too late.
    QTest::newRow("back just in time") << false << 2999 << 3 << true;
    QTest::newRow("back on the last poll") << false << 3000 << 3 << true;
    QTest::newRow("back too late") << false << 3001 << 3 << false;
    QTest::newRow("back far too late") << false << 3100 << 3 << false;
}

void TestLink::ctsTimeout()
{
    QFETCH(bool, german);
    QFETCH(int, ctsOnAtMs);
    QFETCH(int, bytesBefore);
    QFETCH(bool, sent);
    EngineRig rig(editionTexts(german));
    FakeSerialPort &port = *rig.port;
    port.setOpen(true);
    port.clock.now = 0;
    port.ctsFunction = [&port, ctsOnAtMs, bytesBefore] {
        // The rule is on while fewer than bytesBefore bytes are written, or once the fake clock
        // has reached ctsOnAtMs in nanoseconds. The 1000000LL keeps the product in 64 bits.
        return port.written.size() < bytesBefore || (ctsOnAtMs >= 0 && port.clock.now >= ctsOnAtMs * 1000000LL);
    };
    const QByteArray bytes = Vorspann() + RahmenBilden(Direction::Read, 29);
    // Without pauses, each byte leaves at the very poll that finds CTS on.
    QCOMPARE(Senden(rig.session(), rig.answer(), bytes, false), sent);
    if (sent) {
        QCOMPARE(port.written, bytes);
        // The last byte leaves at the moment CTS came back, because the bytes after the first one
        // that was held up go out at once.
        QCOMPARE(port.outputAtNs.last(), ctsOnAtMs * 1000000LL);
        QVERIFY(rig.desktop->messages.isEmpty());
        return;
    }
    // Polled every millisecond for exactly the timeout, then given up: nothing
    // more after the bytes CTS let through, one message, port kept.
    QCOMPARE(port.written, bytes.left(bytesBefore));
    QCOMPARE(port.clock.now, 3000000000LL);
    // One successful poll is made for each byte let through, plus the failing polls at 0, 1, ...,
    // 3000 ms, which is 3001 of them. That matches a clock stopped at 3000 ms.
    QCOMPARE(port.ctsPolls, bytesBefore + 3001);
    QCOMPARE(rig.desktop->messages.size(), 1);
    QCOMPARE(rig.desktop->messages[0].text, shownCtsTimeout(german));
    QCOMPARE(rig.desktop->messages[0].title, QString());
    // A CTS timeout reports once but keeps both the session and the port open, unlike a lost
    // device.
    QVERIFY(rig.session().isOpen());
    QVERIFY(port.isOpen());
}

void TestLink::portClosedWhileWaitingForCts()
{
    EngineRig rig(germanTexts());
    FakeSerialPort &port = *rig.port;
    port.setOpen(true);
    port.clock.now = 0;
    // CTS stays off; 5 ms into the wait the device goes away.
    port.ctsFunction = [&port] {
        // The fake port closes itself during a poll once 5 ms have passed; CTS never comes on.
        if (port.clock.now >= 5000000)
            port.setOpen(false);
        return false;
    };
    QVERIFY(!Senden(rig.session(), rig.answer(), hex("10080018"), false));
    QVERIFY(port.written.isEmpty());
    // The poll at 5 ms closes the port and fails, and the sleep brings the clock to 6 ms. The poll
    // there sees the closed port and stops the wait.
    QCOMPARE(port.clock.now, 6000000LL); // noticed at the next poll, not after the timeout
    QCOMPARE(rig.desktop->messageTexts(), QStringList{germanTexts().msgDeviceLostUnwatched});
    // A lost device closes the session, unlike the CTS timeout.
    QVERIFY(!rig.session().isOpen());
}

void TestLink::cancelledByCaller()
{
    EngineRig rig(englishTexts());
    rig.port->setOpen(true);
    QList<int> counts;
    // The callback receives the number of bytes sent so far after each byte; returning false stops
    // the send before the next byte.
    const bool done = Senden(rig.session(), rig.answer(), hex("0102030405"), true, [&counts](int sent) {
        counts << sent;
        return sent < 3;
    });
    // Stopping at the caller's request makes Senden return false but shows no message.
    QVERIFY(!done);
    QCOMPARE(counts, (QList<int>{1, 2, 3}));
    QCOMPARE(rig.port->written, hex("010203"));
    QVERIFY(rig.desktop->messages.isEmpty());
}

void TestLink::outputFailureReportedOnce()
{
    EngineRig rig(germanTexts());
    rig.port->setOpen(true);
    // Every output call on the fake port fails while failOutput is set.
    rig.port->failOutput = true;
    QVERIFY(!Senden(rig.session(), rig.answer(), hex("10080018"), false));
    // The second send, on a session already closed by the first failure, adds no second message:
    // the loss is reported exactly once.
    QVERIFY(!Senden(rig.session(), rig.answer(), hex("10080018"), false));
    QCOMPARE(rig.desktop->messageTexts(), QStringList{germanTexts().msgDeviceLostUnwatched});
    QCOMPARE(rig.desktop->messages[0].title, QString());
    QVERIFY(!rig.session().isOpen());
    QVERIFY(!rig.port->isOpen());
}

void TestLink::deviceVanishesWhileSending()
{
    EngineRig rig(englishTexts());
    FakeSerialPort &port = *rig.port;
    port.setOpen(true);
    // The device disappears right after the second byte, so the remaining three are never written.
    port.afterOutput = [&port] {
        if (port.written.size() == 2)
            port.vanish();
    };
    QVERIFY(!Senden(rig.session(), rig.answer(), hex("1008001899"), false));
    QCOMPARE(port.written, hex("1008"));
    QCOMPARE(rig.desktop->messageTexts(), QStringList{englishTexts().msgDeviceLostUnwatched});
    QVERIFY(!rig.session().isOpen());
}

// Registers CtsReading with Qt's meta-type system so it can be a QTest column type.
Q_DECLARE_METATYPE(CtsReading)

// CTS is the one bit of the modem-status word that decides; the other lines
// (DSR, DCD, RI, RTS, DTR) say nothing about it.
void TestLink::ctsInModemStatus_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<CtsReading>("cts");
    // The Linux bits: LE 0x001, DTR 0x002, RTS 0x004, ST 0x008, SR 0x010,
    // CTS 0x020, CAR 0x040, RNG 0x080, DSR 0x100.
    QTest::newRow("nothing") << 0x000 << CtsReading::Off;
    QTest::newRow("CTS alone") << 0x020 << CtsReading::Held;
    QTest::newRow("DSR alone") << 0x100 << CtsReading::Off;
    QTest::newRow("DCD alone") << 0x040 << CtsReading::Off;
    QTest::newRow("RI alone") << 0x080 << CtsReading::Off;
    QTest::newRow("RTS and DTR, ours") << 0x006 << CtsReading::Off;
    // 0x1ff & ~0x020 is 0x1df: all nine listed bits except CTS.
    QTest::newRow("every line but CTS") << (0x1ff & ~0x020) << CtsReading::Off;
    QTest::newRow("every line") << 0x1ff << CtsReading::Held;
    QTest::newRow("CTS with DTR and RTS") << 0x026 << CtsReading::Held;
    // Bits above the nine known ones neither set nor hide CTS.
    QTest::newRow("unknown high bits, no CTS") << int(0x7fff0000) << CtsReading::Off;
}

void TestLink::ctsInModemStatus()
{
    QFETCH(int, word);
    QFETCH(CtsReading, cts);
    QCOMPARE(ctsFromModemStatus(word), cts);
}

// A failing status call is no "ready" on a real serial device; a
// pseudo-terminal has no modem lines and holds nothing off.
void TestLink::ctsWithoutModemStatus()
{
    // The leading :: selects the free function; unqualified, the name would find this test slot of
    // the same name.
    QCOMPARE(::ctsWithoutModemStatus(false), CtsReading::Fault);
    QCOMPARE(::ctsWithoutModemStatus(true), CtsReading::Held);
}

QUENROW_ENGINE_TEST_MAIN(TestLink)
#include "tst_link.moc"
