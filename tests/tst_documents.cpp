#include "tests/support/testsupport.h"

#include "platform/widgets/qtdesktop.h"

#include "app/helpdocs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

// The help and info documents as built into each edition's program folder,
// and how the menu opens them.
class TestDocuments : public QObject
{
    Q_OBJECT
private slots:
    void validPdf_data();
    void validPdf();
    void helpExplainsEveryMessage_data();
    void helpExplainsEveryMessage();
    void helpNamesTheEditionsControls_data();
    void helpNamesTheEditionsControls();
    void pagesNeverEndWithAHeadingOrLeadIn_data();
    void pagesNeverEndWithAHeadingOrLeadIn();
    void paperPerEdition_data();
    void paperPerEdition();
    void bookmarkForEverySection_data();
    void bookmarkForEverySection();
    void contentsListPageNumbers_data();
    void contentsListPageNumbers();
    void helpPicturesTheWindow_data();
    void helpPicturesTheWindow();
    void helpStatesTheFacts_data();
    void helpStatesTheFacts();
    void helpExamplesRunAgainstTheSimulator_data();
    void helpExamplesRunAgainstTheSimulator();
    void infoNamesProgramEditionVersion_data();
    void infoNamesProgramEditionVersion();
    void menuOpensDocumentInProgramFolder_data();
    void menuOpensDocumentInProgramFolder();
    void openWithLinkedAppReportsShellResult_data();
    void openWithLinkedAppReportsShellResult();
    void realDesktopRefusesMissingDocument();
};

namespace {

// Named as the edition calls itself, so the name in the user's port folder
// is the name of the built program.
QString programFolder(bool german)
{
    return QStringLiteral(QUENROW_BUILD_DIR) + QLatin1Char('/') + editionTexts(german).programName;
}

// Ligatures folded, whitespace runs (line breaks included) made one blank, a
// line broken after a hyphen joined again.
QString normalised(const QString &text)
{
    QString s = text.normalized(QString::NormalizationForm_KC);
    s.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    s.replace(QStringLiteral("- "), QStringLiteral("-"));
    return s;
}

QString markdownSource(bool german, const char *doc)
{
    return QStringLiteral(QUENROW_SOURCE_DIR) + (german ? QStringLiteral("/docs/de/") : QStringLiteral("/docs/en/"))
           + QLatin1String(doc) + QStringLiteral(".md");
}

// Output of a poppler tool, or empty with `error` set.
QString runTool(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted()) {
        *error = program + QStringLiteral(" could not be started (install poppler-utils: scripts/install-deps.sh)");
        return {};
    }
    p.waitForFinished(60000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("%1 %2 failed: %3")
                     .arg(program, arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError()));
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The document's text through pdftotext, once per file, with a form feed
// after each page; empty with `error` set when it cannot be had.
QString rawPdfText(const QString &path, QString *error)
{
    static QHash<QString, QString> cache;
    if (cache.contains(path))
        return cache.value(path);
    QString failure;
    const QString text = runTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")}, &failure);
    if (!failure.isEmpty()) {
        *error = failure;
        return {};
    }
    cache.insert(path, text);
    return text;
}

QString pdfText(const QString &path, QString *error)
{
    // Page footers (the page number, then the form feed) are no part of the
    // text; a message broken across pages must still be found.
    QString raw = rawPdfText(path, error);
    raw.replace(QRegularExpression(QStringLiteral("\\n\\d+\\n*\\f")), QStringLiteral("\n"));
    return normalised(raw);
}

// Each page's text, normalised, without the page number at its foot.
QStringList pdfPages(const QString &path, QString *error)
{
    QStringList pages = rawPdfText(path, error).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    static const QRegularExpression pageNumber(QStringLiteral("\\n\\s*\\d+\\s*$"));
    for (QString &page : pages)
        page = normalised(page.trimmed().remove(pageNumber)).trimmed();
    return pages;
}

// Markdown of a heading, a term or a lead-in as it reads in the PDF: no
// attribute list ({#id .class}), no emphasis or code marks, links as their text.
QString asShown(QString text)
{
    static const QRegularExpression attributes(QStringLiteral("\\s*\\{[#.][^}]*\\}\\s*$"));
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]*)\\]\\([^)]*\\)"));
    text.remove(attributes);
    text.replace(link, QStringLiteral("\\1"));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.remove(QStringLiteral("**")).remove(QLatin1Char('`'));
    text.replace(QStringLiteral("\\*"), QStringLiteral("*"));
    return normalised(text).trimmed();
}

QStringList markdownLines(const QString &mdPath, QString *error)
{
    QFile f(mdPath);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + mdPath;
        return {};
    }
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

// The headings of a Markdown source of the given levels, as they read in the PDF.
QStringList markdownHeadings(const QString &mdPath, int fromLevel, int toLevel, QString *error)
{
    static const QRegularExpression heading(QStringLiteral("^(#+)\\s+(.+)$"));
    QStringList result;
    for (const QString &line : markdownLines(mdPath, error)) {
        const QRegularExpressionMatch m = heading.match(line.trimmed());
        const int level = int(m.captured(1).size());
        if (m.hasMatch() && level >= fromLevel && level <= toLevel)
            result << asShown(m.captured(2));
    }
    return result;
}

// What must never stand at the foot of a page without what follows it: the
// headings, the terms of the message lists and the glossary (each message
// above its explanation), and a paragraph of bold text only.
QStringList headingsAndLeadIns(const QString &mdPath, QString *error)
{
    static const QRegularExpression heading(QStringLiteral("^#+\\s+(.+)$"));
    static const QRegularExpression leadIn(QStringLiteral("^\\*\\*(.+)\\*\\*$"));
    static const QRegularExpression definition(QStringLiteral("^:\\s{3}"));
    const QStringList lines = markdownLines(mdPath, error);
    QStringList result;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        QRegularExpressionMatch m = heading.match(line);
        if (!m.hasMatch())
            m = leadIn.match(line);
        if (m.hasMatch())
            result << asShown(m.captured(1));
        else if (!line.isEmpty() && i + 1 < lines.size() && definition.match(lines[i + 1]).hasMatch())
            result << asShown(line);
    }
    return result;
}

// Declares `var` as what fn(args..., &error) gives, failing the test on an error.
#define TEXT_OR_FAIL(var, fn, ...)                                                                 \
    QString var;                                                                                   \
    {                                                                                              \
        QString error_;                                                                            \
        var = fn(__VA_ARGS__, &error_);                                                            \
        if (!error_.isEmpty())                                                                     \
            QFAIL(qPrintable(error_));                                                             \
    }
#define FETCH_PDF_TEXT(var, path) TEXT_OR_FAIL(var, pdfText, path)
#define RUN_TOOL(var, program, ...) TEXT_OR_FAIL(var, runTool, QStringLiteral(program), __VA_ARGS__)

// The pieces of a message around its %n arguments, the first and the last
// with the quotation marks the help puts around every message (the edition's
// own: „…“ in German, “…” in English), so trailing blanks and "select !"
// against "select! " count.
QStringList quotedPieces(const QString &message, bool german)
{
    QString quoted = message;
    // Quotes inside a German quotation are single: „… ‚Zurücksetzen‘ …“.
    if (german)
        quoted.replace(QChar(0x201E), QChar(0x201A)).replace(QChar(0x201C), QChar(0x2018));
    QStringList pieces = quoted.split(QRegularExpression(QStringLiteral("%\\d")));
    pieces.first().prepend(german ? QStringLiteral("\u201E") : QStringLiteral("\u201C"));
    pieces.last().append(german ? QStringLiteral("\u201C") : QStringLiteral("\u201D"));
    QStringList result;
    for (const QString &p : std::as_const(pieces)) {
        const QString n = normalised(p).trimmed();
        if (n.size() > 1)
            result << n;
    }
    return result;
}

