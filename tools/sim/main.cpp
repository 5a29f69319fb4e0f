// quenrow-sim: plays the programming interface on a pseudo-terminal, so the
// program can be tried and tested without one. It answers every 4-byte group
// it receives with a 4-byte group: the preamble and write frames are echoed
// (writes are stored), a read frame gets command, address, the CV's value and
// the XOR check.

#include "decoder.h"
#include "loop.h"
#include "options.h"

#include <iostream>
#include <iterator>
#include <vector>

namespace {

// The decoder the options describe; false, said, when its loco file cannot be read.
bool makeDecoder(const Options &o, Decoder &decoder)
{
    if (!o.loco.empty() && !decoder.load(o.loco)) {
        std::cerr << o.self << ": cannot read " << o.loco << "\n";
        return false;
    }
    for (const auto &[cv, value] : o.set)
        decoder.set(cv, value);
    for (int cv : o.stuck)
        decoder.stick(cv);
    if (o.wrongEcho >= 0)
        decoder.echoWrongly(o.wrongEcho);
    return true;
}

// The same answers without a terminal, for tests that feed a fake port.
int runOnStdio(const Options &o, Decoder &decoder)
{
    std::vector<unsigned char> in((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    for (size_t at = 0; at + 4 <= in.size(); at += 4) {
        const Group a = decoder.answer({in[at], in[at + 1], in[at + 2], in[at + 3]});
        if (!o.silent)
            std::cout.write(reinterpret_cast<const char *>(a.data()), 4);
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    Options o;
    const int parsed = parseOptions(argc, argv, o);
    if (parsed >= 0)
        return parsed;
    Decoder decoder;
    if (!makeDecoder(o, decoder))
        return 1;
    return o.stdio ? runOnStdio(o, decoder) : runOnTerminal(o, decoder);
}
