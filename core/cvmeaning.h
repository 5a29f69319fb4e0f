#pragma once

#include "editions/texts.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

// What the values of the standard CVs mean, in an edition's words: one table
// for the grid's tooltips and the command line alike.

constexpr int MaxShortAddress = 127;
constexpr int MaxLongAddress = 10239;
// CV 17 of a long address: 192 + address / 256, so 192..231.
constexpr int MinLongAddressHigh = 192;
constexpr int MaxLongAddressHigh = MinLongAddressHigh + MaxLongAddress / 256;
// CV 29 bit 5: the decoder answers to the long address (CV 17/18), not CV 1.
constexpr int Cv29LongAddressBit = 5;

// What the value of a standard CV means, as NMRA S-9.2.2 describes it;
// empty when we know no meaning for the CV or the value is not 0..255.
// CV 29 of a loco lists its bits: always the address kind and the speed
// steps, then analog operation, direction, RailCom, speed table and bit 6,
// each only when set; with bit 7 set it is an accessory decoder, said alone.
QString cvMeaning(const Texts &texts, int cv, int value);

// CV 17 and 18 together: the long address 1..10239, or none when CV 17 is
// outside 192..231, CV 18 outside 0..255 or the address is 0.
std::optional<int> longAddress(int cv17, int cv18);

// The values of CV 17 and CV 18 for a long address 1..10239; none for any
// other address.
std::optional<std::pair<int, int>> longAddressBytes(int address);

// CV 17 and 18 together, in the edition's words: the long address, or that
// they give none; with CV 29's value, also when the decoder does not use it.
QString longAddressMeaning(const Texts &texts, int cv17, int cv18, std::optional<int> cv29 = std::nullopt);

// What the value of a CV means beside the values of others (valueOf gives a
// CV's value, none when it has none): CV 17 and 18 mean the long address
// they make when both have a value, with CV 29's when it has one; CV 15 and
// 16 whether they lock the decoder; CV 3, 4 and 67..94 take the speed steps
// and the speed table in use from a loco's CV 29.
QString cvMeaningAmong(const Texts &texts, int cv, int value, const std::function<std::optional<int>(int)> &valueOf);
