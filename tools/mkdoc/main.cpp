// quenrow_mkdoc: renders a Markdown document to PDF at build time, so the help
// and info documents need nothing beyond Qt.
//
//   quenrow_mkdoc --input help.md --output help.pdf [--title T] [--set KEY=VALUE]...
//
// Every @KEY@ in the text is replaced by VALUE; a placeholder left over is an
// error, so a misspelt key cannot end up in a delivered document.
//
// The pages are laid out here rather than by QTextDocument::print, which
// knows no keep-with-next: a heading, a bold lead-in (a quoted message) or a
// paragraph ending in a colon never stands at the foot of a page without what
// follows it. "&nbsp;" in the source is a non-breaking space.

#include <QCommandLineParser>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>
#include <cstdio>

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "quenrow_mkdoc: %s\n", qPrintable(text));
    return 1;
}

// Page geometry in millimetres: A4, the page number in the bottom margin.
constexpr qreal MarginSide = 22;
constexpr qreal MarginTop = 20;
constexpr qreal MarginBottom = 24;
constexpr qreal PageNumberFromBottom = 13;

// A code block up to this many lines is never split.
constexpr int CodeKeptWhole = 8;

bool inTable(const QTextBlock &b)
{
    return QTextCursor(b).currentTable() != nullptr;
}

bool isHeading(const QTextBlock &b)
{
    return b.blockFormat().headingLevel() > 0;
}

bool isCode(const QTextBlock &b)
{
    return b.isValid() && b.blockFormat().hasProperty(QTextFormat::BlockCodeLanguage);
}

// A paragraph of bold text only, such as a quoted message above its explanation.
bool isLeadIn(const QTextBlock &b)
{
    if (isHeading(b) || b.text().trimmed().isEmpty())
        return false;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.isValid() && !f.text().trimmed().isEmpty() && f.charFormat().fontWeight() < QFont::Bold)
            return false;
    }
    return true;
}

bool keepsWithNext(const QTextBlock &b)
{
    if (!b.isValid() || inTable(b))
        return false;
    return isHeading(b) || isLeadIn(b) || b.text().trimmed().endsWith(QLatin1Char(':'));
}

class Pages
{
public:
    Pages(QTextDocument &doc, qreal pageHeight) : m_doc(doc), m_height(pageHeight) { }

    QRectF rect(const QTextBlock &b) const { return m_doc.documentLayout()->blockBoundingRect(b); }
    int pageAt(qreal y) const { return int(std::floor(y / m_height)); }
    int pageOfLine(const QTextBlock &b, int line) const
    {
        const QTextLine l = b.layout()->lineAt(line);
        return pageAt(rect(b).top() + l.y() + l.height() / 2);
    }
    // The block's room starts on one page and its last line ends on another:
    // a paragraph split by the page foot, or one pushed over it whole.
    bool straddles(const QTextBlock &b) const
    {
        return pageAt(rect(b).top()) != pageOfLine(b, b.layout()->lineCount() - 1);
    }
    bool startsPage(const QTextBlock &b) const
    {
        const qreal top = rect(b).top();
        return top - std::floor(top / m_height) * m_height < 1;
    }
    bool fitsOnAPage(const QTextBlock &b) const { return rect(b).height() < m_height * 0.9; }

private:
    QTextDocument &m_doc;
    qreal m_height;
};

