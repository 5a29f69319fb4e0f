#pragma once

#include <string>
#include <utility>
#include <vector>

struct Options {
    std::string self = "quenrow-sim"; // the name it was started by, for messages
    std::string dir;
    int com = 1;
    std::string loco;
    int pieces = 0;
    int gapMs = 0;
    bool pace = false;
    int delayMs = 0;
    int dropByte = 0; // group number in a transmission, 0: none
    int extraByte = 0;
    bool silent = false;
    bool stdio = false;
    int latencyMs = 0;
    int lateTransmission = 0; // answered lateMs late, counted from 1; 0: none
    int lateMs = 0;
    int wrongEcho = -1; // a read of this CV echoes the next address; -1: none
    std::vector<unsigned char> leftOver; // held at the start, as part of a group
    std::vector<unsigned char> stray{0x5A, 0x5A, 0x5A, 0x5A};
    int strayAfterMs = -1;
    int pullAfterMs = -1;
    int replugAfterMs = -1; // -1: a pulled adapter stays out
    std::vector<std::pair<int, int>> set; // CV, value
    std::vector<int> stuck;
    std::string log;
};

std::string usage(const std::string &self);

// Fills `o` from the command line. Returns -1 to go on, else the exit code:
// 0 after --help, 2 after a bad argument (both printed).
int parseOptions(int argc, char *argv[], Options &o);

// A whole decimal number, nothing else.
bool parseInt(const std::string &text, int &out);
