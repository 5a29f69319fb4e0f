/*
 * Turns the command line into Options, or into an exit status after a message or printed help. Two
 * tables drive it. commands gives each command's name, argument counts and help. optionTable gives
 * each option with a bit set of the commands that take it. parseArguments parses twice: first with
 * every option, to find the command's name; then with only that command's options. It then checks
 * each value and combination in turn, with curve's shape going through curveChoice. A failed
 * second parse goes to wrongFor, which tells a negative number or another command's option from a
 * plain typing error.
 */
#include "cli/options.h"

#include "cli/output.h"
#include "core/cvmeaning.h"
#include "core/limits.h"
#include "core/numbers.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Which commands an option goes with.
enum : unsigned {
    // Each bit is 1 shifted by the command's enum value, so option.commands & commandBit says
    // whether the command takes the option.
    Ports = 1u << int(Command::Ports),
    Get = 1u << int(Command::Get),
    Set = 1u << int(Command::Set),
    Read = 1u << int(Command::Read),
    Write = 1u << int(Command::Write),
    Diff = 1u << int(Command::Diff),
    Batch = 1u << int(Command::Batch),
    Address = 1u << int(Command::Address),
    Curve = 1u << int(Command::Curve),
    // Every command except ports speaks to the interface.
    Interface = Get | Set | Read | Write | Diff | Batch | Address | Curve,
    All = Ports | Interface,
};

struct CommandEntry
{
    Command command;
    const char *name;
    const char *arguments; // as the usage line names them
    // Counts exclude the command's name; curve's counts are not checked against them, since
    // curveChoice checks its numbers by shape.
    int minArguments, maxArguments;
    const char *summary;   // one line in the list of commands
    const char *text;      // the command's help
};

