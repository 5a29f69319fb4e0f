#pragma once

#include <QString>
#include <QStringList>

class Desktop;

// COM numbers on Linux. COM n is the entry "COMn" in the port folder (see
// portFolder()) when there is one (usually a symlink to /dev/serial/by-id/... or a pseudo-terminal);
// otherwise the n-th serial port of systemSerialPorts().
namespace PortPaths {

// Device paths of the system's serial ports in a stable order: USB adapters
// first (ttyUSB*, then ttyACM*), then every other port; each group by name with
// numbers compared as numbers (ttyUSB2 before ttyUSB10).
QStringList systemSerialPorts();
void sortPorts(QStringList &paths);

// The path COM n stands for, or an empty text when it names nothing. An entry
// in the folder is returned even when its target is missing, so that
// opening it fails.
QString resolve(const QString &folder, int number, const QStringList &systemPorts);
QString resolve(const QString &folder, int number);

// The number a list shows the device of COM n under: the lowest COMm entry
// of the folder that names the same device, or n itself.
int listedNumber(const QString &folder, int number, const QStringList &systemPorts);

// A COM number the port list offers and the device path it stands for.
struct Listed
{
    int number = 0;
    QString entry;  // as resolve() gives it
    QString device; // where a link leads; empty when it leads nowhere
};
// Every COM number from 1 up that names a device, each device once, under
// the number listedNumber() gives it.
QList<Listed> listed(const QString &folder);

// Where the system names each USB serial adapter by its maker, model and
// serial number, whatever ttyUSBn it is given.
inline QString byIdFolder()
{
    return QStringLiteral("/dev/serial/by-id");
}
// The name that knows the device of `entry` again after it was plugged out
// and in: the link in byIdFolder that leads to the same device, if there is
// one; otherwise the entry itself.
QString lastingName(const QString &entry, const QString &byIdFolder);
// Whether the name leads to a device (or, in tests, a file) now.
bool leadsSomewhere(const QString &name);
// The innermost existing folder on the way to the name: the entry or link
// comes back there.
QString nearestFolder(const QString &name);

// Where Com.TXT and the COMn entries live. The program folder when this user
// may write there, so a copied folder stays self-contained; otherwise (an
// installed folder belongs to root) userFolder(), made if missing.
QString portFolder(Desktop &desktop, const QString &programFolder, const QString &programName);
// This user's folder for them: <config>/quenrow/<programName>, one per edition.
QString userFolder(Desktop &desktop, const QString &programName);

} // namespace PortPaths
