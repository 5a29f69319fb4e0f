#include "tests/support/enginerig.h"
#include "tests/support/marknames.h"

#include "core/valuemarks.h"
#include "table/cvtable.h"

// The engine's typed operations: a list of CVs read, or of (CV, value) pairs
// written, in one transmission, and for every CV its value or why it has
// none. The fake port plays the interface: a read of the CV with address
// byte a answers (3a + 101) mod 256, so CV 29 reads 188, CV 1 104 and
// CV 300 233.
class TestTypedOps : public QObject
{
    Q_OBJECT
private slots:
    void readCvs_data();
    void readCvs();
    void writeCvs_data();
    void writeCvs();
    void refused_data();
    void refused();
    void surplus();
};

namespace {

QStringList described(const CvsResult &result)
{
    QStringList d;
    for (const CvValue &v : result.cvs) {
        if (v.value) {
            d << QStringLiteral("%1=%2").arg(v.cv).arg(*v.value);
            continue;
        }
        const char *why = "";
        switch (v.why) {
        case CvFailure::None: why = "none, yet no value"; break;
        case CvFailure::NoAnswer: why = "no answer"; break;
        case CvFailure::Short: why = "short"; break;
        case CvFailure::Mismatch: why = "mismatch"; break;
        case CvFailure::Cut: why = "cut"; break;
        case CvFailure::Cancelled: why = "cancelled"; break;
        }
        d << QStringLiteral("%1 %2").arg(v.cv).arg(QLatin1String(why));
    }
    return d;
}

// The table: CV 29 with 6 from the file, CV 300 with 9; CV 1 has no row.
void loadTable(EngineRig &rig)
{
    rig.table().load(3, {{"CV", "Value", "Range", "Description"}, {"29", "6", "", ""}, {"300", "9", "", ""}},
                     std::nullopt, QString());
}

} // namespace

void TestTypedOps::readCvs_data()
{
    QTest::addColumn<QList<int>>("cvs");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("result");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("marks"); // rows 1 and 2

    const Texts &t = englishTexts();
    const QByteArray three("10 08 00 18 8c 1d 00 91 8c 01 00 8d 8d 2c 00 a1");
    QTest::newRow("one CV") << QList<int>{29} << "answers" << QByteArray("10 08 00 18 8c 1d 00 91")
                            << int(Outcome::Done) << QStringList{"29=188"} << QStringList()
                            << QStringList{"different", "file"};
    QTest::newRow("three CVs, one transmission")
        << QList<int>{29, 1, 300} << "answers" << three << int(Outcome::Done)
        << QStringList{"29=188", "1=104", "300=233"} << QStringList() << QStringList{"different", "different"};
    QTest::newRow("one CV twice") << QList<int>{300, 300} << "answers"
                                  << QByteArray("10 08 00 18 8d 2c 00 a1 8d 2c 00 a1") << int(Outcome::Done)
                                  << QStringList{"300=233", "300=233"} << QStringList()
                                  << QStringList{"file", "different"};
    QTest::newRow("silent") << QList<int>{29, 1, 300} << "silent" << three << int(Outcome::ShortAnswer)
                            << QStringList{"29 short", "1 short", "300 short"}
                            << QStringList{t.msgAnswerLength.arg(16).arg(0)}
                            << QStringList{"no answer", "no answer"};
    QTest::newRow("CV 1's answer names CV 30")
        << QList<int>{29, 1, 300} << "wrong echo" << three << int(Outcome::Mismatch)
        << QStringList{"29 mismatch", "1 mismatch", "300 mismatch"} << QStringList{t.msgAnswerMismatch}
        << QStringList{"no answer", "no answer"};
    QTest::newRow("cancelled while waiting")
        << QList<int>{29, 1, 300} << "cancel" << three << int(Outcome::Cancelled)
        << QStringList{"29 cancelled", "1 cancelled", "300 cancelled"} << QStringList{t.msgCancelledAfterSending}
        << QStringList{"no answer", "no answer"};
    QTest::newRow("port gone after the first answer")
        << QList<int>{29, 1, 300} << "first, then gone" << three << int(Outcome::PortGone)
        << QStringList{"29=188", "1 no answer", "300 no answer"} << QStringList{t.msgDeviceLostUnwatched}
        << QStringList{"different", "no answer"};
}

void TestTypedOps::readCvs()
{
    QFETCH(QList<int>, cvs);
    QFETCH(QString, interface);
    QFETCH(QByteArray, sent);
    QFETCH(int, outcome);
    QFETCH(QStringList, result);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, marks);

    EngineRig rig(englishTexts());
    rig.openPort();
    loadTable(rig);
    if (interface == QLatin1String("answers")) {
        rig.port->answerGroup = FakeSerialPort::interfaceAnswer;
    } else if (interface == QLatin1String("wrong echo")) {
        rig.port->answerGroup = [](const QByteArray &g) {
            return g == QByteArray::fromHex("8C01008D") ? QByteArray::fromHex("8C1EC852")
                                                        : FakeSerialPort::interfaceAnswer(g);
        };
    } else if (interface == QLatin1String("cancel")) {
        rig.desktop->cancelWhileWaiting = true;
    } else if (interface == QLatin1String("first, then gone")) {
        rig.port->answerGroup = [](const QByteArray &g) {
            return g == QByteArray::fromHex("8C01008D") || g == QByteArray::fromHex("8D2C00A1")
                       ? QByteArray()
                       : FakeSerialPort::interfaceAnswer(g);
        };
        rig.desktop->onIdle = [&](int) { rig.port->vanish(); };
    }
    const CvsResult r = rig.engine->readCvs(cvs, Engine::AfterAnswer::Return);
    QCOMPARE(rig.port->written.toHex(' '), sent);
    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(described(r), result);
    QCOMPARE(r.surplus, false);
    QCOMPARE(rig.desktop->messageTexts(), messages);
    // A read marks the rows; their values stay the file's.
    QCOMPARE(markNames(rig.table().marks(), 2), marks);
    QCOMPARE(rig.table().values().mid(1, 2), (QStringList{"6", "9"}));
    // The panel is no part of it.
    QCOMPARE(rig.view.value, QString());
}

