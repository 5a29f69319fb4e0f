/*
 * Carries an answer's values into the CV table's rows. Bildschirmausgabe fills the rows of the
 * frames just taken: whole-table requests match frames to rows by position, and single requests
 * match them by CV number. The mark functions and withdrawAnswer give the later frames, or every
 * row, "no answer" when the answer stops short. All of them read the request the Answer was
 * started with.
 */
#include "cvops/display.h"

#include "core/numbers.h"
#include "table/cvtable.h"

#include <limits>

namespace {

// A single operation's rows that frame k asks for: those of its CV.
QList<int> rowsOfFrame(const Answer::Request &request, const CvTable &table, int k)
{
    // Frame k counts from 1, and any k outside the request's CVs yields no rows. A row counts only
    // if it both holds the CV now and is listed in the request.
    QList<int> rows;
    if (k < 1 || k > request.cvs.size())
        return rows;
    for (int row : table.rowsWithCv(request.cvs[k - 1])) {
        if (request.rows.contains(row))
            rows << row;
    }
    return rows;
}

} // namespace

void Bildschirmausgabe(const Answer &answer, const Answer::Taken &taken, CvTable &table)
{
    // Nothing is shown when these bytes own nothing or the answer was abandoned.
    if (taken.owned == 0 || answer.abandoned())
        return;
    const Answer::Request &request = answer.request();
    const QList<int> &rows = request.rows;
    if (answer.wholeTable())
        table.showValueLabel();
    // For whole-table requests, frame k belongs to rows[k-1]: frames 3..5 fill rows[2..4]. The
    // size check skips frames beyond the rows.
    for (int k = taken.firstFrame; k <= taken.lastFrame; ++k) {
        const int value = answer.value(k);
        switch (request.mode) {
        case Answer::ReadAll:
            if (k <= rows.size())
                table.setReadValue(rows[k - 1], value);
            break;
        case Answer::WriteAll:
            // The answer to a write frame is not looked at: it confirms the value sent.
            if (k <= rows.size())
                table.markWritten(rows[k - 1]);
            break;
        case Answer::ReadSingle:
            // The table keeps the file's value; the mark tells.
            for (int row : rowsOfFrame(request, table, k))
                table.markRead(row, value);
            break;
        case Answer::WriteSingle:
            for (int row : rowsOfFrame(request, table, k))
                table.setWrittenValue(row, request.valueTexts.value(k - 1));
            break;
        }
    }
}

namespace {

// "No answer" for the frames after those answered, up to `lastFrame`.
void markNoAnswerUpTo(const Answer &answer, CvTable &table, int lastFrame)
{
    const QList<int> &rows = answer.request().rows;
    const int answered = answer.framesAnswered();
    if (answer.wholeTable()) {
        // These are the frames after the last one answered. With 5 answered and 8 rows, rows[5..7]
        // get the mark; lastFrame lowers that limit.
        for (int k = answered + 1; k <= qMin(lastFrame, int(rows.size())); ++k)
            table.markNoAnswer(rows[k - 1]);
    } else {
        for (int k = answered + 1; k <= qMin(lastFrame, int(answer.request().cvs.size())); ++k) {
            for (int row : rowsOfFrame(answer.request(), table, k))
                table.markNoAnswer(row);
        }
    }
}

} // namespace

void markUnanswered(const Answer &answer, CvTable &table)
{
    // No cap, so every frame not answered is marked.
    markNoAnswerUpTo(answer, table, std::numeric_limits<int>::max());
}

void markSentUnanswered(const Answer &answer, CvTable &table)
{
    // Capped at the frames sent, so the rows whose frames never left keep their marks.
    markNoAnswerUpTo(answer, table, answer.framesSent());
}

void withdrawAnswer(const Answer &answer, CvTable &table)
{
    const Answer::Request &request = answer.request();
    for (int i = 0; i < request.rows.size(); ++i) {
        const int row = request.rows[i];
        // Only a read-all request saved its rows' earlier values. The rows of other modes just get
        // "no answer".
        if (request.mode == Answer::ReadAll && i < request.valuesBefore.size())
            table.restoreValue(row, request.valuesBefore[i]);
        table.markNoAnswer(row);
    }
}
