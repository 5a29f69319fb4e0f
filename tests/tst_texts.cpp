#include "tests/support/testsupport.h"

#include "platform/widgets/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>

// Every text of both editions, written out here once more by hand, so a typo
// in a table (a lost blank, a "corrected" misspelling) fails. The captions of
// the controls and menus are checked on the window itself in tst_window.
class TestTexts : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void addedMessages_data();
    void addedMessages();
    void addedTexts_data();
    void addedTexts();
    void addedTablesComplete();
    void layoutDifferences_data();
    void layoutDifferences();
    void restOfLayoutIsShared();
    void windowTitle_data();
    void windowTitle();
};

namespace {

struct Row {
    const char *name;
    QString Texts::*member;
    const char *en;
    const char *de;
};

const Row rows[] = {
    {"windowTitle", &Texts::windowTitle, "Quenrow 1.5", "Quenrow 1.5  "},
    {"programTitle", &Texts::programTitle, "Taliskor20-09-08", "TaliskorV1.5b-22-09-08"},
    {"headerCV", &Texts::headerCV, "CV", "CV"},
    {"headerValue", &Texts::headerValue, "Value", "Wert"},
    {"headerRange", &Texts::headerRange, "Range", "Bereich"},
    {"headerDescription", &Texts::headerDescription, "Description", "Beschreibung"},
    {"portPlaceholder", &Texts::portPlaceholder, "Select Com Port", "Com-Port"},
    {"noPortAvailable", &Texts::noPortAvailable, "Kein Comport verfügbar", "Kein Comport verfügbar"},
    {"defaultLocoName", &Texts::defaultLocoName, "Lok", "Lok"},
    {"openFilter", &Texts::openFilter, "Text-Dateien (*.TXT)_|*.TXT|Alle Dateien (*.*)|*.*",
     "Text-Dateien (*.TXT)_|*.TXT|Alle Dateien (*.*)|*.*"},
    {"saveFilter", &Texts::saveFilter, "Text-Dateien (*.TXT)_|*.TXT|Alle Dateien(*.*)|*.*",
     "Text-Dateien (*.TXT)_|*.TXT|Alle Dateien(*.*)|*.*"},

    {"msgNoComPortPresent", &Texts::msgNoComPortPresent, "Error! No Com Port present",
     "Fehler! Sind eventuell keine COM-Ports vorhanden oder die Einstellungen falsch?"},
    {"msgPortAlreadyOpen", &Texts::msgPortAlreadyOpen, "One Com Port is open. Please close Com Port.",
     "Es ist bereits ein Port geöffnet. Bitte vorher schließen!"},
    {"msgUseNoPortNumber", &Texts::msgUseNoPortNumber, "No Com Port assigned. Please select !",
     "Fehler! Sind eventuell keine COM-Ports vorhanden?"},

    {"msgReadNoPort", &Texts::msgReadNoPort, "No Com Port assigned. Please select !",
     "Es ist noch kein Port geöffnet. Bitte vorher öffnen"},
    {"msgReadNoCv", &Texts::msgReadNoCv, "Ther is no CV input.",
     "Sie haben keine CV eingegeben oder Abbrechen angeklickt."},
    {"msgReadCvTooHigh", &Texts::msgReadCvTooHigh, "Ther is no CV input.", "Sie haben eine zu hohe CV eingegeben."},
    {"msgWriteNoPort", &Texts::msgWriteNoPort, "No Com Port assigned. Please select ",
     "Es ist noch kein Port geöffnet. Bitte vorher öffnen"},
    {"msgWriteNoCv", &Texts::msgWriteNoCv, "No CV input.", "Sie haben keine CV eingegeben oder Abbrechen angeklickt."},
    {"msgWriteCvTooHigh", &Texts::msgWriteCvTooHigh, "The CV is to high.", "Sie haben eine zu hohe CV eingegeben."},
    {"msgNoValue", &Texts::msgNoValue, "No value entered or canceled.",
     "Sie haben keinen Wert eingegeben oder Abbrechen angeklickt."},
    {"msgValueTooHighDecimal", &Texts::msgValueTooHighDecimal, "The account is to high.",
     "Sie haben eine zu hohe Wert eingegeben."},
    {"msgValueTooHighBinary", &Texts::msgValueTooHighBinary, "The account is to high.",
     "Sie haben einen zu hohe Wert eingegeben."},

    {"msgReadAllNoPort", &Texts::msgReadAllNoPort, "No Com Port assigned. Please select! ",
     "Es ist noch kein Port geöffnet. Bitte vorher öffnen"},
    {"msgWriteAllNoPort", &Texts::msgWriteAllNoPort, "No Com Port assigned. Please select ",
     "Es ist noch kein Port geöffnet. Bitte vorher öffnen"},
    {"msgLoadFileFirst", &Texts::msgLoadFileFirst, "Load file first !", "Erst Datei laden !"},
    {"msgLoadFileWithValues", &Texts::msgLoadFileWithValues, "Load file with values!",
     "Richtige Datei mit Werten Laden!"},

    {"msgEof", &Texts::msgEof, "Datenverlust12!", "Datenverlust12!"},
    {"msgBreak", &Texts::msgBreak, "Datenverlust1!", "Datenverlust1!"},
    {"msgFrame", &Texts::msgFrame, "Datenverlust2!", "Datenverlust2!"},
    {"msgOverrun", &Texts::msgOverrun, "Datenverlust!", "Datenverlust!"},
    {"msgParity", &Texts::msgParity, "Datenverlust3!", "Datenverlust3!"},
    {"msgTxFull", &Texts::msgTxFull, "Datenverlust4!", "Datenverlust4!"},
    {"msgDcb", &Texts::msgDcb, "Datenverlust5!", "Datenverlust5!"},
};

// Messages the program adds of its own; their wording is free, but each must
// exist in both editions and take the same arguments.
struct Added {
    const char *name;
    QString Texts::*member;
    int arguments;
};

const Added added[] = {
    {"msgCtsTimeout", &Texts::msgCtsTimeout, 1},
    {"msgDeviceLost", &Texts::msgDeviceLost, 0},
    {"msgDeviceLostUnwatched", &Texts::msgDeviceLostUnwatched, 0},
    {"msgFileUnreadable", &Texts::msgFileUnreadable, 1},
    {"msgFileTooLong", &Texts::msgFileTooLong, 2},
    {"msgSaveFailed", &Texts::msgSaveFailed, 2},
    {"msgSaveFailedCopyKept", &Texts::msgSaveFailedCopyKept, 3},
    {"msgWriteThroughFailed", &Texts::msgWriteThroughFailed, 2},
    {"msgUnencodable", &Texts::msgUnencodable, 1},
    {"lineBreak", &Texts::lineBreak, 0},
    {"msgPrintFailed", &Texts::msgPrintFailed, 1},
    {"msgPortFileUnwritable", &Texts::msgPortFileUnwritable, 1},
    {"msgPortFileLocation", &Texts::msgPortFileLocation, 1},
    {"msgBadRowCv", &Texts::msgBadRowCv, 2},
    {"msgBadRowValue", &Texts::msgBadRowValue, 2},
    {"msgTransmissionCancelled", &Texts::msgTransmissionCancelled, 0},
    {"msgCancelledAfterSending", &Texts::msgCancelledAfterSending, 0},
    {"msgAnswerLength", &Texts::msgAnswerLength, 2},
    {"msgStrayBytes", &Texts::msgStrayBytes, 1},
    {"msgLastLineDropped", &Texts::msgLastLineDropped, 1},
    {"progressSending", &Texts::progressSending, 0},
    {"progressWaiting", &Texts::progressWaiting, 0},
    {"progressCancel", &Texts::progressCancel, 0},
    // Tooltips of the value marks: %1 the decoder's value, %2 the file's.
    {"markFromFile", &Texts::markFromFile, 0},
    {"markReadSame", &Texts::markReadSame, 1},
    {"markReadDifferent", &Texts::markReadDifferent, 2},
    {"markWritten", &Texts::markWritten, 1},
    {"markNoAnswer", &Texts::markNoAnswer, 0},
    {"markNotWritten", &Texts::markNotWritten, 0},
    {"markReadNoFile", &Texts::markReadNoFile, 1},
    // What a screen reader calls the grid and the port list.
    {"grdTabelleName", &Texts::grdTabelleName, 0},
    {"Combo1Name", &Texts::Combo1Name, 0},
    {"cmdDateiLadenName", &Texts::cmdDateiLadenName, 0},
    // What a CV's value means: %1 the address, version number or maker's ID.
    {"meaningShortAddress", &Texts::meaningShortAddress, 1},
    {"meaningNoShortAddress", &Texts::meaningNoShortAddress, 0},
    {"decimalSeparator", &Texts::decimalSeparator, 0},
    {"meaningStartVoltage", &Texts::meaningStartVoltage, 0},
    {"meaningAcceleration", &Texts::meaningAcceleration, 0},
    {"meaningDeceleration", &Texts::meaningDeceleration, 0},
    {"meaningTopVoltage", &Texts::meaningTopVoltage, 0},
    {"meaningMidVoltage", &Texts::meaningMidVoltage, 0},
    {"meaningForwardTrim", &Texts::meaningForwardTrim, 0},
    {"meaningReverseTrim", &Texts::meaningReverseTrim, 0},
    {"meaningShareOf255", &Texts::meaningShareOf255, 3},
    {"meaningShareOf128", &Texts::meaningShareOf128, 3},
    {"meaningNotUsed", &Texts::meaningNotUsed, 2},
    {"meaningMomentum", &Texts::meaningMomentum, 2},
    {"meaningNoMomentum", &Texts::meaningNoMomentum, 1},
    {"meaningPerStep", &Texts::meaningPerStep, 2},
    {"meaningPerStepBoth", &Texts::meaningPerStepBoth, 2},
    {"meaningVersion", &Texts::meaningVersion, 1},
    {"meaningManufacturer", &Texts::meaningManufacturer, 2},
    {"meaningManufacturerUnknown", &Texts::meaningManufacturerUnknown, 0},
    {"meaningLockKey", &Texts::meaningLockKey, 1},
    {"meaningLockId", &Texts::meaningLockId, 1},
    {"meaningUnlocked", &Texts::meaningUnlocked, 1},
    {"meaningLocked", &Texts::meaningLocked, 2},
    {"meaningLongAddressHigh", &Texts::meaningLongAddressHigh, 0},
    {"meaningLongAddressLow", &Texts::meaningLongAddressLow, 0},
    {"meaningLongAddress", &Texts::meaningLongAddress, 1},
    {"meaningNoLongAddress", &Texts::meaningNoLongAddress, 0},
    {"meaningLongAddressUnused", &Texts::meaningLongAddressUnused, 0},
    {"meaningConsist", &Texts::meaningConsist, 1},
    {"meaningConsistReversed", &Texts::meaningConsistReversed, 1},
    {"meaningNoConsist", &Texts::meaningNoConsist, 0},
    {"meaningConsistFunctions", &Texts::meaningConsistFunctions, 1},
    {"meaningNoKeys", &Texts::meaningNoKeys, 0},
    {"meaningKeyF0Forward", &Texts::meaningKeyF0Forward, 0},
    {"meaningKeyF0Reverse", &Texts::meaningKeyF0Reverse, 0},
    {"meaningSpeedTableUnused", &Texts::meaningSpeedTableUnused, 1},
    {"meaningSpeedTableStraight", &Texts::meaningSpeedTableStraight, 0},
    {"meaningSpeedTableFactory", &Texts::meaningSpeedTableFactory, 1},
    {"meaningSpeedTableMidStep", &Texts::meaningSpeedTableMidStep, 1},
    {"meaningSpeedTableUndefined", &Texts::meaningSpeedTableUndefined, 1},
    {"meaningOutput", &Texts::meaningOutput, 2},
    {"meaningOutputs", &Texts::meaningOutputs, 2},
    {"meaningNoOutput", &Texts::meaningNoOutput, 1},
    {"meaningUserStep", &Texts::meaningUserStep, 1},
    {"meaningUserTableInUse", &Texts::meaningUserTableInUse, 0},
    {"meaningUserTableUnused", &Texts::meaningUserTableUnused, 0},
    {"meaningCv29ShortAddress", &Texts::meaningCv29ShortAddress, 0},
    {"meaningCv29LongAddress", &Texts::meaningCv29LongAddress, 0},
    {"meaningCv29SpeedSteps14", &Texts::meaningCv29SpeedSteps14, 0},
    {"meaningCv29SpeedSteps28", &Texts::meaningCv29SpeedSteps28, 0},
    {"meaningCv29Analog", &Texts::meaningCv29Analog, 0},
    {"meaningCv29Reversed", &Texts::meaningCv29Reversed, 0},
    {"meaningCv29RailCom", &Texts::meaningCv29RailCom, 0},
    {"meaningCv29SpeedTable", &Texts::meaningCv29SpeedTable, 0},
    {"meaningCv29Bit6", &Texts::meaningCv29Bit6, 0},
    {"meaningCv29Accessory", &Texts::meaningCv29Accessory, 0},
};

// The messages the program adds, word for word, one table per edition.
struct Written {
    const char *name;
    QString Texts::*member;
    const char *text;
};

const Written addedEnglish[] = {
    {"msgCtsTimeout", &Texts::msgCtsTimeout,
     "The interface is not ready: it has not accepted data for %1 seconds. Check that it is switched on and "
     "connected. Then switch it off and on again before you try again: it may still hold part of a command, and "
     "every later answer would land in the wrong place."},
    {"msgDeviceLost", &Texts::msgDeviceLost,
     "The connection to the interface was lost (the adapter was unplugged or switched off). The port has been "
     "closed. The program will use the adapter again by itself as soon as it is plugged back in or switched on. "
     "If it should not, click Reset."},
    {"msgDeviceLostUnwatched", &Texts::msgDeviceLostUnwatched,
     "The connection to the interface was lost (the adapter was unplugged or switched off). The port has been "
     "closed."},
    {"msgFileUnreadable", &Texts::msgFileUnreadable, "The file %1 could not be read. The table is empty."},
    {"msgFileTooLong", &Texts::msgFileTooLong,
     "The file has more CV rows than the table can hold (%1). The first %1 rows were loaded. Lines left out at "
     "the end: %2."},
    {"msgSaveFailed", &Texts::msgSaveFailed, "The file %1 could not be saved: %2. The previous file is unchanged."},
    {"msgSaveFailedCopyKept", &Texts::msgSaveFailedCopyKept,
     "The file %1 could not be saved: %2. Its folder takes no new file, so the file was rewritten in place, and "
     "that stopped part-way: the file may now be incomplete. The complete table is saved in %3; copy it over the "
     "file once the problem is fixed."},
    {"msgWriteThroughFailed", &Texts::msgWriteThroughFailed,
     "%1 is a device or a pipe, not a file, so the table was written into it in place, and that failed: %2."},
    {"msgUnencodable", &Texts::msgUnencodable,
     "The character \"%1\" cannot be stored in a loco file. Please remove it. Nothing was saved."},
    {"lineBreak", &Texts::lineBreak, "line break"},
    {"msgPrintFailed", &Texts::msgPrintFailed, "Printing failed: %1"},
    {"msgPortFileUnwritable", &Texts::msgPortFileUnwritable, "The port choice could not be saved in %1."},
    {"msgPortFileLocation", &Texts::msgPortFileLocation,
     "The port file lies in the program folder when you may write there, otherwise in %1."},
    {"msgBadRowCv", &Texts::msgBadRowCv,
     "Row %1 has no valid CV number (\"%2\"): a CV must be a whole number from 0 to 1023. Nothing was sent."},
    {"msgBadRowValue", &Texts::msgBadRowValue,
     "Row %1 has no valid value (\"%2\"): a value must be a whole number from 0 to 255. Nothing was sent."},
    {"msgTransmissionCancelled", &Texts::msgTransmissionCancelled,
     "The transmission was cancelled. Not all CVs were sent."},
    {"msgCancelledAfterSending", &Texts::msgCancelledAfterSending,
     "All CVs had already been sent when you clicked Cancel. Only the wait for the interface's answer was "
     "cancelled."},
    {"msgAnswerLength", &Texts::msgAnswerLength,
     "The interface's answer is incomplete: %2 of the %1 bytes expected came. Its bytes cannot be matched to the "
     "CVs, so no value of this answer was taken. Check the cable and the interface, then run the operation again."},
    {"msgStrayBytes", &Texts::msgStrayBytes,
     "Bytes from the interface that no request asked for: %1. They were ignored; no value was changed."},
    {"msgLastLineDropped", &Texts::msgLastLineDropped,
     "The last line of the file was not loaded: \"%1\". A loco file ends with a line holding a single double "
     "quote (\"), and its last line is never read as a CV row. If this line is a CV row, add such a closing line "
     "to the file and load it again."},
    {"progressSending", &Texts::progressSending, "Sending to the interface..."},
    {"progressWaiting", &Texts::progressWaiting, "Waiting for the interface's answer..."},
    {"progressCancel", &Texts::progressCancel, "Cancel"},
    {"markFromFile", &Texts::markFromFile, "From the file, not read or written yet"},
    {"markReadSame", &Texts::markReadSame, "Read from the decoder: %1, as in the file"},
    {"markReadDifferent", &Texts::markReadDifferent, "Read from the decoder: %1; file: %2"},
    {"markWritten", &Texts::markWritten, "Written to the decoder: %1"},
    {"markNoAnswer", &Texts::markNoAnswer,
     "No answer from the decoder: the value shown is not confirmed. Check the interface and the loco on the "
     "programming track, then try again."},
    {"markNotWritten", &Texts::markNotWritten,
     "Not written by write all: CV 7 and CV 8 are read-only, and writing 8 to CV 8 resets many decoders to factory "
     "settings. Write single CV writes them on purpose."},
    {"markReadNoFile", &Texts::markReadNoFile, "Read from the decoder: %1"},
    {"grdTabelleName", &Texts::grdTabelleName, "CV table"},
    {"Combo1Name", &Texts::Combo1Name, "COM port"},
    {"cmdDateiLadenName", &Texts::cmdDateiLadenName, "File open"},
    {"meaningShortAddress", &Texts::meaningShortAddress, "Short address %1"},
    {"meaningNoShortAddress", &Texts::meaningNoShortAddress, "No valid short address (a short address is 1 to 127)"},
    {"decimalSeparator", &Texts::decimalSeparator, "."},
    {"meaningStartVoltage", &Texts::meaningStartVoltage, "Start voltage"},
    {"meaningAcceleration", &Texts::meaningAcceleration, "Acceleration"},
    {"meaningDeceleration", &Texts::meaningDeceleration, "Deceleration"},
    {"meaningTopVoltage", &Texts::meaningTopVoltage, "Top voltage"},
    {"meaningMidVoltage", &Texts::meaningMidVoltage, "Mid voltage"},
    {"meaningForwardTrim", &Texts::meaningForwardTrim, "Forward trim"},
    {"meaningReverseTrim", &Texts::meaningReverseTrim, "Reverse trim"},
    {"meaningShareOf255", &Texts::meaningShareOf255, "%1: %2 % of full voltage (%3/255)"},
    {"meaningShareOf128", &Texts::meaningShareOf128, "%1: %2 % of the drive level (%3/128)"},
    {"meaningNotUsed", &Texts::meaningNotUsed, "%1: not used (%2)"},
    {"meaningMomentum", &Texts::meaningMomentum, "%1: %2 s between standstill and full speed"},
    {"meaningNoMomentum", &Texts::meaningNoMomentum, "%1: none (0)"},
    {"meaningPerStep", &Texts::meaningPerStep, "%1 s per speed step at %2 speed steps"},
    {"meaningPerStepBoth", &Texts::meaningPerStepBoth, "%1 s per speed step at 28 speed steps, %2 s at 14"},
    {"meaningVersion", &Texts::meaningVersion, "Manufacturer version number: %1 (read only)"},
    {"meaningManufacturer", &Texts::meaningManufacturer,
     "Manufacturer ID %1: %2 (read only; writing 8 to this CV resets many decoders to factory settings)"},
    {"meaningManufacturerUnknown", &Texts::meaningManufacturerUnknown, "not on the list"},
    {"meaningLockKey", &Texts::meaningLockKey,
     "Decoder lock: key %1 (the decoder answers programming while CV 15 equals CV 16)"},
    {"meaningLockId", &Texts::meaningLockId,
     "Decoder lock: ID %1 (the decoder answers programming while CV 15 equals CV 16)"},
    {"meaningUnlocked", &Texts::meaningUnlocked, "Decoder lock: unlocked (CV 15 and CV 16 are both %1)"},
    {"meaningLocked", &Texts::meaningLocked,
     "Decoder lock: locked: the decoder will not answer programming (CV 15 is %1, CV 16 is %2; writing %2 to CV "
     "15 unlocks it)"},
    {"meaningLongAddressHigh", &Texts::meaningLongAddressHigh, "Long address, high part (with CV 18)"},
    {"meaningLongAddressLow", &Texts::meaningLongAddressLow, "Long address, low part (with CV 17)"},
    {"meaningLongAddress", &Texts::meaningLongAddress, "Long address %1"},
    {"meaningNoLongAddress", &Texts::meaningNoLongAddress,
     "No valid long address (CV 17 must be 192 to 231, and the address 1 to 10239)"},
    {"meaningLongAddressUnused", &Texts::meaningLongAddressUnused,
     "not in use: CV 29 selects the short address (CV 1)"},
    {"meaningConsist", &Texts::meaningConsist, "Consist address %1"},
    {"meaningConsistReversed", &Texts::meaningConsistReversed, "Consist address %1, direction reversed"},
    {"meaningNoConsist", &Texts::meaningNoConsist, "Not in a consist"},
    {"meaningConsistFunctions", &Texts::meaningConsistFunctions, "Functions under the consist address: %1"},
    {"meaningNoKeys", &Texts::meaningNoKeys, "none"},
    {"meaningKeyF0Forward", &Texts::meaningKeyF0Forward, "F0 forward"},
    {"meaningKeyF0Reverse", &Texts::meaningKeyF0Reverse, "F0 reverse"},
    {"meaningSpeedTableUnused", &Texts::meaningSpeedTableUnused, "Speed table: not used (%1)"},
    {"meaningSpeedTableStraight", &Texts::meaningSpeedTableStraight, "Speed table: straight line"},
    {"meaningSpeedTableFactory", &Texts::meaningSpeedTableFactory, "Speed table: factory table %1"},
    {"meaningSpeedTableMidStep", &Texts::meaningSpeedTableMidStep, "Speed table: mid speed at speed step %1 of 28"},
    {"meaningSpeedTableUndefined", &Texts::meaningSpeedTableUndefined,
     "Speed table: %1 is no value the NMRA defines; the mid speed stays at speed step 14 of 28"},
    {"meaningOutput", &Texts::meaningOutput, "Function mapping: %1 switches output %2"},
    {"meaningOutputs", &Texts::meaningOutputs, "Function mapping: %1 switches outputs %2"},
    {"meaningNoOutput", &Texts::meaningNoOutput, "Function mapping: %1 switches no output"},
    {"meaningUserStep", &Texts::meaningUserStep, "User speed table, speed step %1"},
    {"meaningUserTableInUse", &Texts::meaningUserTableInUse, "in use: CV 29 selects the user speed table"},
    {"meaningUserTableUnused", &Texts::meaningUserTableUnused, "not in use: CV 29 selects CV 2, 5 and 6"},
    {"meaningCv29ShortAddress", &Texts::meaningCv29ShortAddress, "short address"},
    {"meaningCv29LongAddress", &Texts::meaningCv29LongAddress, "long address"},
    {"meaningCv29SpeedSteps14", &Texts::meaningCv29SpeedSteps14, "14 speed steps"},
    {"meaningCv29SpeedSteps28", &Texts::meaningCv29SpeedSteps28, "28/128 speed steps"},
    {"meaningCv29Analog", &Texts::meaningCv29Analog, "analog allowed"},
    {"meaningCv29Reversed", &Texts::meaningCv29Reversed, "direction reversed"},
    {"meaningCv29RailCom", &Texts::meaningCv29RailCom, "RailCom on"},
    {"meaningCv29SpeedTable", &Texts::meaningCv29SpeedTable, "user speed table"},
    {"meaningCv29Bit6", &Texts::meaningCv29Bit6, "bit 6 set (reserved)"},
    {"meaningCv29Accessory", &Texts::meaningCv29Accessory,
     "Accessory decoder: the other bits are its own settings, not a loco's"},
};

const Written addedGerman[] = {
    {"msgCtsTimeout", &Texts::msgCtsTimeout,
     "Die Schnittstelle ist nicht bereit: Sie hat seit %1 Sekunden keine Daten angenommen. Bitte prüfen Sie, ob "
     "sie eingeschaltet und angeschlossen ist. Schalten Sie sie dann aus und wieder ein, bevor Sie es erneut "
     "versuchen: Sie kann noch einen Teil eines Befehls halten, und alle weiteren Antworten kämen sonst an der "
     "falschen Stelle an."},
    {"msgDeviceLost", &Texts::msgDeviceLost,
     "Die Verbindung zur Schnittstelle ist unterbrochen (Adapter abgezogen oder ausgeschaltet). Der Port wurde "
     "geschlossen. Sobald der Adapter wieder angeschlossen oder eingeschaltet ist, verwendet das Programm ihn "
     "von selbst wieder. Wenn Sie das nicht möchten, klicken Sie auf „Zurücksetzen“."},
    {"msgDeviceLostUnwatched", &Texts::msgDeviceLostUnwatched,
     "Die Verbindung zur Schnittstelle ist unterbrochen (Adapter abgezogen oder ausgeschaltet). Der Port wurde "
     "geschlossen."},
    {"msgFileUnreadable", &Texts::msgFileUnreadable, "Die Datei %1 konnte nicht gelesen werden. Die Tabelle ist leer."},
    {"msgFileTooLong", &Texts::msgFileTooLong,
     "Die Datei hat mehr CV-Zeilen, als die Tabelle fassen kann (%1). Die ersten %1 Zeilen wurden geladen. Am Ende "
     "weggelassene Zeilen: %2."},
    {"msgSaveFailed", &Texts::msgSaveFailed,
     "Die Datei %1 konnte nicht gespeichert werden: %2. Die bisherige Datei ist unverändert."},
    {"msgSaveFailedCopyKept", &Texts::msgSaveFailedCopyKept,
     "Die Datei %1 konnte nicht gespeichert werden: %2. Ihr Ordner nimmt keine neue Datei auf, deshalb wurde die "
     "Datei an Ort und Stelle überschrieben, und das brach mittendrin ab: Die Datei kann jetzt unvollständig sein. "
     "Die vollständige Tabelle ist in %3 gespeichert; kopieren Sie sie über die Datei, sobald die Ursache behoben "
     "ist."},
    {"msgWriteThroughFailed", &Texts::msgWriteThroughFailed,
     "%1 ist ein Gerät oder eine Pipe, keine Datei; die Tabelle wurde deshalb direkt hineingeschrieben, und das "
     "schlug fehl: %2."},
    {"msgUnencodable", &Texts::msgUnencodable,
     "Das Zeichen „%1“ kann in einer Lokdatei nicht gespeichert werden. Bitte entfernen Sie es. Es wurde nichts "
     "gespeichert."},
    {"lineBreak", &Texts::lineBreak, "Zeilenumbruch"},
    {"msgPrintFailed", &Texts::msgPrintFailed, "Das Drucken ist fehlgeschlagen: %1"},
    {"msgPortFileUnwritable", &Texts::msgPortFileUnwritable, "Die Port-Auswahl konnte nicht in %1 gespeichert werden."},
    {"msgPortFileLocation", &Texts::msgPortFileLocation,
     "Die Port-Datei liegt im Programmordner, wenn Sie dort schreiben dürfen, sonst in %1."},
    {"msgBadRowCv", &Texts::msgBadRowCv,
     "Zeile %1 enthält keine gültige CV-Nummer („%2“): Eine CV muss eine ganze Zahl von 0 bis 1023 sein. Es "
     "wurde nichts gesendet."},
    {"msgBadRowValue", &Texts::msgBadRowValue,
     "Zeile %1 enthält keinen gültigen Wert („%2“): Ein Wert muss eine ganze Zahl von 0 bis 255 sein. Es wurde "
     "nichts gesendet."},
    {"msgTransmissionCancelled", &Texts::msgTransmissionCancelled,
     "Die Übertragung wurde abgebrochen. Es wurden nicht alle CVs gesendet."},
    {"msgCancelledAfterSending", &Texts::msgCancelledAfterSending,
     "Als Sie auf Abbrechen geklickt haben, waren bereits alle CVs gesendet. Abgebrochen wurde nur das Warten auf "
     "die Antwort der Schnittstelle."},
    {"msgAnswerLength", &Texts::msgAnswerLength,
     "Die Antwort der Schnittstelle ist unvollständig: Angekommen sind %2 von %1 erwarteten Bytes. Ihre Bytes "
     "lassen sich den CVs nicht zuordnen, deshalb wurde kein Wert aus dieser Antwort übernommen. Bitte prüfen Sie "
     "Kabel und Schnittstelle und wiederholen Sie den Vorgang."},
    {"msgStrayBytes", &Texts::msgStrayBytes,
     "Bytes von der Schnittstelle ohne vorherige Anfrage: %1. Sie wurden nicht beachtet; kein Wert wurde geändert."},
    {"msgLastLineDropped", &Texts::msgLastLineDropped,
     "Die letzte Zeile der Datei wurde nicht geladen: „%1“. Eine Lokdatei endet mit einer Zeile, die nur ein "
     "Anführungszeichen (\") enthält; ihre letzte Zeile wird nie als CV-Zeile gelesen. Wenn diese Zeile "
     "eine CV-Zeile ist, ergänzen Sie bitte eine solche Schlusszeile und laden Sie die Datei erneut."},
    {"progressSending", &Texts::progressSending, "Senden an die Schnittstelle..."},
    {"progressWaiting", &Texts::progressWaiting, "Warten auf die Antwort der Schnittstelle..."},
    {"progressCancel", &Texts::progressCancel, "Abbrechen"},
    {"markFromFile", &Texts::markFromFile, "Aus der Datei, noch nicht gelesen oder geschrieben"},
    {"markReadSame", &Texts::markReadSame, "Vom Decoder gelesen: %1, wie in der Datei"},
    {"markReadDifferent", &Texts::markReadDifferent, "Vom Decoder gelesen: %1; Datei: %2"},
    {"markWritten", &Texts::markWritten, "In den Decoder geschrieben: %1"},
    {"markNoAnswer", &Texts::markNoAnswer,
     "Keine Antwort vom Decoder: Der angezeigte Wert ist nicht bestätigt. Prüfen Sie die Schnittstelle und die Lok "
     "auf dem Programmiergleis und versuchen Sie es dann noch einmal."},
    {"markNotWritten", &Texts::markNotWritten,
     "Nicht mit „Schreiben aller CV“ geschrieben: CV 7 und CV 8 können nur gelesen werden, und der Wert 8 in CV 8 "
     "setzt viele Decoder auf die Werkseinstellungen zurück. Mit „Schreiben Einer CV“ schreiben Sie sie bewusst."},
    {"markReadNoFile", &Texts::markReadNoFile, "Vom Decoder gelesen: %1"},
    {"grdTabelleName", &Texts::grdTabelleName, "CV-Tabelle"},
    {"Combo1Name", &Texts::Combo1Name, "COM-Port"},
    {"cmdDateiLadenName", &Texts::cmdDateiLadenName, "Datei öffnen"},
    {"meaningShortAddress", &Texts::meaningShortAddress, "Kurze Adresse %1"},
    {"meaningNoShortAddress", &Texts::meaningNoShortAddress, "Keine gültige kurze Adresse (zulässig sind 1 bis 127)"},
    {"decimalSeparator", &Texts::decimalSeparator, ","},
    {"meaningStartVoltage", &Texts::meaningStartVoltage, "Anfahrspannung"},
    {"meaningAcceleration", &Texts::meaningAcceleration, "Anfahrverzögerung"},
    {"meaningDeceleration", &Texts::meaningDeceleration, "Bremsverzögerung"},
    {"meaningTopVoltage", &Texts::meaningTopVoltage, "Höchstgeschwindigkeit"},
    {"meaningMidVoltage", &Texts::meaningMidVoltage, "Mittlere Geschwindigkeit"},
    {"meaningForwardTrim", &Texts::meaningForwardTrim, "Trimmung vorwärts"},
    {"meaningReverseTrim", &Texts::meaningReverseTrim, "Trimmung rückwärts"},
    {"meaningShareOf255", &Texts::meaningShareOf255, "%1: %2 % der vollen Spannung (%3/255)"},
    {"meaningShareOf128", &Texts::meaningShareOf128, "%1: %2 % der Fahrspannung (%3/128)"},
    {"meaningNotUsed", &Texts::meaningNotUsed, "%1: nicht verwendet (%2)"},
    {"meaningMomentum", &Texts::meaningMomentum, "%1: %2 s zwischen Stillstand und voller Fahrt"},
    {"meaningNoMomentum", &Texts::meaningNoMomentum, "%1: keine (0)"},
    {"meaningPerStep", &Texts::meaningPerStep, "%1 s je Fahrstufe bei %2 Fahrstufen"},
    {"meaningPerStepBoth", &Texts::meaningPerStepBoth, "%1 s je Fahrstufe bei 28 Fahrstufen, %2 s bei 14"},
    {"meaningVersion", &Texts::meaningVersion, "Versionsnummer des Herstellers: %1 (nur lesbar)"},
    {"meaningManufacturer", &Texts::meaningManufacturer,
     "Herstellerkennung %1: %2 (nur lesbar; der Wert 8 in dieser CV setzt viele Decoder auf die "
     "Werkseinstellungen zurück)"},
    {"meaningManufacturerUnknown", &Texts::meaningManufacturerUnknown, "nicht in der Liste"},
    {"meaningLockKey", &Texts::meaningLockKey,
     "Decodersperre: Schlüssel %1 (der Decoder nimmt Programmierung an, solange CV 15 gleich CV 16 ist)"},
    {"meaningLockId", &Texts::meaningLockId,
     "Decodersperre: Kennung %1 (der Decoder nimmt Programmierung an, solange CV 15 gleich CV 16 ist)"},
    {"meaningUnlocked", &Texts::meaningUnlocked, "Decodersperre: offen (CV 15 und CV 16 sind beide %1)"},
    {"meaningLocked", &Texts::meaningLocked,
     "Decodersperre: gesperrt: der Decoder nimmt keine Programmierung an (CV 15 ist %1, CV 16 ist %2; %2 in CV "
     "15 geschrieben entsperrt ihn)"},
    {"meaningLongAddressHigh", &Texts::meaningLongAddressHigh, "Lange Adresse, oberer Teil (mit CV 18)"},
    {"meaningLongAddressLow", &Texts::meaningLongAddressLow, "Lange Adresse, unterer Teil (mit CV 17)"},
    {"meaningLongAddress", &Texts::meaningLongAddress, "Lange Adresse %1"},
    {"meaningNoLongAddress", &Texts::meaningNoLongAddress,
     "Keine gültige lange Adresse (CV 17 muss zwischen 192 und 231 liegen, die Adresse zwischen 1 und 10239)"},
    {"meaningLongAddressUnused", &Texts::meaningLongAddressUnused,
     "nicht aktiv: CV 29 ist auf die kurze Adresse (CV 1) eingestellt"},
    {"meaningConsist", &Texts::meaningConsist, "Mehrfachtraktion mit Adresse %1"},
    {"meaningConsistReversed", &Texts::meaningConsistReversed,
     "Mehrfachtraktion mit Adresse %1, Fahrtrichtung umgekehrt"},
    {"meaningNoConsist", &Texts::meaningNoConsist, "Nicht in einer Mehrfachtraktion"},
    {"meaningConsistFunctions", &Texts::meaningConsistFunctions,
     "Funktionen unter der Adresse der Mehrfachtraktion: %1"},
    {"meaningNoKeys", &Texts::meaningNoKeys, "keine"},
    {"meaningKeyF0Forward", &Texts::meaningKeyF0Forward, "F0 vorwärts"},
    {"meaningKeyF0Reverse", &Texts::meaningKeyF0Reverse, "F0 rückwärts"},
    {"meaningSpeedTableUnused", &Texts::meaningSpeedTableUnused, "Geschwindigkeitstabelle: nicht verwendet (%1)"},
    {"meaningSpeedTableStraight", &Texts::meaningSpeedTableStraight, "Geschwindigkeitstabelle: gerade Linie"},
    {"meaningSpeedTableFactory", &Texts::meaningSpeedTableFactory, "Geschwindigkeitstabelle: Werkstabelle %1"},
    {"meaningSpeedTableMidStep", &Texts::meaningSpeedTableMidStep,
     "Geschwindigkeitstabelle: mittlere Geschwindigkeit bei Fahrstufe %1 von 28"},
    {"meaningSpeedTableUndefined", &Texts::meaningSpeedTableUndefined,
     "Geschwindigkeitstabelle: %1 ist kein von der NMRA festgelegter Wert; die mittlere Geschwindigkeit bleibt "
     "bei Fahrstufe 14 von 28"},
    {"meaningOutput", &Texts::meaningOutput, "Funktionszuordnung: %1 schaltet Ausgang %2"},
    {"meaningOutputs", &Texts::meaningOutputs, "Funktionszuordnung: %1 schaltet die Ausgänge %2"},
    {"meaningNoOutput", &Texts::meaningNoOutput, "Funktionszuordnung: %1 schaltet keinen Ausgang"},
    {"meaningUserStep", &Texts::meaningUserStep, "Eigene Geschwindigkeitstabelle, Fahrstufe %1"},
    {"meaningUserTableInUse", &Texts::meaningUserTableInUse,
     "aktiv: CV 29 wählt die eigene Geschwindigkeitstabelle"},
    {"meaningUserTableUnused", &Texts::meaningUserTableUnused, "nicht aktiv: CV 29 wählt CV 2, 5 und 6"},
    {"meaningCv29ShortAddress", &Texts::meaningCv29ShortAddress, "kurze Adresse"},
    {"meaningCv29LongAddress", &Texts::meaningCv29LongAddress, "lange Adresse"},
    {"meaningCv29SpeedSteps14", &Texts::meaningCv29SpeedSteps14, "14 Fahrstufen"},
    {"meaningCv29SpeedSteps28", &Texts::meaningCv29SpeedSteps28, "28/128 Fahrstufen"},
    {"meaningCv29Analog", &Texts::meaningCv29Analog, "Analogbetrieb erlaubt"},
    {"meaningCv29Reversed", &Texts::meaningCv29Reversed, "Fahrtrichtung umgekehrt"},
    {"meaningCv29RailCom", &Texts::meaningCv29RailCom, "RailCom an"},
    {"meaningCv29SpeedTable", &Texts::meaningCv29SpeedTable, "eigene Geschwindigkeitstabelle"},
    {"meaningCv29Bit6", &Texts::meaningCv29Bit6, "Bit 6 gesetzt (reserviert)"},
    {"meaningCv29Accessory", &Texts::meaningCv29Accessory,
     "Zubehördecoder: Die übrigen Bits sind seine eigenen Einstellungen, nicht die einer Lok"},
};

QSet<QString> placeholders(const QString &text)
{
    QSet<QString> found;
    auto it = QRegularExpression(QStringLiteral("%\\d")).globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured());
    return found;
}

} // namespace

