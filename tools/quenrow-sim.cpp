// quenrow-sim: plays the programming interface on a pseudo-terminal, so the
// program can be tried and tested without one. It answers every 4-byte group
// it receives with a 4-byte group: the preamble and write frames are echoed
// (writes are stored), a read frame gets command, address, the CV's value and
// the XOR check.

#include <pty.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <deque>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

// Set by the SIGTERM and SIGINT handler. The main loop, writeAll and both sleep helpers check it,
// so they stop retrying once a stop is asked for.
volatile std::sig_atomic_t stopRequested = 0;
// Set by the SIGUSR1 handler. The main loop sends the stray bytes once per request and then clears
// this flag.
volatile std::sig_atomic_t strayRequested = 0;

void onSignal(int)
{
    stopRequested = 1;
}

void onStraySignal(int)
{
    strayRequested = 1;
}

// The name it was started by: quenrow-sim in the build, installed as
// quenrow-interface-simulator.
std::string self = "quenrow-sim";

const char usageText[] =
    "Plays the CV programming interface on a pseudo-terminal linked as DIR/COMn.\n"
    "Put DIR/Com.TXT with the line \"1,n,\" next to the program to have it use the port.\n"
    "With --stdio it answers what comes on standard input on standard output instead.\n"
    "\n"
    "  --dir DIR      folder for the COMn link (where the program keeps Com.TXT)\n"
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
    "  --drop-byte G  answer short: in every transmission, the answer to its G-th group\n"
    "                 (the preamble is group 1) lacks its last byte\n"
    "  --extra-byte G answer long: ... is followed by one surplus byte (EE)\n"
    "  --silent       take everything, answer nothing\n"
    "  --stray HEX    bytes nobody asked for (default 5A5A5A5A), sent on SIGUSR1\n"
    "  --stray-after MS  ... and once, MS after the start\n"
    "  --log FILE     log every received 4-byte group as hex, one line each\n"
    "  --help         this text\n"
    "On a terminal it runs until SIGTERM or SIGINT, then removes the link.\n";

std::string usage()
{
    return "Usage: " + self + " --dir DIR [options]\n       " + self + " --stdio [options]\n" + usageText;
}

// Filled by main's argument loop. For pieces, delayMs, dropByte, extraByte and latencyMs, zero
// means the feature is off. A strayAfterMs of -1 means no timed stray is sent.
struct Options {
    std::string dir;
    int com = 1;
    std::string loco;
    int pieces = 0;
    int gapMs = 0;
    bool pace = false;
    int delayMs = 0;
    int dropByte = 0;  // group number in a transmission, 0: none
    int extraByte = 0;
    bool silent = false;
    bool stdio = false;
    int latencyMs = 0;
    // Used when --stray is not given. A valid --stray replaces it completely.
    std::vector<unsigned char> stray{0x5A, 0x5A, 0x5A, 0x5A};
    int strayAfterMs = -1;
    std::vector<std::pair<int, int>> set; // CV, value
    std::vector<int> stuck;
    std::string log;
};

// Spaces are skipped and any other non-hex character rejects the text. The digit count must be
// even and non-zero. For example, "5A 5A" gives the digits "5A5A" and then {0x5A, 0x5A}. out is
// cleared only after these checks pass, so a rejected text leaves the default bytes in place.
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

// Uses the monotonic clock, so changes to the wall clock do not move latency or stray deadlines.
long long nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The whole text must be a base-10 number, so "12x" fails the *end check. errno is reset first, so
// a stale ERANGE from an earlier call cannot reject a valid number.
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

// Strips spaces, tabs and double quotes from both ends, and also a carriage return from the end.
// So a field like "\"12\"\r" becomes "12". A field made only of such characters gives an empty
// string, which parseInt rejects.
std::string trim(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\"");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\"\r");
    return s.substr(b, e - b + 1);
}

