#pragma once

#include "decoder.h"
#include "line.h"
#include "options.h"
#include "timing.h"

#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

// The interface on a pseudo-terminal: answers what the program sends until
// SIGTERM or SIGINT, and is pulled out and plugged back in as the options
// and SIGUSR2 ask.
class Loop
{
public:
    // Takes over `log` (may be null).
    Loop(const Options &o, Decoder &decoder, std::FILE *log);
    // Logs an unfinished group, removes the link, closes the line.
    ~Loop();
    Loop(const Loop &) = delete;
    Loop &operator=(const Loop &) = delete;

    // A new pseudo-terminal, linked as DIR/COMn (the folder made if need be)
    // and said on standard output; false, said on standard error, when that failed.
    bool plugIn();
    // Until a stop request: 0, or 1 when plugging back in failed.
    int run();

private:
    using Bytes = std::vector<unsigned char>;

    bool pullOrReplugIfDue();
    void pull();
    void sendStrayIfDue();
    void sendLateAnswers();
    int pollTimeoutMs() const;
    void readAndAnswer();
    void answerGroup(const Group &g, Bytes &out);
    void send(const Bytes &out);
    void logUnfinished();

    const Options &m_o;
    Decoder &m_decoder;
    std::FILE *m_log;
    const std::string m_link;
    Line m_line;
    Bytes m_pending; // received, not yet a whole group
    int m_groupInTransmission = 0; // the preamble starts a transmission as group 1
    int m_transmission = 0; // transmissions since the start, each begun by the preamble
    // Answers held back by the latency: when each is due, in order.
    std::deque<std::pair<long long, Bytes>> m_late;
    long long m_strayDue = -1; // -1: none due
    long long m_pullDue = -1;
    long long m_replugDue = -1;
    BytePacer m_pacer;
};

// Plays the interface on a pseudo-terminal; the exit code.
int runOnTerminal(const Options &o, Decoder &decoder);
