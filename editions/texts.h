#pragma once

#include <QString>

// Every text the program shows. Each executable links exactly one table
// (english.cpp or german.cpp); the window is handed it at construction.
struct Texts
{
    QString edition;            // "English" / "Deutsch", for the documents only
    QString programName;        // the executable's and its program folder's name
    QString windowTitle;
    QString programTitle;       // title of the line-error boxes
    QString qtCatalogue;        // Qt's own dialogs in the edition's language; empty: as built

    // Menus
    QString mnuDatei, mnudateiOeffnen, mnuDateispeichern, mnuDrucken, mnuBeenden;
    QString mnuHilfe, mnuHilfeText, mnuInfo;
    QString mnuDecoder, mnuKennlinie; // between File and ?: opens the speed curve dialog

    // Captions
    QString Label1, LblFilename, cmdDateiLaden, cmdLesenAlle, cmdSchreibenAlle;
    QString FrmCVBearbeiten, LblCV, LblWert, LblBinaer, OptWert, Optbinaer;
    QString cmdLesenEinzel, cmdSchreibenEEinzeln, frameC;
    QString comPortabfrage, comPortoeffnen, comReset;

    // What a screen reader calls the controls that no label beside them names.
    QString grdTabelleName, Combo1Name, cmdDateiLadenName;

    // Grid header labels
    QString headerCV, headerValue, headerRange, headerDescription;

    QString portPlaceholder;     // "Select Com Port"
    QString noPortAvailable;     // "Kein Comport verfügbar"
    QString defaultLocoName;     // "Lok"
    QString openFilter, saveFilter;

    // Layout differences, twips: left, top, width, height
    struct Rect { int left, top, width, height; };
    Rect txtLokAnzeigeRect, Label1Rect, LblWertRect, LblBinaerRect;

    // Port messages
    QString msgNoComPortPresent;    // start-up and "use" open failure
    QString msgPortAlreadyOpen;     // "use" while open
    QString msgUseNoPortNumber;     // "use" on an entry without a number
    // Single CV panel
    QString msgReadNoPort, msgReadNoCv, msgReadCvTooHigh;
    QString msgWriteNoPort, msgWriteNoCv, msgWriteCvTooHigh;
    QString msgNoValue, msgValueTooHighDecimal, msgValueTooHighBinary;
    // Whole table
    QString msgReadAllNoPort, msgWriteAllNoPort, msgLoadFileFirst, msgLoadFileWithValues;
    // Line errors (same in both editions)
    QString msgEof, msgBreak, msgFrame, msgOverrun, msgParity, msgTxFull, msgDcb;

    // Beyond the original set: situations the program reports instead of
    // hanging or failing silently. %1 etc. are filled in by the caller.
    QString msgCtsTimeout;          // interface holds CTS off; %1 = seconds waited
    QString msgDeviceLost;          // adapter unplugged while open; it is used again when back
    QString msgDeviceLostUnwatched; // the same for a port the front end opened itself, not watched for
    QString msgFileUnreadable;      // %1 = path
    QString msgFileTooLong;         // %1 = CV rows a table holds, %2 = lines left out
    QString msgSaveFailed;          // %1 = path, %2 = reason
    QString msgSaveFailedCopyKept;  // %1 = path, %2 = reason, %3 = the complete copy
    QString msgWriteThroughFailed;  // %1 = path of a device or pipe, %2 = reason
    QString msgUnencodable;         // %1 = the character
    QString lineBreak;              // names CR or LF as that character
    QString msgPrintFailed;
    QString msgPortFileUnwritable;  // %1 = path
    QString msgPortFileLocation;    // %1 = this user's port folder; follows msgPortFileUnwritable
    QString msgBadRowCv;            // %1 = row, %2 = text
    QString msgBadRowValue;         // %1 = row, %2 = text
    QString msgTransmissionCancelled;
    QString msgCancelledAfterSending;  // Cancel came when every byte was already out
    QString msgAnswerLength;        // %1 = bytes expected, %2 = bytes received; nothing of it was taken
    QString msgStrayBytes;          // %1 = bytes no request asked for
    QString msgAnswerMismatch;      // the answer's groups echo another request; nothing was taken
    QString msgLastLineDropped;     // %1 = the file's last line, shortened
    QString progressSending;        // progress dialog label
    QString progressWaiting;        // ... while only an answer is awaited
    QString progressCancel;

    // Tooltips of the marked value cells: %1 = the decoder's value, %2 = the file's.
    QString markFromFile, markReadSame, markReadDifferent, markWritten, markNoAnswer;
    QString markNotWritten; // a row write all left out (CV 7, CV 8), after its mark
    QString markReadNoFile; // read, where the file had no value: %1 = the decoder's value

