#include "link/portpaths.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace PortPaths {

static int group(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (name.startsWith(QLatin1String("ttyUSB")))
        return 0;
    if (name.startsWith(QLatin1String("ttyACM")))
        return 1;
    return 2;
}

void sortPorts(QStringList &paths)
{
    QCollator collator(QLocale::c());
    collator.setNumericMode(true);
    std::stable_sort(paths.begin(), paths.end(), [&](const QString &a, const QString &b) {
        const int ga = group(a), gb = group(b);
        if (ga != gb)
            return ga < gb;
        return collator.compare(a, b) < 0;
    });
}

QStringList systemSerialPorts()
{
    QStringList paths;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        paths << info.systemLocation();
    paths.removeDuplicates();
    sortPorts(paths);
    return paths;
}

QString resolve(const QString &programFolder, int number, const QStringList &systemPorts)
{
    if (number < 1)
        return {};
    const QString entry = QDir(programFolder).filePath(QStringLiteral("COM%1").arg(number));
    const QFileInfo info(entry);
    if (info.exists() || info.isSymLink())
        return entry;
    if (number <= systemPorts.size())
        return systemPorts.at(number - 1);
    return {};
}

QString resolve(const QString &programFolder, int number)
{
    // Only ask the system when the folder has no entry for this number.
    const QString entry = QDir(programFolder).filePath(QStringLiteral("COM%1").arg(number));
    const QFileInfo info(entry);
    if (number >= 1 && (info.exists() || info.isSymLink()))
        return entry;
    return resolve(programFolder, number, systemSerialPorts());
}

} // namespace PortPaths
