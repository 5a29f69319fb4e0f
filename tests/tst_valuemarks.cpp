// The value marks of the CV grid, read back through the grid model's
// background and tooltip roles and on screen, after loads, reads, writes,
// cancels, short answers and saves. Answers come from the interface
// simulator (quenrow-sim --stdio) and reach the window through the fake port.
#include "tests/support/locofixtures.h"
#include "tests/support/marknames.h"
#include "tests/support/simulator.h"
#include "tests/support/testsupport.h"

#include "core/valuemarks.h"
#include "app/cvgrid.h"
#include "table/cvtable.h"

#include <functional>
#include <utility>
#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>

namespace {

const QByteArray portOne("\"1,1,\"\r\n");

// Eight CV rows. The simulator's decoder holds values unlike any CV number
// or address byte of the table; only row 2 (CV 2: file 8, decoder 62)
// differs from the file.
const QByteArray testLoco = "\"CV,Value,Range,Description,Testlok\r\n"
                            "1,61,1-127,Address\r\n"
                            "2,8,0-255,Start voltage\r\n"
                            "3,63,0-255,Acceleration\r\n"
                            "4,64,0-255,Deceleration\r\n"
                            "5,65,0-255,Top speed\r\n"
                            "17,77,192-231,Long address\r\n"
                            "29,89,0-255,Configuration\r\n"
                            "300,94,0-255,Maker\r\n"
                            "\"\r\n";
constexpr int cvRows = 8;

// The decoder the simulator plays, as a loco file.
QString decoderFile()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("decoder.txt"));
    if (!QFile::exists(path))
        writeBytes(path, "\"CV,Value,Range,Description\r\n1,61,,\r\n2,62,,\r\n3,63,,\r\n4,64,,\r\n5,65,,\r\n"
                         "17,77,,\r\n29,89,,\r\n300,94,,\r\n\"\r\n");
    return path;
}

// The simulator's answer to what was sent.
QByteArray simulatorAnswer(const QByteArray &sent, const QStringList &options = {})
{
    QProcess sim;
    sim.start(QStringLiteral(QUENROW_SIM),
              QStringList{QStringLiteral("--stdio"), QStringLiteral("--loco"), decoderFile()} + options);
    if (!sim.waitForStarted())
        return QByteArray("simulator did not start");
    sim.write(sent);
    sim.closeWriteChannel();
    sim.waitForFinished(10000);
    return sim.readAllStandardOutput();
}

QString markName(const QVariant &background)
{
    if (!background.isValid())
        return QStringLiteral("plain");
    const QColor c = background.value<QColor>();
    const std::pair<ValueMark, const char *> marks[] = {{ValueMark::ReadSame, "same"},
                                                         {ValueMark::ReadDifferent, "different"},
                                                         {ValueMark::Written, "written"},
                                                         {ValueMark::NoAnswer, "no answer"}};
    for (const auto &[mark, name] : marks) {
        if (c == CvGridModel::markColour(mark, QGuiApplication::palette()))
            return QString::fromLatin1(name);
    }
    return QStringLiteral("unknown colour ") + c.name();
}

// A shown window with an open fake port, driven by mouse and keys.
struct Rig
{
    explicit Rig(bool german) : tw(editionTexts(german), portOne), t(editionTexts(german))
    {
        tw.port->setRThreshold(1);
        tw.window->show();
        // Active, so that the menus' access keys reach it.
        tw.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tw.window.get()));
        tester = std::make_unique<QAbstractItemModelTester>(
            model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A whole-table operation waits for its answer: the interface
        // answers while the progress display waits, as a real one does.
        tw.desktop->onIdle = [this](int) {
            if (whileWaiting)
                std::exchange(whileWaiting, nullptr)();
        };
    }
    // What the interface does during the next wait for an answer.
    void onWait(std::function<void()> f) { whileWaiting = std::move(f); }

    CvGridModel *model() const { return tw.window->gridModel(); }

    void click(const QString &name)
    {
        auto *w = tw.find<QWidget>(name);
        QVERIFY2(w, qPrintable(name));
        QTest::mouseClick(tw.window->windowHandle(), Qt::LeftButton, {},
                          w->mapTo(tw.window.get(), w->rect().center()));
    }

    void load(const QByteArray &content = testLoco)
    {
        const QString path = tw.path(QStringLiteral("loco%1.TXT").arg(++files));
        QVERIFY(writeBytes(path, content));
        tw.desktop->openAnswers << path;
        click(QStringLiteral("cmdDateiLaden"));
        QCOMPARE(tw.table().zeilenzahl(), 1 + int(content.count("\r\n")) - 2);
    }

    // File > File save by the menus' access keys, as a person presses them.
    void save(const QString &path)
    {
        tw.desktop->saveAnswers << path;
        QVERIFY(saveByAccessKeys(tw.window.get(), t));
        QCOMPARE(tw.desktop->saveDialogs, ++saves);
    }

    // The simulator's answer to the latest transmission. It is given all
    // that was sent so far, so it holds what earlier writes stored.
    QByteArray nextAnswer(const QStringList &options = {})
    {
        const QByteArray &sent = tw.port->written;
        const QByteArray a = simulatorAnswer(sent, options).right(sent.size() - sentBefore);
        sentBefore = int(sent.size());
        return a;
    }
    // That answer, in pieces of `piece` bytes, the last `leaveOut` bytes lost.
    void answer(const QStringList &options = {}, int piece = 1, int leaveOut = 0)
    {
        const QByteArray a = nextAnswer(options);
        QVERIFY(a.size() >= 4);
        deliver(a.left(a.size() - leaveOut), piece);
    }
    void deliver(const QByteArray &bytes, int piece = 1)
    {
        for (int at = 0; at < bytes.size(); at += piece)
            tw.port->receive(bytes.mid(at, piece));
    }

    // Marks of CV rows 1..n by background colour.
    QStringList marks(int n = cvRows) const
    {
        QStringList m;
        for (int row = 1; row <= n; ++row)
            m << markName(model()->data(model()->index(row - 1, 1), Qt::BackgroundRole));
        return m;
    }
    // The value cell's tooltip; its description, which a screen reader
    // speaks, must say the same, or the difference is what comes back.
    QString toolTip(int row) const
    {
        const QModelIndex cell = model()->index(row - 1, 1);
        const QString tip = model()->data(cell, Qt::ToolTipRole).toString();
        const QString spoken = model()->data(cell, Qt::AccessibleDescriptionRole).toString();
        return spoken == tip ? tip : QStringLiteral("tooltip \"%1\", description \"%2\"").arg(tip, spoken);
    }
    // The tooltip without its first line, what the value means, for the
    // rows whose CV has a meaning: the mark alone.
    QString markTip(int row)
    {
        static const QStringList withMeaning = {"1", "2", "3", "4", "5", "6", "7", "8", "17", "18", "29"};
        const QString tip = toolTip(row);
        if (!withMeaning.contains(tw.table().cv(row)))
            return tip;
        const qsizetype end = tip.indexOf(QLatin1Char('\n'));
        return end < 0 ? QStringLiteral("no meaning in \"%1\"").arg(tip) : tip.mid(end + 1);
    }
    QStringList toolTips(int n = cvRows)
    {
        QStringList tips;
        for (int row = 1; row <= n; ++row)
            tips << markTip(row);
        return tips;
    }
    QStringList values() { return tw.table().values().mid(1, cvRows); }

    TestWindow tw;
    const Texts &t;
    std::unique_ptr<QAbstractItemModelTester> tester;
    int files = 0;
    int saves = 0;
    int sentBefore = 0;
    std::function<void()> whileWaiting;
};