// The help lists commands in this order; a name is looked up by an exact match.
const CommandEntry commands[] = {
    {Command::Ports, "ports", "", 0, 0, "the serial ports the window's search finds",
     "Lists COM n and the device it names for each port the edition's window\n"
     "would find: the entries COMn in its port folder first, then the system's\n"
     "serial ports, each only when it opens now (a port another program holds\n"
     "is left out).\n"
     "Names the port folder, and the port its Com.TXT remembers, on standard error.\n"},
    {Command::Get, "get", "CV [CV...]", 1, Limits::MaxCvRows, "reads CVs and prints their values",
     "Reads the CVs in one transmission. One CV: its value alone. Several: one line\n"
     "'CV VALUE' each, in the order given. With --format json one object:\n"
     "{\"1\": 3, \"29\": 6}.\n"
     "With --explain, what the value means in words (CV 1-8, 15-19, 21, 22, 25,\n"
     "29, 33-46, 66-95), in the language of --edition: one CV gives its value,\n"
     "then its meaning on a line of its own; several give a line\n"
     "'CV VALUE MEANING' each. A meaning that needs another CV uses the value read\n"
     "in the same get: CV 17 and 18 the long address they make, CV 3 and 4 the\n"
     "speed steps of CV 29, CV 15 and 16 the lock, CV 67-94 whether CV 29 uses\n"
     "the table. With\n"
     "--format json each CV's value becomes an object:\n"
     "{\"29\": {\"value\": 38, \"meaning\": \"long address; ...\"}}, without \"meaning\"\n"
     "for a CV that has none.\n"},
    {Command::Set, "set", "CV VALUE", 2, 2, "writes one CV",
     "Writes VALUE to CV, CV 7 and 8 too. With --verify it reads the CV back and\n"
     "fails when the value did not take, or when the interface sent more bytes than\n"
     "the answer has, as get does.\n"},
    {Command::Read, "read", "FILE", 1, 1, "reads every CV of a loco file's table from the decoder",
     "Reads every CV of the table in FILE from the decoder and writes the loco file\n"
     "with the decoder's values to OUT, or to standard output: on a terminal as\n"
     "UTF-8, otherwise as the file's own Windows-1252 bytes. A file OUT is replaced\n"
     "whole, and not at all when the answer is wrong; a device or FIFO is written\n"
     "into; a FIFO is opened and closed even when the read fails, so its reader\n"
     "ends. The header is in the words of the edition (--edition). With --format\n"
     "json: a list of objects with cv, value, range and description, in that\n"
     "order, on standard output.\n"},
    {Command::Write, "write", "FILE", 1, 1, "writes every value of a loco file's table to the decoder",
     "Writes every value of the table in FILE, from the last row up, as write all\n"
     "does. CV 7 and 8 are left out: they are read-only, and many decoders take a\n"
     "write to CV 8 as a reset. With --verify it reads every CV back and names each\n"
     "that did not take. Stopped part-way, it names the CVs written and those not.\n"
     "--dry-run opens no port and lists the CVs and values in the order they would\n"
     "go out. --log appends a CSV line for each CV as it is written (time, device,\n"
     "cv, value, read_back; read_back filled in after --verify), after a header\n"
     "when the log is new.\n"},
    {Command::Diff, "diff", "FILE", 1, 1, "compares the decoder with a loco file, writing nothing",
     "Reads the CVs of the table in FILE from the decoder and prints a line\n"
     "'CV FILE-VALUE DECODER-VALUE' for each CV whose value differs. Exit status 0\n"
     "when all match, 1 when any differs, 2 when the lines could not be written.\n"},
    {Command::Batch, "batch", "FILE", 1, 1, "writes a loco file to one decoder after another",
     "For one decoder after another: waits for a line on standard input (Enter;\n"
     "'s' skips this decoder; 'q' or the end of input stops), writes the table in\n"
     "FILE as write does and prints 'decoder N: done' or 'decoder N: failed'. At the\n"
     "end, how many decoders were written, failed and skipped. Exit status 0 when\n"
     "none failed, otherwise that of the first that failed.\n"
     "An adapter that was lost (unplugged, switched off) is waited for before the\n"
     "next decoder: up to 60 s, looked for every half second, said on standard\n"
     "error; that decoder fails when it does not come back. A signal ends the wait.\n"},
    {Command::Address, "address", "[N]", 0, 1, "reads or sets the address the decoder answers to",
     "Without N: reads CV 29, then CV 17 and 18 when its bit 5 is set, or CV 1 when\n"
     "it is clear, and prints the address the decoder answers to and its kind:\n"
     "'1234 long' or '3 short'. With --format json: {\"address\": 1234, \"kind\":\n"
     "\"long\"}. CVs that give no address (CV 1 of 0, CV 17 below 192) fail.\n"
     "With N, from 1 to 10239: reads CV 29, then for 1 to 127 writes CV 1 = N and\n"
     "clears bit 5 of CV 29; for 128 to 10239, or with --long, writes CV 17 = 192 +\n"
     "N / 256, then CV 18 = N % 256, and sets bit 5. CV 29 keeps its other bits,\n"
     "goes last, after the address it switches to, and is not written at all when\n"
     "bit 5 is right already. With --verify it reads every CV written back and\n"
     "names each that did not take, and the address the decoder answers to now.\n"
     "Nothing is sent for an N that is not a whole\n"
     "number from 1 to 10239.\n"},
    {Command::Curve, "curve", "[A B [K]]", 0, 3, "reads or writes the speed curve (CV 67-94, CV 2, 5, 6, 29)",
     "Without a shape: reads CV 2, 5, 6, 29 and 66-95 in one transmission and prints\n"
     "which curve the decoder uses (CV 29 bit 4 set: the speed table of CV 67-94;\n"
     "clear: the three-point curve of CV 2, 6 and 5) in the words of --edition,\n"
     "then a line 'STEP CV VALUE' for each of the 28 speed steps; on a terminal a\n"
     "small plot of both curves as well. With --format json one object:\n"
     "{\"in_use\": \"table\", \"cv29\": 54, \"cv2\": 4, \"cv5\": 200, \"cv6\": 90, \"cv66\": 0,\n"
     "\"cv95\": 0, \"table\": [28 values]}, \"in_use\" being \"table\" or \"three-point\".\n"
     "With a shape it writes the speed table:\n"
     "  --linear A B          a straight line from A (step 1) to B (step 28)\n"
     "  --exponent A B K      A + (B - A) * ((step - 1) / 27)^K, K from 0.2 to 5\n"
     "  --from-three-point    the table CV 2, 6 and 5 give (CV 5 of 0 or 1 counts as\n"
     "                        255, CV 6 of 0 or 1 as halfway)\n"
     "  --values V1,...,V28   these 28 values\n"
     "A, B and each V are values from 0 to 255. It reads the CVs above first, then\n"
     "writes only the steps whose value differs, in one transmission. --use-table\n"
     "or --use-three-point sets or clears CV 29 bit 4 after the table, keeping the\n"
     "other bits, and only when the bit changes; either also goes without a shape.\n"
     "Values that do not rise from step to step are written, with a warning.\n"
     "--verify reads every CV written back and names each that did not take; --log\n"
     "appends a CSV line for each CV written, as write does. --dry-run opens no port\n"
     "and lists all 28 'CV VALUE' pairs, then what CV 29 bit 4 would become; as it\n"
     "reads nothing, --from-three-point does not go with it. Nothing is sent for a\n"
     "shape whose numbers are wrong.\n"},
};