void TestTexts::texts_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    for (const Row &r : rows) {
        QTest::addRow("en %s", r.name) << englishTexts().*r.member << QString::fromUtf8(r.en);
        QTest::addRow("de %s", r.name) << germanTexts().*r.member << QString::fromUtf8(r.de);
    }
}

void TestTexts::texts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestTexts::addedMessages_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::addColumn<int>("arguments");
    for (const Added &a : added)
        QTest::addRow("%s", a.name) << englishTexts().*a.member << germanTexts().*a.member << a.arguments;
}

void TestTexts::addedMessages()
{
    QFETCH(QString, english);
    QFETCH(QString, german);
    QFETCH(int, arguments);
    QVERIFY(!english.trimmed().isEmpty());
    QVERIFY(!german.trimmed().isEmpty());
    QVERIFY2(english != german, "the German edition shows the English text");
    QSet<QString> expected;
    for (int i = 1; i <= arguments; ++i)
        expected.insert(QStringLiteral("%%1").arg(i));
    // A missing %n would drop the file name or row from the message.
    QCOMPARE(placeholders(english), expected);
    QCOMPARE(placeholders(german), expected);
}

void TestTexts::addedTexts_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    for (const Written &w : addedEnglish)
        QTest::addRow("en %s", w.name) << englishTexts().*w.member << QString::fromUtf8(w.text);
    for (const Written &w : addedGerman)
        QTest::addRow("de %s", w.name) << germanTexts().*w.member << QString::fromUtf8(w.text);
}

