// Every answer byte to its own row, through the real window and the real
// port, the interface simulator answering late, long, slow and out of turn,
// in both editions: the cells, the marks and the saved file show what the
// decoder holds, or say that they cannot.
#include "tests/support/marknames.h"
#include "tests/support/simwindow.h"

#include "app/cvgrid.h"
#include "link/answer.h"
#include "table/cvtable.h"

#include <QLineEdit>

namespace {

// The decoder differs from both loco files in every row.
const QByteArray decoder = "\"CV,Value,Range,Description\r\n1,11,,\r\n2,22,,\r\n3,33,,\r\n29,99,,\r\n\"\r\n";
const QByteArray locoA = "\"CV,Value,Range,Description,Lok A\r\n"
                         "1,7,1-127,Address\r\n2,8,0-255,Start voltage\r\n3,9,0-255,Acceleration\r\n\"\r\n";
const QByteArray locoB = "\"CV,Value,Range,Description,Lok B\r\n"
                         "1,41,1-127,Address\r\n2,42,0-255,Start voltage\r\n3,43,0-255,Acceleration\r\n\"\r\n";
const QByteArray rowsB = "\r\n1,41,1-127,Address\r\n2,42,0-255,Start voltage\r\n3,43,0-255,Acceleration\r\n";
const QByteArray rowsRead = "\r\n1,11,1-127,Address\r\n2,22,0-255,Start voltage\r\n3,33,0-255,Acceleration\r\n";

QStringList values(SimWindow &w, int rows = 3)
{
    return w.table().values().mid(1, rows);
}

// What the grid shows in the value column.
QStringList shown(SimWindow &w, int rows = 3)
{
    const CvGridModel &grid = *w.window->gridModel();
    QStringList s;
    for (int r = 1; r <= rows; ++r)
        s << grid.data(grid.index(r - 1, CvTable::Value), Qt::DisplayRole).toString();
    return s;
}

QStringList marks(SimWindow &w, int rows = 3)
{
    return markNames(w.table().marks(), rows);
}

} // namespace

class TestOwnership : public QObject
{
    Q_OBJECT
private slots:
    void strayAfterLoad_data();
    void strayAfterLoad();
    void surplusAfterCompleteAnswer_data() { addEditions(); }
    void surplusAfterCompleteAnswer();
    void slowAndSilentInterfaces_data();
    void slowAndSilentInterfaces();
    void cancelThenReadAllAgain_data() { addEditions(); }
    void cancelThenReadAllAgain();
    void clickDuringAnswerWait_data();
    void clickDuringAnswerWait();
};

// Loading a file ends every answer owed: a group or a byte that nobody asked
// for, arriving after the load, changes nothing of the new table, and is
// noted once.
void TestOwnership::strayAfterLoad_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("afterReadAll");
    QTest::addColumn<QString>("stray");
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        // The answer group of CV 1 = 11, as a read all of file A would get it.
        QTest::addRow("%s read all on A, load B, a stray group", ed) << german << true << "8C010B86";
        // The value of the write single, once more.
        QTest::addRow("%s write CV 1 = 3, load B, a stray byte", ed) << german << false << "03";
    }
}

void TestOwnership::strayAfterLoad()
{
    QFETCH(bool, german);
    QFETCH(bool, afterReadAll);
    QFETCH(QString, stray);
    const Texts &t = editionTexts(german);
    SimWindow w({"--stray", stray}, t, decoder);
    QVERIFY(w.ready);
    QVERIFY(w.load(locoA));
    if (afterReadAll) {
        QVERIFY(w.click(QStringLiteral("cmdLesenAlle")));
        QCOMPARE(values(w), (QStringList{"11", "22", "33"}));
    } else {
        w.find<QLineEdit>(QStringLiteral("TxtCV"))->setText(QStringLiteral("1"));
        w.find<QLineEdit>(QStringLiteral("TxtWert"))->setText(QStringLiteral("3"));
        QVERIFY(w.click(QStringLiteral("cmdSchreibenEEinzeln")));
        QCOMPARE(values(w), (QStringList{"3", "8", "9"}));
    }
    QCOMPARE(w.desktop->messageTexts(), QStringList{});
    QVERIFY(w.load(locoB));
    w.stray();
    QTRY_COMPARE(w.desktop->messageTexts(), QStringList{t.msgStrayBytes.arg(stray.size() / 2)});
    QCOMPARE(values(w), (QStringList{"41", "42", "43"}));
    QCOMPARE(shown(w), (QStringList{"41", "42", "43"}));
    QCOMPARE(marks(w), (QStringList{"file", "file", "file"}));
    const QByteArray saved = w.save();
    QVERIFY2(saved.contains(rowsB), saved.constData());
}