struct Field {
    const char *name;
    QString Texts::*member;
};

const Field messages[] = {
    {"msgNoComPortPresent", &Texts::msgNoComPortPresent},
    {"msgPortAlreadyOpen", &Texts::msgPortAlreadyOpen},
    {"msgUseNoPortNumber", &Texts::msgUseNoPortNumber},
    {"msgReadNoPort", &Texts::msgReadNoPort},
    {"msgReadNoCv", &Texts::msgReadNoCv},
    {"msgReadCvTooHigh", &Texts::msgReadCvTooHigh},
    {"msgWriteNoPort", &Texts::msgWriteNoPort},
    {"msgWriteNoCv", &Texts::msgWriteNoCv},
    {"msgWriteCvTooHigh", &Texts::msgWriteCvTooHigh},
    {"msgNoValue", &Texts::msgNoValue},
    {"msgValueTooHighDecimal", &Texts::msgValueTooHighDecimal},
    // msgValueTooHighBinary is left out: the binary box holds eight digits,
    // so the window never shows it (helpStatesTheFacts checks the German
    // help does not document it; the English text is the decimal one).
    {"msgReadAllNoPort", &Texts::msgReadAllNoPort},
    {"msgWriteAllNoPort", &Texts::msgWriteAllNoPort},
    {"msgLoadFileFirst", &Texts::msgLoadFileFirst},
    {"msgLoadFileWithValues", &Texts::msgLoadFileWithValues},
    {"msgEof", &Texts::msgEof},
    {"msgBreak", &Texts::msgBreak},
    {"msgFrame", &Texts::msgFrame},
    {"msgOverrun", &Texts::msgOverrun},
    {"msgParity", &Texts::msgParity},
    {"msgTxFull", &Texts::msgTxFull},
    {"msgDcb", &Texts::msgDcb},
    {"msgCtsTimeout", &Texts::msgCtsTimeout},
    {"msgDeviceLost", &Texts::msgDeviceLost},
    // msgDeviceLostUnwatched is left out: only the command line, whose port
    // is not watched for, says it.
    {"msgFileUnreadable", &Texts::msgFileUnreadable},
    {"msgFileTooLong", &Texts::msgFileTooLong},
    {"msgSaveFailed", &Texts::msgSaveFailed},
    {"msgSaveFailedCopyKept", &Texts::msgSaveFailedCopyKept},
    {"msgWriteThroughFailed", &Texts::msgWriteThroughFailed},
    {"msgUnencodable", &Texts::msgUnencodable},
    {"msgPrintFailed", &Texts::msgPrintFailed},
    {"msgPortFileUnwritable", &Texts::msgPortFileUnwritable},
    {"msgPortFileLocation", &Texts::msgPortFileLocation},
    {"msgBadRowCv", &Texts::msgBadRowCv},
    {"msgBadRowValue", &Texts::msgBadRowValue},
    {"msgTransmissionCancelled", &Texts::msgTransmissionCancelled},
    {"msgCancelledAfterSending", &Texts::msgCancelledAfterSending},
    {"msgAnswerLength", &Texts::msgAnswerLength},
    {"msgStrayBytes", &Texts::msgStrayBytes},
    {"msgAnswerMismatch", &Texts::msgAnswerMismatch},
    {"msgLastLineDropped", &Texts::msgLastLineDropped},
    {"progressSending", &Texts::progressSending},
    {"progressWaiting", &Texts::progressWaiting},
    // The value marks' tooltips: the help's legend quotes them.
    {"markFromFile", &Texts::markFromFile},
    {"markReadSame", &Texts::markReadSame},
    {"markReadDifferent", &Texts::markReadDifferent},
    {"markWritten", &Texts::markWritten},
    {"markNoAnswer", &Texts::markNoAnswer},
    {"markNotWritten", &Texts::markNotWritten},
    // The speed curve dialog's lines: the help quotes them where it explains them.
    {"msgNotRising", &Texts::msgNotRising},
    {"msgBadShapeValue", &Texts::msgBadShapeValue},
    {"msgBadExponent", &Texts::msgBadExponent},
    {"msgNothingToWrite", &Texts::msgNothingToWrite},
    {"msgConfigNotRead", &Texts::msgConfigNotRead},
};

const Field controls[] = {
    {"Label1", &Texts::Label1},
    {"LblFilename", &Texts::LblFilename},
    {"cmdLesenAlle", &Texts::cmdLesenAlle},
    {"cmdSchreibenAlle", &Texts::cmdSchreibenAlle},
    {"FrmCVBearbeiten", &Texts::FrmCVBearbeiten},
    {"LblWert", &Texts::LblWert},
    {"LblBinaer", &Texts::LblBinaer},
    {"cmdLesenEinzel", &Texts::cmdLesenEinzel},
    {"cmdSchreibenEEinzeln", &Texts::cmdSchreibenEEinzeln},
    {"frameC", &Texts::frameC},
    {"comPortabfrage", &Texts::comPortabfrage},
    {"comPortoeffnen", &Texts::comPortoeffnen},
    {"comReset", &Texts::comReset},
    {"mnudateiOeffnen", &Texts::mnudateiOeffnen},
    {"mnuDateispeichern", &Texts::mnuDateispeichern},
    {"mnuDrucken", &Texts::mnuDrucken},
    {"mnuBeenden", &Texts::mnuBeenden},
    {"mnuHilfeText", &Texts::mnuHilfeText},
    {"mnuKennlinie", &Texts::mnuKennlinie},
    {"frmKennlinie", &Texts::frmKennlinie},
    {"cmdGerade", &Texts::cmdGerade},
    {"cmdKurve", &Texts::cmdKurve},
    {"cmdDreipunkt", &Texts::cmdDreipunkt},
    {"fraKennlinieWahl", &Texts::fraKennlinieWahl},
    {"optTabelle", &Texts::optTabelle},
    {"optDreipunkt", &Texts::optDreipunkt},
    {"cmdKennlinieLesen", &Texts::cmdKennlinieLesen},
    {"cmdKennlinieSchreiben", &Texts::cmdKennlinieSchreiben},
    {"portPlaceholder", &Texts::portPlaceholder},
    {"noPortAvailable", &Texts::noPortAvailable},
    {"programTitle", &Texts::programTitle},
};

} // namespace

void TestDocuments::validPdf_data()
{
    QTest::addColumn<QString>("path");
    for (bool german : {false, true})
        for (const char *doc : {"help.pdf", "info.pdf"})
            QTest::addRow("%s %s", german ? "de" : "en", doc)
                << programFolder(german) + QLatin1Char('/') + QLatin1String(doc);
}

void TestDocuments::validPdf()
{
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path + QStringLiteral(" is missing")));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.right(64).contains("%%EOF"));
    FETCH_PDF_TEXT(text, path);
    QVERIFY(text.size() > 200);
}

void TestDocuments::helpExplainsEveryMessage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("other");
    for (bool german : {false, true}) {
        const Texts &own = editionTexts(german);
        const Texts &other = editionTexts(!german);
        for (const Field &m : messages)
            QTest::addRow("%s %s", german ? "de" : "en", m.name)
                << programFolder(german) + QStringLiteral("/help.pdf") << german << own.*m.member << other.*m.member;
    }
}

