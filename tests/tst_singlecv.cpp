#include "tests/support/testsupport.h"

#include "cvops/singlecv.h"
#include "platform/grid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The single-CV panel: key filters, entry switch, read and write single.
class TestSingleCv : public QObject
{
    Q_OBJECT
private slots:
    void keyFilters_data();
    void keyFilters();
    void entrySwitch();
    void operations_data();
    void operations();
    void ctsTimeoutKeepsState();
    void readAndWriteRoundTrip();
};

void TestSingleCv::keyFilters_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CV digits and letters") << "TxtCV" << "1a2Z" << "12";
    QTest::newRow("CV punctuation and blank pass") << "TxtCV" << "-. /" << "-. /";
    QTest::newRow("CV : ~ and DEL swallowed") << "TxtCV" << ":9~\x7f" << "9";
    QTest::newRow("CV umlaut passes") << "TxtCV" << "\u00e4" << "\u00e4";
    QTest::newRow("value digits and letters") << "TxtWert" << "2x5y5" << "255";
    QTest::newRow("value max length") << "TxtWert" << "1234" << "123";
    QTest::newRow("binary only 0 and 1") << "TxtBinär" << "0123456789ab1" << "011";
    QTest::newRow("binary blank passes") << "TxtBinär" << "1 0" << "1 0";
}

void TestSingleCv::keyFilters()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TestWindow tw(englishTexts());
    if (box == QStringLiteral("TxtBinär"))
        switchToBinaryEntry(tw.ctx()); // it takes keys only in binary entry
    auto *edit = tw.find<QLineEdit>(box);
    QVERIFY(edit);
    for (QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(edit->text(), shown);
    // Backspace passes everywhere.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), shown.left(shown.size() - 1));
}

void TestSingleCv::entrySwitch()
{
    TestWindow tw(englishTexts());
    auto *wert = tw.find<QLineEdit>("TxtWert");
    auto *binaer = tw.find<QLineEdit>("TxtBinär");
    const QColor inactive = inactiveBorderColour(wert);
    const QColor active = windowBackgroundColour(wert);
    QVERIFY(inactive != active);
    wert->setText("12");
    binaer->setText("101");
    QVERIFY(binaer->isReadOnly());
    QCOMPARE(binaer->palette().color(QPalette::Base), inactive);

    tw.find<QRadioButton>("Optbinär")->click();
    QVERIFY(wert->isReadOnly());
    QCOMPARE(wert->palette().color(QPalette::Base), inactive);
    QVERIFY(!binaer->isReadOnly());
    QCOMPARE(binaer->palette().color(QPalette::Base), active);

    tw.find<QRadioButton>("OptWert")->click();
    QVERIFY(!wert->isReadOnly());
    QCOMPARE(wert->palette().color(QPalette::Base), active);
    QVERIFY(binaer->isReadOnly());
    QCOMPARE(binaer->palette().color(QPalette::Base), inactive);
    QCOMPARE(wert->text(), QStringLiteral("12"));
    QCOMPARE(binaer->text(), QStringLiteral("101"));
}