// One surplus byte after a complete read-all answer: the rows keep the
// answer's values and their marks, and the save writes what the decoder holds.
void TestOwnership::surplusAfterCompleteAnswer()
{
    QFETCH(bool, german);
    const Texts &t = editionTexts(german);
    // Group 4 is the answer to the third CV's frame; EE follows it.
    SimWindow w({"--extra-byte", "4"}, t, decoder);
    QVERIFY(w.ready);
    QVERIFY(w.load(locoA));
    QVERIFY(w.click(QStringLiteral("cmdLesenAlle")));
    QCOMPARE(values(w), (QStringList{"11", "22", "33"}));
    QCOMPARE(shown(w), (QStringList{"11", "22", "33"}));
    QCOMPARE(marks(w), (QStringList{"different", "different", "different"}));
    QTRY_COMPARE(w.desktop->messageTexts(), QStringList{t.msgStrayBytes.arg(1)});
    QCOMPARE(values(w), (QStringList{"11", "22", "33"}));
    const QByteArray saved = w.save();
    QVERIFY2(saved.contains(rowsRead), saved.constData());
    QCOMPARE(marks(w), (QStringList{"same", "same", "same"}));
}

// Answers 1.2 s after each request: slow is not short, and the operation
// ends quietly with every value. A silent interface ends, after the answer
// silence, with the message and "no answer" marks.
void TestOwnership::slowAndSilentInterfaces_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("silent");
    for (bool german : {false, true}) {
        QTest::addRow("%s slow", german ? "de" : "en") << german << false;
        QTest::addRow("%s silent", german ? "de" : "en") << german << true;
    }
}