struct OptionEntry
{
    // A one-character name is a short option ("-o"), any longer one a long option ("--output").
    QStringList names;
    const char *valueName; // empty: a switch
    const char *description;
    // A bit set of the commands that take the option, from the enum above.
    unsigned commands;
};

const QList<OptionEntry> &optionTable()
{
    // Built once, on the first call, and shared by every parser and help text.
    static const QList<OptionEntry> table = {
        {{"device"}, "PATH", "the interface's serial device, e.g. /dev/ttyUSB0", Interface},
        {{"port"}, "N", "COM N of the edition's port folder, as its window", Interface},
        {{"edition"}, "en|de", "whose port folder --port and ports use, read's header, --explain's and curve's words (default: en)", All},
        {{"verify"}, "", "read back what was written and compare", Set | Write | Batch | Address | Curve},
        {{"long"}, "", "write N as a long address (CV 17/18), also 1 to 127", Address},
        {{"explain"}, "", "each value's meaning in words", Get},
        {{"o", "output"}, "OUT", "the file to write (default: standard output)", Read},
        {{"format"}, "text|json", "text (default), or one JSON document", Get | Read | Address | Curve},
        {{"log"}, "FILE", "append a CSV line for each CV written", Write | Batch | Curve},
        {{"dry-run"}, "", "open no port; list the CVs and values in sending order", Write | Curve},
        {{"linear"}, "", "write a straight line: curve --linear A B", Curve},
        {{"exponent"}, "", "write an exponent curve: curve --exponent A B K", Curve},
        {{"from-three-point"}, "", "write the table that the decoder's CV 2, 6 and 5 give", Curve},
        {{"values"}, "V1,...,V28", "write these 28 values to speed steps 1 to 28", Curve},
        {{"use-table"}, "", "set CV 29 bit 4: the decoder uses the speed table", Curve},
        {{"use-three-point"}, "", "clear CV 29 bit 4: the decoder uses CV 2, 6 and 5", Curve},
        {{"q", "quiet"}, "", "no progress bar and no notes on standard error", All},
        {{"h", "help"}, "", "this text", All},
        {{"V", "version"}, "", "the version", All},
    };
    return table;
}

// Appended to the main help and to every command's help.
const char exitText[] =
    "Exit status: 0 done; 1 the decoder's answer is wrong (short, silent,\n"
    "misaligned, or a value that did not take), diff found a difference or address\n"
    "found CVs that give no address; 2 a usage or file error, or output that\n"
    "could not be written (diff too); 3 the port cannot be opened (also another\n"
    "program's lock whose process lives) or the interface is not ready; 128+N\n"
    "stopped by signal N (130 Ctrl+C, 143 SIGTERM, 129 SIGHUP; one ignored at\n"
    "start, as under nohup, stays ignored), which ends the work between two frames\n"
    "and closes the port with the closing preamble.\n";

// An empty valueName makes the option a switch that takes no value.
QCommandLineOption qtOption(const OptionEntry &o)
{
    return QCommandLineOption(o.names, QString::fromLatin1(o.description), QString::fromLatin1(o.valueName));
}

// The parser for these commands' options.
void addOptions(QCommandLineParser &parser, unsigned commandBits)
{
    // "-qh" reads as -q -h; by the same rule "-5" reads as a short option named 5, which wrongFor
    // relies on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // Options after the command's name and arguments are still parsed: "get 1 --device PATH"
    // works.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const OptionEntry &o : optionTable()) {
        if (o.commands & commandBits)
            parser.addOption(qtOption(o));
    }
}