void TestTexts::addedTexts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

// Every added message is written out in both tables.
void TestTexts::addedTablesComplete()
{
    QStringList names, english, german;
    for (const Added &a : added)
        names << QString::fromLatin1(a.name);
    for (const Written &w : addedEnglish)
        english << QString::fromLatin1(w.name);
    for (const Written &w : addedGerman)
        german << QString::fromLatin1(w.name);
    QCOMPARE(english, names);
    QCOMPARE(german, names);
}

void TestTexts::layoutDifferences_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    // The designed twips at 15 twips a pixel (96 dpi): left, top, width, height.
    const struct {
        const char *name;
        QRect en, de;
    } controls[] = {
        {"txtLokAnzeige", {112, 16, 329, 25}, {112, 16, 305, 25}}, // 1680,240,4935,375 / 1680,240,4575,375
        {"Label1", {40, 24, 81, 17}, {56, 24, 49, 17}},            // 600,360,1215,255 / 840,360,735,255
        {"LblWert", {192, 16, 33, 17}, {184, 16, 33, 17}},         // 2880,240,495,255 / 2760,240,495,255
        {"LblBinär", {296, 16, 33, 17}, {280, 16, 41, 17}},        // 4440,240,495,255 / 4200,240,615,255
    };
    for (const auto &c : controls) {
        QTest::addRow("en %s", c.name) << false << QString::fromUtf8(c.name) << c.en;
        QTest::addRow("de %s", c.name) << true << QString::fromUtf8(c.name) << c.de;
    }
}

