#pragma once

#include "core/operation.h"
#include "platform/desktop.h"

#include <QString>

#include <memory>

class Answer;
class CvTable;
class PortSession;
struct Texts;

// Before an operation sends: what the previous one is still owed is awaited,
// for at most the answer silence, and whatever it brings reaches no row; then
// anything the port still holds is dropped. False when the user cancelled
// that wait: the operation must not send.
bool settleAnswer(PortSession &session, Answer &answer, Desktop &desktop, const Texts &texts);

// How long a byte beyond a complete answer may still take to come: it would
// follow the answer's last group on the line within a few byte times (four
// at 9600 baud, 10 bits a byte: about 4.2 ms), and a USB adapter holds what
// it received for up to its latency timer (16 ms for FTDI's chips by
// default) before the host sees it; two of those allow for a poll missed.
constexpr int SurplusBytes = 4;
constexpr int UsbLatencyAllowanceMs = 2 * 16;
constexpr int SurplusWaitMs = (SurplusBytes * 10 * 1000 + 9600 - 1) / 9600 + UsbLatencyAllowanceMs;

enum class AnswerEnd {
    Complete,  // every byte owed has come
    Short,     // the line stayed silent for the answer silence first
    Mismatch,  // groups that echo another request and no answer of ours after them
    Cancelled, // the user cancelled the wait
    PortGone,  // the port closed while waiting
};

// Keeps the progress display up and delivers events until the answer owed is
// complete, the line stays silent for AnswerSilenceMs, the user cancels or
// the port goes away. A slow answer is not a short one: every byte that comes
// starts the silence anew. Silence after a group that did not echo its own
// is a mismatch, not a short answer.
AnswerEnd awaitAnswer(PortSession &session, const Answer &answer, Desktop::Progress &progress);

// How an operation ended, and what the user is to be told of it (empty:
// nothing). The engine shows it; nothing below it does.
struct Reported
{
    Outcome outcome = Outcome::Done;
    QString message;
};

// How an answer ended, and how its sending went.
struct AnswerResult
{
    AnswerEnd end = AnswerEnd::Complete;
    bool allSent = true;
    Outcome stopped = Outcome::Done; // why sending stopped, when not all was sent
    // What the operation's end means for its front end.
    Outcome outcome() const;
};

// The answer is over. Line errors in its last bytes show while the
// operation is still on screen; then the progress display closes, a short
// answer is taken back and the rows of a cut-off one that were not answered
// get "no answer" (when the port went away, only those whose frame went
// out): nothing more reaches its rows. A short answer to a
// transmission that went out whole is reported; one cut short has had its
// message. A mismatched answer is taken back and reported like a short one,
// always: it says the interface is out of step. Stale groups skipped before
// an answer that then came whole are reported as stray bytes. Gives the
// message for the user; empty when there is none.
QString endAnswer(PortSession &session, Answer &answer, CvTable &table, const Texts &texts,
                  std::unique_ptr<Desktop::Progress> progress, const AnswerResult &result);
