// quenrow_mkdoc: renders a Markdown document to PDF at build time, so the help
// and info documents need nothing beyond Qt.
//
//   quenrow_mkdoc --input help.md --output help.pdf [--title T] [--set KEY=VALUE]...
//
// Every @KEY@ in the text is replaced by VALUE; a placeholder left over is an
// error, so a misspelt key cannot end up in a delivered document.

#include <QCommandLineParser>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>

#include <cstdio>

static int fail(const QString &text)
{
    std::fprintf(stderr, "quenrow_mkdoc: %s\n", qPrintable(text));
    return 1;
}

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

    QTextDocument doc;
    // A hint of letter spacing makes Qt's shaper leave out ligatures, so a
    // search for "file" in the PDF viewer finds every file.
    QFont font = doc.defaultFont();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    doc.setDefaultFont(font);
    doc.setMarkdown(text, QTextDocument::MarkdownDialectGitHub);
    // The PDF's title, shown by viewers in their title bar: the first heading
    // unless one is given.
    QString title = parser.value(titleOption);
    if (title.isEmpty()) {
        const QRegularExpressionMatch heading =
            QRegularExpression(QStringLiteral("^# (.+)$"), QRegularExpression::MultilineOption).match(text);
        title = heading.captured(1).trimmed();
    }

    // Written aside and moved into place: a failed run leaves no half document.
    QSaveFile out(parser.value(outputOption));
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString()));
    {
        QPdfWriter writer(&out);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("quenrow_mkdoc"));
        doc.print(&writer);
    }
    if (!out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString()));
    return 0;
}