QString tip(QString text, int decoder, const QString &file = QString())
{
    return text.replace(QLatin1String("%1"), QString::number(decoder)).replace(QLatin1String("%2"), file);
}

QStringList repeated(const QString &s, int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << s;
    return l;
}

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

} // namespace

class TestValueMarks : public QObject
{
    Q_OBJECT
private slots:
    void afterStartUpAndLoad_data() { addEditions(); }
    void afterStartUpAndLoad();
    void readAllWithChangedValues_data() { addEditions(); }
    void readAllWithChangedValues();
    void starterFileFirstRead_data();
    void starterFileFirstRead();
    void readAllMarksRowByRow();
    void valueWithLeadingZero_data();
    void valueWithLeadingZero();
private:
    static void rowByRow(Rig &rig);
    static void writeAllAnswer(Rig &rig);
private slots:
    void writeAll_data() { addEditions(); }
    void writeAll();
    void readAllCancelledHalfWay_data() { addEditions(); }
    void readAllCancelledHalfWay();
    void shortAnswer_data();
    void shortAnswer();
    void completeAnswerAndSurplus();
    void save_data() { addEditions(); }
    void save();
    void singleOperations_data() { addEditions(); }
    void singleOperations();
    void meaningsLeadTheTooltips_data();
    void meaningsLeadTheTooltips();
    void toolTipTexts_data();
    void toolTipTexts();
    void longAddressSetOnTheCommandLine_data() { addEditions(); }
    void longAddressSetOnTheCommandLine();
    void coloursReadableInLightAndDarkThemes_data();
    void coloursReadableInLightAndDarkThemes();
    void markedGridOnScreen_data() { addEditions(); }
    void markedGridOnScreen();
};

void TestValueMarks::afterStartUpAndLoad()
{
    QFETCH(bool, german);
    Rig rig(german);
    // Start-up: no table loaded, nothing marked.
    QCOMPARE(rig.marks(19), repeated("plain", 19));
    QCOMPARE(rig.toolTips(19), repeated(QString(), 19));
    rig.load();
    QCOMPARE(rig.marks(), repeated("plain", cvRows));
    QCOMPARE(rig.toolTips(), repeated(rig.t.markFromFile, cvRows));
    // Only the value column is marked.
    for (int col : {0, 2, 3}) {
        QVERIFY(!rig.model()->data(rig.model()->index(1, col), Qt::BackgroundRole).isValid());
        QVERIFY(!rig.model()->data(rig.model()->index(1, col), Qt::ToolTipRole).isValid());
        QVERIFY(!rig.model()->data(rig.model()->index(1, col), Qt::AccessibleDescriptionRole).isValid());
    }
    // A marked table loaded again: every row from the file once more.
    rig.onWait([&] { rig.answer({QStringLiteral("--set"), QStringLiteral("3=99")}); });
    rig.click(QStringLiteral("cmdLesenAlle"));
    QCOMPARE(rig.marks().count(QStringLiteral("different")), 2);
    rig.load();
    QCOMPARE(rig.marks(), repeated("plain", cvRows));
    QCOMPARE(rig.toolTips(), repeated(rig.t.markFromFile, cvRows));
    // A shorter file: the rows past it are no table rows any more.
    rig.load("\"CV,Value,Range,Description\r\n1,3,1-127,Address\r\n\"\r\n");
    QCOMPARE(rig.toolTips(1), QStringList{rig.t.markFromFile});
    QCOMPARE(rig.tw.table().marks().valueMark(2), ValueMark::None);
}

void TestValueMarks::readAllWithChangedValues()
{
    QFETCH(bool, german);
    Rig rig(german);
    rig.load();
    // CV 5 made to differ as well.
    rig.onWait([&] { rig.answer({QStringLiteral("--set"), QStringLiteral("5=180")}); });
    rig.click(QStringLiteral("cmdLesenAlle"));
    QCOMPARE(rig.tw.port->written.size(), 4 * (cvRows + 1));
    QCOMPARE(rig.values(), (QStringList{"61", "62", "63", "64", "180", "77", "89", "94"}));
    QCOMPARE(rig.marks(), (QStringList{"same", "different", "same", "same", "different", "same", "same", "same"}));
    const Texts &t = rig.t;
    QCOMPARE(rig.toolTips(), (QStringList{tip(t.markReadSame, 61), tip(t.markReadDifferent, 62, "8"),
                                          tip(t.markReadSame, 63), tip(t.markReadSame, 64),
                                          tip(t.markReadDifferent, 180, "65"), tip(t.markReadSame, 77),
                                          tip(t.markReadSame, 89), tip(t.markReadSame, 94)}));
    // The marks never reach the table's text, which saving and printing write.
    QVERIFY(!rig.tw.table().values().join(QString()).contains(QLatin1String("file")));
    QCOMPARE(rig.tw.desktop->messages.size(), 0);
}

