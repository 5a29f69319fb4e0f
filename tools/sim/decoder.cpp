#include "decoder.h"

#include "options.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

std::string trim(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\"");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\"\r");
    return s.substr(b, e - b + 1);
}

} // namespace

bool isPreamble(const Group &g)
{
    return g == Group{0x10, 0x08, 0x00, 0x18};
}

Decoder::Decoder()
{
    for (int cv = 0; cv < 1024; ++cv)
        m_values[size_t(cv)] = cv & 0xFF;
}

// Loco file: a header line, then "cv,value,range,description" lines; lines
// whose first two fields are not whole numbers (header, closing line) are skipped.
bool Decoder::load(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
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
        if (cv >= 0 && cv < 1024 && value >= 0 && value < 256)
            m_values[size_t(cv)] = value;
    }
    return true;
}

Group Decoder::answer(const Group &g)
{
    const int command = g[0];
    if (command >= 0x88 && command <= 0x8B) {
        const int cv = (command - 0x88) * 256 + g[1];
        if (std::find(m_stuck.begin(), m_stuck.end(), cv) == m_stuck.end())
            m_values[size_t(cv)] = g[2];
        return g;
    }
    if (command >= 0x8C && command <= 0x8F) {
        const int page = command - 0x8C;
        const bool wrong = page * 256 + g[1] == m_wrongEcho;
        const auto address = static_cast<unsigned char>(wrong ? (g[1] + 1) & 0xFF : g[1]);
        const auto value = static_cast<unsigned char>(m_values[size_t(page * 256 + address)]);
        return {g[0], address, value, static_cast<unsigned char>(g[0] ^ address ^ value)};
    }
    return g; // preamble and anything unknown: echoed
}
