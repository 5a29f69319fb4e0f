#include "cli/output.h"

#include "platform/textfile.h"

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
    std::fprintf(stderr, "quenrow-cli: %s\n", escapeControls(text).toUtf8().constData());
}

void Out::data(const QByteArray &bytes)
{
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
    if (m_closed)
        return m_error == 0;
    // A full disk shows only when the buffer goes out, or at the close.
    if (m_error == 0 && std::fflush(stdout) != 0)
        m_error = errno ? errno : EIO;
    if (m_error == 0 && std::ferror(stdout))
        m_error = EIO;
    m_closed = true;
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
