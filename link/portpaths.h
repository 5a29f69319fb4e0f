#pragma once

#include <QString>
#include <QStringList>

// COM numbers on Linux. COM n is the entry "COMn" in the program folder when
// there is one (usually a symlink to /dev/serial/by-id/... or a pseudo-terminal);
// otherwise the n-th serial port of systemSerialPorts().
namespace PortPaths {

// Device paths of the system's serial ports in a stable order: USB adapters
// first (ttyUSB*, then ttyACM*), then every other port; each group by name with
// numbers compared as numbers (ttyUSB2 before ttyUSB10).
QStringList systemSerialPorts();
void sortPorts(QStringList &paths);

// The path COM n stands for, or an empty text when it names nothing. An entry
// in the program folder is returned even when its target is missing, so that
// opening it fails.
QString resolve(const QString &programFolder, int number, const QStringList &systemPorts);
QString resolve(const QString &programFolder, int number);

} // namespace PortPaths