    // What a CV's value means, for the grid's tooltips and the command line;
    // core/cvmeaning.cpp puts them together.
    QString meaningShortAddress;        // CV 1, 1..127: %1 = the address
    QString meaningNoShortAddress;      // CV 1, 0 or above 127
    QString decimalSeparator;           // in seconds: "10.8 s" / "10,8 s"
    // Names that lead the meanings of CV 2..6, 66 and 95.
    QString meaningStartVoltage;        // CV 2
    QString meaningAcceleration;        // CV 3
    QString meaningDeceleration;        // CV 4
    QString meaningTopVoltage;          // CV 5
    QString meaningMidVoltage;          // CV 6
    QString meaningForwardTrim;         // CV 66
    QString meaningReverseTrim;         // CV 95
    QString meaningShareOf255;          // %1 = name, %2 = whole percent, %3 = the value (of 255)
    QString meaningShareOf128;          // %1 = name, %2 = whole percent, %3 = the value (of 128)
    QString meaningNotUsed;             // %1 = name, %2 = the value (0 or 1)
    QString meaningMomentum;            // CV 3, 4: %1 = name, %2 = seconds from standstill to full speed
    QString meaningNoMomentum;          // CV 3, 4 of 0: %1 = name
    QString meaningPerStep;             // ... follows: %1 = seconds a step, %2 = steps in use (14 or 28)
    QString meaningPerStepBoth;         // ... without CV 29: %1 = seconds a step at 28 steps, %2 at 14
    QString meaningVersion;             // CV 7: %1 = the version number
    QString meaningManufacturer;        // CV 8: %1 = the maker's ID, %2 = its name
    QString meaningManufacturerUnknown; // ... %2 of an ID not on the list
    QString meaningLockKey;             // CV 15 without CV 16: %1 = its value
    QString meaningLockId;              // CV 16 without CV 15: %1 = its value
    QString meaningUnlocked;            // CV 15 and 16 equal: %1 = the value
    QString meaningLocked;              // CV 15 and 16 differ: %1 = CV 15, %2 = CV 16
    QString meaningLongAddressHigh;     // CV 17 alone
    QString meaningLongAddressLow;      // CV 18 alone
    QString meaningLongAddress;         // CV 17 and 18 together: %1 = the address
    QString meaningNoLongAddress;       // CV 17 and 18 that give no long address
    QString meaningLongAddressUnused;   // ... follows it when CV 29 selects the short address
    QString meaningConsist;             // CV 19: %1 = the consist address
    QString meaningConsistReversed;     // ... with bit 7 set
    QString meaningNoConsist;           // ... address 0
    QString meaningConsistFunctions;    // CV 21, 22: %1 = the keys, or meaningNoKeys
    QString meaningNoKeys;              // no key at all
    QString meaningKeyF0Forward, meaningKeyF0Reverse; // the light key by direction; F1..F12 are named alike
    QString meaningSpeedTableUnused;    // CV 25 of 0 or 1: %1 = the value
    QString meaningSpeedTableStraight;  // CV 25 of 2
    QString meaningSpeedTableFactory;   // CV 25 of 3..127: %1 = the value
    QString meaningSpeedTableMidStep;   // CV 25 of 129..154: %1 = the speed step (of 28)
    QString meaningSpeedTableUndefined; // CV 25 of 128 or 155..255: %1 = the value
    QString meaningOutput;              // CV 33..46: %1 = the key, %2 = the output
    QString meaningOutputs;             // ... %2 = the outputs, ", " between them
    QString meaningNoOutput;            // ... %1 = the key
    QString meaningUserStep;            // CV 67..94: %1 = the speed step, 1..28
    QString meaningUserTableInUse;      // ... follows when CV 29 bit 4 is set
    QString meaningUserTableUnused;     // ... and when it is clear
    // CV 29, one part a bit, joined by "; " in a lower-case list.
    QString meaningCv29ShortAddress, meaningCv29LongAddress;        // bit 5 clear / set
    QString meaningCv29SpeedSteps14, meaningCv29SpeedSteps28;       // bit 1 clear / set
    QString meaningCv29Analog;          // bit 2 set
    QString meaningCv29Reversed;        // bit 0 set
    QString meaningCv29RailCom;         // bit 3 set
    QString meaningCv29SpeedTable;      // bit 4 set
    QString meaningCv29Bit6;            // bit 6 set
    QString meaningCv29Accessory;       // bit 7 set: the whole meaning, the other bits not read

    // The speed curve dialog frmKennlinie.
    QString frmKennlinie;               // its title
    QString picKennlinieName;           // the plot, as a screen reader names it
    QString picKennlinieDescription;    // ... and describes it: %1 = the chosen speed step, %2 = its value
    QString axisSpeedSteps, axisValue;  // the plot's axes
    QString legendTable, legendThreePoint; // its two lines; the one in use is drawn strong
    QString headerStep, headerStepCv, headerStepValue; // the table's columns
    QString grdKennlinieName;           // the table, as a screen reader names it
    QString cellStepDescription;        // every cell of a row: %1 = speed step, %2 = CV, %3 = value
    QString cellKnown, cellNotKnown;    // ... follows: the decoder holds this value / is not known to
    QString lblVon, lblBis, lblExponent; // the shapes' boxes: A, B and K
    QString cmdGerade, cmdKurve, cmdDreipunkt; // the three shapes
    QString lblDreipunktWerte;          // %1 = CV 2, %2 = CV 6, %3 = CV 5, each a number or notRead
    QString notRead;                    // a CV not read yet
    QString fraKennlinieWahl, optTabelle, optDreipunkt; // CV 29 bit 4
    QString cmdKennlinieLesen, cmdKennlinieSchreiben, cmdKennlinieSchliessen;
    QString msgNotRising;               // %1 = the speed steps lower than the one before, ", " between
    QString msgBadShapeValue;           // A or B is no value 0..255
    QString msgBadExponent;             // K is no number 0.2..5
    QString msgBadStepValue;            // %1 = the text typed into the table
    QString msgCurveRead;               // %1 = CVs read, %2 = CVs asked for
    QString msgNothingToWrite;          // the decoder holds every value already
    QString msgCurveWritten;            // %1 = CVs written, %2 = CVs to write
    QString msgConfigNotRead;           // CV 29 could not be read, so nothing was written

    // The command line's curve: its first line, which curve the decoder uses.
    QString curveInUseTable, curveInUseThreePoint;
};

const Texts &englishTexts();
const Texts &germanTexts();
