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

// A port number: 1..255, the COM numbers there can be.
bool isPortNumber(int n);
// wholeNumber() that is a port number, as an argument gives it.
std::optional<int> portNumber(QStringView text);
// The port a list entry names: the number at the start of its text from the
// fourth character on, after blanks ("COM 3" gives 3). Texts that name no
// port there can be (placeholders, numbers above 255) give 0.
int portNumberOfEntry(QStringView entry);

// A byte as decimal text ("0".."255") and as exactly eight binary digits.
const QString &valueText(int byte);
const QString &binaryText(int byte);
