#include "tests/support/testsupport.h"
#include "tests/support/locofixtures.h"

#include "platform/widgets/qtdesktop.h"
#include "platform/widgets/printing.h"
#include "table/locofile.h"

#include <QAction>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString crlf = QStringLiteral("\r\n");

void print(TestWindow &tw)
{
    tw.find<QAction>(QStringLiteral("mnuDrucken"))->trigger();
}

// The real printing code, writing one PDF file per document. Only the
// printer dialog is replaced: it cannot be driven without a screen.
class PdfDesktop : public QtDesktop
{
public:
    PdfDesktop(const QString &folder, int copies) : QtDesktop(nullptr), m_folder(folder), m_copies(copies) { }
    int documents = 0;
    QStringList messages;

    std::optional<PrintSettings> showPrinter() override
    {
        printer().setOutputFormat(QPrinter::PdfFormat);
        PrintSettings s;
        s.copies = m_copies;
        return s;
    }
    QString printDocument(const QString &text, const PrintSettings &settings) override
    {
        ++documents;
        printer().setOutputFileName(QDir(m_folder).filePath(QStringLiteral("copy%1.pdf").arg(documents)));
        return QtDesktop::printDocument(text, settings);
    }
    void message(const QString &text, const QString &) override { messages << text; }

private:
    QString m_folder;
    int m_copies;
};