void TestSingleCv::operations_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<QString>("cv");
    QTest::addColumn<QString>("value"); // TxtWert, or TxtBinär in binary entry
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("frame"); // after the preamble; empty = nothing sent
    QTest::addColumn<int>("mode");         // Betriebsart afterwards, -1 none
    QTest::addColumn<QString>("schreibCV");
    QTest::addColumn<QString>("schreibWert");
    QTest::addColumn<QString>("wertAfter");
    QTest::addColumn<QString>("binaerAfter");

    const auto hex = [](const char *h) { return QByteArray::fromHex(h); };
    const QString n; // no message / untouched text
    for (bool german : {false, true}) {
        const Texts &t = editionTexts(german);
        const char *e = german ? "de" : "en";
        auto row = [&](const char *name) { return &(QTest::addRow("%s %s", e, name) << german); };
        // Read single: mode 1 is set before any test.
        *row("read, no port") << true << false << false << "29" << "" << t.msgReadNoPort << QByteArray() << 1 << n << n << "" << "";
        *row("read, no CV") << true << true << false << "" << "" << t.msgReadNoCv << QByteArray() << 1 << n << n << "" << "";
        *row("read, CV 1024") << true << true << false << "1024" << "" << t.msgReadCvTooHigh << QByteArray() << 1 << n << n << "" << "";
        *row("read, CV 9999") << true << true << false << "9999" << "" << t.msgReadCvTooHigh << QByteArray() << 1 << n << n << "" << "";
        *row("read, CV blank") << true << true << false << " " << "" << t.msgReadNoCv << QByteArray() << 1 << n << n << "" << "";
        *row("read, CV with blank") << true << true << false << "2 9" << "" << t.msgReadNoCv << QByteArray() << 1 << n << n << "" << "";
        *row("read, CV -5") << true << true << false << "-5" << "" << t.msgReadNoCv << QByteArray() << 1 << n << n << "" << "";
        *row("read, CV 1.5") << true << true << false << "1.5" << "" << t.msgReadNoCv << QByteArray() << 1 << n << n << "" << "";
        *row("read, CV letters") << true << true << false << "ab" << "" << t.msgReadNoCv << QByteArray() << 1 << n << n << "" << "";
        *row("read CV 29") << true << true << false << "29" << "" << n << hex("8C1D0091") << 1 << n << n << "" << "";
        *row("read CV 0") << true << true << false << "0" << "" << n << hex("8C00008C") << 1 << n << n << "" << "";
        *row("read CV 1023") << true << true << false << "1023" << "" << n << hex("8FFF0070") << 1 << n << n << "" << "";
        *row("read CV 0029") << true << true << false << "0029" << "" << n << hex("8C1D0091") << 1 << n << n << "" << "";
        // Write single: the port test comes before mode 0.
        *row("write, no port") << false << false << false << "1" << "3" << t.msgWriteNoPort << QByteArray() << -1 << n << n << "3" << "";
        *row("write, no CV") << false << true << false << "" << "3" << t.msgWriteNoCv << QByteArray() << 0 << n << n << "3" << "";
        *row("write, CV 1024") << false << true << false << "1024" << "3" << t.msgWriteCvTooHigh << QByteArray() << 0 << n << n << "3" << "";
        *row("write, CV x1") << false << true << false << "x1" << "3" << t.msgWriteNoCv << QByteArray() << 0 << n << n << "3" << "";
        *row("write, no value") << false << true << false << "1" << "" << t.msgNoValue << QByteArray() << 0 << "1" << n << "" << "";
        *row("write, value 256") << false << true << false << "1" << "256" << t.msgValueTooHighDecimal << QByteArray() << 0 << "1" << n << "256" << "";
        *row("write, value 2 5") << false << true << false << "1" << "2 5" << t.msgNoValue << QByteArray() << 0 << "1" << n << "2 5" << "";
        *row("write, value +5") << false << true << false << "1" << "+5" << t.msgNoValue << QByteArray() << 0 << "1" << n << "+5" << "";
        *row("write 1 = 3") << false << true << false << "1" << "3" << n << hex("8801038A") << 0 << "1" << "3" << "3" << "00000011";
        *row("write 300 = 5") << false << true << false << "300" << "5" << n << hex("892C05A0") << 0 << "300" << "5" << "5" << "00000101";
        *row("write 1023 = 200") << false << true << false << "1023" << "200" << n << hex("8BFFC8BC") << 0 << "1023" << "200" << "200" << "11001000";
        *row("write 5 = 255") << false << true << false << "5" << "255" << n << hex("8805FF72") << 0 << "5" << "255" << "255" << "11111111";
        *row("write 0005 = 007") << false << true << false << "0005" << "007" << n << hex("8805078A") << 0 << "0005" << "007" << "007" << "00000111";
        *row("write 1 = 0") << false << true << false << "1" << "0" << n << hex("88010089") << 0 << "1" << "0" << "0" << "00000000";
        // Binary entry.
        *row("binary, no value") << false << true << true << "1" << "" << t.msgNoValue << QByteArray() << 0 << "1" << n << "" << "";
        *row("binary, pasted 102") << false << true << true << "1" << "102" << t.msgNoValue << QByteArray() << 0 << "1" << n << "" << "102";
        *row("binary 11") << false << true << true << "1" << "11" << n << hex("8801038A") << 0 << "1" << "3" << "3" << "11";
        *row("binary 00000011") << false << true << true << "1" << "00000011" << n << hex("8801038A") << 0 << "1" << "3" << "3" << "00000011";
        *row("binary 11111111") << false << true << true << "1" << "11111111" << n << hex("8801FF76") << 0 << "1" << "255" << "255" << "11111111";
    }
}

