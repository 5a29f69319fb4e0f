#pragma once

#include <QString>

class CvTable;
class Desktop;
struct Texts;

// Writes the table to the loco file at path; false, with the user told why,
// when it was not written. A file is replaced whole, or, in a folder that
// takes no new file, rewritten in place after a complete copy went to this
// user's own folder. The table's values are the file's afterwards.
bool saveLocoFile(CvTable &table, const Texts &texts, Desktop &desktop, const QString &path);
