#include "platform/widgets/printing.h"

#include <QDir>
#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QPrinter>
#include <QStringList>

namespace {

QString printerLabel(const QPrinter &printer)
{
    if (!printer.outputFileName().isEmpty())
        return QDir::toNativeSeparators(printer.outputFileName());
    return printer.printerName();
}

QList<QStringList> splitFields(const QString &text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The text ends with a line break, which starts no further line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QList<QStringList> fields;
    fields.reserve(lines.size());
    for (const QString &line : lines)
        fields << line.split(QLatin1Char('\t'));
    return fields;
}

// Left edge of each column. Only fields followed by a TAB widen their column,
// so a long loco name does not push the table to the right.
QList<qreal> columnStarts(const QList<QStringList> &lines, const QFontMetricsF &fm)
{
    QList<qreal> widths;
    for (const QStringList &fields : lines) {
        for (int c = 0; c + 1 < fields.size(); ++c) {
            if (widths.size() <= c)
                widths.resize(c + 1, 0);
            widths[c] = qMax(widths[c], fm.horizontalAdvance(fields[c]));
        }
    }
    const qreal gap = 2 * fm.horizontalAdvance(QLatin1Char('0'));
    QList<qreal> starts{0};
    for (qreal w : widths)
        starts << starts.last() + w + gap;
    return starts;
}

} // namespace

QString printPlainText(QPrinter &printer, const QString &text, const Desktop::PrintSettings &settings)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return printerLabel(printer);

    QFont font = painter.font(); // the font name stays the printer's default
    font.setPointSizeF(settings.pointSize > 0 ? settings.pointSize : 8);
    font.setBold(settings.bold);
    font.setItalic(settings.italic);
    font.setStrikeOut(settings.strikeOut);
    font.setUnderline(settings.underline);
    painter.setFont(font);
    const QFontMetricsF fm(font, &printer);

    const QList<QStringList> lines = splitFields(text);
    const QList<qreal> starts = columnStarts(lines, fm);
    const qreal pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();

    qreal baseline = fm.ascent();
    bool pageEmpty = true;
    for (const QStringList &fields : lines) {
        if (!pageEmpty && baseline + fm.descent() > pageHeight) {
            if (!printer.newPage()) {
                painter.end();
                return printerLabel(printer);
            }
            baseline = fm.ascent();
        }
        for (int c = 0; c < fields.size(); ++c)
            painter.drawText(QPointF(starts.value(c, starts.last()), baseline), fields[c]);
        baseline += fm.lineSpacing();
        pageEmpty = false;
    }
    if (!painter.end())
        return printerLabel(printer);
    return {};
}
