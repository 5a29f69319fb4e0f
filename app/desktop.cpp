#include "app/desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include <cstdlib>

QString qtFileFilter(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QStringList qtPatterns;
        for (const QString &p : patterns) {
            if (p == QLatin1String("*.*")) {
                qtPatterns << QStringLiteral("*");
            } else {
                // Linux names are case-sensitive; "*.TXT" should still find "x.txt".
                qtPatterns << p;
                if (p.toLower() != p)
                    qtPatterns << p.toLower();
            }
        }
        filters << QStringLiteral("%1 (%2)").arg(parts[i], qtPatterns.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

void QtDesktop::message(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, m_parent);
    // The text can be selected and copied, as users report it word for word.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

std::optional<QString> QtDesktop::openFileName(const QString &filter)
{
    const QString name = QFileDialog::getOpenFileName(m_parent, QString(), QString(), qtFileFilter(filter));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> QtDesktop::saveFileName(const QString &filter)
{
    const QString name = QFileDialog::getSaveFileName(m_parent, QString(), QString(), qtFileFilter(filter));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<Desktop::PrintSettings> QtDesktop::showPrinter()
{
    return std::nullopt; // printing arrives with the loco-file work
}

QString QtDesktop::printDocument(const QString &, const PrintSettings &)
{
    return QStringLiteral("not available");
}

bool QtDesktop::openWithLinkedApp(const QString &file, const QString &verb)
{
    Q_UNUSED(verb) // the desktop knows one action per file type: open
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void QtDesktop::endProgram()
{
    // "At once": no further handler, no close event, no second port-file write.
    std::exit(0);
}