// A stuck user looks up the words of the box: every message stands in the
// help as shown, and the other edition's wording does not.
void TestDocuments::helpExplainsEveryMessage()
{
    QFETCH(QString, path);
    QFETCH(bool, german);
    QFETCH(QString, own);
    QFETCH(QString, other);
    FETCH_PDF_TEXT(text, path);
    for (const QString &piece : quotedPieces(own, german))
        QVERIFY2(text.contains(piece), qPrintable(QStringLiteral("missing: ") + piece));
    if (other != own) {
        const QStringList pieces = quotedPieces(other, german);
        const QString longest = *std::max_element(pieces.begin(), pieces.end(),
            [](const QString &a, const QString &b) { return a.size() < b.size(); });
        QVERIFY2(!text.contains(longest), qPrintable(QStringLiteral("other edition's text: ") + longest));
    }
}

void TestDocuments::helpNamesTheEditionsControls_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    for (bool german : {false, true})
        for (const Field &c : controls)
            QTest::addRow("%s %s", german ? "de" : "en", c.name)
                << programFolder(german) + QStringLiteral("/help.pdf") << editionTexts(german).*c.member;
}

void TestDocuments::helpNamesTheEditionsControls()
{
    QFETCH(QString, path);
    QFETCH(QString, caption);
    FETCH_PDF_TEXT(text, path);
    const QString shown = normalised(QString(caption).remove(QLatin1Char('&'))).trimmed();
    QVERIFY2(text.contains(shown), qPrintable(QStringLiteral("missing: ") + shown));
}

void TestDocuments::pagesNeverEndWithAHeadingOrLeadIn_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("source");
    for (bool german : {false, true})
        for (const char *doc : {"help", "info"})
            QTest::addRow("%s %s", german ? "de" : "en", doc)
                << programFolder(german) + QLatin1Char('/') + QLatin1String(doc) + QStringLiteral(".pdf")
                << markdownSource(german, doc);
}

// A heading, or a quoted message, at the foot of a page with its text on the
// next one reads as a section without content.
void TestDocuments::pagesNeverEndWithAHeadingOrLeadIn()
{
    QFETCH(QString, path);
    QFETCH(QString, source);
    QString error;
    const QStringList kept = headingsAndLeadIns(source, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!kept.isEmpty());
    const QStringList pages = pdfPages(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!pages.isEmpty());
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY2(!pages[i].isEmpty(), qPrintable(QStringLiteral("page %1 is empty").arg(i + 1)));
        for (const QString &k : kept)
            QVERIFY2(!pages[i].endsWith(k), qPrintable(QStringLiteral("page %1 ends with: %2").arg(i + 1).arg(k)));
        // "... as follows:" with the list or command on the next page.
        QVERIFY2(!pages[i].endsWith(QLatin1Char(':')),
                 qPrintable(QStringLiteral("page %1 ends with a lead-in: %2").arg(i + 1).arg(pages[i].right(80))));
    }
}

namespace {

struct Bookmark {
    QString title;
    int page;
};

// The PDF's outline (its bookmarks), all levels, in order: pdftohtml writes it
// as <outline><item page="N">title</item>... in its XML.
QList<Bookmark> bookmarks(const QString &xml)
{
    static const QRegularExpression item(QStringLiteral("<item page=\"(\\d+)\">([^<]*)</item>"));
    QList<Bookmark> result;
    for (auto it = item.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString title = m.captured(2);
        title.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        title.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&#39;"), QStringLiteral("'"));
        title.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        result << Bookmark{normalised(title).trimmed(), m.captured(1).toInt()};
    }
    return result;
}

// The chapters of each help, as a reader finds them in the contents list.
QStringList chapters(bool german)
{
    if (german)
        return {QStringLiteral("1. Das Programmfenster"), QStringLiteral("2. Kurzanleitung"),
                QStringLiteral("3. Vorsicht beim Schreiben"), QStringLiteral("4. Installieren und Entfernen"),
                QStringLiteral("5. Das Programm starten"), QStringLiteral("6. Die Schnittstelle anschließen"),
                QStringLiteral("7. Den Port wählen"), QStringLiteral("8. Eine Lokdatei laden"),
                QStringLiteral("9. Die ganze Tabelle lesen und schreiben"),
                QStringLiteral("10. Eine einzelne CV lesen und schreiben"), QStringLiteral("11. Binäre Eingabe"),
                QStringLiteral("12. Die Adresse und was ein Wert bedeutet"),
                QStringLiteral("13. Die Geschwindigkeitskennlinie"),
                QStringLiteral("14. Aufbau einer Lokdatei"), QStringLiteral("15. Speichern und Drucken"),
                QStringLiteral("16. Bedienung mit der Tastatur"), QStringLiteral("17. Wenn etwas nicht klappt"),
                QStringLiteral("18. Meldungen und Abhilfe"),
                QStringLiteral("19. Das Programm mit dem Simulator ausprobieren"),
                QStringLiteral("20. Die Kommandozeile für die Werkstatt"),
                QStringLiteral("21. Mehr aus der Kommandozeile"), QStringLiteral("22. Begriffe"),
                QStringLiteral("23. Fehler melden; zu diesem Dokument")};
    return {QStringLiteral("1. The window"), QStringLiteral("2. Quick start"),
            QStringLiteral("3. Safety before writing"), QStringLiteral("4. Installing and removing"),
            QStringLiteral("5. Starting the program"), QStringLiteral("6. Connecting the interface"),
            QStringLiteral("7. Choosing the port"), QStringLiteral("8. Loading a loco file"),
            QStringLiteral("9. Reading and writing the whole table"), QStringLiteral("10. Reading and writing one CV"),
            QStringLiteral("11. Binary entry"), QStringLiteral("12. The address, and what a value means"),
            QStringLiteral("13. The speed curve"),
            QStringLiteral("14. The loco file format"), QStringLiteral("15. Saving and printing"),
            QStringLiteral("16. Using the keyboard"), QStringLiteral("17. Troubleshooting"),
            QStringLiteral("18. Messages and what to do"), QStringLiteral("19. Trying the program with the simulator"),
            QStringLiteral("20. The command line for the workshop"), QStringLiteral("21. More from the command line"),
            QStringLiteral("22. Glossary"), QStringLiteral("23. Reporting a problem, and this document")};
}

// The troubleshooting topics, by symptom.
QStringList symptoms(bool german)
{
    if (german)
        return {QStringLiteral("Die Port-Liste bleibt leer, obwohl das Zugriffsrecht eingerichtet ist"),
                QStringLiteral("Alle Zeilen werden rot"), QStringLiteral("Die Werte wirken verschoben"),
                QStringLiteral("Eine Lokdatei lädt leer oder mit zu wenigen Zeilen"),
                QStringLiteral("Umlaute erscheinen als fremde Zeichen"), QStringLiteral("Das Speichern schlägt fehl"), QStringLiteral("Die Hilfe öffnet sich nicht"),
                QStringLiteral("Ein Systemdienst belegt den Adapter"),
                QStringLiteral("Die Schnittstelle antwortet nicht")};
    return {QStringLiteral("The port list is empty although the permission is set"),
            QStringLiteral("Every row turns red"), QStringLiteral("Values look shifted"),
            QStringLiteral("A loco file loads empty, or with fewer rows than it has"),
            QStringLiteral("Umlauts come out garbled"), QStringLiteral("Saving fails"), QStringLiteral("Help does nothing"),
            QStringLiteral("A system service grabs the adapter"), QStringLiteral("The interface does not answer")};
}

} // namespace

void TestDocuments::paperPerEdition_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("author");
    for (bool german : {false, true})
        for (const char *doc : {"help.pdf", "info.pdf"})
            QTest::addRow("%s %s", german ? "de" : "en", doc)
                << programFolder(german) + QLatin1Char('/') + QLatin1String(doc)
                << (german ? QStringLiteral("595.276 x 841.89 pts (A4)") : QStringLiteral("612 x 792 pts (letter)"))
                << (german ? QStringLiteral("die Quenrow-Entwickler") : QStringLiteral("the Quenrow developers"));
}

