/*
 * Builds QtSerialPort objects and engines on them, lists the ports that open now, and reads which
 * port the folder's Com.TXT remembers. Each function works from the folder that holds the COMn
 * entries.
 */
#include "engine/ports.h"

#include "engine/engine.h"
#include "link/portfile.h"
#include "link/portpaths.h"
#include "link/qtserialport.h"
#include "platform/desktop.h"

#include <QDir>

std::unique_ptr<SerialPort> systemSerialPort(const QString &portFolder)
{
    return std::make_unique<QtSerialPort>(portFolder);
}

std::unique_ptr<Engine> engineOnSystemPort(const Texts &texts, const Views &views, std::unique_ptr<Desktop> desktop,
                                           const QString &portFolder, const QString &device, int number)
{
    auto port = std::make_unique<QtSerialPort>(portFolder);
    if (!device.isEmpty())
        port->setDevice(device);
    // When a device is named, COM number 1 is used and the device is opened whatever number it
    // has.
    port->setCommPort(device.isEmpty() ? number : 1);
    return std::make_unique<Engine>(texts, views, std::move(port), std::move(desktop));
}

QList<ListedPort> listedPorts(const QString &portFolder)
{
    // What the window's search finds: a port is listed when it opens now.
    QtSerialPort probing(portFolder);
    QList<ListedPort> ports;
    for (const PortPaths::Listed &p : PortPaths::listed(portFolder)) {
        // Only ports that open now are listed, so a port held elsewhere is left out.
        if (probing.probe(p.number))
            ports.append({p.number, p.entry, p.device});
    }
    return ports;
}

std::optional<int> rememberedPort(const QString &portFolder)
{
    const std::optional<QByteArray> bytes = readPortFile(QDir(portFolder).filePath(QStringLiteral("Com.TXT")));
    if (!bytes)
        return std::nullopt;
    const RememberedPort port = parsePortFile(*bytes);
    // A file that counts no port gives 0, which is kept apart from nullopt for a missing file.
    return port.count == 0 ? 0 : port.port;
}