QString optionLines(unsigned commandBits)
{
    QString text;
    for (const OptionEntry &o : optionTable()) {
        if (!(o.commands & commandBits))
            continue;
        QStringList names;
        for (const QString &n : o.names)
            names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
        QString left = names.join(QStringLiteral(", "));
        if (*o.valueName)
            left += QLatin1Char(' ') + QString::fromLatin1(o.valueName);
        // The names and value are padded on the right to 20 columns: "  --verify", then padding,
        // then the description.
        text += QStringLiteral("  %1 %2\n").arg(left, -20).arg(QString::fromLatin1(o.description));
    }
    return text;
}

QString mainHelp()
{
    QString text = QStringLiteral("Usage: quenrow-cli COMMAND [ARGUMENTS] [OPTIONS]\n"
                                  "Reads and writes the CVs of a decoder through the programming interface.\n\n"
                                  "Commands:\n");
    // Name and arguments together are padded to 20 columns, so the summaries line up.
    for (const CommandEntry &c : commands)
        text += QStringLiteral("  %1 %2\n")
                    .arg(QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.arguments)), -20)
                    .arg(QLatin1String(c.summary));
    text += QStringLiteral("\nOptions (each command takes those its help lists):\n") + optionLines(All);
    text += QStringLiteral("\nThe commands that speak to the interface need --device PATH or --port N.\n"
                           "FILE - reads the loco file from standard input. An option takes its value as\n"
                           "--opt VALUE or --opt=VALUE; -- ends the options. 'quenrow-cli COMMAND --help'\n"
                           "prints a command's help.\n\n");
    return text + QLatin1String(exitText);
}

QString commandHelp(const CommandEntry &c)
{
    const unsigned bit = 1u << int(c.command);
    QString usage = QStringLiteral("Usage: quenrow-cli %1").arg(QLatin1String(c.name));
    if (*c.arguments)
        usage += QLatin1Char(' ') + QLatin1String(c.arguments);
    // Commands that speak to the interface show the choice of --device or --port in their usage
    // line.
    if (bit & Interface)
        usage += QStringLiteral(" (--device PATH | --port N)");
    return usage + QStringLiteral(" [OPTIONS]\n") + QLatin1String(c.text) + QStringLiteral("\nOptions:\n")
           + optionLines(bit) + QLatin1Char('\n') + QLatin1String(exitText);
}

QString addressRange()
{
    return QStringLiteral("an address is a whole number from 1 to %1.").arg(MaxLongAddress);
}

// Prints the message and a hint pointing to the command's own help when a command is known, or to
// the main help otherwise; returns UsageOrFile.
int usageError(const QString &text, const QString &command = QString())
{
    tell(text);
    std::fprintf(stderr, "Try 'quenrow-cli %s--help'.\n",
                 command.isEmpty() ? "" : qUtf8Printable(escapeControls(command) + QLatin1Char(' ')));
    return UsageOrFile;
}

Parsed finished(int status)
{
    // A Parsed with only a status: no options, so the caller returns at once.
    Parsed p;
    p.status = status;
    return p;
}

// Help and version go to standard output, checked like any data.
Parsed print(Out &out, const QString &text)
{
    out.data(text.toUtf8());
    // When standard output cannot be written, even help fails with UsageOrFile.
    return finished(out.finish() ? Success : UsageOrFile);
}

