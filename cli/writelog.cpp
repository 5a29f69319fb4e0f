#include "cli/writelog.h"

#include "cli/output.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// A field as CSV needs it: quoted when it holds a comma, a quote or a line break.
QByteArray csvField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    return '"' + bytes.replace("\"", "\"\"") + '"';
}

} // namespace

bool WriteLog::open(const QString &path)
{
    m_file.setFileName(path);
    const bool fresh = !QFileInfo(path).isFile() || QFileInfo(path).size() == 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        tell(QStringLiteral("the log %1 cannot be written: %2.").arg(path, m_file.errorString()));
        return false;
    }
    return !fresh || write("time,device,cv,value,read_back\n");
}

bool WriteLog::add(const QString &interfaceName, int cv, int value, std::optional<int> readBack)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString time = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate);
    QByteArray line = csvField(time) + ',' + csvField(interfaceName) + ',' + QByteArray::number(cv) + ','
                      + QByteArray::number(value) + ',';
    if (readBack)
        line += QByteArray::number(*readBack);
    return write(line + '\n');
}

bool WriteLog::write(const QByteArray &line)
{
    // Told once, when it failed.
    if (!m_file.isOpen())
        return false;
    if (m_file.write(line) == line.size())
        return true;
    tell(QStringLiteral("the log %1 cannot be written: %2.").arg(m_file.fileName(), m_file.errorString()));
    m_file.close();
    return false;
}
