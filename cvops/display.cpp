#include "cvops/display.h"

#include "core/numbers.h"
#include "core/view.h"
#include "table/cvtable.h"

#include <limits>

void Bildschirmausgabe(const Answer &answer, const Answer::Taken &taken, CvTable &table, View &view)
{
    if (taken.owned == 0 || answer.abandoned())
        return;
    const Answer::Request &request = answer.request();
    const QList<int> &rows = request.rows;
    if (answer.wholeTable())
        table.showValueLabel();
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
            if (k != 1)
                break;
            // The panel shows the value; the table keeps the file's and its mark tells.
            for (int row : rows)
                table.markRead(row, value);
            view.setBoxText(View::Box::Value, valueText(value));
            view.setBoxText(View::Box::Binary, binaryText(value));
            break;
        case Answer::WriteSingle:
            if (k != 1)
                break;
            for (int row : rows)
                table.setWrittenValue(row, request.valueText);
            view.setBoxText(View::Box::Cv, request.cvText);
            view.setBoxText(View::Box::Value, request.valueText);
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
        for (int k = answered + 1; k <= qMin(lastFrame, int(rows.size())); ++k)
            table.markNoAnswer(rows[k - 1]);
    } else if (answered < 1 && lastFrame >= 1) {
        for (int row : rows)
            table.markNoAnswer(row);
    }
}

} // namespace

void markUnanswered(const Answer &answer, CvTable &table)
{
    markNoAnswerUpTo(answer, table, std::numeric_limits<int>::max());
}

void markSentUnanswered(const Answer &answer, CvTable &table)
{
    markNoAnswerUpTo(answer, table, answer.framesSent());
}

void withdrawAnswer(const Answer &answer, CvTable &table)
{
    const Answer::Request &request = answer.request();
    for (int i = 0; i < request.rows.size(); ++i) {
        const int row = request.rows[i];
        if (request.mode == Answer::ReadAll && i < request.valuesBefore.size())
            table.restoreValue(row, request.valuesBefore[i]);
        table.markNoAnswer(row);
    }
}