// Loco file: a header line, then "cv,value,range,description" lines; lines
// whose first two fields are not whole numbers (header, closing line) are skipped.
bool loadLoco(const std::string &path, std::array<int, 1024> &values)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // The first line is always skipped as the header, without being parsed.
        if (first) {
            first = false;
            continue;
        }
        std::stringstream fields(line);
        std::string cvText, valueText;
        if (!std::getline(fields, cvText, ',') || !std::getline(fields, valueText, ','))
            continue;
        int cv = 0, value = 0;
        if (!parseInt(trim(cvText), cv) || !parseInt(trim(valueText), value))
            continue;
        // A CV or value outside these ranges is ignored, so that CV keeps its default.
        if (cv >= 0 && cv < 1024 && value >= 0 && value < 256)
            values[cv] = value;
    }
    // Reports true even if no line parsed. Only a file that cannot be opened gives false.
    return true;
}

// Paces bytes like a 9600-baud line: each byte has its slot of ten bit times
// on one continuous schedule, so sleeping late on one byte does not slow the
// whole answer down.
void waitForNextByteSlot()
{
    // One byte on the line is ten bit times at 9600 baud: 10 / 9600 s is about 1.0417 ms, which is
    // 1041667 ns.
    constexpr long long ByteNs = 1041667;
    // The static keeps one schedule across calls, so consecutive bytes share it.
    static long long next = 0;
    const long long now = nowNs();
    // When more than one slot behind, the schedule restarts at now instead of sending a burst of
    // bytes to catch up.
    if (now - next > ByteNs) // the line was idle: a new schedule
        next = now;
    next += ByteNs;
    const timespec until{time_t(next / 1000000000LL), long(next % 1000000000LL)};
    // The sleep is to an absolute deadline, so a signal that wakes it early retries to the same
    // instant. clock_nanosleep returns its error number directly, so it is compared with EINTR
    // without errno.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR && !stopRequested) {
    }
}

// Splits the time into seconds and nanoseconds: 1500 ms becomes 1 s and 500000000 ns. nanosleep
// writes the time still remaining into ts, so a retry after a signal sleeps only the rest.
void sleepMs(double ms)
{
    if (ms <= 0)
        return;
    timespec ts;
    ts.tv_sec = time_t(ms / 1000);
    ts.tv_nsec = long((ms - ts.tv_sec * 1000.0) * 1e6);
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR && !stopRequested) { }
}

// Gives two upper-case hex digits per byte, separated by single spaces: {0x10, 0x08} becomes "10
// 08". buf holds " XX" plus the terminator.
std::string hexOf(const unsigned char *bytes, size_t count)
{
    std::string s;
    char buf[4];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        s += buf;
    }
    return s;
}

// Loops over partial writes. EAGAIN from the non-blocking master is retried after 1 ms. Any other
// error drops the remaining bytes without a report.
void writeAll(int fd, const unsigned char *bytes, size_t count)
{
    while (count > 0 && !stopRequested) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                sleepMs(1);
                continue;
            }
            return;
        }
        bytes += n;
        count -= size_t(n);
    }
}

// The answer to one received group; writes to the `stuck` CVs do not take,
// as on a decoder that refuses them.
std::array<unsigned char, 4> answer(const std::array<unsigned char, 4> &g, std::array<int, 1024> &values,
                                    const std::vector<int> &stuck)
{
    // Commands 0x88..0x8B write and 0x8C..0x8F read. The low two bits pick a page of 256 CVs: 0x89
    // with g[1] = 0x05 is CV 261. The index is therefore always below 1024.
    const int command = g[0];
    if (command >= 0x88 && command <= 0x8B) {
        const int cv = (command - 0x88) * 256 + g[1];
        if (std::find(stuck.begin(), stuck.end(), cv) == stuck.end())
            values[cv] = g[2];
        return g;
    }
    if (command >= 0x8C && command <= 0x8F) {
        // For a read, 0x8D 0x05 answers with values[261] and the check 0x8D ^ 0x05 ^ value.
        const auto value = static_cast<unsigned char>(values[(command - 0x8C) * 256 + g[1]]);
        return {g[0], g[1], value, static_cast<unsigned char>(g[0] ^ g[1] ^ value)};
    }
    return g; // preamble and anything unknown: echoed
}

} // namespace

