// Port file reader: any bytes give no port or a port the program can name,
// and the start-up's port step fills the list and opens the port to match.
#include "fuzz/fuzzsupport.h"

#include "link/portfile.h"

#include <QComboBox>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const RememberedPort p = parsePortFile(bytes);
    const bool none = p.count == 0 && p.port == 0;
    FUZZ_CHECK(none || (p.count >= 1 && p.count <= 16 && p.port >= 1 && p.port <= 255));
    if (!none) {
        const RememberedPort again = parsePortFile(portFileBytes(p.count, p.port));
        FUZZ_CHECK(again.count == p.count && again.port == p.port);
    }

    TestWindow &tw = fuzzWindow();
    ProgramState &s = tw.state();
    tw.port->setOpen(false);
    tw.port->openedPorts.clear();
    s.PortOffen = false;
    s.PortNummer = 0;
    tw.desktop->messages.clear();
    {
        QFile f(s.ComDatei);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(bytes) == bytes.size());
    }
    ComDateiLesen(tw.ctx());

    QComboBox *combo = tw.ctx().ui.Combo1;
    FUZZ_CHECK(s.PortAnzahl == p.count);
    FUZZ_CHECK(tw.desktop->messages.isEmpty());
    if (none) {
        FUZZ_CHECK(combo->count() == 1 && combo->itemText(0) == englishTexts().portPlaceholder);
        FUZZ_CHECK(!s.PortOffen && tw.port->openedPorts.isEmpty());
    } else {
        FUZZ_CHECK(combo->count() == p.count + 1);
        FUZZ_CHECK(combo->itemText(0) == QStringLiteral("COM %1").arg(p.port));
        FUZZ_CHECK(s.PortOffen && s.PortNummer == p.port);
        FUZZ_CHECK(tw.port->openedPorts == QList<int>{p.port});
    }
    return 0;
}
