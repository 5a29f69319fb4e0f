#include "platform/widgets/qtdesktop.h"

#include "platform/folders.h"
#include "platform/progresswait.h"
#include "platform/signals.h"
#include "platform/widgets/printing.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <memory>

bool installQtTranslations(const QString &catalogue)
{
    if (catalogue.isEmpty())
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(catalogue, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // Installed for the program's whole run: the application owns it.
    translator->setParent(qApp);
    return QCoreApplication::installTranslator(translator.release());
}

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

QString saveStartFolder(const QString &lastFolder, const QString &programTree)
{
    const auto inside = [](const QString &folder, const QString &tree) {
        if (tree.isEmpty())
            return false;
        const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        const QString t = QDir::cleanPath(QFileInfo(tree).absoluteFilePath());
        return f == t || f.startsWith(t + QLatin1Char('/'));
    };
    if (!lastFolder.isEmpty() && Folders::writable(lastFolder) && !inside(lastFolder, programTree))
        return lastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QtDesktop::QtDesktop(QWidget *parent, const EndingSignals *ending) : m_parent(parent), m_ending(ending) { }

QtDesktop::~QtDesktop() = default;

void QtDesktop::setOwner(QObject *window)
{
    m_parent = qobject_cast<QWidget *>(window);
}

QPrinter &QtDesktop::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void QtDesktop::message(const QString &text, const QString &title)
{
    if (m_ending && EndingSignals::received() != 0) {
        // The program ends: nobody is there to click OK.
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        return;
    }
    // X11 shows an empty title as the program file's name; the window's
    // caption tells the user which program speaks.
    const QString shown = title.isEmpty() && m_parent ? m_parent->window()->windowTitle() : title;
    // During start-up the window is not shown yet; a box tied to a hidden
    // window may not appear at all.
    QWidget *parent = m_parent && m_parent->isVisible() ? m_parent : nullptr;
    QMessageBox box(QMessageBox::NoIcon, shown, text, QMessageBox::Ok, parent);
    // The text can be selected and copied, as users report it word for word.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

std::optional<QString> QtDesktop::openFileName(const QString &filter)
{
    QFileDialog dialog(m_parent, QString(), QString(), qtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!m_places.isEmpty()) {
        QList<QUrl> places = dialog.sidebarUrls();
        for (const QString &folder : m_places)
            places << QUrl::fromLocalFile(folder);
        dialog.setSidebarUrls(places);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty())
        return std::nullopt;
    const QString name = dialog.selectedFiles().value(0);
    m_lastFolder = QFileInfo(name).absolutePath();
    return name;
}

std::optional<QString> QtDesktop::saveFileName(const QString &filter)
{
    // The starter files' folder belongs to root, and a tarball's is deleted
    // with the program: a backup saved there fails or is lost.
    const QString last = m_lastFolder.isEmpty() ? QDir::currentPath() : m_lastFolder;
    QFileDialog dialog(m_parent, QString(), saveStartFolder(last, m_programTree), qtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty())
        return std::nullopt;
    const QString name = dialog.selectedFiles().value(0);
    m_lastFolder = QFileInfo(name).absolutePath();
    return name;
}

std::optional<Desktop::PrintSettings> QtDesktop::showPrinter()
{
    QPrinter &p = printer();
    p.setCopyCount(1);
    QPrintDialog dialog(&p, m_parent);
    // The whole table is printed, each copy as a document of its own: page
    // ranges and collating have no meaning here.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PrintSettings settings; // no font dialog: the defaults, 8 point
    settings.copies = p.copyCount();
    // We print one document per copy; the printer must not multiply them again.
    p.setCopyCount(1);
    return settings;
}

QString QtDesktop::printDocument(const QString &text, const PrintSettings &settings)
{
    return printPlainText(printer(), text, settings);
}

namespace {

class DialogProgress : public Desktop::Progress
{
public:
    DialogProgress(QWidget *parent, const EndingSignals *ending, const QString &label, const QString &cancelText,
                   int maximum)
        : m_dialog(label, cancelText, 0, maximum, parent), m_ending(ending), m_maximum(maximum)
    {
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(ShowAfterMs);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
        // The dialog has no title; a screen reader calls it and its bar by
        // the label the user reads. The bar tells its value itself.
        m_dialog.setAccessibleName(label);
        if (auto *bar = m_dialog.findChild<QProgressBar *>())
            bar->setAccessibleName(label);
        m_started.start();
    }
    bool setValue(int value) override
    {
        const bool shown = m_dialog.isVisible();
        // Repainting the bar costs about as much as pacing a hundred bytes:
        // once shown, it moves a few times a second and at the end. Until
        // then every value goes to the dialog, which decides when to show.
        if (!shown || value >= m_maximum || !m_barMoved.isValid() || m_barMoved.elapsed() >= BarEveryMs) {
            m_barMoved.start();
            // A shown window-modal dialog delivers pending events here.
            m_dialog.setValue(value);
        } else {
            QCoreApplication::processEvents();
        }
        // Before the dialog shows nothing blocks the window, so answers and
        // repaints are delivered without user input.
        if (!shown)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return !cancelled();
    }
    Wait idle(int ms) override
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            if (const auto settled = m_wait.settled(cancelled()))
                return *settled;
            qint64 left = ms - waited.elapsed();
            if (left <= 0)
                return Wait::Quiet;
            // While the dialog is hidden nothing blocks the window, so user
            // input waits; it shows when a long operation would show it anyway.
            const bool shown = m_dialog.isVisible();
            if (!shown && !m_showForced) {
                const qint64 untilShown = ShowAfterMs - m_started.elapsed();
                if (untilShown <= 0) {
                    m_dialog.show();
                    m_showForced = true;
                    continue;
                }
                left = qMin(left, untilShown);
            }
            m_wait.run(int(left), m_ending, shown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents,
                       [this](QEventLoop &loop) {
                           QObject::connect(&m_dialog, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
                       });
        }
    }
    void wake() override { m_wait.wake(); }

private:
    // Cancel clicked, or a signal asks the program to end.
    bool cancelled() const { return m_dialog.wasCanceled() || (m_ending && EndingSignals::received() != 0); }

    static constexpr int ShowAfterMs = 500;
    static constexpr int BarEveryMs = 200;
    QProgressDialog m_dialog;
    const EndingSignals *m_ending;
    QElapsedTimer m_started;
    QElapsedTimer m_barMoved;
    ProgressWait m_wait;
    int m_maximum;
    bool m_showForced = false;
};

} // namespace

std::unique_ptr<Desktop::Progress> QtDesktop::startProgress(const QString &label, const QString &cancelText,
                                                            int maximum)
{
    return std::make_unique<DialogProgress>(m_parent, m_ending, label, cancelText, maximum);
}

bool QtDesktop::openWithLinkedApp(const QString &file, const QString &verb)
{
    Q_UNUSED(verb) // the desktop knows one action per file type: open
    // xdg-open reports success as soon as it starts, even for a file that is
    // not there; a missing document must count as a failure.
    if (!QFileInfo(file).isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void QtDesktop::endProgram()
{
    // "At once": no further handler, no close event, no second port-file write.
    std::exit(0);
}

bool QtDesktop::canWriteFolder(const QString &folder)
{
    return Folders::writable(folder);
}

QString QtDesktop::userConfigFolder()
{
    return Folders::userConfig();
}
