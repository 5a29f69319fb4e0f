#pragma once

class Bench;
class Out;

// The address the decoder answers to, as CV 29's bit 5 chooses it: "1234
// long" or "3 short" on out, or one JSON object. The exit status.
int showAddress(Bench &bench, bool json, Out &out);

// Writes address 1..10239: CV 1, or CV 17 before CV 18 when it is long
// (above 127, or asked for), then bit 5 of CV 29, read first and written
// only when it changes. With verify each CV written is read back. The exit status.
int setAddress(Bench &bench, int address, bool asLong, bool verify);
