#include "platform/textfile.h"


#include <QFile>
#include <QSaveFile>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

namespace {

// 0x80..0x9F; the undefined ones keep their C1 code point.
constexpr std::array<char16_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int encode(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (high[i] == c)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

QList<QByteArray> splitLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    // A file without a single CR LF was written on Linux: its LFs end lines.
    const bool lfEndsLines = !bytes.contains("\r\n");
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes[i] != '\r' && !(lfEndsLines && bytes[i] == '\n'))
            continue;
        lines.append(bytes.mid(start, i - start));
        if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(bytes.mid(start));
    return lines;
}

QString fromCp1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    }
    return text;
}

qsizetype firstUnencodable(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (encode(text[i].unicode()) < 0)
            return i;
    }
    return -1;
}

QByteArray toCp1252(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = encode(text[i].unicode());
        bytes[i] = char(b < 0 ? '?' : b);
    }
    return bytes;
}

namespace {

// Writes everything through an open unbuffered device; a short write is no
// error yet, the next one tells why it stopped.
QString writeAll(QFileDevice &file, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return file.errorString();
        done += n;
    }
    return {};
}

QString rewrite(QFileDevice &file, const QByteArray &bytes, bool *touched)
{
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    if (touched)
        *touched = opened;
    if (!opened)
        return file.errorString();
    QString reason = writeAll(file, bytes);
    if (reason.isEmpty() && !file.flush())
        reason = file.errorString();
    file.close();
    return reason;
}

} // namespace

QString writeInPlace(QFileDevice &file, const QByteArray &bytes, bool *touched)
{
    return rewrite(file, bytes, touched);
}

bool isSpecialFile(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

QString writeThrough(const QString &path, const QByteArray &bytes, const std::function<bool()> &stop,
                     bool *opened)
{
    const QByteArray name = QFile::encodeName(path);
    if (opened)
        *opened = false;
    int fd = -1;
    // A FIFO's open blocks until a reader comes; a signal interrupts it.
    if (stop && stop())
        return QString::fromLocal8Bit(std::strerror(EINTR));
    do {
        fd = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR && !(stop && stop()));
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (opened)
        *opened = true;
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    const QString reason = writeAll(file, bytes);
    file.close();
    return reason;
}

void endFifoReader(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
        return;
    // Non-blocking: with no reader the open fails at once rather than wait for one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

QString writeAtomically(QSaveFile &file, const QByteArray &bytes)
{
    return writeAtomically(file, bytes, commitSaveFile);
}

QString commitSaveFile(QSaveFile &file)
{
    if (!file.commit())
        return file.errorString();
    return {};
}

QString writeAtomically(QSaveFile &file, const QByteArray &bytes, const Commit &commit)
{
    // Unbuffered, so a failing write shows here: a buffered one would fail
    // only inside commit(), which then puts the cut-off file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const QString reason = writeAll(file, bytes);
    if (!reason.isEmpty()) {
        file.cancelWriting();
        file.commit(); // drops the temporary file; the old one is untouched
        return reason;
    }
    return commit(file);
}

} // namespace TextFile