// US Letter in the English edition, A4 in the German: every page; and the
// author in the document's language.
void TestDocuments::paperPerEdition()
{
    QFETCH(QString, path);
    QFETCH(QString, size);
    QFETCH(QString, author);
    RUN_TOOL(info, "pdfinfo", {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("999"), path});
    static const QRegularExpression authorLine(QStringLiteral("^Author:\\s+(.+)$"), QRegularExpression::MultilineOption);
    QCOMPARE(authorLine.match(info).captured(1).trimmed(), author);
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption);
    const int count = pages.match(info).captured(1).toInt();
    QVERIFY(count > 0);
    static const QRegularExpression pageSize(QStringLiteral("^Page\\s+(\\d+) size:\\s+(.+)$"),
                                             QRegularExpression::MultilineOption);
    int seen = 0;
    for (auto it = pageSize.globalMatch(info); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QVERIFY2(m.captured(2).trimmed() == size,
                 qPrintable(QStringLiteral("page %1: %2").arg(m.captured(1), m.captured(2))));
        ++seen;
    }
    QCOMPARE(seen, count);
}

void TestDocuments::bookmarkForEverySection_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("expected");
    for (bool german : {false, true})
        QTest::addRow("%s", german ? "de" : "en") << programFolder(german) + QStringLiteral("/help.pdf")
                                                  << markdownSource(german, "help")
                                                  << chapters(german) + symptoms(german);
}

// A reader jumps to a section from the viewer's side bar: every chapter and
// every section of the source is a bookmark, pointing at the page it is on.
void TestDocuments::bookmarkForEverySection()
{
    QFETCH(QString, path);
    QFETCH(QString, source);
    QFETCH(QStringList, expected);
    RUN_TOOL(xml, "pdftohtml", {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"),
                                QStringLiteral("-q"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path});
    const QList<Bookmark> marks = bookmarks(xml);
    QStringList titles;
    for (const Bookmark &b : marks)
        titles << b.title;
    for (const QString &title : std::as_const(expected))
        QVERIFY2(titles.contains(normalised(title)), qPrintable(QStringLiteral("no bookmark: ") + title));
    QString error;
    const QStringList sections = markdownHeadings(source, 1, 4, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(sections.size() > expected.size());
    for (const QString &section : sections)
        QVERIFY2(titles.contains(section), qPrintable(QStringLiteral("no bookmark: ") + section));
    // Each bookmark leads to a page that shows its heading.
    QStringList pages = pdfPages(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const Bookmark &b : marks) {
        QVERIFY2(b.page >= 1 && b.page <= pages.size(), qPrintable(b.title));
        QVERIFY2(pages[b.page - 1].contains(b.title),
                 qPrintable(QStringLiteral("bookmark %1 leads to page %2, which does not show it").arg(b.title).arg(b.page)));
    }
}

void TestDocuments::contentsListPageNumbers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("contentsTitle");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("en") << programFolder(false) + QStringLiteral("/help.pdf") << QStringLiteral("Contents")
                        << chapters(false);
    QTest::newRow("de") << programFolder(true) + QStringLiteral("/help.pdf") << QStringLiteral("Inhalt")
                        << chapters(true);
}

// The contents list names every chapter with the page it starts on: the page
// whose text has the chapter's heading as a line of its own.
void TestDocuments::contentsListPageNumbers()
{
    QFETCH(QString, path);
    QFETCH(QString, contentsTitle);
    QFETCH(QStringList, expected);
    QString error;
    QStringList pages = rawPdfText(path, &error).split(QLatin1Char('\f'));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The contents: from its title to the first page that has none of its entries' leaders.
    static const QRegularExpression entry(QStringLiteral("^(.+?)\\s*\\.{3,}[\\s.]*(\\d+)\\s*$"));
    QHash<QString, int> listed;
    int contentsPage = -1;
    for (int i = 0; i < pages.size(); ++i) {
        const QStringList lines = pages[i].split(QLatin1Char('\n'));
        if (contentsPage < 0 && lines.contains(contentsTitle))
            contentsPage = i;
        if (contentsPage < 0)
            continue;
        int found = 0;
        for (const QString &line : lines) {
            const QRegularExpressionMatch m = entry.match(line.trimmed());
            if (m.hasMatch()) {
                listed.insert(normalised(m.captured(1)).trimmed(), m.captured(2).toInt());
                ++found;
            }
        }
        if (found == 0 && i > contentsPage)
            break;
    }
    QVERIFY2(contentsPage >= 0, qPrintable(QStringLiteral("no contents list titled ") + contentsTitle));
    for (const QString &chapter : std::as_const(expected)) {
        QVERIFY2(listed.contains(chapter), qPrintable(QStringLiteral("not in the contents list: ") + chapter));
        const int page = listed.value(chapter);
        QVERIFY2(page > contentsPage + 1 && page <= pages.size(),
                 qPrintable(QStringLiteral("%1: page %2").arg(chapter).arg(page)));
        QStringList lines = pages[page - 1].split(QLatin1Char('\n'));
        for (QString &line : lines)
            line = normalised(line).trimmed();
        QVERIFY2(lines.contains(chapter),
                 qPrintable(QStringLiteral("the contents list puts %1 on page %2, which does not begin it").arg(chapter).arg(page)));
    }
}

void TestDocuments::helpPicturesTheWindow_data()
{
    QTest::addColumn<QString>("path");
    for (bool german : {false, true})
        QTest::addRow("%s", german ? "de" : "en") << programFolder(german) + QStringLiteral("/help.pdf");
}

// The window as rendered at build time, at twice its size on screen (754 x
// 559 pixels and more with the menu bar), on the page of the first chapter.
void TestDocuments::helpPicturesTheWindow()
{
    QFETCH(QString, path);
    RUN_TOOL(list, "pdfimages", {QStringLiteral("-list"), path});
    // page num type width height ...
    static const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+\\d+\\s+image\\s+(\\d+)\\s+(\\d+)\\s"),
                                        QRegularExpression::MultilineOption);
    bool found = false;
    for (auto it = row.globalMatch(list); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(2).toInt() >= 2 * 754 && m.captured(3).toInt() >= 2 * 559)
            found = true;
    }
    QVERIFY2(found, qPrintable(QStringLiteral("no picture of the window in ") + path + QLatin1Char('\n') + list));
}

