#pragma once

#include "core/curvedevice.h"

class Engine;

// The speed curve dialog's decoder: the engine's typed operations, which
// tell the user why a CV has no value and mark the loaded table's rows as the
// panel's buttons do. A CV enters a result only with a proven value: none
// when more bytes came than the answer has.
class EngineCurveDevice : public CurveDevice
{
public:
    explicit EngineCurveDevice(Engine &engine) : m_engine(engine) { }

    QMap<int, int> readCvs(const QList<int> &cvs) override;
    QMap<int, int> writeCvs(const QList<std::pair<int, int>> &pairs, bool verify) override;

private:
    Engine &m_engine;
};