void TestTexts::layoutDifferences()
{
    QFETCH(bool, german);
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QCOMPARE(Twips::logicalDpi(), 96.0); // the headless screen the pixels are given for
    TestWindow tw(editionTexts(german));
    auto *w = tw.find<QWidget>(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->geometry(), pixels);
}

void TestTexts::restOfLayoutIsShared()
{
    TestWindow en(englishTexts());
    TestWindow de(germanTexts());
    const QSet<QString> differing = {QStringLiteral("txtLokAnzeige"), QStringLiteral("Label1"),
                                     QStringLiteral("LblWert"), QStringLiteral("LblBinär")};
    int compared = 0;
    const auto widgets = en.window->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || differing.contains(name))
            continue;
        const auto *other = de.find<QWidget>(name);
        QVERIFY2(other, qPrintable(name));
        QVERIFY2(w->geometry() == other->geometry(), qPrintable(name));
        ++compared;
    }
    // The window has some twenty named controls; far fewer means the lookup broke.
    QVERIFY(compared >= 20);
}

void TestTexts::windowTitle_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("title");
    QTest::newRow("en") << false << QStringLiteral("Quenrow 1.5");
    QTest::newRow("de, two trailing blanks") << true << QStringLiteral("Quenrow 1.5  ");
}

void TestTexts::windowTitle()
{
    QFETCH(bool, german);
    QFETCH(QString, title);
    TestWindow tw(editionTexts(german));
    QCOMPARE(tw.window->windowTitle(), title);
}

QUENROW_TEST_MAIN(TestTexts)
#include "tst_texts.moc"
