#pragma once

#include "link/qtserialport.h"

// The real serial code, counting its looks for a lost device.
class CountingPort : public QtSerialPort
{
public:
    using QtSerialPort::QtSerialPort;
    bool isThere(const QString &name) override
    {
        ++looks;
        return QtSerialPort::isThere(name);
    }
    int looks = 0;
};
