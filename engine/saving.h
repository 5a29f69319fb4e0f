#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class CvTable;
class Desktop;
class TableNotices;
struct Texts;

// Writes the table to the loco file at path; false, with the user told why,
// when it was not written. A file is replaced whole, or, in a folder that
// takes no new file, rewritten in place after a complete copy went to this
// user's own folder. A device, FIFO or socket is written through, never
// replaced. The table's values are the file's afterwards.
bool saveLocoFile(CvTable &table, const Texts &texts, Desktop &desktop, const QString &path);

// Whether a save to path can succeed, as far as can be told before the
// table exists: a device or FIFO is written through, a file needs its
// folder, and a folder that takes no new file, a file there this user may
// rewrite.
enum class SaveTarget { Fine, Folder, NoFolder, FolderNotWritable };
SaveTarget saveTarget(Desktop &desktop, const QString &path);

// A loco file's bytes; none when it is no regular file, is larger than
// Limits::MaxLocoFileBytes or cannot be read.
std::optional<QByteArray> readLocoFile(const QString &path);

// The table as another edition saves it: its header in that edition's
// words, the range's too, rather than the labels beside the file's own.
class EditionTable
{
public:
    EditionTable(const CvTable &from, const Texts &edition);
    ~EditionTable();
    // The loco file's text.
    QString text() const;
    // The first character a loco file cannot hold; empty when none.
    QString unstorableCharacter() const;
    // Saved as saveLocoFile() saves, with these texts' messages.
    bool saveTo(const Texts &texts, Desktop &desktop, const QString &path);

private:
    std::unique_ptr<TableNotices> m_notices;
    std::unique_ptr<CvTable> m_table;
};
