/*
 * Shared helpers for tests that run once per edition. addEditions adds the "german" column with
 * one row for each edition, and editionTexts turns that flag into the edition's texts.
 * shownCtsTimeout gives the timeout message word for word.
 */
#pragma once

#include "editions/texts.h"

#include <QString>
#include <QTest>

inline const Texts &editionTexts(bool german)
{
    return german ? germanTexts() : englishTexts();
}

// A test's rows for each edition, in the column "german".
inline void addEditions()
{
    QTest::addColumn<bool>("german");
    // A data-driven test reads the flag with QFETCH(bool, german) and passes it to editionTexts.
    QTest::newRow("en") << false;
    QTest::newRow("de") << true;
}

// The CTS timeout message as the user reads it, written out.
inline QString shownCtsTimeout(bool german)
{
    // Written out in full rather than taken from Texts, so a test fails when the shown wording
    // changes.
    return german ? QStringLiteral("Die Schnittstelle ist nicht bereit: Sie hat seit 3 Sekunden keine Daten "
                                   "angenommen. Bitte prüfen Sie, ob sie eingeschaltet und angeschlossen ist. "
                                   "Schalten Sie sie dann aus und wieder ein, bevor Sie es erneut versuchen: Sie "
                                   "kann noch einen Teil eines Befehls halten, und alle weiteren Antworten kämen "
                                   "sonst an der falschen Stelle an.")
                  : QStringLiteral("The interface is not ready: it has not accepted data for 3 seconds. "
                                   "Check that it is switched on and connected. Then switch it off and on again "
                                   "before you try again: it may still hold part of a command, and every later "
                                   "answer would land in the wrong place.");
}
