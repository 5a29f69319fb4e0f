#pragma once

#include <QString>

class CvTable;
class Desktop;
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
