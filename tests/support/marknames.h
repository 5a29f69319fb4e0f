#pragma once

#include "core/valuemarks.h"

#include <QString>
#include <QStringList>

// A value mark as the tests write it out.
inline QString markName(ValueMark m)
{
    switch (m) {
    case ValueMark::None: return QStringLiteral("none");
    case ValueMark::FromFile: return QStringLiteral("file");
    case ValueMark::ReadSame: return QStringLiteral("same");
    case ValueMark::ReadDifferent: return QStringLiteral("different");
    case ValueMark::Written: return QStringLiteral("written");
    case ValueMark::NoAnswer: return QStringLiteral("no answer");
    case ValueMark::ReadNoFile: return QStringLiteral("read");
    }
    return {};
}

// The marks of rows 1 to `rows`.
inline QStringList markNames(const ValueMarks &marks, int rows)
{
    QStringList names;
    for (int r = 1; r <= rows; ++r)
        names << markName(marks.valueMark(r));
    return names;
}
