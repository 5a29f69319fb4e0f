#pragma once

#include "core/operation.h"

#include <QList>
#include <QString>

#include <optional>

// Why a CV asked for has no value.
enum class CvFailure {
    None,      // it has its value
    NoAnswer,  // its frame went out, but its answer did not come
    Short,     // the answer stayed short: none of its values is kept
    Mismatch,  // the answer did not echo the request: none of its values is kept
    Cut,       // the transmission stopped before its frame went out
    Cancelled, // the user cancelled before its answer came
};

// One CV of a typed operation: its value (read, or for a write the value the
// interface confirmed or, with verify, read back), or why there is none.
struct CvValue
{
    int cv = -1;
    std::optional<int> value;
    CvFailure why = CvFailure::None;
};

// One CV to write. The texts are how a person typed the CV and the value:
// the table's rows take the value text, and the panel shows both again once
// the interface confirmed them. Empty: the numbers.
struct CvWrite
{
    int cv = -1;
    int value = 0;
    QString cvText, valueText;
};

// What a typed operation brought, CV by CV in the order asked.
struct CvsResult
{
    Outcome outcome = Outcome::Done;
    QList<CvValue> cvs;
    // More bytes came than the answer has: its values cannot be matched to
    // the CVs, though each group echoed its own.
    bool surplus = false;
    // Frames that went out whole in the last transmission, the preamble not counted.
    int framesSent = 0;
};
