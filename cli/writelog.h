#pragma once

#include <QFile>
#include <QString>

#include <optional>

// The record a workshop keeps of what went into its decoders: a CSV file,
// one line per CV written, appended to run after run, with its header when
// the file is new.
class WriteLog
{
public:
    // Opens the log before anything is sent; false, with the reason told,
    // when it cannot be written.
    bool open(const QString &path);
    bool isOpen() const { return m_file.isOpen(); }
    // One CV written: the time, the interface, the CV, the value and, after
    // a verify, the value read back. False, with the reason told, when the
    // log could not take it.
    bool add(const QString &interfaceName, int cv, int value, std::optional<int> readBack);

private:
    bool write(const QByteArray &line);

    QFile m_file;
};
