#pragma once

#include <QList>
#include <QMap>

#include <utility>

// What the speed curve dialog needs of a decoder: a list of CVs read, a list
// of CVs written, each in one transmission. The program puts the engine's
// operations behind it; tests put a fake.
class CurveDevice
{
public:
    virtual ~CurveDevice() = default;

    // Reads the CVs in one transmission. The result holds every CV whose
    // value was proven; a CV left out has none (no port, no answer, a
    // mismatch, Cancel), and the device has already told the user why.
    virtual QMap<int, int> readCvs(const QList<int> &cvs) = 0;
    // Writes the (CV, value) pairs in the order given, in one transmission,
    // and reads each back when verify is set. The result holds every CV the
    // decoder now holds the value of: written, and with verify read back equal.
    virtual QMap<int, int> writeCvs(const QList<std::pair<int, int>> &pairs, bool verify) = 0;
};
