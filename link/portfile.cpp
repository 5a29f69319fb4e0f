#include "link/portfile.h"

#include "core/context.h"
#include "platform/desktop.h"
#include "platform/textfile.h"
#include "editions/texts.h"
#include "link/serialport.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSaveFile>

namespace {

constexpr int MaxPortCount = 16;
constexpr int MaxPortNumber = 255;

// Whole decimal number of plain digits, or -1.
int digitsValue(const QByteArray &field)
{
    if (field.isEmpty() || field.size() > 9)
        return -1;
    int value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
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
    if (count <= 0 || count > MaxPortCount || port <= 0 || port > MaxPortNumber)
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
    ProgramState &s = ctx.state;
    QByteArray bytes;
    QFile file(s.ComDatei);
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(64 * 1024); // a real port file has 8 bytes
    const RememberedPort remembered = parsePortFile(bytes);

    s.PortAnzahl = remembered.count;
    ctx.ui.Combo1->clear();
    if (remembered.count == 0) {
        ctx.ui.Combo1->addItem(ctx.texts.portPlaceholder);
        ctx.ui.Combo1->setCurrentIndex(0);
        return;
    }

    ctx.ui.Combo1->addItem(QStringLiteral("COM %1").arg(remembered.port));
    for (int n = 1; n <= remembered.count; ++n)
        ctx.ui.Combo1->addItem(QStringLiteral("COM %1").arg(n));
    ctx.ui.Combo1->setCurrentIndex(0);

    s.PortNummer = remembered.port;
    ctx.port.setCommPort(remembered.port);
    if (ctx.port.open()) {
        s.PortOffen = true;
        ctx.ui.comPortabfrage->hide();
        ctx.ui.comPortoeffnen->hide();
    } else {
        // Search and use stay, so the user can try again or choose another
        // port without restarting.
        ctx.desktop.message(ctx.texts.msgNoComPortPresent, QString());
    }
    configurePort(ctx, true);
}
