#include "engine/saving.h"

#include "core/view.h"
#include "editions/texts.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "platform/signals.h"
#include "platform/textfile.h"
#include "table/cvtable.h"
#include "table/locofile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using LocoFile::nativePath;

namespace {

// The folder takes no new file, so the file cannot be replaced whole, but it
// may be rewritten. A complete copy of the new content goes to this user's
// own folder first: if the rewrite fails part-way, nothing is lost.
bool saveInPlace(const Texts &t, Desktop &desktop, const QString &name, const QByteArray &bytes)
{
    const QString folder =
        Folders::userProgramFolder(desktop.userConfigFolder(), t.programName) + QStringLiteral("/copies");
    const QString copy = QDir(folder).filePath(QFileInfo(name).fileName());
    QString reason = QDir().mkpath(folder) ? QString() : QStringLiteral("%1 cannot be made").arg(nativePath(folder));
    if (reason.isEmpty()) {
        QSaveFile copyFile(copy);
        reason = TextFile::writeAtomically(copyFile, bytes);
    }
    if (!reason.isEmpty()) {
        // The file itself is untouched.
        desktop.message(t.msgSaveFailed.arg(nativePath(name), reason), QString());
        return false;
    }
    bool touched = false;
    const std::unique_ptr<QFileDevice> file = desktop.fileToRewrite(name);
    reason = TextFile::writeInPlace(*file, bytes, &touched);
    if (!reason.isEmpty() && !touched) {
        // Not even opened: the file is as it was, and the copy not needed.
        QFile::remove(copy);
        desktop.message(t.msgSaveFailed.arg(nativePath(name), reason), QString());
        return false;
    }
    if (!reason.isEmpty()) {
        desktop.message(t.msgSaveFailedCopyKept.arg(nativePath(name), reason, nativePath(copy)), QString());
        return false;
    }
    QFile::remove(copy);
    return true;
}

enum class SaveWay { WriteThrough, Replace, RewriteInPlace };

// How a save to path goes; a save and the check before it ask here.
SaveWay saveWay(Desktop &desktop, const QString &path)
{
    // Renaming a file over a device or a FIFO would replace it.
    if (TextFile::isSpecialFile(path))
        return SaveWay::WriteThrough;
    const QFileInfo target(path);
    if (desktop.canWriteFolder(target.absolutePath()) || !target.isFile())
        return SaveWay::Replace;
    return SaveWay::RewriteInPlace;
}

} // namespace

bool saveLocoFile(CvTable &table, const Texts &texts, Desktop &desktop, const QString &path)
{
    const Texts &t = texts;
    const QString bad = LocoFile::unstorableCharacter(table);
    if (!bad.isEmpty()) {
        // Writing '?' instead would lose the text without telling anyone, and
        // a line break inside a field would shift every row after it.
        const bool lineBreak = bad == QLatin1String("\r");
        desktop.message(t.msgUnencodable.arg(lineBreak ? t.lineBreak : bad), QString());
        return false;
    }
    const QByteArray bytes = TextFile::toCp1252(LocoFile::saveText(table));
    switch (saveWay(desktop, path)) {
    case SaveWay::WriteThrough: {
        // A signal that ends the program ends a FIFO's wait for its reader.
        const QString reason = TextFile::writeThrough(path, bytes, [] { return EndingSignals::received() != 0; });
        if (!reason.isEmpty()) {
            desktop.message(t.msgWriteThroughFailed.arg(nativePath(path), reason), QString());
            return false;
        }
        break;
    }
    case SaveWay::Replace: {
        QSaveFile file(path);
        const QString reason = TextFile::writeAtomically(file, bytes);
        if (!reason.isEmpty()) {
            desktop.message(t.msgSaveFailed.arg(nativePath(path), reason), QString());
            return false;
        }
        break;
    }
    case SaveWay::RewriteInPlace:
        if (!saveInPlace(t, desktop, path, bytes))
            return false;
        break;
    }
    table.saved();
    return true;
}

SaveTarget saveTarget(Desktop &desktop, const QString &path)
{
    const QFileInfo target(path);
    if (target.isDir())
        return SaveTarget::Folder;
    switch (saveWay(desktop, path)) {
    case SaveWay::WriteThrough: return SaveTarget::Fine;
    case SaveWay::RewriteInPlace: return target.isWritable() ? SaveTarget::Fine : SaveTarget::FolderNotWritable;
    case SaveWay::Replace: break;
    }
    if (!QFileInfo(target.absolutePath()).isDir())
        return SaveTarget::NoFolder;
    return desktop.canWriteFolder(target.absolutePath()) ? SaveTarget::Fine : SaveTarget::FolderNotWritable;
}

std::optional<QByteArray> readLocoFile(const QString &path)
{
    return LocoFile::readFile(path);
}

EditionTable::EditionTable(const CvTable &from, const Texts &edition)
    : m_notices(std::make_unique<SilentView>()), m_table(std::make_unique<CvTable>(edition, *m_notices))
{
    QList<CvTable::RowTexts> rows{{edition.headerCV, edition.headerValue, edition.headerRange,
                                   edition.headerDescription}};
    for (int r = 1; r <= from.cvRowCount(); ++r)
        rows.append({from.cv(r), from.value(r), from.range(r), from.description(r)});
    m_table->load(from.cvRowCount() + 1, rows, from.lokName(), edition.headerValue);
}

EditionTable::~EditionTable() = default;

QString EditionTable::text() const
{
    return LocoFile::saveText(*m_table);
}

QString EditionTable::unstorableCharacter() const
{
    return LocoFile::unstorableCharacter(*m_table);
}

bool EditionTable::saveTo(const Texts &texts, Desktop &desktop, const QString &path)
{
    return saveLocoFile(*m_table, texts, desktop, path);
}
