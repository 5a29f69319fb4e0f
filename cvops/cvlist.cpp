#include "cvops/cvlist.h"

#include "cvops/answerwait.h"
#include "cvops/wholetable.h"
#include "editions/texts.h"
#include "link/answer.h"
#include "link/frames.h"
#include "link/portsession.h"
#include "table/cvtable.h"

namespace {

// What each CV got once the answer is over. A short or mismatched answer
// was taken back whole; otherwise a frame's value counts once its group came.
QList<CvValue> valuesOf(const Answer &answer, const QList<int> &cvs, Outcome outcome, bool write)
{
    QList<CvValue> values;
    const int answered = answer.framesAnswered();
    const int sent = answer.framesSent();
    for (int k = 1; k <= cvs.size(); ++k) {
        CvValue v;
        v.cv = cvs[k - 1];
        if (outcome == Outcome::ShortAnswer)
            v.why = CvFailure::Short;
        else if (outcome == Outcome::Mismatch)
            v.why = CvFailure::Mismatch;
        else if (k <= answered)
            v.value = write ? std::optional<int>() : std::optional<int>(answer.value(k));
        else if (outcome == Outcome::Cancelled)
            v.why = CvFailure::Cancelled;
        else if (k <= sent)
            v.why = CvFailure::NoAnswer;
        else
            v.why = CvFailure::Cut;
        values << v;
    }
    return values;
}

Answer::Request request(Answer::Mode mode, const CvTable &table, const QList<int> &cvs)
{
    Answer::Request r;
    r.mode = mode;
    r.anzahl = int(cvs.size());
    r.bytes = Vorspann();
    r.cvs = cvs;
    for (int cv : cvs) {
        for (int row : table.rowsWithCv(cv)) {
            if (!r.rows.contains(row))
                r.rows << row;
        }
    }
    return r;
}

// Sends the preamble and one frame, then waits for their 8 bytes of answer.
Reported sendOne(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table,
                Answer::Request request)
{
    answer.start(std::move(request));
    int sent = 0;
    AnswerResult result;
    result.allSent = Senden(session, answer, answer.request().bytes, false, [&sent](int count) {
        sent = count;
        return true;
    });
    result.stopped = session.isOpen() ? Outcome::NotReady : Outcome::PortGone;
    // Nothing went out, so nothing is owed.
    if (sent == 0)
        return {result.stopped, QString()};
    auto progress = desktop.startProgress(texts.progressWaiting, texts.progressCancel, 0);
    result.end = awaitAnswer(session, answer, *progress);
    const QString message = endAnswer(session, answer, table, texts, std::move(progress), result);
    return {result.outcome(), message};
}

CvsReported send(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table,
                 Answer::Request request, bool write)
{
    const QList<int> cvs = request.cvs;
    CvsReported reported;
    CvsResult &result = reported.result;
    if (!settleAnswer(session, answer, desktop, texts)) {
        // Nothing went out: the answer is still the previous operation's.
        result.outcome = Outcome::Cancelled;
        for (int cv : cvs)
            result.cvs << CvValue{cv, std::nullopt, CvFailure::Cancelled};
        return reported;
    }
    const Reported sent = cvs.size() == 1 ? sendOne(texts, desktop, session, answer, table, std::move(request))
                                          : sendFrames(texts, desktop, session, answer, table, std::move(request));
    result.outcome = sent.outcome;
    reported.message = sent.message;
    result.framesSent = answer.framesSent();
    result.cvs = valuesOf(answer, cvs, result.outcome, write);
    return reported;
}

} // namespace

CvsReported readCvList(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table,
                     const QList<int> &cvs)
{
    Answer::Request r = request(Answer::ReadSingle, table, cvs);
    for (int cv : cvs)
        r.bytes += RahmenBilden(Direction::Read, cv);
    return send(texts, desktop, session, answer, table, std::move(r), false);
}

CvsReported writeCvList(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table,
                      const QList<CvWrite> &writes)
{
    QList<int> cvs;
    for (const CvWrite &w : writes)
        cvs << w.cv;
    Answer::Request r = request(Answer::WriteSingle, table, cvs);
    for (const CvWrite &w : writes) {
        r.bytes += RahmenBilden(Direction::Write, w.cv, w.value);
        r.valueTexts << (w.valueText.isEmpty() ? QString::number(w.value) : w.valueText);
    }
    if (!writes.isEmpty()) {
        r.cvText = writes[0].cvText.isEmpty() ? QString::number(writes[0].cv) : writes[0].cvText;
        r.valueText = r.valueTexts[0];
    }
    CvsReported reported = send(texts, desktop, session, answer, table, std::move(r), true);
    // The interface confirmed the value it was sent.
    QList<CvValue> &values = reported.result.cvs;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (values[i].why == CvFailure::None)
            values[i].value = writes[i].value;
    }
    return reported;
}