// The name the user typed for an option the parser did not take.
QString typed(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QString cvRange()
{
    return QStringLiteral("a CV is a whole number from 0 to %1.").arg(Limits::MaxCv);
}

QString valueRange()
{
    return QStringLiteral("a value is a whole number from 0 to %1.").arg(Limits::MaxValue);
}

QString shapeValueRange()
{
    return QStringLiteral("A and B are whole numbers from 0 to %1.").arg(Limits::MaxValue);
}

QString exponentRange()
{
    return QStringLiteral("the exponent K is a number from 0.2 to 5 (1 is the straight line).");
}

// What a negative number stands for where the command takes numbers: the
// range of the argument it was typed as; empty where it takes none.
QString negativeNumber(const CommandEntry &c, const QStringList &arguments)
{
    // address and get take only one kind of number, so the range is known without looking further.
    if (c.command == Command::Address)
        return addressRange();
    if (c.command == Command::Get)
        return cvRange();
    // Other commands take no numbers; the empty text sends wrongFor on to its other checks.
    if (c.command != Command::Set && c.command != Command::Curve)
        return {};
    // set CV VALUE, curve A B K: the arguments before the first negative
    // number tell which it is.
    static const QRegularExpression negative(QStringLiteral("^-[0-9]+$"));
    // The arguments before the first negative number are parsed on their own and their positional
    // arguments counted. "set 29 -5" leaves set and 29, one before it, so the value's range; "set
    // -5" leaves none, so the CV's range; "curve --exponent 0 255 -1" leaves two, so K's range.
    const qsizetype at = arguments.indexOf(negative);
    QCommandLineParser before;
    addOptions(before, 1u << int(c.command));
    before.parse(arguments.mid(0, at));
    const qsizetype earlier = before.positionalArguments().size() - 1; // the command's name not counted
    if (c.command == Command::Curve)
        return earlier < 2 ? shapeValueRange() : exponentRange();
    return earlier == 0 ? cvRange() : valueRange();
}

// What curve is to write: the shape's values and CV 29 bit 4, into o; the
// words of what is wrong with them, or empty. Only curve's options are in
// the parser.
QString curveChoice(const QCommandLineParser &parser, Options &o)
{
    const auto set = [&parser](const char *name) { return parser.isSet(QLatin1String(name)); };
    const bool linear = set("linear"), exponent = set("exponent"), threePoint = set("from-three-point"),
               values = set("values");
    // Adding the switches as ints counts the shapes given; more than one is an error.
    if (int(linear) + int(exponent) + int(threePoint) + int(values) > 1)
        return QStringLiteral("give one shape: --linear A B, --exponent A B K, --from-three-point or --values "
                              "V1,...,V28.");
    if (set("use-table") && set("use-three-point"))
        return QStringLiteral("--use-table and --use-three-point do not go together.");
    // --linear takes two numbers, --exponent three, and every other case none, so numbers without
    // a shape are rejected.
    const qsizetype numbers = linear ? 2 : exponent ? 3 : 0;
    if (o.arguments.size() != numbers) {
        if (linear)
            return QStringLiteral("--linear takes A B: two values from 0 to %1.").arg(Limits::MaxValue);
        if (exponent)
            return QStringLiteral("--exponent takes A B K: two values from 0 to %1 and an exponent from 0.2 to 5.")
                .arg(Limits::MaxValue);
        return QStringLiteral("curve takes numbers only after --linear (A B) or --exponent (A B K).");
    }
    if (linear || exponent) {
        const std::optional<int> a = valueNumber(o.arguments[0]), b = valueNumber(o.arguments[1]);
        if (!a || !b)
            return shapeValueRange();
        // The straight line is computed first and replaced by the exponent curve when K parses.
        std::optional<SpeedCurve::Table> shaped = SpeedCurve::straightLine(*a, *b);
        if (exponent) {
            const std::optional<double> k = SpeedCurve::parseExponent(o.arguments[2]);
            if (!k)
                return exponentRange();
            shaped = SpeedCurve::curve(*a, *b, *k);
        }
        o.curveShape = CurveShape::Given;
        o.curveValues = *shaped;
    } else if (values) {
        const std::optional<SpeedCurve::Table> given = SpeedCurve::parseValues(parser.value(QStringLiteral("values")));
        if (!given)
            return QStringLiteral("--values takes %1 values from 0 to %2, separated by commas.")
                .arg(SpeedCurve::Steps)
                .arg(Limits::MaxValue);
        o.curveShape = CurveShape::Given;
        o.curveValues = *given;
    } else if (threePoint) {
        // The three-point values are not known yet; writeCurve derives them from the CVs it reads.
        o.curveShape = CurveShape::FromThreePoint;
    }
    // useTable stays empty unless one of the two switches is given; true means --use-table, false
    // --use-three-point.
    if (set("use-table") || set("use-three-point"))
        o.useTable = set("use-table");
    const bool writes = o.curveShape != CurveShape::None || o.useTable;
    // --dry-run, --verify and --log need something to write; the message names the first given, in
    // that order.
    if (!writes && (o.dryRun || o.verify || !o.log.isEmpty()))
        return QStringLiteral("%1 goes with a shape, --use-table or --use-three-point to write.")
            .arg(o.dryRun ? QStringLiteral("--dry-run") : o.verify ? QStringLiteral("--verify") : QStringLiteral("--log"));
    if (writes && o.json)
        return QStringLiteral("--format json goes with reading the curve, not with writing one.");
    // The three-point shape needs values read from the decoder, which a dry run never opens a port
    // for.
    if (o.dryRun && threePoint)
        return QStringLiteral("--from-three-point needs CV 2, 5 and 6 from the decoder, and --dry-run reads "
                              "nothing; nothing was sent.");
    return {};
}

Parsed wrongFor(const CommandEntry &c, QCommandLineParser &parser, const QStringList &arguments)
{
    // "-5" reaches the parser as the short option 5: a negative number.
    const QStringList unknown = parser.unknownOptionNames();
    // "get -5" leaves the unknown option "5", and "-12" leaves "1" and "2". When every unknown
    // name is one digit, and the command takes numbers, the number's range is reported.
    const QString range = negativeNumber(c, arguments);
    if (!range.isEmpty() && !unknown.isEmpty()
        && std::all_of(unknown.begin(), unknown.end(), [](const QString &n) { return n.size() == 1 && n[0].isDigit(); }))
        return finished(usageError(range, QLatin1String(c.name)));
    // An option another command takes is no typing error: say where it goes.
    for (const QString &name : parser.unknownOptionNames()) {
        for (const OptionEntry &o : optionTable()) {
            if (o.names.contains(name))
                return finished(usageError(QStringLiteral("%1 does not go with %2.").arg(typed(name), c.name),
                                           QLatin1String(c.name)));
        }
    }
    // Anything else gets the parser's own error text.
    return finished(usageError(parser.errorText(), QLatin1String(c.name)));
}

// Whether the command takes the option.
bool takes(unsigned commandBit, const char *name)
{
    // The first entry listing the name decides; a name no entry lists is never taken.
    for (const OptionEntry &o : optionTable()) {
        if (o.names.contains(QLatin1String(name)))
            return o.commands & commandBit;
    }
    return false;
}

} // namespace

