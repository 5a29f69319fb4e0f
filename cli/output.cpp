/*
 * Sends a command's data to standard output and its messages to standard error. Out keeps the
 * errno of the first failed write and drops every write after it. finish() closes standard output
 * once and reports that error through tell. escapeControls keeps text from a file from steering a
 * terminal. JsonObject stores each value as compact JSON text, so a nested object can be spliced
 * in as it is.
 */
#include "cli/output.h"

#include "platform/textfile.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

QString escapeControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A CR counts as a line end only when an LF follows it, so "a\rb" becomes "a\x0db".
        const bool lineEnd = c == u'\n' || c == u'\t' || (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n');
        // C0, DEL and C1: the C1 controls start escape sequences on some terminals.
        if (!lineEnd && (c < 0x20 || (c >= 0x7F && c < 0xA0)))
            out += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        else
            out += text[i];
    }
    return out;
}

void tell(const QString &text)
{
    // A message is one line: a line break in what it quotes (a line of a
    // file with mixed line ends) is shown, not made.
    QString line = text;
    // CR and LF are replaced first, so escapeControls never sees them and turns only the remaining
    // controls into \xNN.
    line.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::fprintf(stderr, "quenrow-cli: %s\n", escapeControls(line).toUtf8().constData());
}

void Out::data(const QByteArray &bytes)
{
    // Dropping writes after an error keeps m_error at the first errno; EIO stands in when errno is
    // zero.
    if (bytes.isEmpty() || m_error != 0 || m_closed)
        return;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        m_error = errno ? errno : EIO;
}

void Out::line(const QString &text)
{
    data(text.toUtf8() + '\n');
}

void Out::locoText(const QString &text)
{
    // The check runs on each call, so the same text gives different bytes into a pipe than on a
    // terminal.
    data(isTerminal() ? escapeControls(text).toUtf8() : TextFile::toCp1252(text));
}

void Out::flush()
{
    if (m_error == 0 && !m_closed && std::fflush(stdout) != 0)
        m_error = errno ? errno : EIO;
}

void Out::note(const QString &text) const
{
    if (!m_quiet)
        tell(text);
}

bool Out::finish()
{
    // A second call returns the stored result without telling the reason again.
    if (m_closed)
        return m_error == 0;
    // A full disk shows only when the buffer goes out, or at the close.
    if (m_error == 0 && std::fflush(stdout) != 0)
        m_error = errno ? errno : EIO;
    if (m_error == 0 && std::ferror(stdout))
        m_error = EIO;
    m_closed = true;
    // Standard output is closed even after an earlier failure, but a close error does not replace
    // that first errno.
    if (std::fclose(stdout) != 0 && m_error == 0)
        m_error = errno ? errno : EIO;
    if (m_error == 0)
        return true;
    tell(QStringLiteral("cannot write to standard output: %1.").arg(QString::fromLocal8Bit(std::strerror(m_error))));
    return false;
}

bool Out::isTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

bool Out::isDrawingTerminal()
{
    const QByteArray term = qgetenv("TERM");
    return isTerminal() && !term.isEmpty() && term != "dumb";
}

namespace {

// One value as JSON writes it: the array [value], without its brackets.
QByteArray jsonText(const QJsonValue &value)
{
    // Wrapping the value in an array lets a bare string or number be serialized: [5] gives 5.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

JsonObject &JsonObject::add(const QString &key, const QJsonValue &value)
{
    return addText(key, jsonText(value));
}

JsonObject &JsonObject::add(const QString &key, const JsonObject &value)
{
    return addText(key, value.text());
}

JsonObject &JsonObject::addText(const QString &key, const QByteArray &value)
{
    if (!m_keys.contains(key)) {
        m_keys << key;
        m_values << value;
    }
    return *this;
}

QByteArray JsonObject::text() const
{
    QByteArray text = "{";
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        text += (i > 0 ? "," : "") + jsonText(m_keys[i]) + ':' + m_values[i];
    return text + '}';
}

QByteArray jsonArray(const QList<JsonObject> &objects)
{
    QByteArray text = "[";
    for (qsizetype i = 0; i < objects.size(); ++i)
        text += (i > 0 ? "," : "") + objects[i].text();
    return text + ']';
}
