#pragma once

#include "core/cvresult.h"

#include <QList>
#include <QString>

class Answer;
class CvTable;
class Desktop;
class PortSession;
struct Texts;

// A list of CVs read, or of (CV, value) pairs written, in one transmission:
// the preamble and one frame each. The rows of each CV take what its answer
// brings as read single and write single leave them. One CV waits behind
// the waiting display, as the panel's buttons always have; several go out
// paced behind the sending display with Cancel, as a table does. The caller
// has checked the port and the numbers. The message is for the user (empty:
// nothing to say); the engine shows it.
struct CvsReported
{
    CvsResult result;
    QString message;
};
CvsReported readCvList(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table,
                       const QList<int> &cvs);
CvsReported writeCvList(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table,
                        const QList<CvWrite> &writes);