QString runPoppler(const QString &tool, const QStringList &args)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty())
        return QStringLiteral("<%1 missing: install poppler-utils>").arg(tool);
    QProcess p;
    p.start(exe, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(tool);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Non-empty lines, runs of white space made one blank: column positions and
// empty lines are the layout's business, the words and their order are not.
// Ligatures the font draws ("fi") count as their letters.
QStringList words(const QString &text)
{
    QStringList lines;
    for (QString line : text.normalized(QString::NormalizationForm_KC).split(QRegularExpression(QStringLiteral("\r\n|\n|\f")))) {
        line = line.simplified();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// The header and CV rows are the last lines of the layout text; each field
// must start in the same text column on every one of them.
bool columnsAligned(const QString &layoutText, int rows)
{
    QStringList lines = layoutText.normalized(QString::NormalizationForm_KC).split(QLatin1Char('\n'));
    lines.removeIf([](const QString &l) { return l.trimmed().isEmpty(); });
    if (lines.size() < rows)
        return false;
    QList<qsizetype> starts;
    for (const QString &line : lines.mid(lines.size() - rows)) {
        QList<qsizetype> lineStarts;
        qsizetype i = 0;
        while (i < line.size()) {
            if (line[i] != QLatin1Char(' ') && (i == 0 || line.mid(i - 2, 2) == QLatin1String("  ")))
                lineStarts << i;
            ++i;
        }
        if (starts.isEmpty())
            starts = lineStarts;
        else if (lineStarts != starts)
            return false;
    }
    return starts.size() == 4;
}

int pdfPages(const QString &file)
{
    const QString info = runPoppler(QStringLiteral("pdfinfo"), {file});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

struct PdfWindow
{
    explicit PdfWindow(const Texts &t, int copies)
    {
        auto d = std::make_unique<PdfDesktop>(dir.path(), copies);
        desktop = d.get();
        window = std::make_unique<FrmTaliskor>(t, std::make_unique<FakeSerialPort>(), std::move(d), dir.path());
    }
    void load(const QByteArray &bytes)
    {
        Engine &e = window->engine();
        LocoFile::fillTable(EngineInternals::table(e), e.texts(), LocoFile::parse(bytes));
    }
    QStringList pdfFiles() const { return QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    PdfDesktop *desktop = nullptr;
    std::unique_ptr<FrmTaliskor> window;
};

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT
private slots:
    void printText_data();
    void printText();
    void copies_data();
    void copies();
    void failingPrinter();
    void shortcut();

    void pdfOutput_data();
    void pdfOutput();
    void pdfPageBreaks();
    void pdfFailingPrinter();
};

void TestPrinting::printText_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QStringList>("steps"); // before printing: "load <file>", "cancel", "save"
    QTest::addColumn<QString>("expected");

    QString startEn = crlf + crlf + QStringLiteral("CV\tValue\tRange\tDescription") + crlf;
    QString startDe = crlf + crlf + QStringLiteral("CV\tWert\tBereich\tBeschreibung") + crlf;
    for (int i = 0; i < 19; ++i) {
        startEn += QStringLiteral("    \t    \t\t") + crlf;
        startDe += QStringLiteral("    \t    \t\t") + crlf;
    }
    const QString rows = QStringLiteral("1\t3\t1-127\tAddress\r\n29\t6\t0-255\tConfiguration, part 1\r\n");

    QTest::newRow("start-up") << false << QStringList() << startEn;
    QTest::newRow("start-up, German") << true << QStringList() << startDe;
    QTest::newRow("cancelled load") << false << QStringList{"cancel"} << startEn;
    QTest::newRow("after load")
        << false << QStringList{"load worked_example.txt"}
        << QStringLiteral("Class 50\r\n\r\n\"CV\tValue\tRange\tDescription\r\n") + rows;
    // Cancel keeps what was loaded.
    QTest::newRow("load, then a cancelled load")
        << false << QStringList{"load worked_example.txt", "cancel"}
        << QStringLiteral("Class 50\r\n\r\n\"CV\tValue\tRange\tDescription\r\n") + rows;
    QTest::newRow("after load and save")
        << false << QStringList{"load worked_example.txt", "save"}
        << QStringLiteral("Class 50\r\n\r\nCV\tValue\tRange\tDescription\r\n") + rows;
    QTest::newRow("German, umlauts")
        << true << QStringList{"load umlauts_1252.txt"}
        << QString::fromUtf8("Güterzuglok BR 50\r\n\r\n\"CV\tWert\tBereich\tBeschreibung\r\n1\t3\t1-127\tAdresse\r\n"
                             "29\t6\t0-255\tKonfiguration: Fahrtrichtung, Größe, Maß € ä\r\n");
    QTest::newRow("two lines: header only")
        << false << QStringList{"load two_lines.txt"}
        << QStringLiteral("Class 50\r\n\r\n\"CV\tValue\tBereich\tDescription\r\n");
}

void TestPrinting::printText()
{
    QFETCH(bool, german);
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    TestWindow tw(editionTexts(german));
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1String("load "))) {
            tw.desktop->openAnswers << locoFixture(step.mid(5));
            tw.engine().LokDateiLaden();
        } else if (step == QLatin1String("cancel")) {
            tw.engine().LokDateiLaden();
        } else {
            tw.desktop->saveAnswers << tw.path(QStringLiteral("saved.txt"));
            tw.engine().saveTable();
        }
    }
    QCOMPARE(LocoFile::printText(tw.table()), expected);
    tw.desktop->printerAnswer = Desktop::PrintSettings();
    print(tw);
    QCOMPARE(tw.desktop->printed, QStringList{expected});
    QCOMPARE(tw.desktop->messages.size(), 0);
}

void TestPrinting::copies_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("copies");
    QTest::newRow("one") << false << 1;
    QTest::newRow("three") << false << 3;
    QTest::newRow("none") << false << 0;
    QTest::newRow("cancelled") << true << 3;
}

void TestPrinting::copies()
{
    QFETCH(bool, cancel);
    QFETCH(int, copies);
    TestWindow tw(englishTexts());
    tw.desktop->openAnswers << locoFixture(QStringLiteral("worked_example.txt"));
    tw.engine().LokDateiLaden();
    const QByteArray tableBefore = LocoFile::saveText(tw.table()).toUtf8();
    if (!cancel) {
        Desktop::PrintSettings s;
        s.copies = copies;
        tw.desktop->printerAnswer = s;
    }
    print(tw);
    QCOMPARE(tw.desktop->printerDialogs, 1);
    const int documents = cancel ? 0 : copies;
    QCOMPARE(tw.desktop->printed, QStringList(documents, LocoFile::printText(tw.table())));
    for (const Desktop::PrintSettings &s : tw.desktop->printedWith) {
        QCOMPARE(s.pointSize, 8.0);
        QVERIFY(!s.bold && !s.italic && !s.strikeOut && !s.underline);
    }
    QCOMPARE(LocoFile::saveText(tw.table()).toUtf8(), tableBefore);
    QCOMPARE(tw.table().cv(0), QStringLiteral("\"CV"));
    QCOMPARE(tw.desktop->messages.size(), 0);
}

