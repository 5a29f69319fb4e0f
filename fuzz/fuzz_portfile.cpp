// Port file reader: any bytes give no port or a port the program can name,
// and the start-up's port step fills the list and opens the port to match.
#include "tests/support/engineinternals.h"
#include "fuzz/fuzzengine.h"

#include "link/portfile.h"
#include "link/portsession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const RememberedPort p = parsePortFile(bytes);
    // No port is the parse's answer where both count and port are zero; anything else must be a
    // count of 1 to 16 and a port of 1 to 255.
    const bool none = p.count == 0 && p.port == 0;
    FUZZ_CHECK(none || (p.count >= 1 && p.count <= 16 && p.port >= 1 && p.port <= 255));
    if (!none) {
        // A named port survives a round trip: its count and port written back as port-file bytes
        // parse to the same pair.
        const RememberedPort again = parsePortFile(portFileBytes(p.count, p.port));
        FUZZ_CHECK(again.count == p.count && again.port == p.port);
    }

    FuzzEngine &e = fuzzEngine();
    PortSession &s = EngineInternals::session(*e.engine);
    // Closed port and cleared records, so the checks below see only what portFileRead() opened and
    // reported.
    e.port->setOpen(false);
    e.port->openedPorts.clear();
    e.desktop->messages.clear();
    s.portFileRead(bytes);

    const QStringList &list = e.view.portList;
    FUZZ_CHECK(s.PortAnzahl() == p.count);
    FUZZ_CHECK(e.desktop->messages.isEmpty());
    if (none) {
        FUZZ_CHECK(list == QStringList{englishTexts().portPlaceholder});
        FUZZ_CHECK(!s.isOpen() && e.port->openedPorts.isEmpty());
    } else {
        // For count 4 and port 7: five entries, "COM 7" first and "COM 4" last.
        FUZZ_CHECK(list.size() == p.count + 1);
        FUZZ_CHECK(list[0] == QStringLiteral("COM %1").arg(p.port));
        FUZZ_CHECK(list.last() == QStringLiteral("COM %1").arg(p.count));
        FUZZ_CHECK(s.isOpen() && s.PortNummer() == p.port);
        FUZZ_CHECK(e.port->openedPorts == QList<int>{p.port});
    }
    return 0;
}
