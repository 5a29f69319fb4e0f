#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// Loco file fixtures in tests/data/locofiles and plain byte access to files.

inline QString locoFixture(const QString &name)
{
    return QFINDTESTDATA(QStringLiteral("data/locofiles/") + name);
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
