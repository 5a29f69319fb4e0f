#pragma once

#include <QList>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

// The speed curve of a loco decoder: the user speed table of CV 67..94
// (speed steps 1..28), the three-point curve of CV 2, 6 and 5, and CV 29
// bit 4, which chooses between them. Values only: the window and the
// command line shape, compare and check curves with these same functions.
namespace SpeedCurve {

constexpr int Steps = 28;
constexpr int FirstStepCv = 67; // speed step 1
constexpr int StartCv = 2, TopCv = 5, MidCv = 6, ConfigCv = 29;
constexpr int ForwardTrimCv = 66, ReverseTrimCv = 95;
constexpr int TableBit = 0x10; // CV 29 bit 4: the decoder uses the table
// The exponent of a curve: 1 is the straight line.
constexpr double MinExponent = 0.2, MaxExponent = 5.0;

// Index 0 is speed step 1.
using Table = std::array<int, Steps>;
// What the decoder was last known to hold, step by step; none: not known.
using KnownTable = std::array<std::optional<int>, Steps>;

// CV 67 for step 1 to CV 94 for step 28.
int stepCv(int step);
// The step a CV holds, or none for a CV outside 67..94.
std::optional<int> cvStep(int cv);
// Everything the curve depends on, read in one transmission:
// CV 2, 5, 6, 29 and 66..95.
QList<int> readList();

// Step i gets A + (B - A) * (i - 1) / 27.
Table straightLine(int a, int b);
// Step i gets A + (B - A) * ((i - 1) / 27)^K; none when K lies outside
// MinExponent..MaxExponent.
std::optional<Table> curve(int a, int b, double k);
bool exponentAllowed(double k);
// Step 1 is CV 2, step 14 CV 6 and step 28 CV 5, straight lines between.
// A CV 5 of 0 or 1 counts as 255 and a CV 6 of 0 or 1 as halfway between
// CV 2 and CV 5, as decoders take them.
Table likeThreePoint(int cv2, int cv5, int cv6);

bool usesTable(int cv29);
// CV 29 with bit 4 set or cleared; its other bits stay as they are.
int withTable(int cv29, bool useTable);

// The steps (2..28) whose value lies below the step before: a table that
// does not rise there. Empty for a rising table; equal neighbours count as
// rising, as a curve's flat start does.
QList<int> fallingSteps(const Table &values);
// The steps whose value differs from what the decoder was last known to
// hold, every step that is not known among them.
QList<int> changedSteps(const Table &values, const KnownTable &known);
// The same as (CV, value) pairs, in the order of the steps.
QList<std::pair<int, int>> changedCvs(const Table &values, const KnownTable &known);

// "V1,V2,...,V28": exactly 28 values 0..255, each as the value boxes take
// it; none for anything else.
std::optional<Table> parseValues(QStringView text);
// An exponent as a person writes it, with a point or a comma ("1.5",
// "1,5"); none when it is no number or lies outside the allowed range.
std::optional<double> parseExponent(QStringView text);

} // namespace SpeedCurve