// A starter file's rows have no value: the first read has nothing to differ
// from. Such a row is "read", green, and its tooltip (and what a screen
// reader speaks) names the decoder's value alone; a row with a value still
// compares. Saved, every row is the file's.
void TestValueMarks::starterFileFirstRead_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QStringList>("readAll");     // the mark texts after read all
    QTest::addColumn<QString>("readSingle");      // CV 300's after read single
    QTest::addColumn<QString>("savedSame");       // CV 1's after the save
    QTest::newRow("en") << false
        << QStringList{"Read from the decoder: 61", "Read from the decoder: 62; file: 8", "Read from the decoder: 63",
                       "Read from the decoder: 64, as in the file", "Read from the decoder: 65",
                       "Read from the decoder: 77", "Read from the decoder: 89", "Read from the decoder: 94"}
        << "Read from the decoder: 94" << "Read from the decoder: 61, as in the file";
    QTest::newRow("de") << true
        << QStringList{"Vom Decoder gelesen: 61", "Vom Decoder gelesen: 62; Datei: 8", "Vom Decoder gelesen: 63",
                       "Vom Decoder gelesen: 64, wie in der Datei", "Vom Decoder gelesen: 65",
                       "Vom Decoder gelesen: 77", "Vom Decoder gelesen: 89", "Vom Decoder gelesen: 94"}
        << "Vom Decoder gelesen: 94" << "Vom Decoder gelesen: 61, wie in der Datei";
}

void TestValueMarks::starterFileFirstRead()
{
    QFETCH(bool, german);
    QFETCH(QStringList, readAll);
    QFETCH(QString, readSingle);
    QFETCH(QString, savedSame);
    // Empty values as in the starter files, CV 3's the blanks of a cleared
    // cell; CV 2 and CV 4 have values.
    const QByteArray starter = "\"CV,Value,Range,Description,New\r\n"
                               "1,,1-127,Address\r\n"
                               "2,8,0-255,Start voltage\r\n"
                               "3,    ,0-255,Acceleration\r\n"
                               "4,64,0-255,Deceleration\r\n"
                               "5,,0-255,Top speed\r\n"
                               "17,,192-231,Long address\r\n"
                               "29,,0-255,Configuration\r\n"
                               "300,,0-255,Maker\r\n"
                               "\"\r\n";
    Rig rig(german);
    rig.load(starter);
    rig.onWait([&] { rig.answer(); });
    rig.click(QStringLiteral("cmdLesenAlle"));
    QCOMPARE(rig.tw.desktop->messageTexts(), QStringList());
    QCOMPARE(markNames(rig.tw.table().marks(), cvRows),
             (QStringList{"read", "different", "read", "same", "read", "read", "read", "read"}));
    // No amber where the file had nothing: the green of agreement.
    QCOMPARE(rig.marks(), (QStringList{"same", "different", "same", "same", "same", "same", "same", "same"}));
    QCOMPARE(rig.toolTips(), readAll);

    // Read single CV of a row without a file value.
    rig.load(starter);
    QLineEdit *cv = rig.tw.find<QLineEdit>(QStringLiteral("TxtCV"));
    cv->setFocus();
    QTest::keyClicks(cv, QStringLiteral("300"));
    rig.onWait([&] { rig.answer(); });
    rig.click(QStringLiteral("cmdLesenEinzel"));
    QCOMPARE(rig.tw.table().marks().valueMark(8), ValueMark::ReadNoFile);
    QCOMPARE(rig.markTip(8), readSingle);
    QCOMPARE(rig.tw.table().value(8), QString());

    // Read all, then saved: the decoder's values are the file's.
    rig.onWait([&] { rig.answer(); });
    rig.click(QStringLiteral("cmdLesenAlle"));
    rig.save(rig.tw.path(QStringLiteral("new-decoder-read.TXT")));
    QCOMPARE(markNames(rig.tw.table().marks(), cvRows), repeated("same", cvRows));
    QCOMPARE(rig.markTip(1), savedSame);
}

// A file value written with a leading zero is the number it spells: CV 1's
// "0255" is the decoder's 255. Read all marks it "read, same"; write all
// sends 255 for it.
void TestValueMarks::valueWithLeadingZero_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("shownSame"); // CV 1's tooltip after read all
    QTest::addColumn<QString>("shownWritten"); // ... after write all
    QTest::newRow("en") << false << "Read from the decoder: 255, as in the file" << "Written to the decoder: 255";
    QTest::newRow("de") << true << "Vom Decoder gelesen: 255, wie in der Datei" << "In den Decoder geschrieben: 255";
}

void TestValueMarks::valueWithLeadingZero()
{
    QFETCH(bool, german);
    QFETCH(QString, shownSame);
    QFETCH(QString, shownWritten);
    Rig rig(german);
    const QByteArray loco = QByteArray(testLoco).replace("\r\n1,61,1-127,", "\r\n1,0255,1-127,");
    QVERIFY(loco != testLoco);
    const QStringList decoder{QStringLiteral("--set"), QStringLiteral("1=255")};
    rig.load(loco);
    const QModelIndex cv1 = rig.model()->index(0, 1);
    QCOMPARE(rig.model()->data(cv1, Qt::DisplayRole).toString(), QStringLiteral("0255"));

    rig.onWait([&] { rig.answer(decoder); });
    rig.click(QStringLiteral("cmdLesenAlle"));
    QCOMPARE(rig.tw.desktop->messageTexts(), QStringList());
    QCOMPARE(rig.tw.table().marks().valueMark(1), ValueMark::ReadSame);
    QCOMPARE(rig.marks(), (QStringList{"same", "different", "same", "same", "same", "same", "same", "same"}));
    QCOMPARE(rig.markTip(1), shownSame);
    QCOMPARE(rig.model()->data(cv1, Qt::DisplayRole).toString(), QStringLiteral("255"));
    QCOMPARE(rig.values(), (QStringList{"255", "62", "63", "64", "65", "77", "89", "94"}));

    // Loaded again, the cell holds "0255" once more; write all sends the rows
    // from the last up, so CV 1's frame is the last: 88 01 FF 76.
    rig.load(loco);
    QCOMPARE(rig.model()->data(cv1, Qt::DisplayRole).toString(), QStringLiteral("0255"));
    const qsizetype before = rig.tw.port->written.size();
    rig.onWait([&] { rig.answer(decoder); });
    rig.click(QStringLiteral("cmdSchreibenAlle"));
    QCOMPARE(rig.tw.desktop->messageTexts(), QStringList());
    const QByteArray sent = rig.tw.port->written.mid(before);
    QCOMPARE(sent.size(), 4 * (cvRows + 1));
    QCOMPARE(sent.right(4).toHex(' ').toUpper(), QByteArray("88 01 FF 76"));
    QCOMPARE(rig.tw.table().marks().valueMark(1), ValueMark::Written);
    QCOMPARE(rig.marks(), repeated("written", cvRows));
    QCOMPARE(rig.markTip(1), shownWritten);
}

