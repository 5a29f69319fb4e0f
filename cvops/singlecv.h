#pragma once

#include "core/operation.h"

class Answer;
class CvTable;
class Desktop;
class PortSession;
class View;
struct Texts;

// The panel's two operations, on the texts of its boxes. The answer goes to
// the panel and to the table's rows of the CV.
Outcome readSingleCv(const Texts &texts, Desktop &desktop, View &view, PortSession &session, Answer &answer,
                     CvTable &table);
Outcome writeSingleCv(const Texts &texts, Desktop &desktop, View &view, PortSession &session, Answer &answer,
                      CvTable &table);
