// Loco file reader: any bytes load without harm, and loading, saving and
// loading again gives the same table, whose save is byte for byte the same.
#include "fuzz/fuzzsupport.h"

#include "platform/textfile.h"
#include "table/locofile.h"

namespace {

ProgramState load(const QByteArray &bytes, LocoFile::Content *content = nullptr)
{
    ProgramState s;
    const LocoFile::Content c = LocoFile::parse(bytes);
    LocoFile::clearTable(s, englishTexts());
    LocoFile::fillTable(s, englishTexts(), c);
    if (content)
        *content = c;
    return s;
}

QByteArray save(ProgramState &s)
{
    s.CVNummer[0] = QStringLiteral("CV"); // as saving does
    const QString text = LocoFile::saveText(s);
    // Everything in the table came from Windows-1252 or from the labels.
    FUZZ_CHECK(TextFile::firstUnencodable(text) < 0);
    return TextFile::toCp1252(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    LocoFile::Content content;
    ProgramState first = load(bytes, &content);

    FUZZ_CHECK(content.zeilenzahl >= -1 && content.zeilenzahl <= ProgramState::Slots);
    FUZZ_CHECK(content.rows.size() == qMax(0, content.zeilenzahl));
    FUZZ_CHECK(content.lineCount == content.zeilenzahl + 1 + content.linesLeftOut);
    FUZZ_CHECK(first.CVNummer.size() == ProgramState::Slots && first.CVWert.size() == ProgramState::Slots);
    LocoFile::printText(first);

    const QByteArray saved = save(first);
    LocoFile::Content savedContent;
    ProgramState second = load(saved, &savedContent);
    // What the program writes always ends with its closing line.
    FUZZ_CHECK(!savedContent.droppedLine);
    // A file without CV rows comes back as a header and a closing line.
    FUZZ_CHECK(second.Zeilenzahl == qMax(first.Zeilenzahl, 1));
    FUZZ_CHECK(second.LokName == first.LokName);
    FUZZ_CHECK(second.CVBereich[0] == first.CVBereich[0]);
    for (int r = 1; r < ProgramState::Slots; ++r) {
        FUZZ_CHECK(second.CVNummer[r] == first.CVNummer[r]);
        FUZZ_CHECK(second.CVWert[r] == first.CVWert[r]);
        FUZZ_CHECK(second.CVBereich[r] == first.CVBereich[r]);
        FUZZ_CHECK(second.CVBeschreibung[r] == first.CVBeschreibung[r]);
    }
    FUZZ_CHECK(save(second) == saved);
    FUZZ_CHECK(LocoFile::printText(second) == LocoFile::printText(first));
    return 0;
}
