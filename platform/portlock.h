#pragma once

#include <QString>

// The lock files serial programs leave for a device they use: "LCK..ttyUSB0"
// in the system's lock folders, holding the owner's process ID as text
// ("%10d\n", or with more lines after it) or as 4 binary bytes.
namespace PortLock {

// The process ID of a living process, other than this one, whose lock file
// names the device (its path, e.g. /dev/ttyUSB0); 0 when there is none.
// Only a lock whose process is gone is stale: one whose owner lives means
// the port is busy, whatever else the file holds or lacks.
qint64 liveHolder(const QString &devicePath);

// The process ID a lock file's contents name; 0 when they name none.
qint64 holderIn(const QByteArray &contents);

} // namespace PortLock