// Each answer group marks its own row, once it is complete; rows still
// waiting keep their mark. The view is told about that one cell only.
void TestValueMarks::readAllMarksRowByRow()
{
    Rig rig(false);
    rig.load();
    rig.onWait([&] { rowByRow(rig); });
    rig.click(QStringLiteral("cmdLesenAlle"));
    QCOMPARE(rig.marks().count(QStringLiteral("same")), cvRows - 1);
}

void TestValueMarks::rowByRow(Rig &rig)
{
    const QByteArray a = simulatorAnswer(rig.tw.port->written);
    QCOMPARE(a.size(), 4 * (cvRows + 1));
    QSignalSpy spy(rig.model(), &QAbstractItemModel::dataChanged);
    for (int l = 1; l <= a.size(); ++l) {
        spy.clear();
        rig.tw.port->receive(a.mid(l - 1, 1));
        QList<QPair<int, int>> markSignals;
        for (const QList<QVariant> &args : std::as_const(spy)) {
            if (args[2].value<QList<int>>().contains(Qt::BackgroundRole))
                markSignals.append({args[0].toModelIndex().row() + 1, args[1].toModelIndex().row() + 1});
        }
        const int complete = l / 4 - 1; // CV rows whose answer group is in
        if (l % 4 == 0 && complete >= 1) {
            QCOMPARE(markSignals, (QList<QPair<int, int>>{{complete, complete}}));
            QCOMPARE(spy.last()[0].toModelIndex().column(), 1);
        } else {
            QCOMPARE(markSignals, (QList<QPair<int, int>>{}));
        }
        const QStringList m = rig.marks();
        for (int row = 1; row <= cvRows; ++row) {
            const QString expected = row > qMax(complete, 0) ? QStringLiteral("plain")
                                     : row == 2              ? QStringLiteral("different")
                                                             : QStringLiteral("same");
            QVERIFY2(m[row - 1] == expected, qPrintable(QStringLiteral("%1 bytes, row %2").arg(l).arg(row)));
        }
    }
}

void TestValueMarks::writeAll()
{
    QFETCH(bool, german);
    Rig rig(german);
    rig.load();
    rig.onWait([&] { writeAllAnswer(rig); });
    rig.click(QStringLiteral("cmdSchreibenAlle"));
    QCOMPARE(rig.marks(), repeated("written", cvRows));
    QCOMPARE(rig.markTip(2), tip(rig.t.markWritten, 8));
    QCOMPARE(rig.markTip(8), tip(rig.t.markWritten, 94));
    // Read back, the simulator has the file's values: all the same now.
    rig.onWait([&] { rig.answer({}, 3); });
    rig.click(QStringLiteral("cmdLesenAlle"));
    QCOMPARE(rig.marks(), repeated("same", cvRows));
    QCOMPARE(rig.values(), (QStringList{"61", "8", "63", "64", "65", "77", "89", "94"}));
}

void TestValueMarks::writeAllAnswer(Rig &rig)
{
    const QByteArray a = rig.nextAnswer();
    // Write all sends the last row first: its answer group comes first.
    rig.deliver(a.left(12), 5);
    QCOMPARE(rig.marks(), (QStringList{"plain", "plain", "plain", "plain", "plain", "plain", "written", "written"}));
    rig.deliver(a.mid(12), 5);
}

void TestValueMarks::readAllCancelledHalfWay()
{
    QFETCH(bool, german);
    Rig rig(german);
    rig.load();
    // A slow line (CTS off at 9 polls of 10, 10 ms a byte) shows progress every
    // 4 bytes. The answers to rows 1 and 2 come while row 3 goes out; Cancel
    // while the 16th byte goes out: the preamble and rows 1 to 3 are sent.
    int polls = 0;
    rig.tw.port->ctsFunction = [&polls] { return ++polls % 10 == 0; };
    QByteArray a;
    rig.tw.desktop->onProgress = [&](int sent) {
        if (sent == 12) {
            a = simulatorAnswer(rig.tw.port->written + QByteArray::fromHex("8C03008F"));
            rig.deliver(a.left(12));
        }
    };
    rig.tw.desktop->cancelAt = 16;
    rig.click(QStringLiteral("cmdLesenAlle"));
    QCOMPARE(rig.tw.port->written.size(), 16);
    QCOMPARE(rig.tw.desktop->messageTexts(), QStringList{rig.t.msgTransmissionCancelled});
    // The rows answered keep their values; no other row can be trusted now.
    QCOMPARE(rig.marks(), (QStringList{"same", "different", "no answer", "no answer", "no answer", "no answer",
                                       "no answer", "no answer"}));
    QCOMPARE(rig.toolTips().mid(2), repeated(rig.t.markNoAnswer, 6));
    // What the interface still answers after the Cancel reaches no row, and
    // is no stray answer either.
    QCOMPARE(a.size(), 16);
    rig.deliver(a.right(4));
    QCOMPARE(rig.marks()[2], QStringLiteral("no answer"));
    QCOMPARE(rig.values(), (QStringList{"61", "62", "63", "64", "65", "77", "89", "94"}));
    QCOMPARE(rig.tw.answer().strayBytes(), 0);
}

// An answer that ends short of what was owed, after the line stays silent:
// one lost byte anywhere moves every later byte to another row, so none of
// its values is kept. Every row says "no answer" and shows the file's value,
// and the length is reported, with both counts.
void TestValueMarks::shortAnswer_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("leaveOut");
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        QTest::addRow("%s read, two groups short", ed) << german << false << 8;
        QTest::addRow("%s read, one byte short", ed) << german << false << 1;
        QTest::addRow("%s write, three groups short", ed) << german << true << 12;
        QTest::addRow("%s read, silent", ed) << german << false << 36;
        QTest::addRow("%s write, silent", ed) << german << true << 36;
    }
}

