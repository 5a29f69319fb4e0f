#include "link/portfile.h"

#include "core/limits.h"
#include "core/numbers.h"
#include "platform/textfile.h"

#include <QFile>
#include <QSaveFile>

namespace {

// A field of plain decimal digits, at most nine, or -1.
int digitsValue(const QByteArray &field)
{
    NumberRules rules;
    rules.maxDigits = 9;
    return readNumber(QString::fromLatin1(field), rules).value_or(-1);
}

} // namespace

QByteArray portFileBytes(int count, int port)
{
    return QByteArray("\"") + QByteArray::number(count) + ',' + QByteArray::number(port) + ",\"\r\n";
}

RememberedPort parsePortFile(const QByteArray &bytes)
{
    const QList<QByteArray> lines = TextFile::splitLines(bytes);
    if (lines.isEmpty())
        return {};
    const QByteArray line = lines.last().mid(1); // without the opening quote
    const qsizetype k1 = line.indexOf(',');
    if (k1 < 0)
        return {};
    const qsizetype k2 = line.indexOf(',', k1 + 1);
    if (k2 < 0)
        return {};
    const int count = digitsValue(line.left(k1));
    const int port = digitsValue(line.mid(k1 + 1, k2 - k1 - 1));
    if (count <= 0 || count > Limits::MaxPorts || !isPortNumber(port))
        return {};
    return {count, port};
}

bool ComDateiSchreiben(const QString &path, int count, int port)
{
    QSaveFile file(path);
    return TextFile::writeAtomically(file, portFileBytes(count, port)).isEmpty();
}

std::optional<QByteArray> readPortFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(64 * 1024); // a real port file has 8 bytes
}
