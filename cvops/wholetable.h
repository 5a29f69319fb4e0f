#pragma once

#include "core/limits.h"
#include "core/operation.h"
#include "cvops/answerwait.h"
#include "link/answer.h"

#include <QList>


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
// the message naming the first that does not, or empty.
QString badRow(const CvTable &table, const Texts &texts, bool withValues);
// Sends the request's frames with the pause, behind a progress display with
// Cancel, and waits for the answer; the settled answer is the caller's.
Reported sendFrames(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table,
                    Answer::Request request);

// The rows of the table as it is: checked, then sent and answered.
Reported readAllRows(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table);
Reported writeAllRows(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table);