void TestValueMarks::shortAnswer()
{
    QFETCH(bool, german);
    QFETCH(bool, write);
    QFETCH(int, leaveOut);
    Rig rig(german);
    rig.load();
    // The decoder differs from the file in every row.
    QStringList options;
    for (const char *set : {"1=91", "2=92", "3=93", "4=94", "5=95", "17=97", "29=99", "300=100"})
        options << QStringLiteral("--set") << QString::fromLatin1(set);
    rig.onWait([&] { rig.answer(options, 1, leaveOut); });
    rig.click(write ? QStringLiteral("cmdSchreibenAlle") : QStringLiteral("cmdLesenAlle"));
    QCOMPARE(rig.marks(), repeated("no answer", cvRows));
    QCOMPARE(rig.toolTips(), repeated(rig.t.markNoAnswer, cvRows));
    QCOMPARE(rig.values(), (QStringList{"61", "8", "63", "64", "65", "77", "89", "94"}));
    QCOMPARE(rig.tw.desktop->messageTexts(), QStringList{rig.t.msgAnswerLength.arg(36).arg(36 - leaveOut)});
    // The next operation changes none of it.
    rig.tw.find<QLineEdit>(QStringLiteral("TxtCV"))->setText(QStringLiteral("1023"));
    rig.onWait([&] { rig.answer(); });
    rig.click(QStringLiteral("cmdLesenEinzel"));
    QCOMPARE(rig.marks(), repeated("no answer", cvRows));
}

// A complete answer is taken as it is; a surplus byte after it changes no
// value and no mark.
void TestValueMarks::completeAnswerAndSurplus()
{
    Rig rig(false);
    rig.load();
    rig.onWait([&] { rig.answer({QStringLiteral("--set"), QStringLiteral("1=11")}); });
    rig.click(QStringLiteral("cmdLesenAlle"));
    const QStringList complete = rig.marks();
    QCOMPARE(complete, (QStringList{"different", "different", "same", "same", "same", "same", "same", "same"}));
    rig.deliver(QByteArray(1, '\x55'));
    QCOMPARE(rig.values(), (QStringList{"11", "62", "63", "64", "65", "77", "89", "94"}));
    QCOMPARE(rig.marks(), complete);
    QCOMPARE(rig.markTip(1), tip(rig.t.markReadDifferent, 11, "61"));
    // Nothing awaited after a load.
    rig.load();
    rig.deliver(QByteArray(4, '\x55'));
    QCOMPARE(rig.marks(), repeated("plain", cvRows));
    QCOMPARE(rig.values(), (QStringList{"61", "8", "63", "64", "65", "77", "89", "94"}));
}

void TestValueMarks::save()
{
    QFETCH(bool, german);
    Rig rig(german);
    rig.load();
    rig.onWait([&] { rig.answer({QStringLiteral("--set"), QStringLiteral("5=180")}); });
    rig.click(QStringLiteral("cmdLesenAlle"));
    QCOMPARE(rig.marks().count(QStringLiteral("different")), 2);
    const QStringList before = rig.marks();

    // A save that fails changes no mark.
    rig.save(rig.tw.path(QStringLiteral("missing/folder/x.TXT")));
    QCOMPARE(rig.tw.desktop->messages.size(), 1);
    QCOMPARE(rig.marks(), before);
    // A cancelled dialog neither.
    rig.save(QString());
    QCOMPARE(rig.marks(), before);

    const QString path = rig.tw.path(QStringLiteral("saved.TXT"));
    rig.save(path);
    QCOMPARE(rig.marks(), repeated("same", cvRows));
    QCOMPARE(rig.markTip(2), tip(rig.t.markReadSame, 62));
    QCOMPARE(rig.markTip(5), tip(rig.t.markReadSame, 180));
    // The file holds the values, not the marks.
    const QByteArray saved = readBytes(path);
    QVERIFY(saved.contains("\r\n2,62,0-255,Start voltage\r\n"));
    QVERIFY(saved.contains("\r\n5,180,0-255,Top speed\r\n"));
    // Loaded again, the saved file is what the decoder holds.
    rig.tw.desktop->openAnswers << path;
    rig.click(QStringLiteral("cmdDateiLaden"));
    rig.onWait([&] { rig.answer({QStringLiteral("--set"), QStringLiteral("5=180")}); });
    rig.click(QStringLiteral("cmdLesenAlle"));
    QCOMPARE(rig.marks(), repeated("same", cvRows));
}

void TestValueMarks::singleOperations()
{
    QFETCH(bool, german);
    Rig rig(german);
    rig.load();
    auto *cv = rig.tw.find<QLineEdit>(QStringLiteral("TxtCV"));
    auto *wert = rig.tw.find<QLineEdit>(QStringLiteral("TxtWert"));
    // Read single of CV 2: the decoder holds 62, the table shows the file's 8.
    cv->setText(QStringLiteral("2"));
    rig.onWait([&] { rig.answer({}, 3); });
    rig.click(QStringLiteral("cmdLesenEinzel"));
    QCOMPARE(wert->text(), QStringLiteral("62"));
    QCOMPARE(rig.marks(), (QStringList{"plain", "different", "plain", "plain", "plain", "plain", "plain", "plain"}));
    QCOMPARE(rig.markTip(2), tip(rig.t.markReadDifferent, 62, "8"));
    QCOMPARE(rig.values()[1], QStringLiteral("8")); // read single leaves the table alone
    // Read single of CV 29: as in the file.
    cv->setText(QStringLiteral("29"));
    rig.onWait([&] { rig.answer(); });
    rig.click(QStringLiteral("cmdLesenEinzel"));
    QCOMPARE(rig.marks()[6], QStringLiteral("same"));
    // Write single of CV 3 = 150: the row takes the value and is marked written.
    cv->setText(QStringLiteral("3"));
    wert->setText(QStringLiteral("150"));
    rig.onWait([&] {
        QCOMPARE(rig.marks()[2], QStringLiteral("plain")); // no answer yet
        rig.answer();
    });
    rig.click(QStringLiteral("cmdSchreibenEEinzeln"));
    QCOMPARE(rig.values()[2], QStringLiteral("150"));
    QCOMPARE(rig.marks(), (QStringList{"plain", "different", "written", "plain", "plain", "plain", "same", "plain"}));
    QCOMPARE(rig.markTip(3), tip(rig.t.markWritten, 150));
    QCOMPARE(rig.tw.desktop->messages.size(), 0);
    // A single read that gets no answer: its row says so, the others keep theirs.
    cv->setText(QStringLiteral("4"));
    rig.click(QStringLiteral("cmdLesenEinzel"));
    QCOMPARE(rig.marks(), (QStringList{"plain", "different", "written", "no answer", "plain", "plain", "same", "plain"}));
    QCOMPARE(rig.tw.desktop->messageTexts(), QStringList{rig.t.msgAnswerLength.arg(8).arg(0)});
}

