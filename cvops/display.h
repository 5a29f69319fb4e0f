#pragma once

#include "link/answer.h"

class CvTable;

// Shows what the latest bytes of an answer brought: the read values and
// their marks in the table. The panel shows a single CV's once its
// operation has ended.
void Bildschirmausgabe(const Answer &answer, const Answer::Taken &taken, CvTable &table);

// The rows whose group has not come (a cancelled or cut-off answer) get "no
// answer"; the rows answered keep their values.
void markUnanswered(const Answer &answer, CvTable &table);
// The same when the port went away, for the rows whose frame went out
// whole only: the decoder may have acted on them. The rows the transmission
// never reached keep their values and marks.
void markSentUnanswered(const Answer &answer, CvTable &table);
// The answer ended short of what was owed: one byte missing anywhere moves
// every later byte to another row, so none of its values is kept. Its rows
// get back the values they had and "no answer".
void withdrawAnswer(const Answer &answer, CvTable &table);
