#pragma once

#include <QString>
#include <QStringView>

#include <climits>
#include <optional>

// How a text may spell a whole number that is not negative. readNumber() is
// the one reader; the named readers below fix the rules for each kind of
// number, so that every box, cell, file and argument reads it alike.
struct NumberRules
{
    // Blanks the text may have besides the digits.
    enum class Blanks {
        None,    // digits only
        Leading, // plain blanks (U+0020) before the digits
        Around,  // any white space before and after the digits
    };

    int base = 10;                   // 10 or 2; only ASCII digits count
    Blanks blanks = Blanks::None;
    bool digitsThenAnything = false; // the digits at the start count, whatever follows
    int maxDigits = 0;               // more digits than this: no number (0: any count)
    int max = INT_MAX;               // a larger number is no number ...
    bool largerReadAsMax = false;    // ... unless it reads as max
};

// The number the text spells under the rules, or none. Never overflows,
// whatever the length of the text.
std::optional<int> readNumber(QStringView text, const NumberRules &rules);

// A CV number or a value as a person or a loco file writes it: decimal
// digits, leading zeros allowed ("0255" is 255), white space around; no
// sign, no exponent. A number too long for int reads as INT_MAX, so a range
// check refuses it rather than calling it empty.
std::optional<int> wholeNumber(QStringView text);
// The same in binary digits, for the binary box.
std::optional<int> binaryNumber(QStringView text);
// wholeNumber() within a CV's range, 0..1023, and a value's, 0..255.
std::optional<int> cvNumber(QStringView text);
std::optional<int> valueNumber(QStringView text);

// A byte as decimal text ("0".."255") and as exactly eight binary digits.
const QString &valueText(int byte);
const QString &binaryText(int byte);