// The tooltips as the user reads them, written out by hand for both editions.
void TestValueMarks::toolTipTexts_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en from file") << false << 0 << "Short address 61\nFrom the file, not read or written yet";
    QTest::newRow("en read, same") << false << 1 << "Short address 61\nRead from the decoder: 61, as in the file";
    QTest::newRow("en read, different")
        << false << 2 << "Start voltage: 24 % of full voltage (62/255)\nRead from the decoder: 62; file: 8";
    // CV 29 = 89 has bit 1 clear: 14 speed steps.
    QTest::newRow("en written") << false << 3
                                << "Acceleration: 116.5 s between standstill and full speed; 8.320 s per speed step at "
                                   "14 speed steps\nWritten to the decoder: 130";
    QTest::newRow("en no answer")
        << false << 8
        << "No answer from the decoder: the value shown is not confirmed. "
           "Check the interface and the loco on the programming track, then try again.";
    QTest::newRow("de from file") << true << 0 << "Kurze Adresse 61\nAus der Datei, noch nicht gelesen oder geschrieben";
    QTest::newRow("de read, same") << true << 1 << "Kurze Adresse 61\nVom Decoder gelesen: 61, wie in der Datei";
    QTest::newRow("de read, different")
        << true << 2 << "Anfahrspannung: 24 % der vollen Spannung (62/255)\nVom Decoder gelesen: 62; Datei: 8";
    QTest::newRow("de written") << true << 3
                                << QStringLiteral("Anfahrverzögerung: 116,5 s zwischen Stillstand und voller Fahrt; "
                                                  "8,320 s je Fahrstufe bei 14 Fahrstufen\nIn den Decoder geschrieben: 130");
    QTest::newRow("de no answer")
        << true << 8
        << QStringLiteral("Keine Antwort vom Decoder: Der angezeigte Wert ist nicht bestätigt. "
                          "Prüfen Sie die Schnittstelle und die Lok auf dem Programmiergleis "
                          "und versuchen Sie es dann noch einmal.");
}

// CV 17 and 18 give the long address they make together, and say when CV 29
// does not use it; CV 29 its settings. Loaded, so every tooltip ends with
// "from the file"; a screen reader hears the same (toolTip() compares).
void TestValueMarks::meaningsLeadTheTooltips_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QByteArray>("loco");
    QTest::addColumn<QStringList>("tips"); // rows 1, 2, 3 ... without the mark
    const QByteArray head = "\"CV,Value,Range,Description\r\n";
    const QByteArray long1234 = head + "17,196,192-231,High\r\n18,210,0-255,Low\r\n29,38,0-255,Config\r\n\"\r\n";
    const QByteArray shortInUse = head + "17,196,192-231,High\r\n18,210,0-255,Low\r\n29,6,0-255,Config\r\n\"\r\n";
    const QByteArray highAlone = head + "17,231,192-231,High\r\n29,34,0-255,Config\r\n1,3,1-127,Short\r\n\"\r\n";
    QTest::newRow("en long address 1234")
        << false << long1234
        << QStringList{"Long address 1234", "Long address 1234", "long address; 28/128 speed steps; analog allowed"};
    QTest::newRow("de long address 1234")
        << true << long1234
        << QStringList{"Lange Adresse 1234", "Lange Adresse 1234",
                       "lange Adresse; 28/128 Fahrstufen; Analogbetrieb erlaubt"};
    QTest::newRow("en short address in use")
        << false << shortInUse
        << QStringList{"Long address 1234; not in use: CV 29 selects the short address (CV 1)",
                       "Long address 1234; not in use: CV 29 selects the short address (CV 1)",
                       "short address; 28/128 speed steps; analog allowed"};
    QTest::newRow("de short address in use")
        << true << shortInUse
        << QStringList{"Lange Adresse 1234; nicht aktiv: CV 29 ist auf die kurze Adresse (CV 1) eingestellt",
                       "Lange Adresse 1234; nicht aktiv: CV 29 ist auf die kurze Adresse (CV 1) eingestellt",
                       "kurze Adresse; 28/128 Fahrstufen; Analogbetrieb erlaubt"};
    QTest::newRow("en CV 17 without CV 18")
        << false << highAlone
        << QStringList{"Long address, high part (with CV 18)", "long address; 28/128 speed steps",
                       "Short address 3"};
    QTest::newRow("de CV 17 without CV 18")
        << true << highAlone
        << QStringList{"Lange Adresse, oberer Teil (mit CV 18)", "lange Adresse; 28/128 Fahrstufen",
                       "Kurze Adresse 3"};
    // A small loco: momentum with CV 29's 28 steps, a decoder locked by
    // CV 15 and 16, its maker, a consist, the functions under it, a key's
    // output, a trim and the user speed table CV 29 selects.
    const QByteArray tuned = head + "3,12,0-255,Acceleration\r\n4,0,0-255,Deceleration\r\n29,18,0-255,Config\r\n"
                                    "15,3,0-255,Lock\r\n16,1,0-255,Lock ID\r\n8,151,0-255,Maker\r\n"
                                    "19,133,0-255,Consist\r\n22,3,0-255,Consist functions\r\n35,4,0-255,F1\r\n"
                                    "66,96,0-255,Trim\r\n67,10,0-255,Step 1\r\n5,1,0-255,Top\r\n\"\r\n";
    QTest::newRow("en tuned loco")
        << false << tuned
        << QStringList{
               "Acceleration: 10.8 s between standstill and full speed; 0.384 s per speed step at 28 speed steps",
               "Deceleration: none (0)",
               "short address; 28/128 speed steps; user speed table",
               "Decoder lock: locked: the decoder will not answer programming (CV 15 is 3, CV 16 is 1; writing 1 to "
               "CV 15 unlocks it)",
               "Decoder lock: locked: the decoder will not answer programming (CV 15 is 3, CV 16 is 1; writing 1 to "
               "CV 15 unlocks it)",
               "Manufacturer ID 151: Electronic Solutions Ulm GmbH (read only; writing 8 to this CV resets many "
               "decoders to factory settings)",
               "Consist address 5, direction reversed",
               "Functions under the consist address: F0 forward, F0 reverse",
               "Function mapping: F1 switches output 3",
               "Forward trim: 75 % of the drive level (96/128)",
               "User speed table, speed step 1: 4 % of full voltage (10/255); in use: CV 29 selects the user speed "
               "table",
               "Top voltage: not used (1)"};
    QTest::newRow("de tuned loco")
        << true << tuned
        << QStringList{
               "Anfahrverzögerung: 10,8 s zwischen Stillstand und voller Fahrt; 0,384 s je Fahrstufe bei 28 Fahrstufen",
               "Bremsverzögerung: keine (0)",
               "kurze Adresse; 28/128 Fahrstufen; eigene Geschwindigkeitstabelle",
               "Decodersperre: gesperrt: der Decoder nimmt keine Programmierung an (CV 15 ist 3, CV 16 ist 1; 1 in "
               "CV 15 geschrieben entsperrt ihn)",
               "Decodersperre: gesperrt: der Decoder nimmt keine Programmierung an (CV 15 ist 3, CV 16 ist 1; 1 in "
               "CV 15 geschrieben entsperrt ihn)",
               "Herstellerkennung 151: Electronic Solutions Ulm GmbH (nur lesbar; der Wert 8 in dieser CV setzt viele "
               "Decoder auf die Werkseinstellungen zurück)",
               "Mehrfachtraktion mit Adresse 5, Fahrtrichtung umgekehrt",
               "Funktionen unter der Adresse der Mehrfachtraktion: F0 vorwärts, F0 rückwärts",
               "Funktionszuordnung: F1 schaltet Ausgang 3",
               "Trimmung vorwärts: 75 % der Fahrspannung (96/128)",
               "Eigene Geschwindigkeitstabelle, Fahrstufe 1: 4 % der vollen Spannung (10/255); aktiv: CV 29 wählt "
               "die eigene Geschwindigkeitstabelle",
               "Höchstgeschwindigkeit: nicht verwendet (1)"};
    // An accessory decoder: CV 29 says so alone, and CV 3 gives both step counts.
    const QByteArray accessory = head + "29,136,0-255,Config\r\n3,12,0-255,Time\r\n15,7,0-255,Lock\r\n\"\r\n";
    QTest::newRow("en accessory decoder")
        << false << accessory
        << QStringList{"Accessory decoder: the other bits are its own settings, not a loco's",
                       "Acceleration: 10.8 s between standstill and full speed; 0.384 s per speed step at 28 speed "
                       "steps, 0.768 s at 14",
                       "Decoder lock: key 7 (the decoder answers programming while CV 15 equals CV 16)"};
    QTest::newRow("de accessory decoder")
        << true << accessory
        << QStringList{"Zubehördecoder: Die übrigen Bits sind seine eigenen Einstellungen, nicht die einer Lok",
                       "Anfahrverzögerung: 10,8 s zwischen Stillstand und voller Fahrt; 0,384 s je Fahrstufe bei 28 "
                       "Fahrstufen, 0,768 s bei 14",
                       "Decodersperre: Schlüssel 7 (der Decoder nimmt Programmierung an, solange CV 15 gleich CV 16 "
                       "ist)"};
}

