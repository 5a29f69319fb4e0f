#pragma once

#include "core/limits.h"
#include "core/operation.h"
#include "link/answer.h"

#include <QList>

#include <functional>

class CvTable;
class Desktop;
class PortSession;
struct Texts;

// While a table is sent, events (answers, Cancel) are delivered this often,
// by the port's clock.
constexpr int DeliverEventsEveryMs = 40;

// The rows write all sends, in the order it sends them: from the last row
// up, without those it leaves out.
QList<int> writeAllOrder(const CvTable &table);

// Every CV row holds a CV number 0..1023 and, withValues, a value 0..255;
// the first that does not is named in a message.
bool tableRowsValid(const CvTable &table, Desktop &desktop, const Texts &texts, bool withValues);
// Sends the request's frames with the pause, behind a progress display with
// Cancel, and waits for the answer; the settled answer is the caller's.
Outcome sendFrames(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table,
                   Answer::Request request);

// The rows of the table as it is: checked, then sent and answered.
Outcome readAllRows(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table);
Outcome writeAllRows(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table);

// The buttons' operations: the port test and the load prompts, then the
// rows. loadFile asks for a loco file and loads it (false: none chosen);
// quit ends the program.
Outcome readAllCvs(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table,
                   const std::function<bool()> &loadFile);
Outcome writeAllCvs(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table,
                    const std::function<bool()> &loadFile, const std::function<void()> &quit);
