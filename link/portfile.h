#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The port file Com.TXT: one line "count,port," in double quotes, CR LF.
struct RememberedPort
{
    int count = 0; // 0: no port remembered
    int port = 0;
};

// The file's bytes for a count and a port number.
QByteArray portFileBytes(int count, int port);

// What a port file says. Anything that is not a well-formed last line (missing
// or empty file, too few commas, fields that are not numbers, a count with
// port 0, numbers out of range) counts as no port remembered.
RememberedPort parsePortFile(const QByteArray &bytes);

// The port file's bytes, as much as a port file can sensibly hold; none when
// it could not be opened.
std::optional<QByteArray> readPortFile(const QString &path);

// Writes the file in one piece; false when it could not be written.
bool ComDateiSchreiben(const QString &path, int count, int port);
