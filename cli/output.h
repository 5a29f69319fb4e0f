#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// Where the command line's words go: data alone on standard output, every
// write of it checked; messages, notes and progress on standard error.

// Exit statuses; a signal that ended the work gives 128 + its number.
enum Exit {
    Success = 0,
    WrongAnswer = 1, // short, silent, misaligned, a value that did not take, or (diff) a value that differs
    UsageOrFile = 2,
    PortTrouble = 3, // the port cannot be opened, or the interface is not ready
};

// The status of work that a signal ended, as a shell reports it.
constexpr int signalStatus(int signal)
{
    return 128 + signal;
}

// Control characters as \xNN, so that text from a file cannot steer the
// terminal (an escape sequence, a carriage return that hides the line).
// Line feeds, tabs and CR LF stay.
QString escapeControls(const QString &text);

// "quenrow-cli: text" on standard error, on one line: CR and LF as \r and
// \n, other control characters as \xNN.
void tell(const QString &text);

// Standard output, for the data a command gives. A failed write is
// remembered and reported once, at finish().
class Out
{
public:
    explicit Out(bool quiet = false) : m_quiet(quiet) { }

    void setQuiet(bool quiet) { m_quiet = quiet; }
    bool quiet() const { return m_quiet; }

    // Bytes as they are.
    void data(const QByteArray &bytes);
    // One line of our own text, UTF-8.
    void line(const QString &text);
    // A loco file's text: on a terminal UTF-8 with control characters
    // escaped, for a person; into a pipe or a file the file's own bytes,
    // Windows-1252, as the format requires.
    void locoText(const QString &text);
    // Hands what was written so far on, for whoever reads as it comes.
    void flush();
    // A note on standard error, unless quiet.
    void note(const QString &text) const;

    // Closes standard output: true when everything written reached it;
    // false, with the reason told, when a write failed.
    bool finish();

    static bool isTerminal();
    // A terminal that shows more than plain lines: TERM set, and not dumb.
    static bool isDrawingTerminal();

private:
    bool m_quiet;
    int m_error = 0; // errno of the first failed write
    bool m_closed = false;
};

// A JSON object whose keys keep the order they were added in, as the user
// gave them; QJsonObject sorts its keys as text ("1", "29", "300" but also
// "300" before "4").
class JsonObject
{
public:
    // A key added again keeps its first place and value.
    JsonObject &add(const QString &key, const QJsonValue &value);
    JsonObject &add(const QString &key, const JsonObject &value);
    // The object, compact.
    QByteArray text() const;

private:
    JsonObject &addText(const QString &key, const QByteArray &value);

    QStringList m_keys;
    QList<QByteArray> m_values;
};
// A list of such objects, compact.
QByteArray jsonArray(const QList<JsonObject> &objects);
