#include "loop.h"

#include "signals.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>

#include <poll.h>
#include <unistd.h>

namespace {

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

// MS from now on the monotonic clock; -1 (never) for a negative MS.
long long dueIn(int ms)
{
    return ms >= 0 ? nowNs() + ms * 1000000LL : -1;
}

bool isDue(long long due)
{
    return due >= 0 && nowNs() >= due;
}

} // namespace

Loop::Loop(const Options &o, Decoder &decoder, std::FILE *log)
    : m_o(o), m_decoder(decoder), m_log(log), m_link(o.dir + "/COM" + std::to_string(o.com)),
      m_pending(o.leftOver), m_strayDue(dueIn(o.strayAfterMs)), m_pullDue(dueIn(o.pullAfterMs))
{
}

Loop::~Loop()
{
    logUnfinished();
    if (m_log)
        std::fclose(m_log);
    unlinkIfTo(m_link, m_line.slaveName);
    closeLine(m_line);
}

bool Loop::plugIn()
{
    const std::string self = m_o.self + ": ";
    if (!makeFolders(m_o.dir)) {
        std::perror((self + "mkdir " + m_o.dir).c_str());
        return false;
    }
    if (!openLine(m_line)) {
        std::perror((self + "openpty").c_str());
        return false;
    }
    const std::string error = linkTo(m_link, m_line.slaveName);
    if (!error.empty()) {
        std::cerr << self << error << "\n";
        closeLine(m_line);
        return false;
    }
    std::cout << "COM" << m_o.com << " -> " << m_line.slaveName << std::endl;
    return true;
}

