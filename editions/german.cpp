/*
 * Builds the German table of every text the program shows, once, and hands out the same constant
 * object on each call. The table is filled field by field inside a lambda that runs the first time
 * germanTexts() is called. The result is kept in a function-local static, so callers may hold the
 * returned reference for the rest of the run. Any field the lambda does not set keeps an empty
 * QString. The header's comments give each placeholder's meaning; this file supplies the German
 * wording and the German layout rectangles.
 */
#include "editions/texts.h"

const Texts &germanTexts()
{
    // C++ initialises a function-local static once, even when several threads call at the same
    // time. The immediately invoked lambda fills the whole table before anyone can see it. The
    // static is const, so no caller can change a text for the others.
    static const Texts t = [] {
        // This t shadows the static being initialised. It is a plain local that is filled and then
        // returned by value into the static at the end.
        Texts t;
        // Per its field's comment, this is for the documents only and is not part of the window.
        t.edition = QStringLiteral("Deutsch");
        t.programName = QStringLiteral("Quenrow-V1.5");
        t.windowTitle = QStringLiteral("Quenrow 1.5  ");
        t.programTitle = QStringLiteral("TaliskorV1.5b-22-09-08");
        // Names the catalogue for Qt's own dialogs in German. By the field's comment, an empty
        // value would leave those dialogs as built.
        t.qtCatalogue = QStringLiteral("qtbase_de");

        // An ampersand marks the next letter as the entry's keyboard accelerator and is not
        // displayed. Within one menu, two entries with the same marked letter make Qt cycle
        // between them instead of triggering one.
        t.mnuDatei = QStringLiteral("&Datei");
        t.mnudateiOeffnen = QStringLiteral("D&atei öffnen");
        t.mnuDateispeichern = QStringLiteral("Datei &speichern");
        t.mnuDrucken = QStringLiteral("Drucken");
        t.mnuBeenden = QStringLiteral("&Beenden");
        // "&?" shows a bare question mark as the help menu's title, with ? itself as its
        // accelerator. The entry that actually reads Hilfe is mnuHilfeText.
        t.mnuHilfe = QStringLiteral("&?");
        t.mnuHilfeText = QStringLiteral("&Hilfe");
        t.mnuInfo = QStringLiteral("&Info");
        t.mnuDecoder = QStringLiteral("D&ecoder");
        t.mnuKennlinie = QStringLiteral("&Geschwindigkeitskennlinie…");

        t.Label1 = QStringLiteral(" Lokname");
        t.LblFilename = QStringLiteral("Dateiname");
        // The open button's caption is only "...", which names nothing for a screen reader.
        // cmdDateiLadenName below gives that button its accessible name.
        t.cmdDateiLaden = QStringLiteral("...");
        t.cmdLesenAlle = QStringLiteral("Lesen aller CV");
        t.cmdSchreibenAlle = QStringLiteral("Schreiben aller CV");
        t.FrmCVBearbeiten = QStringLiteral("Einzelbearbeitung von CV's");
        t.LblCV = QStringLiteral("CV");
        t.LblWert = QStringLiteral("Wert");
        t.LblBinaer = QStringLiteral("binär");
        t.OptWert = QStringLiteral("Option1");
        t.Optbinaer = QStringLiteral("Option2");
        t.cmdLesenEinzel = QStringLiteral("Lesen Einer CV");
        t.cmdSchreibenEEinzeln = QStringLiteral("Schreiben Einer CV");
        t.frameC = QStringLiteral("COM-Porteinstellung");
        t.comPortabfrage = QStringLiteral("Schnittstelle suchen");
        t.comPortoeffnen = QStringLiteral("Schnittstelle verwenden");
        t.comReset = QStringLiteral("Zurücksetzen");
        // These three are accessible names, not captions. The grid, the port combo box and the
        // "..." button have no label beside them to name them.
        t.grdTabelleName = QStringLiteral("CV-Tabelle");
        t.Combo1Name = QStringLiteral("COM-Port");
        t.cmdDateiLadenName = QStringLiteral("Datei öffnen");

        t.headerCV = QStringLiteral("CV");
        t.headerValue = QStringLiteral("Wert");
        t.headerRange = QStringLiteral("Bereich");
        t.headerDescription = QStringLiteral("Beschreibung");

        t.portPlaceholder = QStringLiteral("Com-Port");
        t.noPortAvailable = QStringLiteral("Kein Comport verfügbar");
        t.defaultLocoName = QStringLiteral("Lok");
        // The two filters differ only in the space before (*.*) in the second entry, so a change
        // to one is not carried to the other.
        t.openFilter = QStringLiteral("Text-Dateien (*.TXT)_|*.TXT|Alle Dateien (*.*)|*.*");
        t.saveFilter = QStringLiteral("Text-Dateien (*.TXT)_|*.TXT|Alle Dateien(*.*)|*.*");

        // Rectangles in twips, given as left, top, width and height. For example, the name field
        // starts at 1680 and is 4575 wide, so its right edge lies at 6255. The struct holds only
        // these four rectangles.
        t.txtLokAnzeigeRect = {1680, 240, 4575, 375};
        t.Label1Rect = {840, 360, 735, 255};
        t.LblWertRect = {2760, 240, 495, 255};
        t.LblBinaerRect = {4200, 240, 615, 255};

        t.msgNoComPortPresent = QStringLiteral(
            "Fehler! Sind eventuell keine COM-Ports vorhanden oder die Einstellungen falsch?");
        t.msgPortAlreadyOpen = QStringLiteral("Es ist bereits ein Port geöffnet. Bitte vorher schließen!");
        t.msgUseNoPortNumber = QStringLiteral("Fehler! Sind eventuell keine COM-Ports vorhanden?");

        // Several texts here and below share identical wording, such as the four "no port open"
        // messages and the two "no CV entered" ones. Each situation still has its own field, so a
        // rewording must be repeated in every field that should change.
        t.msgReadNoPort = QStringLiteral("Es ist noch kein Port geöffnet. Bitte vorher öffnen");
        t.msgReadNoCv = QStringLiteral("Sie haben keine CV eingegeben oder Abbrechen angeklickt.");
        t.msgReadCvTooHigh = QStringLiteral("Sie haben eine zu hohe CV eingegeben.");
        t.msgWriteNoPort = QStringLiteral("Es ist noch kein Port geöffnet. Bitte vorher öffnen");
        t.msgWriteNoCv = QStringLiteral("Sie haben keine CV eingegeben oder Abbrechen angeklickt.");
        t.msgWriteCvTooHigh = QStringLiteral("Sie haben eine zu hohe CV eingegeben.");
        t.msgNoValue = QStringLiteral("Sie haben keinen Wert eingegeben oder Abbrechen angeklickt.");
        t.msgValueTooHighDecimal = QStringLiteral("Sie haben eine zu hohe Wert eingegeben.");
        t.msgValueTooHighBinary = QStringLiteral("Sie haben einen zu hohe Wert eingegeben.");

        t.msgReadAllNoPort = QStringLiteral("Es ist noch kein Port geöffnet. Bitte vorher öffnen");
        t.msgWriteAllNoPort = QStringLiteral("Es ist noch kein Port geöffnet. Bitte vorher öffnen");
        t.msgLoadFileFirst = QStringLiteral("Erst Datei laden !");
        t.msgLoadFileWithValues = QStringLiteral("Richtige Datei mit Werten Laden!");

        // The seven line-error texts differ only by the digits after Datenverlust, and msgOverrun
        // has none. Those digits are all that tells one report from another.
        t.msgEof = QStringLiteral("Datenverlust12!");
        t.msgBreak = QStringLiteral("Datenverlust1!");
        t.msgFrame = QStringLiteral("Datenverlust2!");
        t.msgOverrun = QStringLiteral("Datenverlust!");
        t.msgParity = QStringLiteral("Datenverlust3!");
        t.msgTxFull = QStringLiteral("Datenverlust4!");
        t.msgDcb = QStringLiteral("Datenverlust5!");

        t.msgCtsTimeout = QStringLiteral(
            "Die Schnittstelle ist nicht bereit: Sie hat seit %1 Sekunden keine Daten angenommen. "
            "Bitte prüfen Sie, ob sie eingeschaltet und angeschlossen ist. Schalten Sie sie dann aus und wieder "
            "ein, bevor Sie es erneut versuchen: Sie kann noch einen Teil eines Befehls halten, und alle weiteren "
            "Antworten kämen sonst an der falschen Stelle an.");
        // msgDeviceLost promises that the adapter is used again once it comes back and points to
        // Zurücksetzen to stop that. msgDeviceLostUnwatched, for a port the program does not
        // watch, ends after the closing sentence and promises nothing.
        t.msgDeviceLost = QStringLiteral(
            "Die Verbindung zur Schnittstelle ist unterbrochen (Adapter abgezogen oder ausgeschaltet). "
            "Der Port wurde geschlossen. Sobald der Adapter wieder angeschlossen oder eingeschaltet ist, "
            "verwendet das Programm ihn von selbst wieder. Wenn Sie das nicht möchten, klicken Sie auf "
            "„Zurücksetzen“.");
        t.msgDeviceLostUnwatched = QStringLiteral(
            "Die Verbindung zur Schnittstelle ist unterbrochen (Adapter abgezogen oder ausgeschaltet). "
            "Der Port wurde geschlossen.");
        t.msgFileUnreadable = QStringLiteral("Die Datei %1 konnte nicht gelesen werden. Die Tabelle ist leer.");
        // %1 appears twice, and QString::arg fills every occurrence of the lowest marker with the
        // same value. With arg(200).arg(5) the text reads "... fassen kann (200). Die ersten 200
        // Zeilen wurden geladen. Am Ende weggelassene Zeilen: 5."
        t.msgFileTooLong = QStringLiteral(
            "Die Datei hat mehr CV-Zeilen, als die Tabelle fassen kann (%1). "
            "Die ersten %1 Zeilen wurden geladen. Am Ende weggelassene Zeilen: %2.");
        t.msgSaveFailed = QStringLiteral(
            "Die Datei %1 konnte nicht gespeichert werden: %2. Die bisherige Datei ist unverändert.");
        t.msgWriteThroughFailed = QStringLiteral(
            "%1 ist ein Gerät oder eine Pipe, keine Datei; die Tabelle wurde deshalb direkt hineingeschrieben, und "
            "das schlug fehl: %2.");
        // %3 is the path of the complete copy, and the text tells the user to copy it over %1, so
        // both paths must be passed.
        t.msgSaveFailedCopyKept = QStringLiteral(
            "Die Datei %1 konnte nicht gespeichert werden: %2. Ihr Ordner nimmt keine neue Datei auf, deshalb "
            "wurde die Datei an Ort und Stelle überschrieben, und das brach mittendrin ab: Die Datei kann jetzt "
            "unvollständig sein. Die vollständige Tabelle ist in %3 gespeichert; kopieren Sie sie über die "
            "Datei, sobald die Ursache behoben ist.");
        // %1 is the character itself. When that character is CR or LF, it is the word from
        // lineBreak instead, since the raw character would print as nothing visible.
        t.msgUnencodable = QStringLiteral(
            "Das Zeichen „%1“ kann in einer Lokdatei nicht gespeichert werden. "
            "Bitte entfernen Sie es. Es wurde nichts gespeichert.");
        // Filled into msgUnencodable's %1 in place of a CR or LF character.
        t.lineBreak = QStringLiteral("Zeilenumbruch");
        t.msgPrintFailed = QStringLiteral("Das Drucken ist fehlgeschlagen: %1");
        t.msgPortFileUnwritable = QStringLiteral("Die Port-Auswahl konnte nicht in %1 gespeichert werden.");
        t.msgPortFileLocation = QStringLiteral(
            "Die Port-Datei liegt im Programmordner, wenn Sie dort schreiben dürfen, sonst in %1.");
        // The ranges 0 to 1023 here and 0 to 255 below are written into the wording, not passed as
        // placeholders. %1 is the row and %2 the rejected text.
        t.msgBadRowCv = QStringLiteral(
            "Zeile %1 enthält keine gültige CV-Nummer („%2“): Eine CV muss eine ganze Zahl von 0 bis 1023 sein. "
            "Es wurde nichts gesendet.");
        t.msgBadRowValue = QStringLiteral(
            "Zeile %1 enthält keinen gültigen Wert („%2“): Ein Wert muss eine ganze Zahl von 0 bis 255 sein. "
            "Es wurde nichts gesendet.");
        t.msgTransmissionCancelled = QStringLiteral(
            "Die Übertragung wurde abgebrochen. Es wurden nicht alle CVs gesendet.");
        t.msgCancelledAfterSending = QStringLiteral(
            "Als Sie auf Abbrechen geklickt haben, waren bereits alle CVs gesendet. "
            "Abgebrochen wurde nur das Warten auf die Antwort der Schnittstelle.");
        // The markers appear in the text in the order %2, %1, but arg still fills %1 first. With 8
        // expected and 5 received, it reads "Angekommen sind 5 von 8 erwarteten Bytes".
        t.msgAnswerLength = QStringLiteral(
            "Die Antwort der Schnittstelle ist unvollständig: Angekommen sind %2 von %1 erwarteten Bytes. Ihre "
            "Bytes lassen sich den CVs nicht zuordnen, deshalb wurde kein Wert aus dieser Antwort übernommen. "
            "Bitte prüfen Sie Kabel und Schnittstelle und wiederholen Sie den Vorgang.");
        t.msgStrayBytes = QStringLiteral(
            "Bytes von der Schnittstelle ohne vorherige Anfrage: %1. Sie wurden nicht beachtet; "
            "kein Wert wurde geändert.");
        t.msgAnswerMismatch = QStringLiteral(
            "Die Antwort der Schnittstelle passt nicht zur Anfrage: Es wurde kein Wert übernommen. Tritt das "
            "wieder auf, ist die Schnittstelle aus dem Takt geraten: Schalten Sie sie aus und wieder ein.");
        // The \" escape puts a plain double quote into the text, meaning the closing line a loco
        // file ends with. The typographic quotes around %1 are separate characters.
        t.msgLastLineDropped = QStringLiteral(
            "Die letzte Zeile der Datei wurde nicht geladen: „%1“. Eine Lokdatei endet mit einer Zeile, die nur "
            "ein Anführungszeichen (\") enthält; ihre letzte Zeile wird nie als CV-Zeile gelesen. Wenn diese Zeile "
            "eine CV-Zeile ist, ergänzen Sie bitte eine solche Schlusszeile und laden Sie die Datei erneut.");
        // progressSending and progressWaiting label the same progress dialog in turn.
        // progressCancel is its button, the Abbrechen that msgTransmissionCancelled and
        // msgCancelledAfterSending refer to.
        t.progressSending = QStringLiteral("Senden an die Schnittstelle...");
        t.progressWaiting = QStringLiteral("Warten auf die Antwort der Schnittstelle...");
        t.progressCancel = QStringLiteral("Abbrechen");

        // In these tooltips, %1 is the decoder's value and %2 the file's. markReadSame takes only
        // %1 because both values agree.
        t.markFromFile = QStringLiteral("Aus der Datei, noch nicht gelesen oder geschrieben");
        t.markReadSame = QStringLiteral("Vom Decoder gelesen: %1, wie in der Datei");
        t.markReadDifferent = QStringLiteral("Vom Decoder gelesen: %1; Datei: %2");
        t.markWritten = QStringLiteral("In den Decoder geschrieben: %1");
        t.markNoAnswer = QStringLiteral(
            "Keine Antwort vom Decoder: Der angezeigte Wert ist nicht bestätigt. "
            "Prüfen Sie die Schnittstelle und die Lok auf dem Programmiergleis "
            "und versuchen Sie es dann noch einmal.");
        t.markNotWritten = QStringLiteral(
            "Nicht mit „Schreiben aller CV“ geschrieben: CV 7 und CV 8 können nur gelesen werden, und der Wert 8 "
            "in CV 8 setzt viele Decoder auf die Werkseinstellungen zurück. Mit „Schreiben Einer CV“ schreiben Sie "
            "sie bewusst.");
        t.markReadNoFile = QStringLiteral("Vom Decoder gelesen: %1");

        t.meaningShortAddress = QStringLiteral("Kurze Adresse %1");
        t.meaningNoShortAddress = QStringLiteral("Keine gültige kurze Adresse (zulässig sind 1 bis 127)");
        // A comma, as German writes decimals: a time of 10.8 seconds shows as "10,8 s".
        // msgBadExponent writes its bound 0,2 the same way.
        t.decimalSeparator = QStringLiteral(",");
        t.meaningStartVoltage = QStringLiteral("Anfahrspannung");
        t.meaningAcceleration = QStringLiteral("Anfahrverzögerung");
        t.meaningDeceleration = QStringLiteral("Bremsverzögerung");
        t.meaningTopVoltage = QStringLiteral("Höchstgeschwindigkeit");
        t.meaningMidVoltage = QStringLiteral("Mittlere Geschwindigkeit");
        t.meaningForwardTrim = QStringLiteral("Trimmung vorwärts");
        t.meaningReverseTrim = QStringLiteral("Trimmung rückwärts");
        // In "%2 % der", the percent sign is followed by a space, and QString::arg only replaces a
        // percent sign followed by digits, so it stays literal. With Anfahrspannung, 50 and 128 it
        // reads "Anfahrspannung: 50 % der vollen Spannung (128/255)".
        t.meaningShareOf255 = QStringLiteral("%1: %2 % der vollen Spannung (%3/255)");
        t.meaningShareOf128 = QStringLiteral("%1: %2 % der Fahrspannung (%3/128)");
        t.meaningNotUsed = QStringLiteral("%1: nicht verwendet (%2)");
        t.meaningMomentum = QStringLiteral("%1: %2 s zwischen Stillstand und voller Fahrt");
        t.meaningNoMomentum = QStringLiteral("%1: keine (0)");
        t.meaningPerStep = QStringLiteral("%1 s je Fahrstufe bei %2 Fahrstufen");
        // Unlike meaningPerStep, the step counts 28 and 14 are fixed in the wording; only the two
        // times are filled in.
        t.meaningPerStepBoth = QStringLiteral("%1 s je Fahrstufe bei 28 Fahrstufen, %2 s bei 14");
        t.meaningVersion = QStringLiteral("Versionsnummer des Herstellers: %1 (nur lesbar)");
        t.meaningManufacturer = QStringLiteral(
            "Herstellerkennung %1: %2 (nur lesbar; der Wert 8 in dieser CV setzt viele Decoder auf die "
            "Werkseinstellungen zurück)");
        t.meaningManufacturerUnknown = QStringLiteral("nicht in der Liste");
        t.meaningLockKey = QStringLiteral(
            "Decodersperre: Schlüssel %1 (der Decoder nimmt Programmierung an, solange CV 15 gleich CV 16 ist)");
        t.meaningLockId = QStringLiteral(
            "Decodersperre: Kennung %1 (der Decoder nimmt Programmierung an, solange CV 15 gleich CV 16 ist)");
        t.meaningUnlocked = QStringLiteral("Decodersperre: offen (CV 15 und CV 16 sind beide %1)");
        // %2 appears twice, and arg fills both with the CV 16 value. With CV 15 at 3 and CV 16 at
        // 7, the text ends "CV 15 ist 3, CV 16 ist 7; 7 in CV 15 geschrieben entsperrt ihn".
        t.meaningLocked = QStringLiteral(
            "Decodersperre: gesperrt: der Decoder nimmt keine Programmierung an (CV 15 ist %1, CV 16 ist %2; "
            "%2 in CV 15 geschrieben entsperrt ihn)");
        t.meaningLongAddressHigh = QStringLiteral("Lange Adresse, oberer Teil (mit CV 18)");
        t.meaningLongAddressLow = QStringLiteral("Lange Adresse, unterer Teil (mit CV 17)");
        t.meaningLongAddress = QStringLiteral("Lange Adresse %1");
        t.meaningNoLongAddress = QStringLiteral(
            "Keine gültige lange Adresse (CV 17 muss zwischen 192 und 231 liegen, die Adresse zwischen 1 und 10239)");
        t.meaningLongAddressUnused = QStringLiteral("nicht aktiv: CV 29 ist auf die kurze Adresse (CV 1) eingestellt");
        t.meaningConsist = QStringLiteral("Mehrfachtraktion mit Adresse %1");
        t.meaningConsistReversed = QStringLiteral("Mehrfachtraktion mit Adresse %1, Fahrtrichtung umgekehrt");
        t.meaningNoConsist = QStringLiteral("Nicht in einer Mehrfachtraktion");
        t.meaningConsistFunctions = QStringLiteral("Funktionen unter der Adresse der Mehrfachtraktion: %1");
        t.meaningNoKeys = QStringLiteral("keine");
        t.meaningKeyF0Forward = QStringLiteral("F0 vorwärts");
        t.meaningKeyF0Reverse = QStringLiteral("F0 rückwärts");
        t.meaningSpeedTableUnused = QStringLiteral("Geschwindigkeitstabelle: nicht verwendet (%1)");
        t.meaningSpeedTableStraight = QStringLiteral("Geschwindigkeitstabelle: gerade Linie");
        t.meaningSpeedTableFactory = QStringLiteral("Geschwindigkeitstabelle: Werkstabelle %1");
        t.meaningSpeedTableMidStep = QStringLiteral(
            "Geschwindigkeitstabelle: mittlere Geschwindigkeit bei Fahrstufe %1 von 28");
        t.meaningSpeedTableUndefined = QStringLiteral(
            "Geschwindigkeitstabelle: %1 ist kein von der NMRA festgelegter Wert; die mittlere Geschwindigkeit "
            "bleibt bei Fahrstufe 14 von 28");
        // %2 receives one output in meaningOutput and a ", "-separated list in meaningOutputs.
        t.meaningOutput = QStringLiteral("Funktionszuordnung: %1 schaltet Ausgang %2");
        t.meaningOutputs = QStringLiteral("Funktionszuordnung: %1 schaltet die Ausgänge %2");
        t.meaningNoOutput = QStringLiteral("Funktionszuordnung: %1 schaltet keinen Ausgang");
        t.meaningUserStep = QStringLiteral("Eigene Geschwindigkeitstabelle, Fahrstufe %1");
        t.meaningUserTableInUse = QStringLiteral("aktiv: CV 29 wählt die eigene Geschwindigkeitstabelle");
        t.meaningUserTableUnused = QStringLiteral("nicht aktiv: CV 29 wählt CV 2, 5 und 6");
        // Each part names one bit's state and is joined with the others by "; ".
        // meaningCv29Accessory alone reads as a full sentence, since with bit 7 set it stands for
        // the whole meaning.
        t.meaningCv29ShortAddress = QStringLiteral("kurze Adresse");
        t.meaningCv29LongAddress = QStringLiteral("lange Adresse");
        t.meaningCv29SpeedSteps14 = QStringLiteral("14 Fahrstufen");
        t.meaningCv29SpeedSteps28 = QStringLiteral("28/128 Fahrstufen");
        t.meaningCv29Analog = QStringLiteral("Analogbetrieb erlaubt");
        t.meaningCv29Reversed = QStringLiteral("Fahrtrichtung umgekehrt");
        t.meaningCv29RailCom = QStringLiteral("RailCom an");
        t.meaningCv29SpeedTable = QStringLiteral("eigene Geschwindigkeitstabelle");
        t.meaningCv29Bit6 = QStringLiteral("Bit 6 gesetzt (reserviert)");
        t.meaningCv29Accessory = QStringLiteral(
            "Zubehördecoder: Die übrigen Bits sind seine eigenen Einstellungen, nicht die einer Lok");
        t.frmKennlinie = QStringLiteral("Geschwindigkeitskennlinie");
        t.picKennlinieName = QStringLiteral("Bild der Geschwindigkeitskennlinie");
        // The text names the keys Links, Rechts, Auf, Ab, Bild auf and Bild ab that move through
        // the plot. %1 is the chosen step and %2 its value.
        t.picKennlinieDescription = QStringLiteral(
            "Fahrstufe %1: %2. Links und Rechts wählen die Fahrstufe, Auf und Ab ändern sie um 1, "
            "Bild auf und Bild ab um 10.");
        t.axisSpeedSteps = QStringLiteral("Fahrstufe");
        t.axisValue = QStringLiteral("Wert");
        t.legendTable = QStringLiteral("Geschwindigkeitstabelle (CV 67-94)");
        t.legendThreePoint = QStringLiteral("Dreipunkt-Kennlinie (CV 2, 6, 5)");
        t.headerStep = QStringLiteral("Fahrstufe");
        t.headerStepCv = QStringLiteral("CV");
        t.headerStepValue = QStringLiteral("Wert");
        t.grdKennlinieName = QStringLiteral("Geschwindigkeitstabelle");
        t.cellStepDescription = QStringLiteral("Fahrstufe %1, CV %2, Wert %3");
        t.cellKnown = QStringLiteral("der Decoder hat diesen Wert");
        t.cellNotKnown = QStringLiteral("noch nicht im Decoder");
        t.lblVon = QStringLiteral("Von");
        t.lblBis = QStringLiteral("bis");
        t.lblExponent = QStringLiteral("Exponent");
        t.cmdGerade = QStringLiteral("Gerade");
        t.cmdKurve = QStringLiteral("Kurve");
        t.cmdDreipunkt = QStringLiteral("Wie die Dreipunkt-Kennlinie");
        t.lblDreipunktWerte = QStringLiteral("CV 2: %1, CV 6: %2, CV 5: %3");
        t.notRead = QStringLiteral("nicht gelesen");
        // The frame and its two options show CV 29 bit 4. Set selects the table in CV 67-94; clear
        // selects the curve from CV 2, 5 and 6, matching curveInUseTable and curveInUseThreePoint
        // below.
        t.fraKennlinieWahl = QStringLiteral("Der Decoder benutzt (CV 29 Bit 4)");
        t.optTabelle = QStringLiteral("Geschwindigkeitstabelle benutzen");
        t.optDreipunkt = QStringLiteral("Kennlinie aus CV 2, 5, 6 benutzen");
        t.cmdKennlinieLesen = QStringLiteral("Aus dem Decoder lesen");
        t.cmdKennlinieSchreiben = QStringLiteral("In den Decoder schreiben");
        t.cmdKennlinieSchliessen = QStringLiteral("Schließen");
        // %1 can hold several steps separated by ", ", although the wording uses the singular
        // Fahrstufe.
        t.msgNotRising = QStringLiteral(
            "Die Werte steigen bei Fahrstufe %1 nicht an. Der Decoder nimmt eine solche Tabelle, wie sie ist.");
        t.msgBadShapeValue = QStringLiteral("Von und bis müssen Werte von 0 bis 255 sein.");
        t.msgBadExponent = QStringLiteral("Der Exponent muss eine Zahl von 0,2 bis 5 sein.");
        t.msgBadStepValue = QStringLiteral("„%1“ ist kein Wert: Eine Fahrstufe nimmt 0 bis 255.");
        t.msgCurveRead = QStringLiteral("%1 von %2 CVs gelesen.");
        t.msgNothingToWrite = QStringLiteral("Nichts zu schreiben: Der Decoder hat diese Werte schon.");
        t.msgCurveWritten = QStringLiteral("%1 von %2 CVs geschrieben.");
        t.msgConfigNotRead = QStringLiteral(
            "CV 29 ließ sich nicht lesen, seine übrigen Bits sind also nicht bekannt. Es wurde nichts geschrieben.");
        t.curveInUseTable = QStringLiteral("Aktiv: die Geschwindigkeitstabelle in CV 67-94 (CV 29 Bit 4 gesetzt)");
        t.curveInUseThreePoint = QStringLiteral(
            "Aktiv: die Dreipunkt-Kennlinie aus CV 2, 6 und 5 (CV 29 Bit 4 gelöscht)");
        // Returned by value into the static, which becomes visible only after every field above is
        // set.
        return t;
    }();
    // Every call returns a reference to the same object, which lives until the program ends.
    return t;
}
