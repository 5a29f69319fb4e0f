#include "options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <tuple>

namespace {

const char usageText[] =
    "Plays the CV programming interface on a pseudo-terminal linked as DIR/COMn.\n"
    "Put DIR/Com.TXT with the line \"1,n,\" next to the program to have it use the port.\n"
    "With --stdio it answers what comes on standard input on standard output instead.\n"
    "\n"
    "  --dir DIR      folder for the COMn link (where the program keeps Com.TXT);\n"
    "                 made, with its parents, when missing\n"
    "  --com N        port number n of the link, 1..255 (default 1)\n"
    "  --loco FILE    CV values from a loco file (lines \"cv,value,range,description\");\n"
    "                 without it every CV reads as its number modulo 256\n"
    "  --set CV=VALUE the CV reads as VALUE, whatever the loco file says; repeatable\n"
    "  --stuck CV     writes to the CV are answered but do not take; repeatable\n"
    "  --stdio        no terminal: answer standard input on standard output until\n"
    "                 end of input\n"
    "  --pieces N     deliver each answer in pieces of N bytes\n"
    "  --gap-ms MS    pause between pieces (default 0)\n"
    "  --pace         send at the pace of a 9600-baud line (about 1 ms a byte)\n"
    "  --delay-ms MS  a slow interface: wait MS before answering each group\n"
    "  --latency-ms MS  answer each group MS after it came, without holding up the next\n"
    "  --late N       answer the N-th transmission (the first is 1; each starts with the\n"
    "                 preamble) --late-ms MS late; later answers wait behind it\n"
    "  --late-ms MS   how late (default 0)\n"
    "  --wrong-echo CV  a read of the CV is answered as one of the next CV on its\n"
    "                 page: that CV's address and value\n"
    "  --left-over HEX  bytes left in the interface before the start, as by another\n"
    "                 program: every group it takes from then on is out of step\n"
    "  --drop-byte G  answer short: in every transmission, the answer to its G-th group\n"
    "                 (the preamble is group 1) lacks its last byte\n"
    "  --extra-byte G answer long: ... is followed by one surplus byte (EE)\n"
    "  --silent       take everything, answer nothing\n"
    "  --stray HEX    bytes nobody asked for (default 5A5A5A5A), sent on SIGUSR1\n"
    "  --stray-after MS  ... and once, MS after the start\n"
    "  --pull-after MS   pull the adapter once, MS after the start (see below)\n"
    "  --replug-after MS plug it back in MS after each pull, on a new pseudo-terminal\n"
    "                 linked as DIR/COMn; CVs written before the pull keep their values.\n"
    "                 Without it a pulled adapter stays out until SIGTERM or SIGINT\n"
    "  --log FILE     log every received 4-byte group as hex, one line each\n"
    "  --help         this text\n"
    "On a terminal it runs until SIGTERM or SIGINT, then removes the link.\n"
    "SIGUSR2 (kill -USR2 PID) pulls the adapter like a USB plug: the pseudo-terminal\n"
    "closes, so the program's open port is hung up, and the link is removed.\n";

bool parseHex(const std::string &text, std::vector<unsigned char> &out)
{
    std::string digits;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
        else if (c != ' ')
            return false;
    }
    if (digits.empty() || digits.size() % 2 != 0)
        return false;
    out.clear();
    for (size_t i = 0; i < digits.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return true;
}

bool parseCvValue(const std::string &text, Options &o)
{
    const auto eq = text.find('=');
    int cv = 0, value = 0;
    if (eq == std::string::npos || !parseInt(text.substr(0, eq), cv) || !parseInt(text.substr(eq + 1), value)
        || cv < 0 || cv >= 1024 || value < 0 || value >= 256)
        return false;
    o.set.emplace_back(cv, value);
    return true;
}

bool parseStuck(const std::string &text, Options &o)
{
    int cv = 0;
    if (!parseInt(text, cv) || cv < 0 || cv >= 1024)
        return false;
    o.stuck.push_back(cv);
    return true;
}

// One option that takes a value; false when `name` is none or `v` is bad.
bool parseValued(const std::string &name, const std::string &v, Options &o)
{
    const std::pair<const char *, std::string *> texts[] = {{"--dir", &o.dir}, {"--loco", &o.loco}, {"--log", &o.log}};
    for (const auto &[n, text] : texts) {
        if (name == n) {
            *text = v;
            return true;
        }
    }
    // Whole numbers and the least each may be.
    const std::tuple<const char *, int *, int> numbers[] = {
        {"--pieces", &o.pieces, 1},
        {"--gap-ms", &o.gapMs, 0},
        {"--delay-ms", &o.delayMs, 0},
        {"--drop-byte", &o.dropByte, 1},
        {"--extra-byte", &o.extraByte, 1},
        {"--latency-ms", &o.latencyMs, 0},
        {"--late", &o.lateTransmission, 1},
        {"--late-ms", &o.lateMs, 0},
        {"--stray-after", &o.strayAfterMs, 0},
        {"--pull-after", &o.pullAfterMs, 0},
        {"--replug-after", &o.replugAfterMs, 0},
    };
    for (const auto &[n, number, least] : numbers) {
        if (name == n)
            return parseInt(v, *number) && *number >= least;
    }
    if (name == "--com")
        return parseInt(v, o.com) && o.com >= 1 && o.com <= 255;
    if (name == "--set")
        return parseCvValue(v, o);
    if (name == "--stuck")
        return parseStuck(v, o);
    if (name == "--stray")
        return parseHex(v, o.stray);
    if (name == "--left-over")
        return parseHex(v, o.leftOver);
    if (name == "--wrong-echo")
        return parseInt(v, o.wrongEcho) && o.wrongEcho >= 0 && o.wrongEcho < 1024;
    return false;
}

// A flag; false when `name` is none.
bool parseFlag(const std::string &name, Options &o)
{
    bool *flag = name == "--pace" ? &o.pace : name == "--stdio" ? &o.stdio : name == "--silent" ? &o.silent : nullptr;
    if (flag)
        *flag = true;
    return flag != nullptr;
}

} // namespace

std::string usage(const std::string &self)
{
    return "Usage: " + self + " --dir DIR [options]\n       " + self + " --stdio [options]\n" + usageText;
}

bool parseInt(const std::string &text, int &out)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < -2147483647L || v > 2147483647L)
        return false;
    out = int(v);
    return true;
}

int parseOptions(int argc, char *argv[], Options &o)
{
    if (argc > 0 && argv[0][0] != '\0') {
        o.self = argv[0];
        o.self.erase(0, o.self.find_last_of('/') + 1);
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << usage(o.self);
            return 0;
        }
        const bool ok = parseFlag(a, o) || (i + 1 < argc && parseValued(a, argv[++i], o));
        if (!ok) {
            std::cerr << o.self << ": bad argument " << a << "\n\n" << usage(o.self);
            return 2;
        }
    }
    if (o.dir.empty() != o.stdio) {
        std::cerr << usage(o.self);
        return 2;
    }
    return -1;
}