void TestDocuments::helpStatesTheFacts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("stated");
    QTest::addColumn<QStringList>("notStated");
    QTest::newRow("en") << programFolder(false) + QStringLiteral("/help.pdf")
        << QStringList{
               // The progress window and the answer's timing.
               QStringLiteral("It appears only when the operation takes more than half a second, so a short table "
                              "shows no window and no Cancel."),
               QStringLiteral("every byte that comes starts the 3 seconds anew"),
               QStringLiteral("The next operation first waits (at most 3 seconds) for those late answers"),
               QStringLiteral("none of its values is taken: every row of the operation gets its previous value back "
                              "and is marked red"),
               QStringLiteral("While an operation runs, a click on another button does nothing."),
               QStringLiteral("Every single operation waits for its answer too."),
               // Read single CV against read all, and saving.
               QStringLiteral("the table cell keeps the file\u2019s value"),
               QStringLiteral("Saving does not turn such a row green"),
               QStringLiteral("and the amber rows turn green"),
               // The key filters and the binary box.
               QStringLiteral("the key codes 58 to 127"),
               QStringLiteral("Everything below the colon passes: the space, the signs ! \" # $ % & ' ( ) * + , - . / "
                              "and the digits, and so does every character above code 127"),
               QStringLiteral("The binary box refuses the digits 2 to 9 as well."),
               QStringLiteral("Text pasted from the clipboard is not judged at all."),
               QStringLiteral("The box holds at most eight digits, so a binary value never exceeds 255."),
               // Write single CV and the table row.
               QStringLiteral("29 and 029 both find the row of CV 29"),
               // Starter files, line ends, saving in a folder of others.
               QStringLiteral("new-decoder.TXT"), QStringLiteral("Neuer-Decoder.TXT"),
               QStringLiteral("/usr/share/quenrow/examples"),
               QStringLiteral("a file whose lines end in LF alone, the default of every Linux editor, loads line by line"),
               QStringLiteral("saving from Quenrow always writes CR LF"),
               QStringLiteral("~/.config/quenrow/Quenrow-V1.5_USA/copies/"),
               // Write all, CV 7 and CV 8, safety.
               QStringLiteral("write all CV leaves out CV 7 and CV 8."),
               QStringLiteral("Writing 8 to CV 8 resets many decoders."), QStringLiteral("Save a backup first."),
               QStringLiteral("Right after start-up, with every file dialog cancelled, nothing is sent and nothing "
                              "more is said."),
               // The port search, the simulator, the command line, starting.
               QStringLiteral("search Interface lists each adapter once"),
               QStringLiteral("quenrow-interface-simulator --dir ~/.config/quenrow/Quenrow-V1.5_USA"),
               QStringLiteral("quenrow-cli ports"), QStringLiteral("man quenrow-cli"),
               QStringLiteral("Quenrow (English)"), QStringLiteral("Quenrow (Deutsch)"),
               QStringLiteral("quenrow-en"), QStringLiteral("quenrow-de"),
               // The keyboard and screen readers.
               QStringLiteral("Alt+F"), QStringLiteral("Ctrl+P"), QStringLiteral("Ctrl+Q"),
               QStringLiteral("Up and Left always choose Value (decimal entry), Down and Right always choose binary"),
               QStringLiteral("Orca"),
               // Commands, troubleshooting, reporting.
               QStringLiteral("sudo adduser \"$USER\" dialout"), QStringLiteral("ls -l /dev/serial/by-id/"),
               QStringLiteral("sudo systemctl disable --now ModemManager"), QStringLiteral("sudo apt install evince"),
               QStringLiteral("quenrow@example.org"), QStringLiteral("Version 1.5 of this document"),
               // Only Reset shows after a start that opened the remembered port, not after use Interface.
               QStringLiteral("only then is Reset alone"),
               QStringLiteral("once use Interface has opened a port, Reset appears beside them"),
               QStringLiteral("and makes that folder first if it does not exist yet"),
               // Installing and removing.
               QStringLiteral("sudo apt-get install ./quenrow_1.5_amd64.deb"),
               QStringLiteral("tar -xzf ~/Downloads/quenrow-1.5-linux-x86_64.tar.gz"),
               QStringLiteral("sudo apt-get remove quenrow"),
               // Troubleshooting for files.
               QStringLiteral("Lines that end in LF alone are not the cause."),
               QStringLiteral("only CR LF ends a line, and each line that ends in LF alone is joined to the one "
                              "before it"),
               QStringLiteral("A loco file must be in the character set Windows-1252."),
               QStringLiteral("No space left on device"), QStringLiteral("Permission denied"),
               // The address and the meanings.
               QStringLiteral("so CV 17 = 196 and CV 18 = 210"), QStringLiteral("add 32 to the value (6 becomes 38)"),
               QStringLiteral("5 32 the long address (CV 17 and 18) in use; clear: the short address (CV 1)"),
               // More from the command line.
               QStringLiteral("quenrow-cli get 1 17 18 29 --port 1"), QStringLiteral("quenrow-cli diff BR50.TXT --port 1"),
               QStringLiteral("quenrow-cli write BR50.TXT --dry-run"),
               QStringLiteral("quenrow-cli write BR50.TXT --verify --log workshop.csv --port 1"),
               QStringLiteral("quenrow-cli batch BR50.TXT"), QStringLiteral("cat BR50.TXT | quenrow-cli write - --dry-run"),
               QStringLiteral("A device or a named pipe (FIFO) is never replaced by a file"),
               QStringLiteral("The exit status is 130, 143 or 129."),
               QStringLiteral("quenrow-cli address 1234 --verify --port 1"),
               QStringLiteral("quenrow-cli get 29 --explain --port 1"),
               // An adapter unplugged and plugged back in.
               QStringLiteral("Quenrow then watches for that adapter to come back, about twice a second."),
               QStringLiteral("Another adapter plugged in meanwhile is not opened."),
               QStringLiteral("stop the watching"), QStringLiteral("only once the operation has ended"),
               QStringLiteral("nothing starts again by itself"),
               QStringLiteral("it does not wait for the adapter to come back"),
               // A first hour: which systems, the permission elsewhere, the
               // tarball's own folders, a simulator with values, the cable.
               QStringLiteral("Debian 12 or later, Ubuntu 24.04 or later"),
               QStringLiteral("sudo usermod -aG dialout \"$USER\""), QStringLiteral("the group is called uucp"),
               QStringLiteral("scripts/package.sh"),
               QStringLiteral("~/.local/lib/quenrow/Quenrow-V1.5_USA"),
               QStringLiteral("--com 1 --loco /usr/share/quenrow/examples/BR50.TXT"),
               QStringLiteral("it must carry RTS and CTS through"),
               QStringLiteral("Spaces around the numbers do not matter"),
               QStringLiteral("The filename box keeps showing the file that was loaded"),
               QStringLiteral("Green too – “Read from the decoder: ‹value›”"),
               QStringLiteral("one with more than 1024 CV rows"), QStringLiteral("Speed steps"),
               QStringLiteral("Text-Dateien (*.TXT)_"),
               // The speed curve.
               QStringLiteral("Decoder › Speed curve…"), QStringLiteral("speed-curve.TXT"),
               QStringLiteral("Quenrow sends only the steps whose values differ from what the decoder is known to "
                              "hold"),
               QStringLiteral("Before the first read every one of the 28 steps is sent."),
               QStringLiteral("so its other bits (the direction, the speed steps, analog operation, the long "
                              "address) keep their values"),
               QStringLiteral("It is a warning, not a refusal"), QStringLiteral("Alt+D opens the Decoder menu")}
        << QStringList{QStringLiteral("restart the program"),
                       QStringLiteral("Letters cannot be typed"), QStringLiteral("cd /path/to"),
                       QStringLiteral("quenrow-sim --dir DIR"), QStringLiteral("is read as a single line"),
                       QStringLiteral("mended"), QStringLiteral("close box"), QStringLiteral("stands above"),
                       QStringLiteral("half command"), QStringLiteral("blank"),
                       QStringLiteral("the row of that CV shows it."),
                       QStringLiteral("the signs - . , + / can be typed"),
                       QStringLiteral("029 does not"), QStringLiteral("Nothing is trimmed"),
                       QStringLiteral("each of the four arrow keys"), QStringLiteral("a port is open: click Reset first"),
                       QStringLiteral("A file that is empty or holds a single line loads empty too"),
                       QStringLiteral("resets most decoders"), QStringLiteral("Writing any value to CV 8"),
                       QStringLiteral("examples/new-decoder.TXT"),
                       QStringLiteral("The picture shows the window with a port open"),
                       QStringLiteral("If only Reset is shown, a port is remembered"),
                       QStringLiteral("shows Reset again")};
    QTest::newRow("de") << programFolder(true) + QStringLiteral("/help.pdf")
        << QStringList{
               QStringLiteral("Es erscheint erst, wenn der Vorgang länger als eine halbe Sekunde dauert; bei einer "
                              "kurzen Tabelle sehen Sie also weder das Fenster noch Abbrechen."),
               QStringLiteral("Mit jedem eintreffenden Byte beginnen die 3 Sekunden von vorn."),
               QStringLiteral("Der nächste Vorgang wartet zuerst (höchstens 3 Sekunden) auf diese späten Antworten"),
               QStringLiteral("übernimmt Quenrow keinen ihrer Werte: Jede Zeile des Vorgangs erhält ihren bisherigen "
                              "Wert zurück und wird rot markiert"),
               QStringLiteral("Während ein Vorgang läuft, bewirkt ein Klick auf eine andere Schaltfläche nichts."),
               QStringLiteral("Auch jeder Vorgang mit einer einzelnen CV wartet auf seine Antwort."),
               QStringLiteral("die Zelle in der Tabelle behält den Wert der Datei"),
               QStringLiteral("Durch Speichern wird eine solche Zeile nicht grün"),
               QStringLiteral("und die orangen Zeilen werden grün"),
               QStringLiteral("die Tastencodes 58 bis 127"),
               QStringLiteral("Alles unterhalb des Doppelpunkts kommt durch: das Leerzeichen, die Zeichen "
                              "! \" # $ % & ' ( ) * + , - . / und die Ziffern, ebenso jedes Zeichen oberhalb von "
                              "Code 127"),
               QStringLiteral("Das Feld binär nimmt außerdem die Ziffern 2 bis 9 nicht an."),
               QStringLiteral("Text, den Sie aus der Zwischenablage einfügen, wird gar nicht geprüft."),
               QStringLiteral("Das Feld fasst höchstens acht Ziffern; ein binär eingegebener Wert kann also nie "
                              "über 255 liegen."),
               QStringLiteral("29 und 029 finden beide die Zeile von CV 29"),
               QStringLiteral("Neuer-Decoder.TXT"), QStringLiteral("new-decoder.TXT"),
               QStringLiteral("/usr/share/quenrow/examples"),
               QStringLiteral("Eine Datei, deren Zeilen nur mit LF enden (die Voreinstellung jedes Linux-Editors), "
                              "lädt Quenrow Zeile für Zeile"),
               QStringLiteral("beim Speichern schreibt Quenrow immer CR LF"),
               QStringLiteral("~/.config/quenrow/Quenrow-V1.5/copies/"),
               QStringLiteral("Schreiben aller CV lässt CV 7 und CV 8 aus."),
               QStringLiteral("Der Wert 8 in CV 8 setzt viele Decoder zurück."),
               QStringLiteral("Zuerst eine Sicherung speichern."),
               QStringLiteral("Wenn Sie gleich nach dem Programmstart jeden Dateidialog abbrechen, wird nichts "
                              "gesendet, und es erscheint keine weitere Meldung."),
               QStringLiteral("Schnittstelle suchen führt jeden Adapter nur einmal auf"),
               QStringLiteral("quenrow-interface-simulator --dir ~/.config/quenrow/Quenrow-V1.5 "),
               QStringLiteral("quenrow-cli ports"), QStringLiteral("man quenrow-cli"),
               QStringLiteral("Quenrow (Deutsch)"), QStringLiteral("Quenrow (English)"),
               QStringLiteral("quenrow-de"), QStringLiteral("quenrow-en"),
               QStringLiteral("Alt+D"), QStringLiteral("Strg+P"), QStringLiteral("Strg+Q"),
               QStringLiteral("wählen die Pfeiltasten nach oben und nach links immer Wert (dezimale Eingabe), die nach "
                              "unten und nach rechts immer binär"),
               QStringLiteral("Orca"),
               QStringLiteral("sudo adduser \"$USER\" dialout"), QStringLiteral("ls -l /dev/serial/by-id/"),
               QStringLiteral("sudo systemctl disable --now ModemManager"), QStringLiteral("sudo apt install evince"),
               QStringLiteral("quenrow@example.org"), QStringLiteral("Version 1.5 dieses Dokuments"),
               QStringLiteral("Nur dann ist Zurücksetzen allein zu sehen."),
               QStringLiteral("sobald Schnittstelle verwenden einen Port geöffnet hat, kommt Zurücksetzen dazu"),
               QStringLiteral("Gibt es diesen Ordner noch nicht, legt der Simulator ihn zuerst an"),
               QStringLiteral("sudo apt-get install ./quenrow_1.5_amd64.deb"),
               QStringLiteral("tar -xzf ~/Downloads/quenrow-1.5-linux-x86_64.tar.gz"),
               QStringLiteral("sudo apt-get remove quenrow"),
               QStringLiteral("Zeilen, die nur mit LF enden, sind nicht die Ursache."),
               QStringLiteral("Sobald eine Zeile mit CR LF endet, beendet nur noch CR LF eine Zeile"),
               QStringLiteral("Eine Lokdatei muss aber im Zeichensatz Windows-1252 vorliegen."),
               QStringLiteral("No space left on device"), QStringLiteral("Permission denied"),
               QStringLiteral("also CV 17 = 196 und CV 18 = 210"), QStringLiteral("32 dazu (aus 6 wird 38)"),
               QStringLiteral("5 32 lange Adresse (CV 17 und 18) aktiv; nicht gesetzt: kurze Adresse (CV 1)"),
               QStringLiteral("quenrow-cli get 1 17 18 29 --port 1 --edition de"),
               QStringLiteral("quenrow-cli diff BR50.TXT --port 1 --edition de"),
               QStringLiteral("quenrow-cli write BR50.TXT --dry-run"),
               QStringLiteral("quenrow-cli batch BR50.TXT"), QStringLiteral("cat BR50.TXT | quenrow-cli write - --dry-run"),
               QStringLiteral("Ein Gerät oder eine benannte Pipe (FIFO) wird nie durch eine Datei ersetzt"),
               QStringLiteral("Der Rückgabewert ist 130, 143 oder 129."),
               QStringLiteral("quenrow-cli address 1234 --verify --port 1 --edition de"),
               QStringLiteral("quenrow-cli get 29 --explain --port 1 --edition de"),
               // The German as a German modeller says it.
               QStringLiteral("Mit Schreiben Einer CV lässt sich CV 8 gezielt beschreiben."),
               QStringLiteral("wenn Sie mit der Maus auf den Wert zeigen"),
               QStringLiteral("Die Farben richten sich nach dem Farbschema Ihrer Arbeitsumgebung"),
               QStringLiteral("keine verwertbare Antwort"), QStringLiteral("Unaufgefordert gesendete Bytes ändern nichts"),
               QStringLiteral("Führende Nullen können Sie weglassen: 11 ergibt 3."),
               QStringLiteral("hat weniger Bytes zurückgeschickt als erwartet"),
               QStringLiteral("Eine nummerierte Einstellung des Decoders, etwa Lokadresse oder Anfahrverzögerung"),
               QStringLiteral("liest die CVs des Decoders aus, programmiert sie und meldet das Ergebnis zurück"),
               QStringLiteral("hat Quenrow den zuletzt benutzten Port bereits geöffnet"),
               QStringLiteral("nur ihre Farbe, ob der Decoderwert mit dem Dateiwert übereinstimmt"),
               QStringLiteral("löscht die gespeicherte Auswahl"), QStringLiteral("den angefangenen Befehl verwirft"),
               QStringLiteral("unterbrechen den Vorgang nicht"), QStringLiteral("alles bleibt in einem Ordner beisammen"),
               QStringLiteral("an welchem USB-Anschluss"),
               // The German as German: conditionals that read as conditionals, and the words asked for.
               QStringLiteral("Wenn Sie den Dialog abbrechen, ändert sich nichts"),
               QStringLiteral("Wenn Sie das Programm beenden, ohne einen Port zu wählen"),
               QStringLiteral("Wenn Sie einen Namen mit Zeilenumbrüchen einfügen, wird daraus eine Zeile"),
               QStringLiteral("Wenn Sie dezimal schreiben, füllt derselbe Klick"),
               QStringLiteral("Ohne Loknamen"), QStringLiteral("auf Abbrechen geklickt"),
               QStringLiteral("Alle CVs wurden bereits gesendet"), QStringLiteral("Schließen-Knopf (×)"),
               QStringLiteral("deutsche Sprachfassung"),
               QStringLiteral("Danach prüft Quenrow etwa zweimal pro Sekunde, ob der Adapter wieder angeschlossen ist."),
               QStringLiteral("Fügen Sie Ihr Benutzerkonto einmalig der Gruppe dialout hinzu"),
               QStringLiteral("In den ersten Sekunden nach dem Einstecken belegt der Dienst den Port"),
               QStringLiteral("Das Programmfenster wird ebenso beendet"),
               QStringLiteral("der orange hinterlegte Wert weicht von der Lokdatei ab"),
               QStringLiteral("„Nicht mit ‚Schreiben aller CV‘ geschrieben"),
               QStringLiteral("Einen anderen Adapter, der inzwischen eingesteckt wird, öffnet Quenrow nicht."),
               QStringLiteral("wartet Quenrow nicht mehr auf den Adapter"),
               QStringLiteral("öffnet Quenrow ihn erst, wenn der Vorgang beendet ist"),
               QStringLiteral("beginnt nichts von selbst neu"),
               QStringLiteral("er wartet nicht, bis der Adapter wiederkommt"),
               QStringLiteral("Debian 12 oder neuer, Ubuntu 24.04 oder neuer"),
               QStringLiteral("sudo usermod -aG dialout \"$USER\""), QStringLiteral("heißt die Gruppe uucp"),
               QStringLiteral("scripts/package.sh"),
               QStringLiteral("~/.local/lib/quenrow/Quenrow-V1.5"),
               QStringLiteral("--com 1 --loco /usr/share/quenrow/examples/BR50.TXT"),
               QStringLiteral("auch RTS und CTS durchverbinden"),
               QStringLiteral("Leerzeichen vor oder hinter den Zahlen stören nicht"),
               QStringLiteral("Das Feld Dateiname zeigt auch nach dem Speichern"),
               QStringLiteral("Ebenfalls grün – „Vom Decoder gelesen: ‹Wert›“"),
               QStringLiteral("eine mit mehr als 1024 CV-Zeilen"), QStringLiteral("Fahrstufen"),
               // Die Geschwindigkeitskennlinie.
               QStringLiteral("Decoder › Geschwindigkeitskennlinie…"),
               QStringLiteral("Geschwindigkeitskennlinie.TXT"),
               QStringLiteral("Quenrow sendet nur die Fahrstufen, deren Werte von dem abweichen, was der Decoder "
                              "bekanntlich hat"),
               QStringLiteral("Vor dem ersten Lesen gehen alle 28 Fahrstufen hinaus."),
               QStringLiteral("ihre übrigen Bits (Fahrtrichtung, Fahrstufen, Analogbetrieb, lange Adresse) behalten "
                              "ihre Werte"),
               QStringLiteral("Das ist eine Warnung, keine Sperre"),
               QStringLiteral("Alt+E öffnet das Menü Decoder")}
        << QStringList{QStringLiteral("das Programm neu starten"),
                       // Eight binary digits never exceed 255: the window cannot show this.
                       QStringLiteral("Sie haben einen zu hohe Wert eingegeben"),
                       QStringLiteral("Buchstaben lassen sich nicht eingeben"), QStringLiteral("cd /pfad/zu"),
                       QStringLiteral("quenrow-sim --dir ORDNER"), QStringLiteral("als eine einzige Zeile"),
                       QStringLiteral("Brechen Sie den Dialog ab"), QStringLiteral("Beenden Sie das Programm, ohne"),
                       QStringLiteral("Fügen Sie einen Namen"), QStringLiteral("Schreiben Sie dezimal"),
                       QStringLiteral("Ohne Lokname "), QStringLiteral("Sie haben Abbrechen geklickt"),
                       QStringLiteral("hinausgegangen"), QStringLiteral("Ausgabe"), QStringLiteral("Schließfeld"),
                       QStringLiteral("halben Befehl"),
                       // Read as translated, or about the program's making rather than its use.
                       QStringLiteral("bei jedem Testlauf"), QStringLiteral("Schreiben Einer CV schreibt CV 8 absichtlich"),
                       QStringLiteral("Mauszeiger"), QStringLiteral("Tönungen"), QStringLiteral("der Quenrow trauen kann"),
                       QStringLiteral("nach denen niemand gefragt hat"), QStringLiteral("ihrer eigenen Länge"),
                       QStringLiteral("als sie sollte"), QStringLiteral("Buchse"), QStringLiteral("in sich vollständig"),
                       QStringLiteral("halten nichts an"), QStringLiteral("vergisst die gespeicherte Auswahl"),
                       QStringLiteral("die Zeichen - . , + / lassen sich"),
                       QStringLiteral("029 nicht"), QStringLiteral("Leerzeichen werden nicht entfernt"),
                       QStringLiteral("jede der vier Pfeiltasten"), QStringLiteral("in Gebrauch"),
                       QStringLiteral("Hersteller-ID"), QStringLiteral("Nehmen Sie sich"),
                       QStringLiteral("Danach achtet Quenrow"), QStringLiteral("Das Fenster endet genauso"),
                       QStringLiteral("hält der Dienst den Port offen"), QStringLiteral("der orange weicht"),
                       QStringLiteral("die meisten Decoder"), QStringLiteral("examples/Neuer-Decoder.TXT"),
                       QStringLiteral("Mittenspannung"), QStringLiteral("Maximalspannung"),
                       QStringLiteral("Im Bild ist ein Port geöffnet"),
                       QStringLiteral("Wenn nur Zurücksetzen zu sehen ist, ist ein Port gespeichert"),
                       QStringLiteral("zeigt wieder Zurücksetzen")};
}

