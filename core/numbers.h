#pragma once

#include <QStringView>

#include <climits>
#include <optional>

// How a text may spell a whole number that is not negative. Every box, cell
// and file field that holds a number states its own rules; readNumber() is
// the one reader for all of them.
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
