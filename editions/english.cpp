/*
 * Holds the English edition's texts. One Texts is filled on the first call of englishTexts, and
 * every later call returns that same object. A function-local static is initialised only once, and
 * thread-safely since C++11, so the lambda runs once and the returned reference stays valid to the
 * end of the program. The fields cover menus, control captions, table headers, file filters,
 * control rectangles, messages, row marks, CV meanings and the speed-curve window. The operations
 * read them through the Texts reference they are passed.
 */
#include "editions/texts.h"

const Texts &englishTexts()
{
    static const Texts t = [] {
        // This local t shadows the static that is being initialised. The lambda fills it and
        // returns it by value.
        Texts t;
        t.edition = QStringLiteral("English");
        t.programName = QStringLiteral("Quenrow-V1.5_USA");
        t.windowTitle = QStringLiteral("Quenrow 1.5");
        t.programTitle = QStringLiteral("Taliskor20-09-08");

        // In Qt an ampersand makes the next letter the item's keyboard mnemonic: "&File" opens
        // with Alt+F, and "F&ile open" uses i.
        t.mnuDatei = QStringLiteral("&File");
        t.mnudateiOeffnen = QStringLiteral("F&ile open");
        t.mnuDateispeichern = QStringLiteral("File &save");
        t.mnuDrucken = QStringLiteral("Print");
        t.mnuBeenden = QStringLiteral("&Quit");
        t.mnuHilfe = QStringLiteral("&?");
        t.mnuHilfeText = QStringLiteral("&Help");
        t.mnuInfo = QStringLiteral("&Info");
        t.mnuDecoder = QStringLiteral("&Decoder");
        t.mnuKennlinie = QStringLiteral("Speed &curve…");

        // Captions of the main window's controls, including the buttons for read all, write all
        // and the panel's single-CV read and write.
        t.Label1 = QStringLiteral("loconame");
        t.LblFilename = QStringLiteral("filename");
        t.cmdDateiLaden = QStringLiteral("...");
        t.cmdLesenAlle = QStringLiteral("read all CV");
        t.cmdSchreibenAlle = QStringLiteral("write all CV");
        t.FrmCVBearbeiten = QStringLiteral("Single CV operation");
        t.LblCV = QStringLiteral("CV");
        t.LblWert = QStringLiteral("Value");
        t.LblBinaer = QStringLiteral("binary");
        t.OptWert = QStringLiteral("Option1");
        t.Optbinaer = QStringLiteral("Option2");
        t.cmdLesenEinzel = QStringLiteral("read single CV");
        t.cmdSchreibenEEinzeln = QStringLiteral("write single CV");
        t.frameC = QStringLiteral("COM port setting");
        t.comPortabfrage = QStringLiteral("search Interface ");
        t.comPortoeffnen = QStringLiteral("use Interface ");
        t.comReset = QStringLiteral("Reset");
        t.grdTabelleName = QStringLiteral("CV table");
        t.Combo1Name = QStringLiteral("COM port");
        t.cmdDateiLadenName = QStringLiteral("File open");

        // Column headers of the CV table.
        t.headerCV = QStringLiteral("CV");
        t.headerValue = QStringLiteral("Value");
        t.headerRange = QStringLiteral("Range");
        t.headerDescription = QStringLiteral("Description");

        t.portPlaceholder = QStringLiteral("Select Com Port");
        t.noPortAvailable = QStringLiteral("Kein Comport verfügbar");
        t.defaultLocoName = QStringLiteral("Lok");
        t.openFilter = QStringLiteral("Text-Dateien (*.TXT)_|*.TXT|Alle Dateien (*.*)|*.*");
        t.saveFilter = QStringLiteral("Text-Dateien (*.TXT)_|*.TXT|Alle Dateien(*.*)|*.*");

        // Rectangles for four controls belong to the edition, beside their texts.
        t.txtLokAnzeigeRect = {1680, 240, 4935, 375};
        t.Label1Rect = {600, 360, 1215, 255};
        t.LblWertRect = {2880, 240, 495, 255};
        t.LblBinaerRect = {4440, 240, 495, 255};

        t.msgNoComPortPresent = QStringLiteral("Error! No Com Port present");
        t.msgPortAlreadyOpen = QStringLiteral("One Com Port is open. Please close Com Port.");
        t.msgUseNoPortNumber = QStringLiteral("No Com Port assigned. Please select !");

        // These are the single-CV panel's refusals, which readSingleCv and writeSingleCv show
        // through tell before anything is sent. Read and write keep separate texts for each case.
        t.msgReadNoPort = QStringLiteral("No Com Port assigned. Please select !");
        t.msgReadNoCv = QStringLiteral("Ther is no CV input.");
        t.msgReadCvTooHigh = QStringLiteral("Ther is no CV input.");
        t.msgWriteNoPort = QStringLiteral("No Com Port assigned. Please select ");
        t.msgWriteNoCv = QStringLiteral("No CV input.");
        t.msgWriteCvTooHigh = QStringLiteral("The CV is to high.");
        // msgNoValue serves both entry modes. The too-high text is chosen by whether the binary
        // box was in use.
        t.msgNoValue = QStringLiteral("No value entered or canceled.");
        t.msgValueTooHighDecimal = QStringLiteral("The account is to high.");
        t.msgValueTooHighBinary = QStringLiteral("The account is to high.");

        // Refusals of read all and write all.
        t.msgReadAllNoPort = QStringLiteral("No Com Port assigned. Please select! ");
        t.msgWriteAllNoPort = QStringLiteral("No Com Port assigned. Please select ");
        t.msgLoadFileFirst = QStringLiteral("Load file first !");
        t.msgLoadFileWithValues = QStringLiteral("Load file with values!");

        // One text for each kind of port error.
        t.msgEof = QStringLiteral("Datenverlust12!");
        t.msgBreak = QStringLiteral("Datenverlust1!");
        t.msgFrame = QStringLiteral("Datenverlust2!");
        t.msgOverrun = QStringLiteral("Datenverlust!");
        t.msgParity = QStringLiteral("Datenverlust3!");
        t.msgTxFull = QStringLiteral("Datenverlust4!");
        t.msgDcb = QStringLiteral("Datenverlust5!");

        // %1 takes the number of seconds during which the interface accepted no data.
        t.msgCtsTimeout = QStringLiteral(
            "The interface is not ready: it has not accepted data for %1 seconds. "
            "Check that it is switched on and connected. Then switch it off and on again before you try again: "
            "it may still hold part of a command, and every later answer would land in the wrong place.");
        t.msgDeviceLost = QStringLiteral(
            "The connection to the interface was lost (the adapter was unplugged or switched off). "
            "The port has been closed. The program will use the adapter again by itself as soon as it is "
            "plugged back in or switched on. If it should not, click Reset.");
        t.msgDeviceLostUnwatched = QStringLiteral(
            "The connection to the interface was lost (the adapter was unplugged or switched off). "
            "The port has been closed.");
        t.msgFileUnreadable = QStringLiteral("The file %1 could not be read. The table is empty.");
        // QString::arg replaces the lowest-numbered marker, and every occurrence of it. %1 appears
        // twice here, so one arg call fills both, and the next call fills %2.
        t.msgFileTooLong = QStringLiteral(
            "The file has more CV rows than the table can hold (%1). "
            "The first %1 rows were loaded. Lines left out at the end: %2.");
        t.msgSaveFailed = QStringLiteral("The file %1 could not be saved: %2. The previous file is unchanged.");
        t.msgWriteThroughFailed = QStringLiteral(
            "%1 is a device or a pipe, not a file, so the table was written into it in place, and that failed: %2.");
        t.msgSaveFailedCopyKept = QStringLiteral(
            "The file %1 could not be saved: %2. Its folder takes no new file, so the file was rewritten in "
            "place, and that stopped part-way: the file may now be incomplete. The complete table is saved in "
            "%3; copy it over the file once the problem is fixed.");
        t.msgUnencodable = QStringLiteral(
            "The character \"%1\" cannot be stored in a loco file. Please remove it. Nothing was saved.");
        t.lineBreak = QStringLiteral("line break");
        t.msgPrintFailed = QStringLiteral("Printing failed: %1");
        t.msgPortFileUnwritable = QStringLiteral("The port choice could not be saved in %1.");
        t.msgPortFileLocation = QStringLiteral(
            "The port file lies in the program folder when you may write there, otherwise in %1.");
        // badRow fills these as .arg(r).arg(cell text): the 1-based row number, then the offending
        // cell. The ranges named in the text are those badRow's check stands for.
        t.msgBadRowCv = QStringLiteral(
            "Row %1 has no valid CV number (\"%2\"): a CV must be a whole number from 0 to 1023. Nothing was sent.");
        t.msgBadRowValue = QStringLiteral(
            "Row %1 has no valid value (\"%2\"): a value must be a whole number from 0 to 255. Nothing was sent.");
        // When the user cancels, sendFrames overrides endAnswer's message with one of these two.
        // It uses msgCancelledAfterSending if every byte had gone out, and
        // msgTransmissionCancelled otherwise.
        t.msgTransmissionCancelled = QStringLiteral("The transmission was cancelled. Not all CVs were sent.");
        t.msgCancelledAfterSending = QStringLiteral(
            "All CVs had already been sent when you clicked Cancel. "
            "Only the wait for the interface's answer was cancelled.");
        // The first arg call fills %1, the byte count expected, even though %2 comes first in the
        // sentence. This lets the wording choose its own order.
        t.msgAnswerLength = QStringLiteral(
            "The interface's answer is incomplete: %2 of the %1 bytes expected came. Its bytes cannot be matched "
            "to the CVs, so no value of this answer was taken. Check the cable and the interface, then run the "
            "operation again.");
        t.msgStrayBytes = QStringLiteral(
            "Bytes from the interface that no request asked for: %1. They were ignored; no value was changed.");
        t.msgAnswerMismatch = QStringLiteral(
            "The interface's answer does not match the request: no value was taken. If this happens again, the "
            "interface is out of step: switch it off and on again.");
        t.msgLastLineDropped = QStringLiteral(
            "The last line of the file was not loaded: \"%1\". A loco file ends with a line holding a single "
            "double quote (\"), and its last line is never read as a CV row. If this line is a CV row, add such "
            "a closing line to the file and load it again.");
        // progressSending heads sendFrames' display, whose maximum is the byte count.
        // progressWaiting heads sendSingle's wait. Both displays take progressCancel for their
        // button.
        t.progressSending = QStringLiteral("Sending to the interface...");
        t.progressWaiting = QStringLiteral("Waiting for the interface's answer...");
        t.progressCancel = QStringLiteral("Cancel");

        // Marks shown on table rows, telling where a value came from. %1 is the decoder's value,
        // and in markReadDifferent %2 is the file's.
        t.markFromFile = QStringLiteral("From the file, not read or written yet");
        t.markReadSame = QStringLiteral("Read from the decoder: %1, as in the file");
        t.markReadDifferent = QStringLiteral("Read from the decoder: %1; file: %2");
        t.markWritten = QStringLiteral("Written to the decoder: %1");
        t.markNoAnswer = QStringLiteral(
            "No answer from the decoder: the value shown is not confirmed. "
            "Check the interface and the loco on the programming track, then try again.");
        // writeAllRows gives this mark to every row whose CV leftOutOfWriteAll excludes, before it
        // sends.
        t.markNotWritten = QStringLiteral(
            "Not written by write all: CV 7 and CV 8 are read-only, and writing 8 to CV 8 resets many decoders "
            "to factory settings. Write single CV writes them on purpose.");
        t.markReadNoFile = QStringLiteral("Read from the decoder: %1");

        // Texts that spell out what a CV's value means. The markers take the numbers each meaning
        // is built from.
        t.meaningShortAddress = QStringLiteral("Short address %1");
        t.meaningNoShortAddress = QStringLiteral("No valid short address (a short address is 1 to 127)");
        // This is the character this edition puts between the whole and fractional parts of the
        // numbers these meanings show.
        t.decimalSeparator = QStringLiteral(".");
        t.meaningStartVoltage = QStringLiteral("Start voltage");
        t.meaningAcceleration = QStringLiteral("Acceleration");
        t.meaningDeceleration = QStringLiteral("Deceleration");
        t.meaningTopVoltage = QStringLiteral("Top voltage");
        t.meaningMidVoltage = QStringLiteral("Mid voltage");
        t.meaningForwardTrim = QStringLiteral("Forward trim");
        t.meaningReverseTrim = QStringLiteral("Reverse trim");
        // A percent sign followed by a space is no marker for QString::arg, so it stays a literal
        // percent sign after %2 is filled.
        t.meaningShareOf255 = QStringLiteral("%1: %2 % of full voltage (%3/255)");
        t.meaningShareOf128 = QStringLiteral("%1: %2 % of the drive level (%3/128)");
        t.meaningNotUsed = QStringLiteral("%1: not used (%2)");
        t.meaningMomentum = QStringLiteral("%1: %2 s between standstill and full speed");
        t.meaningNoMomentum = QStringLiteral("%1: none (0)");
        t.meaningPerStep = QStringLiteral("%1 s per speed step at %2 speed steps");
        t.meaningPerStepBoth = QStringLiteral("%1 s per speed step at 28 speed steps, %2 s at 14");
        t.meaningVersion = QStringLiteral("Manufacturer version number: %1 (read only)");
        t.meaningManufacturer = QStringLiteral(
            "Manufacturer ID %1: %2 (read only; writing 8 to this CV resets many decoders to factory settings)");
        t.meaningManufacturerUnknown = QStringLiteral("not on the list");
        t.meaningLockKey = QStringLiteral(
            "Decoder lock: key %1 (the decoder answers programming while CV 15 equals CV 16)");
        t.meaningLockId = QStringLiteral(
            "Decoder lock: ID %1 (the decoder answers programming while CV 15 equals CV 16)");
        t.meaningUnlocked = QStringLiteral("Decoder lock: unlocked (CV 15 and CV 16 are both %1)");
        // %2 appears twice and is filled by one arg call. The text tells the user to write CV 16's
        // value into CV 15.
        t.meaningLocked = QStringLiteral(
            "Decoder lock: locked: the decoder will not answer programming (CV 15 is %1, CV 16 is %2; "
            "writing %2 to CV 15 unlocks it)");
        t.meaningLongAddressHigh = QStringLiteral("Long address, high part (with CV 18)");
        t.meaningLongAddressLow = QStringLiteral("Long address, low part (with CV 17)");
        t.meaningLongAddress = QStringLiteral("Long address %1");
        t.meaningNoLongAddress = QStringLiteral(
            "No valid long address (CV 17 must be 192 to 231, and the address 1 to 10239)");
        t.meaningLongAddressUnused = QStringLiteral("not in use: CV 29 selects the short address (CV 1)");
        t.meaningConsist = QStringLiteral("Consist address %1");
        t.meaningConsistReversed = QStringLiteral("Consist address %1, direction reversed");
        t.meaningNoConsist = QStringLiteral("Not in a consist");
        t.meaningConsistFunctions = QStringLiteral("Functions under the consist address: %1");
        t.meaningNoKeys = QStringLiteral("none");
        t.meaningKeyF0Forward = QStringLiteral("F0 forward");
        t.meaningKeyF0Reverse = QStringLiteral("F0 reverse");
        t.meaningSpeedTableUnused = QStringLiteral("Speed table: not used (%1)");
        t.meaningSpeedTableStraight = QStringLiteral("Speed table: straight line");
        t.meaningSpeedTableFactory = QStringLiteral("Speed table: factory table %1");
        t.meaningSpeedTableMidStep = QStringLiteral("Speed table: mid speed at speed step %1 of 28");
        t.meaningSpeedTableUndefined = QStringLiteral(
            "Speed table: %1 is no value the NMRA defines; the mid speed stays at speed step 14 of 28");
        t.meaningOutput = QStringLiteral("Function mapping: %1 switches output %2");
        t.meaningOutputs = QStringLiteral("Function mapping: %1 switches outputs %2");
        t.meaningNoOutput = QStringLiteral("Function mapping: %1 switches no output");
        t.meaningUserStep = QStringLiteral("User speed table, speed step %1");
        t.meaningUserTableInUse = QStringLiteral("in use: CV 29 selects the user speed table");
        t.meaningUserTableUnused = QStringLiteral("not in use: CV 29 selects CV 2, 5 and 6");
        t.meaningCv29ShortAddress = QStringLiteral("short address");
        t.meaningCv29LongAddress = QStringLiteral("long address");
        t.meaningCv29SpeedSteps14 = QStringLiteral("14 speed steps");
        t.meaningCv29SpeedSteps28 = QStringLiteral("28/128 speed steps");
        t.meaningCv29Analog = QStringLiteral("analog allowed");
        t.meaningCv29Reversed = QStringLiteral("direction reversed");
        t.meaningCv29RailCom = QStringLiteral("RailCom on");
        t.meaningCv29SpeedTable = QStringLiteral("user speed table");
        t.meaningCv29Bit6 = QStringLiteral("bit 6 set (reserved)");
        t.meaningCv29Accessory = QStringLiteral(
            "Accessory decoder: the other bits are its own settings, not a loco's");
        // Texts of the speed-curve window: its title, the plot and table names, the axes, the
        // legends and the step table's headers.
        t.frmKennlinie = QStringLiteral("Speed curve");
        t.picKennlinieName = QStringLiteral("Speed curve plot");
        // Describes the selected speed step and the keys that move it and change its value. %1 is
        // the step and %2 its value.
        t.picKennlinieDescription = QStringLiteral(
            "Speed step %1: %2. Left and Right choose the speed step, Up and Down change it by 1, "
            "Page Up and Page Down by 10.");
        t.axisSpeedSteps = QStringLiteral("Speed step");
        t.axisValue = QStringLiteral("Value");
        t.legendTable = QStringLiteral("Speed table (CV 67-94)");
        t.legendThreePoint = QStringLiteral("Three-point curve (CV 2, 6, 5)");
        t.headerStep = QStringLiteral("Step");
        t.headerStepCv = QStringLiteral("CV");
        t.headerStepValue = QStringLiteral("Value");
        t.grdKennlinieName = QStringLiteral("Speed table");
        t.cellStepDescription = QStringLiteral("Speed step %1, CV %2, value %3");
        t.cellKnown = QStringLiteral("the decoder holds this value");
        t.cellNotKnown = QStringLiteral("not yet in the decoder");
        t.lblVon = QStringLiteral("From");
        t.lblBis = QStringLiteral("to");
        t.lblExponent = QStringLiteral("Exponent");
        t.cmdGerade = QStringLiteral("Straight line");
        t.cmdKurve = QStringLiteral("Curve");
        t.cmdDreipunkt = QStringLiteral("Like the three-point curve");
        t.lblDreipunktWerte = QStringLiteral("CV 2: %1, CV 6: %2, CV 5: %3");
        t.notRead = QStringLiteral("not read");
        t.fraKennlinieWahl = QStringLiteral("The decoder uses (CV 29 bit 4)");
        t.optTabelle = QStringLiteral("the speed table");
        t.optDreipunkt = QStringLiteral("the three-point curve");
        t.cmdKennlinieLesen = QStringLiteral("Read from decoder");
        t.cmdKennlinieSchreiben = QStringLiteral("Write to decoder");
        t.cmdKennlinieSchliessen = QStringLiteral("Close");
        // Checks and results of the curve window. msgCurveRead and msgCurveWritten take a count
        // done and a total, giving for example "27 of 28 CVs read."
        t.msgNotRising = QStringLiteral(
            "The values do not rise at speed step %1. The decoder takes such a table as it is.");
        t.msgBadShapeValue = QStringLiteral("From and to must be values from 0 to 255.");
        t.msgBadExponent = QStringLiteral("The exponent must be a number from 0.2 to 5.");
        t.msgBadStepValue = QStringLiteral("\"%1\" is no value: a speed step takes 0 to 255.");
        t.msgCurveRead = QStringLiteral("%1 of %2 CVs read.");
        t.msgNothingToWrite = QStringLiteral("Nothing to write: the decoder holds these values already.");
        t.msgCurveWritten = QStringLiteral("%1 of %2 CVs written.");
        t.msgConfigNotRead = QStringLiteral(
            "CV 29 could not be read, so its other bits are not known. Nothing was written.");
        t.curveInUseTable = QStringLiteral("In use: the speed table of CV 67-94 (CV 29 bit 4 set)");
        t.curveInUseThreePoint = QStringLiteral(
            "In use: the three-point curve of CV 2, 6 and 5 (CV 29 bit 4 clear)");
        // This filled copy initialises the static, and later calls skip the lambda.
        return t;
    }();
    return t;
}
