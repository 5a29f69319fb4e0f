#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QFileDevice;
class QSaveFile;

// 8-bit text files as Windows programs write them.
namespace TextFile {

// Lines as a Windows program reads them: CR LF or a lone CR ends a line, a
// lone LF does not, unless the text holds no CR LF at all, as a file written
// on Linux: then LF ends lines too. A line end at the very end starts no
// further line.
QList<QByteArray> splitLines(const QByteArray &bytes);

// Windows-1252, both ways. The five bytes it leaves undefined map to the C1
// controls of the same number, so every byte string survives a round trip.
QString fromCp1252(const QByteArray &bytes);
// Index of the first character that Windows-1252 cannot hold, or -1.
qsizetype firstUnencodable(const QString &text);
// Characters it cannot hold become '?'; check firstUnencodable() first.
QByteArray toCp1252(const QString &text);

// Writes the bytes through the save file and commits it, so the file is
// replaced whole or not at all: on any failure the former file stays as it
// was and no temporary file is left. Empty result = success, otherwise the reason.
QString writeAtomically(QSaveFile &file, const QByteArray &bytes);
// The last step, putting the written file in place: empty result = success,
// otherwise the reason.
QString commitSaveFile(QSaveFile &file);
// writeAtomically with that step done by `commit` instead (commitSaveFile in
// the one above): tests make it fail.
using Commit = std::function<QString(QSaveFile &)>;
QString writeAtomically(QSaveFile &file, const QByteArray &bytes, const Commit &commit);

// Rewrites the file in place, for a folder that takes no new file: if it
// fails part-way the file is cut off. Empty result = success, otherwise the
// reason; *touched tells whether the file was opened, and so emptied.
QString writeInPlace(QFileDevice &file, const QByteArray &bytes, bool *touched = nullptr);

// A character or block device, a FIFO or a socket (a link is followed):
// something a save must write through, never replace with a file.
bool isSpecialFile(const QString &path);
// Writes the bytes through it in place, as `cat > path` does: a FIFO's
// open waits for its reader, unless stop() says to give up first (asked
// before the open and whenever a signal interrupts it). Empty result =
// success, otherwise the reason; *opened tells whether the open got
// through, and so whether anything may have been written.
QString writeThrough(const QString &path, const QByteArray &bytes, const std::function<bool()> &stop,
                     bool *opened = nullptr);
// A FIFO's reader that waits for a writer gets its end, as from a writer
// that wrote nothing: opened and closed at once. Without a reader, or for
// anything but a FIFO, nothing happens.
void endFifoReader(const QString &path);

} // namespace TextFile