void TestOwnership::slowAndSilentInterfaces()
{
    QFETCH(bool, german);
    QFETCH(bool, silent);
    const Texts &t = editionTexts(german);
    SimWindow w(silent ? QStringList{"--silent"} : QStringList{"--latency-ms", "1200"}, t, decoder);
    QVERIFY(w.ready);
    QVERIFY(w.load(locoA));
    QElapsedTimer took;
    took.start();
    QVERIFY(w.click(QStringLiteral("cmdLesenAlle")));
    // No answer comes within the 1.2 s a slow one takes, so a bound below
    // that would have given up: the silent one shows how long the bound is.
    QVERIFY2(took.elapsed() >= 1200, qPrintable(QString::number(took.elapsed())));
    if (silent) {
        QVERIFY2(took.elapsed() >= 3000, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(w.desktop->messageTexts(), QStringList{t.msgAnswerLength.arg(16).arg(0)});
        QCOMPARE(values(w), (QStringList{"7", "8", "9"}));
        QCOMPARE(marks(w), (QStringList{"no answer", "no answer", "no answer"}));
        return;
    }
    QCOMPARE(values(w), (QStringList{"11", "22", "33"}));
    QCOMPARE(marks(w), (QStringList{"different", "different", "different"}));
    // The single operations wait the same way.
    w.find<QLineEdit>(QStringLiteral("TxtCV"))->setText(QStringLiteral("29"));
    QVERIFY(w.click(QStringLiteral("cmdLesenEinzel")));
    QCOMPARE(w.find<QLineEdit>(QStringLiteral("TxtWert"))->text(), QStringLiteral("99"));
    w.find<QLineEdit>(QStringLiteral("TxtCV"))->setText(QStringLiteral("2"));
    w.find<QLineEdit>(QStringLiteral("TxtWert"))->setText(QStringLiteral("5"));
    QVERIFY(w.click(QStringLiteral("cmdSchreibenEEinzeln")));
    QCOMPARE(values(w), (QStringList{"11", "5", "33"}));
    QCOMPARE(marks(w), (QStringList{"different", "written", "different"}));
    QTest::qWait(2 * SerialPort::LineSilenceMs);
    QCOMPARE(w.desktop->messageTexts(), QStringList{});
    const QByteArray saved = w.save();
    QVERIFY2(saved.contains("\r\n1,11,1-127,Address\r\n2,5,0-255,Start voltage\r\n3,33,0-255,Acceleration\r\n"),
             saved.constData());
}

// Cancel during a 300-row read all while the answers trail 0.3 s behind,
// then read all again at once: the trailing answers of the first reach no
// row, and every row of the second shows its own CV's value.
void TestOwnership::cancelThenReadAllAgain()
{
    QFETCH(bool, german);
    const Texts &t = editionTexts(german);
    constexpr int Rows = 300;
    QByteArray table = "\"CV,Value,Range,Description,Long\r\n";
    QByteArray held = "\"CV,Value,Range,Description\r\n";
    QStringList expected;
    for (int cv = 1; cv <= Rows; ++cv) {
        table += QByteArray::number(cv) + ",0,0-255,CV " + QByteArray::number(cv) + "\r\n";
        const int value = (cv * 7 + 3) % 255 + 1; // unlike its neighbours', its number's and the file's 0
        held += QByteArray::number(cv) + ',' + QByteArray::number(value) + ",,\r\n";
        expected << QString::number(value);
    }
    table += "\"\r\n";
    held += "\"\r\n";
    SimWindow w({"--latency-ms", "300"}, t, held);
    QVERIFY(w.ready);
    QVERIFY(w.load(table));
    w.desktop->cancelAt = 600; // about half way through the 1204 bytes
    w.desktop->onMessage = [&w](const QString &) { w.desktop->cancelAt = -1; };
    QVERIFY(w.click(QStringLiteral("cmdLesenAlle")));
    QCOMPARE(w.desktop->messageTexts(), QStringList{t.msgTransmissionCancelled});
    QVERIFY(marks(w, Rows).contains(QStringLiteral("no answer")));
    QVERIFY(w.click(QStringLiteral("cmdLesenAlle")));
    QCOMPARE(values(w, Rows), expected);
    QCOMPARE(shown(w, Rows), expected);
    QCOMPARE(marks(w, Rows), QStringList(Rows, QStringLiteral("different")));
    QCOMPARE(w.desktop->messageTexts(), QStringList{t.msgTransmissionCancelled});
}

// A person clicks another operation's button with the mouse while write all
// waits for its late answer: nothing else starts meanwhile, nothing else is
// sent, and write all's answer reaches its own rows.
void TestOwnership::clickDuringAnswerWait_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("button");
    for (bool german : {false, true}) {
        for (const char *button : {"cmdLesenAlle", "cmdLesenEinzel", "cmdSchreibenEEinzeln", "cmdDateiLaden"})
            QTest::addRow("%s %s", german ? "de" : "en", button) << german << QString::fromLatin1(button);
    }
}

void TestOwnership::clickDuringAnswerWait()
{
    QFETCH(bool, german);
    QFETCH(QString, button);
    const Texts &t = editionTexts(german);
    SimWindow w({"--latency-ms", "300"}, t, decoder);
    QVERIFY(w.ready);
    QVERIFY(w.load(locoA));
    w.find<QLineEdit>(QStringLiteral("TxtCV"))->setText(QStringLiteral("29"));
    w.find<QLineEdit>(QStringLiteral("TxtWert"))->setText(QStringLiteral("1"));
    bool clicked = false;
    w.desktop->onIdle = [&](int) {
        if (std::exchange(clicked, true))
            return;
        // The answer is still owed: 300 ms late.
        QCOMPARE(w.answer().received().size(), 0);
        QVERIFY(w.click(button));
    };
    QVERIFY(w.click(QStringLiteral("cmdSchreibenAlle")));
    QVERIFY(clicked);
    QCOMPARE(marks(w), (QStringList{"written", "written", "written"}));
    QCOMPARE(values(w), (QStringList{"7", "8", "9"}));
    QCOMPARE(w.desktop->openDialogs, 1); // the load before
    QTest::qWait(400);
    QCOMPARE(w.received(), QByteArray("10 08 00 18\n88 03 09 82\n88 02 08 82\n88 01 07 8E\n"));
    QCOMPARE(w.desktop->messageTexts(), QStringList{});
    // Afterwards read all reads what write all stored.
    QVERIFY(w.click(QStringLiteral("cmdLesenAlle")));
    QCOMPARE(values(w), (QStringList{"7", "8", "9"}));
    QCOMPARE(marks(w), (QStringList{"same", "same", "same"}));
}

QUENROW_TEST_MAIN(TestOwnership)
#include "tst_ownership.moc"
