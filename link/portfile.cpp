#include "link/portfile.h"

#include "core/context.h"
#include "core/numbers.h"
#include "platform/desktop.h"
#include "platform/textfile.h"
#include "editions/texts.h"
#include "link/serialport.h"

#include "link/portops.h"

#include <QFile>
#include <QSaveFile>

namespace {

// A field of plain decimal digits, at most nine, or -1.
int digitsValue(const QByteArray &field)
{
    NumberRules rules;
    rules.maxDigits = 9;
    return readNumber(QString::fromLatin1(field), rules).value_or(-1);
}

} // namespace

QByteArray portFileBytes(int count, int port)
{
    return QByteArray("\"") + QByteArray::number(count) + ',' + QByteArray::number(port) + ",\"\r\n";
}

RememberedPort parsePortFile(const QByteArray &bytes)
{
    const QList<QByteArray> lines = TextFile::splitLines(bytes);
    if (lines.isEmpty())
        return {};
    const QByteArray line = lines.last().mid(1); // without the opening quote
    const qsizetype k1 = line.indexOf(',');
    if (k1 < 0)
        return {};
    const qsizetype k2 = line.indexOf(',', k1 + 1);
    if (k2 < 0)
        return {};
    const int count = digitsValue(line.left(k1));
    const int port = digitsValue(line.mid(k1 + 1, k2 - k1 - 1));
    if (count <= 0 || count > Limits::MaxPorts || port <= 0 || port > Limits::MaxPortNumber)
        return {};
    return {count, port};
}

bool ComDateiSchreiben(const QString &path, int count, int port)
{
    QSaveFile file(path);
    return TextFile::writeAtomically(file, portFileBytes(count, port)).isEmpty();
}

void configurePort(Context &ctx, bool withBufferSizes)
{
    SerialPort &port = ctx.port;
    if (withBufferSizes) {
        port.setOutBufferSize(512);
        port.setInBufferSize(512);
    }
    port.setSettings(QStringLiteral("9600,N,8,1"));
    port.setRThreshold(1);
    port.setSThreshold(1);
    port.setInputLen(0);
    port.open(); // a second attempt; a port already open stays as it is
}

void ComDateiLesen(Context &ctx)
{
    QByteArray bytes;
    QFile file(ctx.state.ComDatei);
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(64 * 1024); // a real port file has 8 bytes
    portFileRead(ctx, bytes);
}

void portFileRead(Context &ctx, const QByteArray &bytes)
{
    ProgramState &s = ctx.state;
    const RememberedPort remembered = parsePortFile(bytes);

    s.PortAnzahl = remembered.count;
    if (remembered.count == 0) {
        ctx.view.setPortList({ctx.texts.portPlaceholder});
        return;
    }

    QStringList entries{QStringLiteral("COM %1").arg(remembered.port)};
    for (int n = 1; n <= remembered.count; ++n)
        entries << QStringLiteral("COM %1").arg(n);
    ctx.view.setPortList(entries);

    s.PortNummer = remembered.port;
    ctx.port.setCommPort(remembered.port);
    if (ctx.port.open()) {
        s.PortOffen = true;
        portButtonsAfter(ctx, PortEvent::OpenedAtStart);
    } else {
        ctx.desktop.message(ctx.texts.msgNoComPortPresent, QString());
    }
    configurePort(ctx, true);
}
