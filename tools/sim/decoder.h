#pragma once

#include <array>
#include <string>
#include <vector>

// What the program sends and the interface answers: four bytes at a time.
using Group = std::array<unsigned char, 4>;

// The preamble that opens each transmission.
bool isPreamble(const Group &g);

// The decoder behind the interface: its 1024 CVs and the answer to each
// group. It outlives a pulled adapter, as the decoder on the track would.
class Decoder
{
public:
    // Every CV reads as its number modulo 256.
    Decoder();

    // The values of a loco file; false when it cannot be read.
    bool load(const std::string &path);
    void set(int cv, int value) { m_values[size_t(cv)] = value; }
    // Writes to the CV are answered but do not take, as on a decoder that refuses them.
    void stick(int cv) { m_stuck.push_back(cv); }
    // A read of the CV is answered as if it asked for the next CV of its page.
    void echoWrongly(int cv) { m_wrongEcho = cv; }

    // The answer to one received group: the preamble, write frames and
    // anything unknown are echoed (writes are stored), a read frame gets
    // command, address, the CV's value and the XOR check.
    Group answer(const Group &g);

private:
    std::array<int, 1024> m_values;
    std::vector<int> m_stuck;
    int m_wrongEcho = -1;
};
