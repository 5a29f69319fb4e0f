#include "link/portpaths.h"

#include "core/limits.h"
#include "platform/desktop.h"
#include "platform/folders.h"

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

// Runs of digits compare by value, so ttyS2 comes before ttyS10.
static bool naturalLess(const QString &a, const QString &b)
{
    auto digitsEnd = [](const QString &s, qsizetype k) {
        while (k < s.size() && s[k].isDigit())
            ++k;
        return k;
    };
    auto skipZeros = [](const QString &s, qsizetype k, qsizetype end) {
        while (k + 1 < end && s[k] == QLatin1Char('0'))
            ++k;
        return k;
    };
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype ei = digitsEnd(a, i), ej = digitsEnd(b, j);
            const QStringView na = QStringView(a).mid(skipZeros(a, i, ei)).left(ei - skipZeros(a, i, ei));
            const QStringView nb = QStringView(b).mid(skipZeros(b, j, ej)).left(ej - skipZeros(b, j, ej));
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

void sortPorts(QStringList &paths)
{
    std::stable_sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        const int ga = group(a), gb = group(b);
        if (ga != gb)
            return ga < gb;
        return naturalLess(QFileInfo(a).fileName(), QFileInfo(b).fileName());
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

// The entry COMn in the folder, also a dangling link; empty when none.
static QString folderEntry(const QString &folder, int number)
{
    const QString entry = QDir(folder).filePath(QStringLiteral("COM%1").arg(number));
    const QFileInfo info(entry);
    return info.exists() || info.isSymLink() ? entry : QString();
}

QString resolve(const QString &folder, int number, const QStringList &systemPorts)
{
    if (number < 1)
        return {};
    const QString entry = folderEntry(folder, number);
    if (!entry.isEmpty())
        return entry;
    return number <= systemPorts.size() ? systemPorts.at(number - 1) : QString();
}

QString resolve(const QString &folder, int number)
{
    if (number < 1)
        return {};
    // Only ask the system when the folder has no entry for this number.
    const QString entry = folderEntry(folder, number);
    return entry.isEmpty() ? resolve(folder, number, systemSerialPorts()) : entry;
}

int listedNumber(const QString &folder, int number, const QStringList &systemPorts)
{
    const QString device = QFileInfo(resolve(folder, number, systemPorts)).canonicalFilePath();
    if (device.isEmpty())
        return number;
    for (int m = 1; m <= Limits::MaxPorts; ++m) {
        const QString entry = folderEntry(folder, m);
        if (!entry.isEmpty() && QFileInfo(entry).canonicalFilePath() == device)
            return m;
    }
    return number;
}

QList<Listed> listed(const QString &folder)
{
    QList<Listed> ports;
    const QStringList system = systemSerialPorts();
    for (int n = 1; n <= Limits::MaxPorts; ++n) {
        const QString entry = resolve(folder, n, system);
        if (entry.isEmpty() || listedNumber(folder, n, system) != n)
            continue;
        ports.append({n, entry, QFileInfo(entry).canonicalFilePath()});
    }
    return ports;
}

QString lastingName(const QString &entry, const QString &byIdFolder)
{
    const QString device = QFileInfo(entry).canonicalFilePath();
    if (!device.isEmpty()) {
        const QFileInfoList names = QDir(byIdFolder).entryInfoList(
            QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &name : names) {
            if (name.canonicalFilePath() == device)
                return name.absoluteFilePath();
        }
    }
    return entry;
}

bool leadsSomewhere(const QString &name)
{
    return !name.isEmpty() && !QFileInfo(name).canonicalFilePath().isEmpty();
}

QString nearestFolder(const QString &name)
{
    QString folder = QFileInfo(QDir::cleanPath(name)).absolutePath();
    while (!QFileInfo(folder).isDir() && folder != QDir::rootPath())
        folder = QFileInfo(folder).absolutePath();
    return folder;
}

QString userFolder(Desktop &desktop, const QString &programName)
{
    return Folders::userProgramFolder(desktop.userConfigFolder(), programName);
}

QString portFolder(Desktop &desktop, const QString &programFolder, const QString &programName)
{
    if (desktop.canWriteFolder(programFolder))
        return programFolder;
    return userFolder(desktop, programName);
}

} // namespace PortPaths