// What the program does now, in a few key phrases per language, and what it
// no longer does.
void TestDocuments::helpStatesTheFacts()
{
    QFETCH(QString, path);
    QFETCH(QStringList, stated);
    QFETCH(QStringList, notStated);
    FETCH_PDF_TEXT(text, path);
    for (const QString &phrase : std::as_const(stated))
        QVERIFY2(text.contains(normalised(phrase)), qPrintable(QStringLiteral("missing: ") + phrase));
    for (const QString &phrase : std::as_const(notStated))
        QVERIFY2(!text.contains(normalised(phrase), Qt::CaseInsensitive),
                 qPrintable(QStringLiteral("still there: ") + phrase));
}

namespace {

// The shell lines of the help's example blocks that name quenrow-cli: each
// indented code block (after a blank line, no Markdown marks in it) that
// has a line starting with a command, with lines continued by a backslash
// joined. Every line of such a block is kept, so a block runs as a reader
// types it (mkfifo before the read into the FIFO).
QStringList commandLineExamples(const QString &mdPath, QString *error)
{
    const QStringList lines = markdownLines(mdPath, error);
    QStringList result;
    static const QRegularExpression command(QStringLiteral("^[a-z]"));
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1String("    ")) || (i > 0 && !lines[i - 1].trimmed().isEmpty()))
            continue;
        QStringList block;
        int j = i;
        for (; j < lines.size() && lines[j].startsWith(QLatin1String("    ")); ++j) {
            const QString line = lines[j].trimmed();
            if (!block.isEmpty() && block.last().endsWith(QLatin1Char('\\')))
                block.last() = block.last().chopped(1).trimmed() + QLatin1Char(' ') + line;
            else
                block << line;
        }
        i = j;
        const QString text = block.join(QLatin1Char('\n'));
        if (text.contains(QLatin1Char('`')) || text.contains(QLatin1String("**")) || text.contains(QLatin1Char('[')))
            continue;
        bool names = false;
        for (const QString &line : std::as_const(block))
            names = names || (command.match(line).hasMatch() && line.contains(QLatin1String("quenrow-cli ")));
        if (names)
            result << block;
    }
    return result;
}

} // namespace