bool Options::usesInterface() const
{
    // ports and a dry run open no port, so they need neither --device nor --port.
    return command != Command::Ports && !dryRun;
}

QString Options::file() const
{
    switch (command) {
    case Command::Read:
    case Command::Write:
    case Command::Diff:
    // The file commands take FILE as their first argument; value(0) gives an empty string when it
    // is missing.
    case Command::Batch: return arguments.value(0);
    default: return {};
    }
}

Parsed parseArguments(const QStringList &arguments, Out &out)
{
    // First the command's name, with every option known, so that an
    // option's value is never taken for it; then that command's options.
    QCommandLineParser first;
    // With every option known, the parser knows which options take a value: in "--device PATH get
    // 1" the name is get, not PATH.
    addOptions(first, All);
    // A failed first parse still yields the name; the error is only used when no name was found.
    const bool firstOk = first.parse(arguments);
    const QString name = first.positionalArguments().value(0);
    // --version is answered before any command is checked.
    if (first.isSet(QStringLiteral("version")))
        return print(out, QStringLiteral("quenrow-cli %1\n").arg(QStringLiteral(QUENROW_VERSION)));
    if (name.isEmpty()) {
        if (first.isSet(QStringLiteral("help")))
            return print(out, mainHelp());
        return finished(usageError(firstOk ? QStringLiteral("no command given.") : first.errorText()));
    }
    const CommandEntry *entry = nullptr;
    for (const CommandEntry &c : commands) {
        if (name == QLatin1String(c.name))
            entry = &c;
    }
    if (!entry)
        return finished(usageError(QStringLiteral("unknown command %1.").arg(name)));
    const CommandEntry &c = *entry;
    const unsigned bit = 1u << int(c.command);

    QCommandLineParser parser;
    addOptions(parser, bit);
    // The second parse knows only this command's options, so any other option fails it.
    if (!parser.parse(arguments))
        return wrongFor(c, parser, arguments);
    // Options of other commands are not in this parser, and not set.
    const auto isSet = [&](const char *name) { return takes(bit, name) && parser.isSet(QLatin1String(name)); };
    const auto value = [&](const char *name) { return isSet(name) ? parser.value(QLatin1String(name)) : QString(); };
    if (isSet("help"))
        return print(out, commandHelp(c));

    Options o;
    o.command = c.command;
    o.name = name;
    // mid(1) drops the command's name, leaving only its arguments.
    o.arguments = parser.positionalArguments().mid(1);
    o.quiet = isSet("quiet");
    const auto fail = [&c](const QString &text) { return finished(usageError(text, QLatin1String(c.name))); };
    // curve's numbers depend on its shape: it says itself what it takes.
    if (c.command != Command::Curve && (o.arguments.size() < c.minArguments || o.arguments.size() > c.maxArguments))
        return fail(QStringLiteral("%1 takes %2.").arg(name, c.minArguments == 0 ? QStringLiteral("no argument")
                                                                                 : QLatin1String(c.arguments)));
    const QString edition = value("edition");
    // Without --edition, English is used.
    if (isSet("edition") && edition != QLatin1String("en") && edition != QLatin1String("de"))
        return fail(QStringLiteral("--edition is en or de."));
    o.german = edition == QLatin1String("de");
    // ports needs no interface, so the checks below do not apply to it.
    if (c.command == Command::Ports)
        return {o, Success};

    o.device = value("device");
    // "--device=" passes the parser with an empty value, and is rejected here.
    if (isSet("device") && o.device.isEmpty())
        return fail(QStringLiteral("--device needs a path."));
    const bool portGiven = isSet("port");
    if (portGiven) {
        // portNumber rejects anything outside 1 to MaxPortNumber.
        const std::optional<int> n = portNumber(value("port"));
        if (!n)
            return fail(QStringLiteral("--port needs a number from 1 to %1.").arg(Limits::MaxPortNumber));
        o.port = *n;
    }
    o.verify = isSet("verify");
    o.dryRun = isSet("dry-run");
    o.log = value("log");
    // "-" is refused: the log is always a file.
    if (isSet("log") && (o.log.isEmpty() || o.log == QLatin1String("-")))
        return fail(QStringLiteral("--log needs a file name."));
    o.out = value("output");
    if (isSet("output") && o.out.isEmpty())
        return fail(QStringLiteral("-o needs a file name."));
    const QString format = value("format");
    if (isSet("format") && format != QLatin1String("text") && format != QLatin1String("json"))
        return fail(QStringLiteral("--format is text or json."));
    o.json = format == QLatin1String("json");
    // "-o -" means standard output, so it is allowed together with JSON.
    if (o.json && !o.out.isEmpty() && o.out != QLatin1String("-"))
        return fail(QStringLiteral("--format json writes to standard output, so it does not go with -o."));
    if (o.dryRun && (o.verify || !o.log.isEmpty()))
        return fail(QStringLiteral("--dry-run writes nothing, so --verify and --log do not go with it."));
    // Standard input carries batch's Enter, 's' and 'q' lines, so the loco file cannot come from
    // it.
    if (c.command == Command::Batch && o.file() == QLatin1String("-"))
        return fail(QStringLiteral("batch waits for its lines on standard input, so FILE cannot be -."));
    // Exactly one of the two must be given: both give false == false, neither gives true == true,
    // and either case fails.
    if (o.usesInterface() && o.device.isEmpty() == !portGiven)
        return fail(QStringLiteral("give the interface with either --device PATH or --port N."));
    if (c.command == Command::Get || c.command == Command::Set) {
        // get's arguments are all CVs; set's first argument is its CV.
        for (const QString &a : c.command == Command::Get ? o.arguments : o.arguments.mid(0, 1)) {
            const std::optional<int> cv = cvNumber(a);
            if (!cv)
                return fail(cvRange());
            o.cvs << *cv;
        }
    }
    if (c.command == Command::Set) {
        // set has exactly two arguments, checked above, so arguments[1] exists.
        const std::optional<int> v = valueNumber(o.arguments[1]);
        if (!v)
            return fail(valueRange());
        o.value = *v;
    }
    if (c.command == Command::Curve) {
        if (const QString wrong = curveChoice(parser, o); !wrong.isEmpty())
            return fail(wrong);
    }
    o.explain = isSet("explain");
    o.longAddress = isSet("long");
    if (c.command == Command::Address && !o.arguments.isEmpty()) {
        // N must be a whole number from 1 to MaxLongAddress.
        const std::optional<int> n = wholeNumber(o.arguments[0]);
        if (!n || *n < 1 || *n > MaxLongAddress)
            return fail(addressRange());
        o.address = *n;
    } else if (o.longAddress || (c.command == Command::Address && o.verify)) {
        return fail(QStringLiteral("%1 goes with an address N to write.")
                        .arg(o.longAddress ? QStringLiteral("--long") : QStringLiteral("--verify")));
    }
    return {o, Success};
}