// The first block that breaks a rule, and the block to move to a new page
// to mend it; invalid when the pages are as they should be.
QTextBlock firstToMove(QTextDocument &doc, const Pages &pages)
{
    // The layout works lazily; lines are known only once it has finished.
    doc.documentLayout()->documentSize();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (inTable(b) || b.layout()->lineCount() == 0)
            continue;
        QTextBlock start;
        // The layout draws a block on every page its room touches, and the
        // PDF would carry the clipped copy as hidden text: no block is split.
        // So a message's explanation, too, stays whole.
        if (pages.straddles(b) && pages.fitsOnAPage(b))
            start = b;
        if (!start.isValid() && keepsWithNext(b)) {
            QTextBlock next = b.next();
            while (next.isValid() && next.layout()->lineCount() == 0)
                next = next.next();
            if (next.isValid() && !inTable(next)
                && pages.pageOfLine(next, 0) != pages.pageOfLine(b, b.layout()->lineCount() - 1))
                start = b;
        }
        // A code block of a few lines stays whole.
        if (!start.isValid() && isCode(b) && !isCode(b.previous())) {
            QTextBlock last = b;
            int lines = 1;
            while (isCode(last.next()) && lines <= CodeKeptWhole) {
                last = last.next();
                ++lines;
            }
            if (lines <= CodeKeptWhole && pages.pageOfLine(b, 0) != pages.pageOfLine(last, 0))
                start = b;
        }
        if (!start.isValid())
            continue;
        // Whatever keeps with this block moves along.
        while (keepsWithNext(start.previous()))
            start = start.previous();
        if (pages.startsPage(start)
            || (start.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            continue; // moving it would not help
        return start;
    }
    return {};
}

void keepTogether(QTextDocument &doc, qreal pageHeight)
{
    const Pages pages(doc, pageHeight);
    // Each round moves one block and never undoes a move, so it ends.
    for (int round = 0; round < 1000; ++round) {
        const QTextBlock start = firstToMove(doc, pages);
        if (!start.isValid())
            return;
        QTextBlockFormat f;
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(start).mergeBlockFormat(f);
    }
}

// Room above a heading, so it reads as the start of what follows.
void spaceHeadings(QTextDocument &doc)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level < 2)
            continue;
        QTextBlockFormat f;
        f.setTopMargin(level == 2 ? 16 : 10);
        f.setBottomMargin(4);
        QTextCursor(b).mergeBlockFormat(f);
    }
}

// Commands and file contents set off from the text around them.
void indentCode(QTextDocument &doc)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (!isCode(b))
            continue;
        QTextBlockFormat f;
        f.setLeftMargin(b.blockFormat().leftMargin() + 16);
        QTextCursor(b).mergeBlockFormat(f);
    }
}

// A lead-in and its explanation read as one item: no gap between them.
void tightenLeadIns(QTextDocument &doc)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (!isLeadIn(b) || inTable(b) || !b.next().isValid() || isHeading(b.next()))
            continue;
        QTextBlockFormat bottom;
        bottom.setBottomMargin(0);
        QTextCursor(b).mergeBlockFormat(bottom);
        QTextBlockFormat top;
        top.setTopMargin(1);
        QTextCursor(b.next()).mergeBlockFormat(top);
    }
}

// The layout scales top and bottom margins to the device but takes left and
// right ones as device pixels; all of them are meant at 96 dpi.
void scaleSideMargins(QTextDocument &doc, qreal factor)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat old = b.blockFormat();
        QTextBlockFormat f;
        f.setLeftMargin(old.leftMargin() * factor);
        f.setRightMargin(old.rightMargin() * factor);
        QTextCursor(b).mergeBlockFormat(f);
    }
}

bool cellEmpty(QTextTable *table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    return cell.firstCursorPosition().position() == cell.lastCursorPosition().position();
}