void TestDocuments::helpExamplesRunAgainstTheSimulator_data()
{
    QTest::addColumn<bool>("german");
    QTest::newRow("en") << false;
    QTest::newRow("de") << true;
}

// A reader copies the help's command-line examples as they stand: each runs,
// in the help's order, against the simulator linked as COM 1 in the
// edition's port folder of a fresh home, with the example loco files in the
// current folder, and ends well (diff may find a difference: status 1).
void TestDocuments::helpExamplesRunAgainstTheSimulator()
{
    QFETCH(bool, german);
    QString error;
    const QStringList examples = commandLineExamples(markdownSource(german, "help"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(examples.size() >= 20, qPrintable(examples.join(QLatin1Char('\n'))));
    // A home of its own; quenrow-cli copied out of the build, so that its
    // port folder is the user's, as for the installed program.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QDir root(home.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")) && root.mkpath(QStringLiteral("work")));
    QVERIFY(QFile::copy(QStringLiteral(QUENROW_CLI), root.filePath(QStringLiteral("bin/quenrow-cli"))));
    QVERIFY(QFile::setPermissions(root.filePath(QStringLiteral("bin/quenrow-cli")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QDir examplesFolder(QStringLiteral(QUENROW_SOURCE_DIR "/docs/examples"));
    for (const QString &name : examplesFolder.entryList({QStringLiteral("*.TXT")}, QDir::Files))
        QVERIFY(QFile::copy(examplesFolder.filePath(name), root.filePath(QStringLiteral("work/") + name)));
    const QString config = root.filePath(QStringLiteral("config"));
    const QString portFolder = config + QStringLiteral("/quenrow/") + editionTexts(german).programName;

    QProcess sim;
    sim.setProcessChannelMode(QProcess::MergedChannels);
    sim.start(QStringLiteral(QUENROW_SIM),
              {QStringLiteral("--dir"), portFolder, QStringLiteral("--com"), QStringLiteral("1"), QStringLiteral("--loco"),
               root.filePath(QStringLiteral("work/BR50.TXT"))});
    QVERIFY(sim.waitForStarted());
    QByteArray said;
    for (int i = 0; i < 100 && !said.contains("COM1 -> /dev/pts/"); ++i) {
        sim.waitForReadyRead(50);
        said += sim.readAll();
    }
    QVERIFY2(said.contains("COM1 -> /dev/pts/"), said.constData());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("PATH"), root.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    int ran = 0;
    for (const QString &line : examples) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(root.filePath(QStringLiteral("work")));
        p.setStandardOutputFile(root.filePath(QStringLiteral("out.txt")));
        p.setStandardErrorFile(root.filePath(QStringLiteral("err.txt")));
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
        QVERIFY(p.waitForStarted());
        // batch writes two decoders, then stops.
        p.write("\n\nq\n");
        p.closeWriteChannel();
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            QFAIL(qPrintable(QStringLiteral("did not end: ") + line));
        }
        QFile err(root.filePath(QStringLiteral("err.txt")));
        const QString complaint = err.open(QIODevice::ReadOnly) ? QString::fromUtf8(err.readAll()) : QString();
        const bool diff = line.contains(QLatin1String("quenrow-cli diff"));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && (p.exitCode() == 0 || (diff && p.exitCode() == 1)),
                 qPrintable(QStringLiteral("%1\nexit %2: %3").arg(line).arg(p.exitCode()).arg(complaint)));
        ++ran;
    }
    QCOMPARE(ran, examples.size());
    sim.terminate();
    sim.waitForFinished(5000);
}

void TestDocuments::infoNamesProgramEditionVersion_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("phrases");
    QTest::newRow("en") << programFolder(false) + QStringLiteral("/info.pdf")
                        << QStringList{QStringLiteral("Program Quenrow-V1.5_USA "),
                                       QStringLiteral("Edition ") + englishTexts().edition,
                                       QStringLiteral("Version 1.5 "), QStringLiteral("License"),
                                       QStringLiteral("GPL-3.0-or-later")};
    QTest::newRow("de") << programFolder(true) + QStringLiteral("/info.pdf")
                        << QStringList{QStringLiteral("Programm Quenrow-V1.5 "),
                                       QStringLiteral("Sprachfassung ") + germanTexts().edition,
                                       QStringLiteral("Version 1.5 "), QStringLiteral("Lizenz"),
                                       QStringLiteral("GPL-3.0-or-later")};
}

void TestDocuments::infoNamesProgramEditionVersion()
{
    QFETCH(QString, path);
    QFETCH(QStringList, phrases);
    FETCH_PDF_TEXT(text, path);
    for (const QString &phrase : std::as_const(phrases))
        QVERIFY2(text.contains(phrase), qPrintable(QStringLiteral("missing: ") + phrase));
}

void TestDocuments::menuOpensDocumentInProgramFolder_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("shellResult");
    for (bool german : {false, true}) {
        const char *ed = german ? "de" : "en";
        QTest::addRow("%s help", ed) << german << QStringLiteral("mnuHilfeText") << QStringLiteral("help.pdf") << true;
        QTest::addRow("%s info", ed) << german << QStringLiteral("mnuInfo") << QStringLiteral("info.pdf") << true;
        QTest::addRow("%s help, shell fails", ed)
            << german << QStringLiteral("mnuHilfeText") << QStringLiteral("help.pdf") << false;
    }
}

