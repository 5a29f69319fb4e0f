#include "engine/enginecurvedevice.h"

#include "engine/engine.h"

namespace {

// The values of a result that can be trusted: a surplus byte means the
// groups cannot be matched to the CVs, so none of them is.
QMap<int, int> proven(const CvsResult &result)
{
    QMap<int, int> values;
    if (result.surplus)
        return values;
    for (const CvValue &v : result.cvs) {
        if (v.value)
            values.insert(v.cv, *v.value);
    }
    return values;
}

} // namespace

QMap<int, int> EngineCurveDevice::readCvs(const QList<int> &cvs)
{
    return proven(m_engine.readCvs(cvs));
}

QMap<int, int> EngineCurveDevice::writeCvs(const QList<std::pair<int, int>> &pairs, bool verify)
{
    QList<CvWrite> writes;
    for (const auto &[cv, value] : pairs)
        writes << CvWrite{cv, value, {}, {}};
    QMap<int, int> values = proven(m_engine.writeCvs(writes, verify));
    // Read back as something else, a CV does not hold what was written.
    for (const auto &[cv, value] : pairs) {
        if (values.value(cv, -1) != value)
            values.remove(cv);
    }
    return values;
}