void TestSingleCv::operations()
{
    QFETCH(bool, german);
    QFETCH(bool, read);
    QFETCH(bool, portOpen);
    QFETCH(bool, binary);
    QFETCH(QString, cv);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QByteArray, frame);
    QFETCH(int, mode);
    QFETCH(QString, schreibCV);
    QFETCH(QString, schreibWert);
    QFETCH(QString, wertAfter);
    QFETCH(QString, binaerAfter);

    TestWindow tw(editionTexts(german));
    tw.port->setOpen(portOpen);
    ProgramState &s = tw.state();
    s.PortOffen = portOpen;
    s.Empfangspuffer = "old";
    auto *txtCv = tw.find<QLineEdit>("TxtCV");
    auto *txtWert = tw.find<QLineEdit>("TxtWert");
    auto *txtBinaer = tw.find<QLineEdit>("TxtBinär");
    txtCv->setText(cv);
    if (binary) {
        tw.find<QRadioButton>("Optbinär")->click();
        txtBinaer->setText(value);
    } else {
        txtWert->setText(value);
    }
    tw.find<QPushButton>(read ? "cmdLesenEinzel" : "cmdSchreibenEEinzeln")->click();

    if (message.isEmpty()) {
        QVERIFY(tw.desktop->messages.isEmpty());
        QCOMPARE(tw.port->written.toHex(' '), (QByteArray::fromHex("10080018") + frame).toHex(' '));
        QVERIFY(s.Empfangspuffer.isEmpty());
    } else {
        QCOMPARE(tw.desktop->messageTexts(), QStringList{message});
        QCOMPARE(tw.desktop->messages[0].title, QString());
        QVERIFY(tw.port->written.isEmpty());
        QCOMPARE(s.Empfangspuffer, QByteArray("old"));
    }
    QCOMPARE(s.Betriebsart.value_or(-1), mode);
    QCOMPARE(s.Anzahl, mode == -1 ? 0 : 1);
    QCOMPARE(s.SchreibCV, schreibCV);
    QCOMPARE(s.SchreibWert, schreibWert);
    QCOMPARE(txtCv->text(), cv);
    QCOMPARE(txtWert->text(), wertAfter);
    QCOMPARE(txtBinaer->text(), binaerAfter);
}

void TestSingleCv::ctsTimeoutKeepsState()
{
    for (bool german : {false, true}) {
        TestWindow tw(editionTexts(german));
        tw.port->setOpen(true);
        tw.port->cts = false;
        tw.state().PortOffen = true;
        tw.find<QLineEdit>("TxtCV")->setText("29");
        tw.find<QPushButton>("cmdLesenEinzel")->click();
        QCOMPARE(tw.desktop->messageTexts(), QStringList{editionTexts(german).msgCtsTimeout});
        QVERIFY(tw.port->written.isEmpty());
        QCOMPARE(tw.state().Betriebsart.value_or(-1), 1);
        QVERIFY(tw.state().PortOffen);
    }
}

void TestSingleCv::readAndWriteRoundTrip()
{
    TestWindow tw(englishTexts());
    tw.port->setOpen(true);
    tw.port->setRThreshold(1);
    tw.state().PortOffen = true;
    tw.find<QLineEdit>("TxtCV")->setText("29");
    tw.find<QPushButton>("cmdLesenEinzel")->click();
    tw.port->receive(QByteArray::fromHex("100800188C1D0683"));
    QCOMPARE(tw.find<QLineEdit>("TxtWert")->text(), QStringLiteral("6"));
    QCOMPARE(tw.find<QLineEdit>("TxtBinär")->text(), QStringLiteral("00000110"));

    // A write whose CV matches a table row puts the value there on the first answer byte.
    tw.state().CVNummer[2] = QStringLiteral("300");
    tw.find<QLineEdit>("TxtCV")->setText("300");
    tw.find<QLineEdit>("TxtWert")->setText("5");
    tw.find<QPushButton>("cmdSchreibenEEinzeln")->click();
    QCOMPARE(tw.port->written.mid(8), QByteArray::fromHex("10080018892C05A0"));
    tw.port->receive(QByteArray::fromHex("10"));
    QCOMPARE(tw.state().CVWert[2], QStringLiteral("5"));
    QCOMPARE(tw.window->grid().model()->text(2, 1), QStringLiteral("5"));
}

QUENROW_TEST_MAIN(TestSingleCv)
#include "tst_singlecv.moc"