int Loop::run()
{
    while (!stopRequested) {
        if (!pullOrReplugIfDue())
            return 1;
        sendStrayIfDue();
        sendLateAnswers();
        // Unplugged, the master is -1, which poll passes over: it only waits.
        pollfd p{m_line.master, POLLIN, 0};
        const int r = poll(&p, 1, pollTimeoutMs());
        if (r < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (r == 0)
            continue;
        if (!(p.revents & POLLIN)) {
            sleepMs(20); // hang-up without data: wait for the next opener
            continue;
        }
        readAndAnswer();
    }
    return 0;
}

bool Loop::pullOrReplugIfDue()
{
    if (pullRequested || isDue(m_pullDue)) {
        pullRequested = 0;
        m_pullDue = -1;
        pull();
    }
    if (!isDue(m_replugDue))
        return true;
    m_replugDue = -1;
    return plugIn();
}

// The adapter pulled out: the link goes first, then the line, so a program
// that finds its port failing finds no link either. What was on its way is lost.
void Loop::pull()
{
    if (!m_line.plugged())
        return;
    unlinkIfTo(m_link, m_line.slaveName);
    closeLine(m_line);
    logUnfinished();
    m_pending.clear();
    m_late.clear();
    m_groupInTransmission = 0;
    std::cout << "COM" << m_o.com << " pulled" << std::endl;
    m_replugDue = dueIn(m_o.replugAfterMs);
}

void Loop::sendStrayIfDue()
{
    if (!strayRequested && !isDue(m_strayDue))
        return;
    strayRequested = 0;
    m_strayDue = -1;
    const std::string stray = hexOf(m_o.stray.data(), m_o.stray.size());
    if (!m_line.plugged()) {
        std::cout << "-> " << stray << " (stray, lost: unplugged)" << std::endl;
        return;
    }
    std::cout << "-> " << stray << " (stray)" << std::endl;
    writeAll(m_line.master, m_o.stray.data(), m_o.stray.size());
}

void Loop::sendLateAnswers()
{
    while (!m_late.empty() && nowNs() >= m_late.front().first) {
        writeAll(m_line.master, m_late.front().second.data(), m_late.front().second.size());
        m_late.pop_front();
    }
}

// Up to 100 ms, less when something timed is due sooner.
int Loop::pollTimeoutMs() const
{
    long long next = -1;
    for (long long due : {m_late.empty() ? -1 : m_late.front().first, m_strayDue, m_pullDue, m_replugDue}) {
        if (due >= 0 && (next < 0 || due < next))
            next = due;
    }
    if (next < 0)
        return 100;
    return int(std::clamp<long long>((next - nowNs()) / 1000000 + 1, 0, 100));
}

void Loop::readAndAnswer()
{
    unsigned char buf[512];
    const ssize_t n = ::read(m_line.master, buf, sizeof buf);
    if (n <= 0) {
        sleepMs(20);
        return;
    }
    m_pending.insert(m_pending.end(), buf, buf + n);
    Bytes out;
    size_t used = 0;
    for (; m_pending.size() - used >= 4; used += 4)
        answerGroup({m_pending[used], m_pending[used + 1], m_pending[used + 2], m_pending[used + 3]}, out);
    m_pending.erase(m_pending.begin(), m_pending.begin() + long(used));
    send(out);
}

// Logs and answers one group; the answer goes to `out`, or to the late ones.
void Loop::answerGroup(const Group &g, Bytes &out)
{
    const std::string received = hexOf(g.data(), 4);
    if (m_log) {
        std::fprintf(m_log, "%s\n", received.c_str());
        std::fflush(m_log);
    }
    m_groupInTransmission = isPreamble(g) ? 1 : m_groupInTransmission + 1;
    if (isPreamble(g))
        ++m_transmission;
    if (m_o.silent) {
        std::cout << "<- " << received << std::endl;
        return;
    }
    const Group a = m_decoder.answer(g);
    Bytes reply(a.begin(), a.end());
    if (m_groupInTransmission == m_o.dropByte)
        reply.pop_back();
    if (m_groupInTransmission == m_o.extraByte)
        reply.push_back(0xEE);
    std::cout << "<- " << received << "  -> " << hexOf(reply.data(), reply.size()) << std::endl;
    sleepMs(m_o.delayMs);
    const int lateMs = m_transmission == m_o.lateTransmission ? m_o.lateMs : m_o.latencyMs;
    // An answer never overtakes one held back before it.
    if (lateMs > 0 || !m_late.empty())
        m_late.emplace_back(nowNs() + lateMs * 1000000LL, reply);
    else
        out.insert(out.end(), reply.begin(), reply.end());
}

// In pieces with gaps between them, byte by byte at the line's pace, as asked.
void Loop::send(const Bytes &out)
{
    const size_t piece = m_o.pieces > 0 ? size_t(m_o.pieces) : out.size();
    for (size_t at = 0; at < out.size() && !stopRequested; at += piece) {
        const size_t count = std::min(piece, out.size() - at);
        if (at > 0)
            sleepMs(m_o.gapMs);
        if (!m_o.pace) {
            writeAll(m_line.master, &out[at], count);
            continue;
        }
        for (size_t k = 0; k < count; ++k) {
            m_pacer.waitForNextSlot();
            writeAll(m_line.master, &out[at + k], 1);
        }
    }
}

// Bytes of a group that never came whole still go to the log.
void Loop::logUnfinished()
{
    if (!m_log || m_pending.empty())
        return;
    std::fprintf(m_log, "%s\n", hexOf(m_pending.data(), m_pending.size()).c_str());
    std::fflush(m_log);
}

int runOnTerminal(const Options &o, Decoder &decoder)
{
    std::FILE *log = nullptr;
    if (!o.log.empty()) {
        log = std::fopen(o.log.c_str(), "a");
        if (!log) {
            std::cerr << o.self << ": cannot write " << o.log << "\n";
            return 1;
        }
    }
    // Before the link shows, so a signal sent on seeing it is never fatal.
    installSignalHandlers();
    Loop loop(o, decoder, log);
    if (!loop.plugIn())
        return 1;
    return loop.run();
}