void TestDocuments::menuOpensDocumentInProgramFolder()
{
    QFETCH(bool, german);
    QFETCH(QString, item);
    QFETCH(QString, document);
    QFETCH(bool, shellResult);

    // Started from another folder: the documents still come from the program's.
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    TestWindow tw(editionTexts(german));
    tw.desktop->shellResult = shellResult;
    auto *action = tw.find<QAction>(item);
    QVERIFY(action);
    action->trigger();
    QDir::setCurrent(before);

    QCOMPARE(tw.desktop->shellCalls.size(), 1);
    QCOMPARE(tw.desktop->shellCalls[0].file, QDir(tw.dir.path()).filePath(document));
    QCOMPARE(tw.desktop->shellCalls[0].verb, QStringLiteral("open"));
    // A document that does not open is not reported.
    QCOMPARE(tw.desktop->messages.size(), 0);
}

void TestDocuments::openWithLinkedAppReportsShellResult_data()
{
    QTest::addColumn<bool>("shellResult");
    QTest::newRow("success") << true;
    QTest::newRow("failure") << false;
}

void TestDocuments::openWithLinkedAppReportsShellResult()
{
    QFETCH(bool, shellResult);
    FakeDesktop desktop;
    desktop.shellResult = shellResult;
    QCOMPARE(OpenWithLinkedApp(desktop, 0, QStringLiteral("/opt/q/help.pdf"), QStringLiteral("open")), shellResult);
    QCOMPARE(desktop.shellCalls.size(), 1);
    QCOMPARE(desktop.shellCalls[0].file, QStringLiteral("/opt/q/help.pdf"));
    QCOMPARE(desktop.shellCalls[0].verb, QStringLiteral("open"));
}

void TestDocuments::realDesktopRefusesMissingDocument()
{
    // xdg-open would report success and show its own error; the program must
    // learn that nothing opened.
    QTemporaryDir dir;
    QtDesktop desktop(nullptr);
    QVERIFY(!desktop.openWithLinkedApp(dir.filePath(QStringLiteral("help.pdf")), QStringLiteral("open")));
}

QUENROW_TEST_MAIN(TestDocuments)
#include "tst_documents.moc"