void TestPrinting::failingPrinter()
{
    for (bool german : {false, true}) {
        const Texts &t = editionTexts(german);
        TestWindow tw(t);
        Desktop::PrintSettings s;
        s.copies = 3;
        tw.desktop->printerAnswer = s;
        tw.desktop->printError = QStringLiteral("Office laser");
        print(tw);
        // Reported once, not once per copy.
        QCOMPARE(tw.desktop->messageTexts(), QStringList{t.msgPrintFailed.arg(QStringLiteral("Office laser"))});
        QCOMPARE(tw.desktop->messages[0].title, QString());
    }
}

void TestPrinting::shortcut()
{
    TestWindow tw(englishTexts());
    QCOMPARE(tw.find<QAction>(QStringLiteral("mnuDrucken"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
}

void TestPrinting::pdfOutput_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("copies");
    QTest::newRow("worked example, 2 copies") << false << "worked_example.txt" << 2;
    QTest::newRow("umlauts, 1 copy") << true << "umlauts_1252.txt" << 1;
    QTest::newRow("commas, 3 copies") << false << "commas.txt" << 3;
}

void TestPrinting::pdfOutput()
{
    QFETCH(bool, german);
    QFETCH(QString, file);
    QFETCH(int, copies);
    PdfWindow pw(editionTexts(german), copies);
    pw.load(readBytes(locoFixture(file)));
    pw.window->engine().printTable();
    QCOMPARE(pw.desktop->messages, QStringList());
    QStringList expectedFiles;
    for (int k = 1; k <= copies; ++k)
        expectedFiles << QStringLiteral("copy%1.pdf").arg(k);
    QCOMPARE(pw.pdfFiles(), expectedFiles);

    QString text = LocoFile::printText(pw.window->engine().table());
    const QStringList expected = words(text.replace(QLatin1Char('\t'), QLatin1Char(' ')));
    QVERIFY(expected.size() >= 2);
    for (const QString &f : expectedFiles) {
        const QString path = pw.dir.filePath(f);
        const QString pdfText = runPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QCOMPARE(words(pdfText), expected);
        QCOMPARE(pdfPages(path), 1);
        QVERIFY2(columnsAligned(pdfText, pw.window->engine().table().zeilenzahl()), qPrintable(pdfText));
    }
}

void TestPrinting::pdfPageBreaks()
{
    PdfWindow pw(englishTexts(), 1);
    QByteArray bytes = "\"CV,Value,Range,Description,Long table\r\n";
    for (int i = 1; i <= 1024; ++i)
        bytes += QByteArray::number(i) + ",7,0-255,Row " + QByteArray::number(i) + "\r\n";
    bytes += "\"\r\n";
    pw.load(bytes);
    pw.window->engine().printTable();
    QCOMPARE(pw.pdfFiles(), QStringList{"copy1.pdf"});
    const QString path = pw.dir.filePath(QStringLiteral("copy1.pdf"));
    QVERIFY(pdfPages(path) > 5);
    QString text = LocoFile::printText(pw.window->engine().table());
    const QStringList expected = words(text.replace(QLatin1Char('\t'), QLatin1Char(' ')));
    QCOMPARE(expected.size(), 1026);
    QCOMPARE(words(runPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})),
             expected);
}

void TestPrinting::pdfFailingPrinter()
{
    PdfWindow pw(germanTexts(), 3);
    // Every document goes to a folder that no longer exists.
    QVERIFY(pw.dir.remove());
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    pw.window->engine().printTable();
    QCOMPARE(pw.desktop->documents, 1);
    QCOMPARE(pw.desktop->messages.size(), 1);
    QVERIFY2(pw.desktop->messages[0].startsWith(germanTexts().msgPrintFailed.arg(QString()).trimmed()),
             qPrintable(pw.desktop->messages[0]));
    QVERIFY(pw.desktop->messages[0].contains(QStringLiteral("copy1.pdf")));
}

QUENROW_TEST_MAIN(TestPrinting)
#include "tst_printing.moc"
