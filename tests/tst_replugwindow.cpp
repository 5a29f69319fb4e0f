// The adapter pulled and plugged back in while a person works in the window:
// the real window and serial code, the simulator on a pseudo-terminal.
#include "tests/support/engineinternals.h"
#include "tests/support/marknames.h"
#include "tests/support/simwindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestReplugWindow : public QObject
{
    Q_OBJECT
private slots:
    void readAgainWhenBack_data();
    void readAgainWhenBack();
    void readAllCutByPull_data();
    void readAllCutByPull();
    void resetWhileLost_data();
    void resetWhileLost();
};

namespace {

// Windows on screen besides the main one: dialogs and message boxes.
int otherWindowsShown(const QWidget *main)
{
    int shown = 0;
    for (const QWidget *w : QApplication::topLevelWidgets())
        shown += w != main && w->isVisible();
    return shown;
}

// The 300-row table: the file holds CV r = r % 100, the decoder (3r + 7) % 256.
constexpr int Rows = 300;
int fileValue(int cv)
{
    return cv % 100;
}
int decoderValue(int cv)
{
    return (3 * cv + 7) % 256;
}
QByteArray table(int (*value)(int))
{
    QByteArray text = "\"CV,Value,Range,Description\r\n";
    for (int cv = 1; cv <= Rows; ++cv)
        text += QByteArray::number(cv) + ',' + QByteArray::number(value(cv)) + ",0-255,CV\r\n";
    return text + "\"\r\n";
}

} // namespace

void TestReplugWindow::readAgainWhenBack_data()
{
    addEditions();
}

// A CV read, the adapter pulled, the message answered: once the adapter is
// back, read single CV works again, and no port button was clicked.
void TestReplugWindow::readAgainWhenBack()
{
    QFETCH(bool, german);
    const Texts &t = editionTexts(german);
    SimWindow w({"--replug-after", "300"}, t, "\"CV,Value,Range,Description\r\n29,99,,\r\n\"\r\n");
    QVERIFY(w.ready);
    auto *wert = w.find<QLineEdit>(QStringLiteral("TxtWert"));
    QVERIFY(w.click(QStringLiteral("TxtCV")));
    typeText(w.window.get(), QStringLiteral("29"));
    QVERIFY(w.click(QStringLiteral("cmdLesenEinzel")));
    QTRY_COMPARE(wert->text(), QStringLiteral("99"));

    w.pull();
    QTRY_COMPARE_WITH_TIMEOUT(w.desktop->messageTexts(), QStringList{t.msgDeviceLost}, 10000);
    QVERIFY(!EngineInternals::session(w.engine()).isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(EngineInternals::session(w.engine()).isOpen(), 10000);
    QVERIFY(w.find<QPushButton>(QStringLiteral("comReset"))->isVisible());

    wert->clear();
    QVERIFY(w.click(QStringLiteral("cmdLesenEinzel")));
    QTRY_COMPARE(wert->text(), QStringLiteral("99"));
    QCOMPARE(w.desktop->messageTexts(), QStringList{t.msgDeviceLost});
    QVERIFY(w.received().endsWith("10 08 00 18\n8C 1D 00 91\n"));
}

void TestReplugWindow::readAllCutByPull_data()
{
    addEditions();
}

// Read all of 300 rows, the adapter pulled half-way: one message, no dialog
// left, the rows read show the decoder's values, those beyond the cut the
// file's, unmarked; Reset shows again once the adapter is back, and the read
// does not go on by itself.
void TestReplugWindow::readAllCutByPull()
{
    QFETCH(bool, german);
    const Texts &t = editionTexts(german);
    SimWindow w({"--replug-after", "300"}, t, table(decoderValue));
    QVERIFY(w.ready);
    QVERIFY(w.load(table(fileValue)));
    bool pulled = false;
    w.desktop->onProgress = [&](int sent) {
        // As the desktop's progress display does: the answers so far reach the grid.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!pulled && sent >= Rows * 2) {
            pulled = true;
            w.pull();
        }
    };
    QVERIFY(w.click(QStringLiteral("cmdLesenAlle")));
    QVERIFY(pulled);
    QCOMPARE(w.desktop->messageTexts(), QStringList{t.msgDeviceLost});
    QCOMPARE(w.desktop->progressOpen, 0);
    QCOMPARE(otherWindowsShown(w.window.get()), 0);

    // Read rows first, then perhaps a few whose frame went out unanswered,
    // then the rows never reached.
    const QStringList marks = markNames(w.table().marks(), Rows);
    int read = 0;
    while (read < Rows && (marks[read] == QLatin1String("same") || marks[read] == QLatin1String("different")))
        ++read;
    int unanswered = 0;
    while (read + unanswered < Rows && marks[read + unanswered] == QLatin1String("no answer"))
        ++unanswered;
    QVERIFY2(read > 0 && read + unanswered < Rows,
             qPrintable(QStringLiteral("%1 read, %2 unanswered").arg(read).arg(unanswered)));
    QStringList expectedMarks, expectedValues;
    for (int cv = 1; cv <= Rows; ++cv) {
        if (cv <= read) {
            expectedMarks << (decoderValue(cv) == fileValue(cv) ? "same" : "different");
            expectedValues << QString::number(decoderValue(cv));
        } else {
            expectedMarks << (cv <= read + unanswered ? "no answer" : "file");
            expectedValues << QString::number(fileValue(cv));
        }
    }
    QCOMPARE(marks, expectedMarks);
    QCOMPARE(w.table().values().mid(1, Rows), expectedValues);

    QTRY_VERIFY_WITH_TIMEOUT(EngineInternals::session(w.engine()).isOpen(), 10000);
    QVERIFY(w.find<QPushButton>(QStringLiteral("comReset"))->isVisible());
    const QByteArray log = w.received();
    // Time to send more, had the read gone on.
    QTest::qWait(3 * PortSession::LookEveryMs);
    QCOMPARE(w.received(), log);
    QCOMPARE(markNames(w.table().marks(), Rows), expectedMarks);
    QCOMPARE(w.desktop->messageTexts(), QStringList{t.msgDeviceLost});
}

void TestReplugWindow::resetWhileLost_data()
{
    addEditions();
}

// Reset while the adapter is out: it is not opened when it comes back, until
// the person uses it again.
void TestReplugWindow::resetWhileLost()
{
    QFETCH(bool, german);
    const Texts &t = editionTexts(german);
    SimWindow w({"--replug-after", "3000"}, t, QByteArray());
    QVERIFY(w.ready);
    w.pull();
    QTRY_COMPARE_WITH_TIMEOUT(w.desktop->messageTexts(), QStringList{t.msgDeviceLost}, 10000);
    QVERIFY(!QFileInfo::exists(w.device()));
    QVERIFY(w.click(QStringLiteral("comReset")));
    QCOMPARE(readBytes(w.path(QStringLiteral("Com.TXT"))), QByteArray("\"0,0,\"\r\n"));

    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(w.device()), 10000);
    // Time for several looks, had the watching gone on.
    QTest::qWait(3 * PortSession::LookEveryMs);
    QVERIFY(!EngineInternals::session(w.engine()).isOpen());

    QVERIFY(w.click(QStringLiteral("comPortöffnen")));
    QVERIFY(EngineInternals::session(w.engine()).isOpen());
    QVERIFY(w.find<QPushButton>(QStringLiteral("comReset"))->isVisible());
    QCOMPARE(w.desktop->messageTexts(), QStringList{t.msgDeviceLost});
}

QUENROW_TEST_MAIN(TestReplugWindow)
#include "tst_replugwindow.moc"
