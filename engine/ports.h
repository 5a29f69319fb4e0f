#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "link/serialport.h"

class Desktop;
class Engine;
struct Views;
struct Texts;

// The system's serial ports as a front end without the port step sees them.

// The system's serial port, its COMn entries in portFolder: what the
// window's engine is built on (its tests give it a fake).
std::unique_ptr<SerialPort> systemSerialPort(const QString &portFolder);

// The engine on the system's serial port COM number, its COMn entries in
// portFolder; device, when given, is opened whatever number it has.
std::unique_ptr<Engine> engineOnSystemPort(const Texts &texts, const Views &views, std::unique_ptr<Desktop> desktop,
                                           const QString &portFolder, const QString &device, int number);

// A port the window's search lists: COM number, the entry and the device it
// names; only ports that open now, and no other program holds, are listed.
struct ListedPort
{
    int number = 0;
    QString entry;
    QString device;
};
QList<ListedPort> listedPorts(const QString &portFolder);

// What the folder's Com.TXT remembers: none without the file; 0 when it
// remembers no port; the port's number otherwise.
std::optional<int> rememberedPort(const QString &portFolder);