void TestValueMarks::meaningsLeadTheTooltips()
{
    QFETCH(bool, german);
    QFETCH(QByteArray, loco);
    QFETCH(QStringList, tips);
    Rig rig(german);
    rig.load(loco);
    QStringList shown;
    for (int row = 1; row <= tips.size(); ++row)
        shown << rig.toolTip(row);
    for (QString &tip : tips)
        tip += QLatin1Char('\n') + rig.t.markFromFile;
    QCOMPARE(shown, tips);
}

// As a new user tries it: address 1234 set with quenrow-cli against the
// simulator, the decoder's table read into a loco file, and that file loaded
// into the window: CV 17 and 18 tell the address in their tooltips.
void TestValueMarks::longAddressSetOnTheCommandLine()
{
    QFETCH(bool, german);
    Simulator sim({"--set", "29=6"});
    QVERIFY(sim.started);
    const auto cli = [&sim](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral(QUENROW_CLI), args + QStringList{"--device", sim.device()});
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QByteArray("failed: ") + p.readAllStandardError();
        return p.readAllStandardOutput();
    };
    QCOMPARE(cli({"address", "1234", "--verify"}), QByteArray());
    const QString table = sim.path(QStringLiteral("table.TXT"));
    QVERIFY(writeBytes(table, "\"CV,Value,Range,Description\r\n17,0,192-231,High\r\n18,0,0-255,Low\r\n"
                              "29,0,0-255,Config\r\n\"\r\n"));
    const QByteArray read = cli({"read", table});
    QCOMPARE(read, QByteArray("\"CV,Value,Range,Description\r\n17,196,192-231,High\r\n18,210,0-255,Low\r\n"
                              "29,38,0-255,Config\r\n\"\r\n"));
    Rig rig(german);
    rig.load(read);
    const QString address = german ? QStringLiteral("Lange Adresse 1234") : QStringLiteral("Long address 1234");
    QCOMPARE(rig.toolTip(1), address + QLatin1Char('\n') + rig.t.markFromFile);
    QCOMPARE(rig.toolTip(2), address + QLatin1Char('\n') + rig.t.markFromFile);
}

void TestValueMarks::toolTipTexts()
{
    QFETCH(bool, german);
    QFETCH(int, row);
    QFETCH(QString, expected);
    Rig rig(german);
    rig.load();
    if (row == 0) {
        QCOMPARE(rig.toolTip(1), expected);
        return;
    }
    // Rows 1 and 2 read, row 3 written, row 8 without answer.
    rig.onWait([&] { rig.answer({}, 4); });
    rig.click(QStringLiteral("cmdLesenAlle"));
    auto *cv = rig.tw.find<QLineEdit>(QStringLiteral("TxtCV"));
    cv->setText(QStringLiteral("3"));
    rig.tw.find<QLineEdit>(QStringLiteral("TxtWert"))->setText(QStringLiteral("130"));
    rig.onWait([&] { rig.answer(); });
    rig.click(QStringLiteral("cmdSchreibenEEinzeln"));
    cv->setText(QStringLiteral("300"));
    rig.click(QStringLiteral("cmdLesenEinzel"));
    QCOMPARE(rig.toolTip(row), expected);
}

