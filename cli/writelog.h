#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The record a workshop keeps of what went into its decoders: a CSV file,
// one line per CV written, appended to run after run, with its header when
// the file is new. Each line goes to the file the moment its CV went out,
// with that moment's time, so a program killed part-way leaves the record
// of what it sent.
class WriteLog
{
public:
    WriteLog() = default;
    ~WriteLog();
    WriteLog(const WriteLog &) = delete;
    WriteLog &operator=(const WriteLog &) = delete;

    // Opens the log before anything is sent; false, with the reason told,
    // when it cannot be written.
    bool open(const QString &path);
    bool isOpen() const { return m_fd >= 0; }
    // A table starts going out: the lines added from now on are its own.
    void startTable();
    // One CV written, now: the time, the interface, the CV and the value.
    // False, with the system's reason told once, when the log could not
    // take it.
    bool add(const QString &interfaceName, int cv, int value);
    // The values read back after the table went out, one per line added
    // since startTable(), in that order: the lines get their read_back.
    bool addReadBack(const QList<std::optional<int>> &readBack);

private:
    bool write(const QByteArray &bytes);
    void failed(int error);

    QString m_path;
    int m_fd = -1;
    // The table's lines, and where in the file the first of them starts.
    QList<QByteArray> m_lines;
    qint64 m_tableStart = -1;
};

class TerminalDesktop;

// While it lives, each (CV, value) of a write goes into the log as its frame
// goes out, with that moment's time; without a log it does nothing. The
// pairs are in the order they are sent.
class LoggedSending
{
public:
    LoggedSending(WriteLog *log, TerminalDesktop &desktop, const QString &interfaceName,
                  QList<std::pair<int, int>> pairs);
    ~LoggedSending();
    LoggedSending(const LoggedSending &) = delete;
    LoggedSending &operator=(const LoggedSending &) = delete;

    // These first frames went out whole: each is logged.
    void sent(qsizetype frames);
    // The log could not take a line.
    bool failed() const { return m_failed; }

private:
    WriteLog *m_log;
    TerminalDesktop &m_desktop;
    QString m_interfaceName;
    QList<std::pair<int, int>> m_pairs;
    qsizetype m_logged = 0;
    bool m_failed = false;
};