int main(int argc, char *argv[])
{
    // Keeps only the base name. When argv[0] has no slash, find_last_of gives npos, npos + 1 wraps
    // to 0, and nothing is erased.
    if (argc > 0 && argv[0][0] != '\0') {
        self = argv[0];
        self.erase(0, self.find_last_of('/') + 1);
    }
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument into out. It returns false when none is left, which makes
        // the option a bad argument.
        auto next = [&](std::string &out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        bool ok = true;
        if (a == "--help" || a == "-h") {
            std::cout << usage();
            return 0;
        } else if (a == "--dir") {
            ok = next(o.dir);
        } else if (a == "--com") {
            ok = next(v) && parseInt(v, o.com) && o.com >= 1 && o.com <= 255;
        } else if (a == "--loco") {
            ok = next(o.loco);
        } else if (a == "--pieces") {
            ok = next(v) && parseInt(v, o.pieces) && o.pieces >= 1;
        } else if (a == "--gap-ms") {
            ok = next(v) && parseInt(v, o.gapMs) && o.gapMs >= 0;
        } else if (a == "--pace") {
            o.pace = true;
        } else if (a == "--set") {
            // If no value follows, eq stays npos and ok becomes false.
            const auto eq = next(v) ? v.find('=') : std::string::npos;
            int cv = 0, value = 0;
            // Both sides must parse and be in range: "5=180" gives CV 5 and value 180, while "5="
            // fails because parseInt rejects an empty text.
            ok = eq != std::string::npos && parseInt(v.substr(0, eq), cv) && parseInt(v.substr(eq + 1), value)
                 && cv >= 0 && cv < 1024 && value >= 0 && value < 256;
            if (ok)
                o.set.emplace_back(cv, value);
        } else if (a == "--stuck") {
            int cv = 0;
            ok = next(v) && parseInt(v, cv) && cv >= 0 && cv < 1024;
            if (ok)
                o.stuck.push_back(cv);
        } else if (a == "--stdio") {
            o.stdio = true;
        } else if (a == "--delay-ms") {
            ok = next(v) && parseInt(v, o.delayMs) && o.delayMs >= 0;
        } else if (a == "--drop-byte") {
            ok = next(v) && parseInt(v, o.dropByte) && o.dropByte >= 1;
        } else if (a == "--extra-byte") {
            ok = next(v) && parseInt(v, o.extraByte) && o.extraByte >= 1;
        } else if (a == "--silent") {
            o.silent = true;
        } else if (a == "--latency-ms") {
            ok = next(v) && parseInt(v, o.latencyMs) && o.latencyMs >= 0;
        } else if (a == "--stray") {
            ok = next(v) && parseHex(v, o.stray);
        } else if (a == "--stray-after") {
            ok = next(v) && parseInt(v, o.strayAfterMs) && o.strayAfterMs >= 0;
        } else if (a == "--log") {
            ok = next(o.log);
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << self << ": bad argument " << a << "\n\n" << usage();
            return 2;
        }
    }
    // Exactly one of --dir and --stdio is needed. Both or neither print the usage and exit with 2.
    if (o.dir.empty() != o.stdio) {
        std::cerr << usage();
        return 2;
    }

    // The layers are applied in order: the CV number modulo 256, then the loco file, then each
    // --set. So --set always wins, and a later --set for the same CV beats an earlier one.
    std::array<int, 1024> values;
    for (int cv = 0; cv < 1024; ++cv)
        values[cv] = cv & 0xFF;
    if (!o.loco.empty() && !loadLoco(o.loco, values)) {
        std::cerr << self << ": cannot read " << o.loco << "\n";
        return 1;
    }
    for (const auto &[cv, value] : o.set)
        values[size_t(cv)] = value;

    // Reads all of standard input before answering, and leaves a trailing 1 to 3 bytes unanswered.
    // Only --set, --stuck, --loco and --silent take effect here. Pieces, pacing, delays, dropped
    // or extra bytes, stray bytes and the log are not applied.
    if (o.stdio) {
        // The same answers without a terminal, for tests that feed a fake port.
        std::vector<unsigned char> in((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        for (size_t at = 0; at + 4 <= in.size(); at += 4) {
            const auto a = answer({in[at], in[at + 1], in[at + 2], in[at + 3]}, values, o.stuck);
            if (!o.silent)
                std::cout.write(reinterpret_cast<const char *>(a.data()), 4);
        }
        std::cout.flush();
        // Exits with 1 if writing the answers failed.
        return std::cout ? 0 : 1;
    }

    FILE *log = nullptr;
    if (!o.log.empty()) {
        // Append mode, so repeated runs add to one log.
        log = std::fopen(o.log.c_str(), "a");
        if (!log) {
            std::cerr << self << ": cannot write " << o.log << "\n";
            return 1;
        }
    }

    int master = -1, slave = -1;
    char slaveName[256] = {};
    if (openpty(&master, &slave, slaveName, nullptr, nullptr) != 0) {
        std::perror((self + ": openpty").c_str());
        return 1;
    }
    termios t;
    // Raw mode, so the terminal layer neither echoes nor translates bytes and every group passes
    // unchanged.
    if (tcgetattr(slave, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        tcsetattr(slave, TCSANOW, &t);
    }
    // Our own slave descriptor stays open, so the program may close and
    // reopen the port without the master seeing a hang-up.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    const std::string link = o.dir + "/COM" + std::to_string(o.com);
    struct stat st;
    // lstat looks at the link itself, not its target. A link left behind by an earlier run is
    // replaced, but a real file stops the start.
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::cerr << self << ": " << link << " exists and is no link; not replacing it\n";
            return 1;
        }
        ::unlink(link.c_str());
    }
    if (symlink(slaveName, link.c_str()) != 0) {
        std::perror((self + ": symlink " + link).c_str());
        return 1;
    }

    // sa_flags stays zero, so a signal that arrives during poll makes it fail with EINTR and the
    // loop re-checks stopRequested.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    struct sigaction straySa {};
    straySa.sa_handler = onStraySignal;
    sigemptyset(&straySa.sa_mask);
    sigaction(SIGUSR1, &straySa, nullptr);
    // With SIGPIPE ignored, a write that would raise it returns an error to writeAll instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    // std::endl flushes, so a caller reading standard output sees the pty name at once.
    std::cout << "COM" << o.com << " -> " << slaveName << std::endl;

    // Bytes received but not yet part of a whole group, kept across reads.
    std::vector<unsigned char> pending;
    int groupInTransmission = 0; // the preamble starts a transmission as group 1
    // Answers held back by the latency: when each is due, in order.
    std::deque<std::pair<long long, std::vector<unsigned char>>> late;
    // An absolute monotonic deadline in nanoseconds. The value -1 means no timed stray.
    long long strayDue = o.strayAfterMs >= 0 ? nowNs() + o.strayAfterMs * 1000000LL : -1;
    while (!stopRequested) {
        // Both triggers are cleared together, so a SIGUSR1 that comes before the timed stray also
        // cancels the timed one.
        if (strayRequested || (strayDue >= 0 && nowNs() >= strayDue)) {
            strayRequested = 0;
            strayDue = -1;
            std::cout << "-> " << hexOf(o.stray.data(), o.stray.size()) << " (stray)" << std::endl;
            writeAll(master, o.stray.data(), o.stray.size());
        }
        // Latency is constant, so the queue is in due-time order and only its front needs
        // checking.
        while (!late.empty() && nowNs() >= late.front().first) {
            writeAll(master, late.front().second.data(), late.front().second.size());
            late.pop_front();
        }
        // Capped at 100 ms so stop, stray and late answers are checked often. With answers
        // waiting, the timeout is the milliseconds until the first is due plus one: 2.3 ms left
        // gives 2 + 1 = 3. Past due gives 0.
        int timeoutMs = 100;
        if (!late.empty())
            timeoutMs = int(std::max(0LL, std::min<long long>(100, (late.front().first - nowNs()) / 1000000 + 1)));
        pollfd p{master, POLLIN, 0};
        const int r = poll(&p, 1, timeoutMs);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (r == 0)
            continue;
        // Without POLLIN, for example on a hang-up, poll would return at once, so a 20 ms pause
        // keeps the loop from spinning.
        if (!(p.revents & POLLIN)) {
            sleepMs(20); // hang-up without data: wait for the next opener
            continue;
        }
        unsigned char buf[512];
        // The master is non-blocking, so n <= 0 also covers EAGAIN and EIO. These are handled with
        // the same pause.
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) {
            sleepMs(20);
            continue;
        }
        pending.insert(pending.end(), buf, buf + n);
        std::vector<unsigned char> out;
        size_t used = 0;
        // Answers every complete group in the buffer. The consumed bytes are erased once, after
        // this loop.
        while (pending.size() - used >= 4) {
            std::array<unsigned char, 4> g{pending[used], pending[used + 1], pending[used + 2], pending[used + 3]};
            used += 4;
            const std::string received = hexOf(g.data(), 4);
            if (log) {
                std::fprintf(log, "%s\n", received.c_str());
                std::fflush(log);
            }
            // The preamble 10 08 00 18 resets the count to 1 and every other group adds one. With
            // --drop-byte 2, the first group after the preamble is answered with 3 bytes.
            groupInTransmission = g == std::array<unsigned char, 4>{0x10, 0x08, 0x00, 0x18} ? 1 : groupInTransmission + 1;
            // In silent mode answer() is not called, so writes are not stored either.
            if (o.silent) {
                std::cout << "<- " << received << std::endl;
                continue;
            }
            const auto a = answer(g, values, o.stuck);
            std::vector<unsigned char> reply(a.begin(), a.end());
            // If both options name the same group, the last byte is dropped and then EE is
            // appended.
            if (groupInTransmission == o.dropByte)
                reply.pop_back();
            if (groupInTransmission == o.extraByte)
                reply.push_back(0xEE);
            std::cout << "<- " << received << "  -> " << hexOf(reply.data(), reply.size()) << std::endl;
            // The delay blocks the whole loop, holding back later groups and stray bytes. Latency
            // instead queues the answer and keeps reading.
            sleepMs(o.delayMs);
            if (o.latencyMs > 0)
                late.emplace_back(nowNs() + o.latencyMs * 1000000LL, reply);
            else
                out.insert(out.end(), reply.begin(), reply.end());
        }
        // A leftover 1 to 3 bytes stay in pending for the next read.
        pending.erase(pending.begin(), pending.begin() + long(used));

        // A piece size of zero means the whole answer goes in one write. With --pieces 3, an
        // 8-byte answer goes out as 3, 3 and 2 bytes, with the gap before the second and third
        // pieces.
        const size_t piece = o.pieces > 0 ? size_t(o.pieces) : out.size();
        for (size_t at = 0; at < out.size() && !stopRequested; at += piece) {
            const size_t count = std::min(piece, out.size() - at);
            if (at > 0)
                sleepMs(o.gapMs);
            if (o.pace) {
                for (size_t k = 0; k < count; ++k) {
                    waitForNextByteSlot();
                    writeAll(master, &out[at + k], 1);
                }
            } else {
                writeAll(master, &out[at], count);
            }
        }
    }

    // An incomplete group still pending at exit is also logged, on its own line.
    if (log) {
        if (!pending.empty())
            std::fprintf(log, "%s\n", hexOf(pending.data(), pending.size()).c_str());
        std::fclose(log);
    }
    // Removes the link only if it still points to this run's pty, so a link that another instance
    // has since replaced is left alone.
    char target[256] = {};
    const ssize_t len = readlink(link.c_str(), target, sizeof target - 1);
    if (len > 0 && std::string(target, size_t(len)) == slaveName)
        ::unlink(link.c_str());
    ::close(slave);
    ::close(master);
    return 0;
}