// A table written without column titles (an empty header row) loses that
// row; every table gets thin rules and room around the text.
void formatTables(QTextDocument &doc)
{
    const QList<QTextFrame *> frames = doc.rootFrame()->childFrames();
    for (QTextFrame *frame : frames) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        bool emptyHeader = table->rows() > 1;
        for (int c = 0; emptyHeader && c < table->columns(); ++c)
            emptyHeader = cellEmpty(table, 0, c);
        if (emptyHeader)
            table->removeRows(0, 1);
        QTextTableFormat f = table->format();
        f.setHeaderRowCount(emptyHeader ? 0 : 1);
        f.setBorderCollapse(true);
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        f.setBorder(1);
        f.setBorderBrush(QColor(0x80, 0x80, 0x80));
        f.setCellSpacing(0);
        f.setCellPadding(5);
        f.setTopMargin(6);
        f.setBottomMargin(10);
        table->setFormat(f);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Runs on build machines without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    const QCommandLineOption inputOption(QStringLiteral("input"), QStringLiteral("Markdown source."),
                                         QStringLiteral("file"));
    const QCommandLineOption outputOption(QStringLiteral("output"), QStringLiteral("PDF to write."),
                                          QStringLiteral("file"));
    const QCommandLineOption titleOption(QStringLiteral("title"), QStringLiteral("Document title (default: first heading)."),
                                         QStringLiteral("text"));
    const QCommandLineOption setOption(QStringLiteral("set"), QStringLiteral("Replace @KEY@ by VALUE."),
                                       QStringLiteral("KEY=VALUE"));
    parser.addOptions({inputOption, outputOption, titleOption, setOption});
    parser.addHelpOption();
    parser.process(app);
    if (!parser.isSet(inputOption) || !parser.isSet(outputOption))
        return fail(QStringLiteral("--input and --output are required"));

    QFile in(parser.value(inputOption));
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(in.fileName(), in.errorString()));
    QString text = QString::fromUtf8(in.readAll());

    for (const QString &assignment : parser.values(setOption)) {
        const qsizetype eq = assignment.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return fail(QStringLiteral("bad --set %1").arg(assignment));
        text.replace(QLatin1Char('@') + assignment.left(eq) + QLatin1Char('@'), assignment.mid(eq + 1));
    }
    const QRegularExpressionMatch left = QRegularExpression(QStringLiteral("@[A-Z_]+@")).match(text);
    if (left.hasMatch())
        return fail(QStringLiteral("%1: no value for %2").arg(in.fileName(), left.captured()));

    // Qt's importer sets an entity in plain text, ending a bold span around it.
    text.replace(QStringLiteral("&nbsp;"), QChar(QChar::Nbsp));

    // The PDF's title, shown by viewers in their title bar: the first heading
    // unless one is given.
    QString title = parser.value(titleOption);
    if (title.isEmpty()) {
        const QRegularExpressionMatch heading =
            QRegularExpression(QStringLiteral("^# (.+)$"), QRegularExpression::MultilineOption).match(text);
        title = heading.captured(1).trimmed().replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    }

    // Written aside and moved into place: a failed run leaves no half document.
    QSaveFile out(parser.value(outputOption));
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString()));
    {
        QPdfWriter writer(&out);
        // The whole sheet: the margins are kept below, so the page number can
        // stand in the bottom one.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                         QPageLayout::Millimeter));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("quenrow_mkdoc"));
        const qreal perMm = writer.resolution() / 25.4;
        const QRectF body(MarginSide * perMm, MarginTop * perMm, writer.width() - 2 * MarginSide * perMm,
                          writer.height() - (MarginTop + MarginBottom) * perMm);

        QTextDocument doc;
        // A hint of letter spacing makes Qt's shaper leave out ligatures, so a
        // search for "file" in the PDF viewer finds every file.
        QFont font = doc.defaultFont();
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
        doc.setDefaultFont(font);
        doc.setMarkdown(text, QTextDocument::MarkdownDialectGitHub);
        formatTables(doc);
        spaceHeadings(doc);
        indentCode(doc);
        tightenLeadIns(doc);

        // Laid out for the PDF's own resolution, in pages of the body's size.
        doc.documentLayout()->setPaintDevice(&writer);
        scaleSideMargins(doc, writer.resolution() / 96.0);
        doc.setDocumentMargin(0);
        doc.setPageSize(body.size());
        keepTogether(doc, body.height());

        QPainter painter(&writer);
        if (!painter.isActive())
            return fail(QStringLiteral("cannot paint %1").arg(out.fileName()));
        QFont numberFont = font;
        numberFont.setPointSizeF(font.pointSizeF() * 0.9);
        const int pages = doc.pageCount();
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.save();
            painter.translate(body.left(), body.top() - page * body.height());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, page * body.height(), body.width(), body.height());
            painter.setClipRect(context.clip);
            doc.documentLayout()->draw(&painter, context);
            painter.restore();

            painter.setFont(QFont(numberFont, &writer));
            const qreal baseline = writer.height() - PageNumberFromBottom * perMm;
            painter.drawText(QRectF(body.left(), baseline - 10 * perMm, body.width(), 10 * perMm),
                             Qt::AlignHCenter | Qt::AlignBottom, QString::number(page + 1));
        }
    }
    if (!out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString()));
    return 0;
}
