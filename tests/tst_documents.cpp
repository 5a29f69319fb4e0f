#include "tests/support/testsupport.h"

#include "platform/widgets/qtdesktop.h"

#include "app/helpdocs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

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

// The document's text through pdftotext, once per file, with a form feed
// after each page; empty with `error` set when it cannot be had.
QString rawPdfText(const QString &path, QString *error)
{
    static QHash<QString, QString> cache;
    if (cache.contains(path))
        return cache.value(path);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForStarted()) {
        *error = QStringLiteral("pdftotext could not be started (install poppler-utils: scripts/install-deps.sh)");
        return {};
    }
    p.waitForFinished(60000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("pdftotext failed on %1: %2").arg(path, QString::fromLocal8Bit(p.readAllStandardError()));
        return {};
    }
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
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

// The headings and the bold lead-ins (each message above its explanation) of
// a Markdown source, as they read in the PDF.
QStringList headingsAndLeadIns(const QString &mdPath, QString *error)
{
    QFile f(mdPath);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + mdPath;
        return {};
    }
    static const QRegularExpression heading(QStringLiteral("^#+\\s+(.+)$"));
    static const QRegularExpression leadIn(QStringLiteral("^\\*\\*(.+)\\*\\*\\\\?$"));
    QStringList result;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        QRegularExpressionMatch m = heading.match(line.trimmed());
        if (!m.hasMatch())
            m = leadIn.match(line.trimmed());
        if (!m.hasMatch())
            continue;
        QString text = m.captured(1);
        text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
        text.remove(QStringLiteral("**")).remove(QLatin1Char('`'));
        text.replace(QStringLiteral("\\*"), QStringLiteral("*"));
        result << normalised(text).trimmed();
    }
    return result;
}

#define FETCH_PDF_TEXT(var, path)                                                                  \
    QString var;                                                                                   \
    {                                                                                              \
        QString error_;                                                                            \
        var = pdfText(path, &error_);                                                              \
        if (!error_.isEmpty())                                                                     \
            QFAIL(qPrintable(error_));                                                             \
    }

// The pieces of a message around its %n arguments, the first and the last
// with the quotation marks the help puts around every message (the edition's
// own), so trailing blanks and "select !" against "select! " count.
QStringList quotedPieces(const QString &message, bool german)
{
    QStringList pieces = message.split(QRegularExpression(QStringLiteral("%\\d")));
    pieces.first().prepend(german ? QStringLiteral("\u201E") : QStringLiteral("\""));
    pieces.last().append(german ? QStringLiteral("\u201C") : QStringLiteral("\""));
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
    {"msgValueTooHighBinary", &Texts::msgValueTooHighBinary},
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
    {"msgFileUnreadable", &Texts::msgFileUnreadable},
    {"msgFileTooLong", &Texts::msgFileTooLong},
    {"msgSaveFailed", &Texts::msgSaveFailed},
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
    {"msgLastLineDropped", &Texts::msgLastLineDropped},
    {"progressSending", &Texts::progressSending},
    // The value marks' tooltips: the help's legend quotes them.
    {"markFromFile", &Texts::markFromFile},
    {"markReadSame", &Texts::markReadSame},
    {"markReadDifferent", &Texts::markReadDifferent},
    {"markWritten", &Texts::markWritten},
    {"markNoAnswer", &Texts::markNoAnswer},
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
    }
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
                                       QStringLiteral("Ausgabe ") + germanTexts().edition,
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
