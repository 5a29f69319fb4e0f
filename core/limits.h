#pragma once

// The numbers the whole program keeps to; each is defined here alone.
namespace Limits {

// The table's slots: the header row and at most 1024 CV rows.
constexpr int Slots = 1025;
constexpr int MaxCvRows = Slots - 1;
// A CV number and a value, as the frames carry them.
constexpr int MaxCv = 1023;
constexpr int MaxValue = 255;
// The port search tries COM 1 to COM 16, so a port file's count is at most 16;
// a port number fits one byte.
constexpr int MaxPorts = 16;
constexpr int MaxPortNumber = 255;
// Larger files are no loco files; reading them whole would only eat memory.
constexpr long long MaxLocoFileBytes = 64 * 1024 * 1024;

} // namespace Limits

// CV 7 (version) and CV 8 (manufacturer) are read-only, and many decoders
// take a write to CV 8 as "reset to factory settings": write all leaves them
// out; read all reads them, and write single writes them on purpose.
inline bool leftOutOfWriteAll(int cv)
{
    return cv == 7 || cv == 8;
}

namespace Limits {

} // namespace Limits