void TestValueMarks::coloursReadableInLightAndDarkThemes_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("light grey") << QColor(0xf0, 0xf0, 0xf0) << QColor(0x20, 0x20, 0x20);
    QTest::newRow("dark") << QColor(0x2a, 0x2a, 0x2a) << QColor(0xe6, 0xe6, 0xe6);
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
}

// Each state its own background, the theme's text readable on every one
// (WCAG's 4.5:1 for normal text).
void TestValueMarks::coloursReadableInLightAndDarkThemes()
{
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    QPalette palette;
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    QVERIFY(!CvGridModel::markColour(ValueMark::FromFile, palette).isValid());
    QVERIFY(!CvGridModel::markColour(ValueMark::None, palette).isValid());
    QList<QColor> seen{base};
    for (ValueMark mark : {ValueMark::ReadSame, ValueMark::ReadDifferent, ValueMark::Written, ValueMark::NoAnswer}) {
        const QColor c = CvGridModel::markColour(mark, palette);
        QVERIFY(c.isValid());
        QVERIFY2(contrast(c, text) >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3")
                                                          .arg(text.name(), c.name())
                                                          .arg(contrast(c, text))));
        for (const QColor &other : std::as_const(seen)) {
            const int distance = qAbs(c.red() - other.red()) + qAbs(c.green() - other.green())
                                 + qAbs(c.blue() - other.blue());
            QVERIFY2(distance >= 40, qPrintable(c.name() + QStringLiteral(" too close to ") + other.name()));
        }
        seen << c;
    }
}

// The window's pixels as the X server holds them, read back with xwd: what
// X drew, not what Qt paints into a pixmap. A null image when it fails.
QImage fromXServer(QWidget *window)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("window.xwd"));
    QProcess xwd;
    xwd.start(QStringLiteral("xwd"), {QStringLiteral("-silent"), QStringLiteral("-id"),
                                      QString::number(window->winId()), QStringLiteral("-out"), file});
    if (!xwd.waitForFinished(10000) || xwd.exitCode() != 0)
        return {};
    const QByteArray d = readBytes(file);
    // The header: 25 big-endian 32-bit fields, then the window's name.
    auto field = [&d](int i) {
        const auto *p = reinterpret_cast<const uchar *>(d.constData()) + 4 * i;
        return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
    };
    if (d.size() < 100)
        return {};
    const quint32 headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7),
                  bitsPerPixel = field(11), bytesPerLine = field(12), redMask = field(14), greenMask = field(15),
                  blueMask = field(16), colours = field(19);
    const qint64 pixels = qint64(headerSize) + 12 * qint64(colours);
    if (bitsPerPixel != 32 || d.size() < pixels + qint64(bytesPerLine) * height)
        return {};
    auto channel = [](quint32 pixel, quint32 mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return int((pixel >> shift) & mask);
    };
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (quint32 y = 0; y < height; ++y) {
        for (quint32 x = 0; x < width; ++x) {
            const auto *p = reinterpret_cast<const uchar *>(d.constData()) + pixels + y * bytesPerLine + 4 * x;
            const quint32 pixel = byteOrder == 0 ? quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24
                                                 : quint32(p[3]) | quint32(p[2]) << 8 | quint32(p[1]) << 16 | quint32(p[0]) << 24;
            image.setPixel(int(x), int(y), qRgb(channel(pixel, redMask), channel(pixel, greenMask),
                                                channel(pixel, blueMask)));
        }
    }
    return image;
}

// The grid as drawn: a marked value cell shows its mark's colour, an
// unmarked cell the plain background. On X (under_xvfb.sh) the pixels come
// back from the X server; headless, from Qt's own painting.
void TestValueMarks::markedGridOnScreen()
{
    QFETCH(bool, german);
    Rig rig(german);
    rig.load();
    rig.onWait([&] { rig.answer({}, 3); });
    rig.click(QStringLiteral("cmdLesenAlle"));
    // A single read of the last row's CV that gets no answer.
    rig.tw.find<QLineEdit>(QStringLiteral("TxtCV"))->setText(QStringLiteral("300"));
    rig.click(QStringLiteral("cmdLesenEinzel"));
    QCOMPARE(rig.marks().mid(0, 3), (QStringList{"same", "different", "same"}));
    QCOMPARE(rig.marks().last(), QStringLiteral("no answer"));

    auto *view = rig.tw.find<QTableView>(QStringLiteral("grdTabelle"));
    QWidget *window = rig.tw.window.get();
    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    // What is on screen now: the window's pixels, and where a cell lies in them.
    auto shoot = [&] {
        // The grid repaints at most every RepaintEveryMs; let the last one reach X.
        QTest::qWait(3 * CvGridView::RepaintEveryMs);
        QApplication::processEvents();
        return onX ? fromXServer(window) : window->grab().toImage();
    };
    QImage shot = shoot();
    QVERIFY(!shot.isNull());
    // Left edge of a cell, half way down: clear of the centred text and the grid lines.
    auto pixel = [&](const QImage &image, int row, int col) {
        const QRect r = view->visualRect(rig.model()->index(row - 1, col));
        const QPoint at = view->viewport()->mapTo(window, QPoint(r.left() + 2, r.center().y()));
        return image.pixelColor(at * image.devicePixelRatio());
    };
    const QPalette &palette = QGuiApplication::palette();
    const QColor plain = pixel(shot, 2, 0);
    QCOMPARE(plain, view->palette().color(QPalette::Base));
    QCOMPARE(pixel(shot, 1, 1), CvGridModel::markColour(ValueMark::ReadSame, palette));
    QCOMPARE(pixel(shot, 2, 1), CvGridModel::markColour(ValueMark::ReadDifferent, palette));
    QCOMPARE(pixel(shot, cvRows, 1), CvGridModel::markColour(ValueMark::NoAnswer, palette));
    QVERIFY(pixel(shot, 2, 1) != plain);
    QVERIFY(pixel(shot, 2, 1) != pixel(shot, 1, 1));
    QVERIFY(pixel(shot, cvRows, 1) != pixel(shot, 2, 1));
    // Loaded again: the same cell is plain once more.
    rig.load();
    shot = shoot();
    QCOMPARE(pixel(shot, 2, 1), plain);
}

QUENROW_TEST_MAIN(TestValueMarks)
#include "tst_valuemarks.moc"