void TestTypedOps::writeCvs_data()
{
    QTest::addColumn<bool>("verify");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("result");
    QTest::addColumn<QStringList>("values"); // rows 1 and 2
    QTest::addColumn<QStringList>("marks");
    QTest::newRow("two, one transmission")
        << false << QByteArray("10 08 00 18 88 1d 07 92 89 2c 05 a0") << QStringList{"29=7", "300=5"}
        << QStringList{"7", "5"} << QStringList{"written", "written"};
    // The fake decoder keeps none of it: the values read back say so.
    QTest::newRow("two, verified in a second")
        << true << QByteArray("10 08 00 18 88 1d 07 92 89 2c 05 a0 10 08 00 18 8c 1d 00 91 8d 2c 00 a1")
        << QStringList{"29=188", "300=233"} << QStringList{"7", "5"}
        << QStringList{"different", "different"};
}

void TestTypedOps::writeCvs()
{
    QFETCH(bool, verify);
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, result);
    QFETCH(QStringList, values);
    QFETCH(QStringList, marks);
    EngineRig rig(englishTexts());
    rig.openPort();
    loadTable(rig);
    rig.port->answerGroup = FakeSerialPort::interfaceAnswer;
    const CvsResult r = rig.engine->writeCvs({{29, 7, {}, {}}, {300, 5, {}, {}}}, verify);
    QCOMPARE(rig.port->written.toHex(' '), sent);
    QCOMPARE(r.outcome, Outcome::Done);
    QCOMPARE(described(r), result);
    QCOMPARE(r.surplus, false);
    QCOMPARE(rig.desktop->messageTexts(), QStringList());
    QCOMPARE(rig.table().values().mid(1, 2), values);
    QCOMPARE(markNames(rig.table().marks(), 2), marks);
}

void TestTypedOps::refused_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<QList<int>>("cvs");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message");
    for (bool german : {false, true}) {
        const Texts &t = editionTexts(german);
        const char *e = german ? "de" : "en";
        QTest::addRow("%s read, no port", e) << german << false << false << QList<int>{29} << 0 << t.msgReadNoPort;
        QTest::addRow("%s read, no CV", e) << german << false << true << QList<int>{} << 0 << t.msgReadNoCv;
        QTest::addRow("%s read, CV -1", e) << german << false << true << QList<int>{29, -1} << 0 << t.msgReadNoCv;
        QTest::addRow("%s read, CV 1024", e) << german << false << true << QList<int>{1024, 29} << 0
                                             << t.msgReadCvTooHigh;
        QTest::addRow("%s write, no port", e) << german << true << false << QList<int>{29} << 7 << t.msgWriteNoPort;
        QTest::addRow("%s write, CV 1024", e) << german << true << true << QList<int>{1024} << 7
                                              << t.msgWriteCvTooHigh;
        QTest::addRow("%s write, value 256", e) << german << true << true << QList<int>{29} << 256
                                                << t.msgValueTooHighDecimal;
        QTest::addRow("%s write, value -3", e) << german << true << true << QList<int>{29} << -3 << t.msgNoValue;
    }
}

void TestTypedOps::refused()
{
    QFETCH(bool, german);
    QFETCH(bool, write);
    QFETCH(bool, portOpen);
    QFETCH(QList<int>, cvs);
    QFETCH(int, value);
    QFETCH(QString, message);
    EngineRig rig(editionTexts(german));
    if (portOpen)
        rig.openPort();
    QList<CvWrite> writes;
    for (int cv : cvs)
        writes.append({cv, value, {}, {}});
    const CvsResult r = write ? rig.engine->writeCvs(writes, true) : rig.engine->readCvs(cvs);
    QCOMPARE(r.outcome, Outcome::Refused);
    QCOMPARE(rig.desktop->messageTexts(), QStringList{message});
    QVERIFY(rig.port->written.isEmpty());
    QCOMPARE(r.cvs.size(), cvs.size());
    for (const CvValue &v : r.cvs)
        QCOMPARE(v.why, CvFailure::Cut);
}

// A byte beyond the answer: each group echoed its own, but the answer cannot
// be matched to the CVs. The result says so; the values are those that came.
void TestTypedOps::surplus()
{
    EngineRig rig(englishTexts());
    rig.openPort();
    rig.port->answerGroup = [](const QByteArray &g) {
        const QByteArray a = FakeSerialPort::interfaceAnswer(g);
        return g == QByteArray::fromHex("8C01008D") ? a + QByteArray::fromHex("EE") : a;
    };
    CvsResult r = rig.engine->readCvs({29, 1});
    QCOMPARE(r.outcome, Outcome::Done);
    QVERIFY(r.surplus);
    QCOMPARE(rig.desktop->messageTexts(), QStringList{englishTexts().msgStrayBytes.arg(1)});
    // The next one, answered exactly, has none.
    rig.port->answerGroup = FakeSerialPort::interfaceAnswer;
    r = rig.engine->readCvs({29, 1});
    QCOMPARE(described(r), (QStringList{"29=188", "1=104"}));
    QVERIFY(!r.surplus);
}

QUENROW_ENGINE_TEST_MAIN(TestTypedOps)
#include "tst_typedops.moc"
