#pragma once

#include "core/cvresult.h"
#include "core/operation.h"
#include "core/view.h"
#include "link/answer.h"
#include "table/cvtable.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

struct CvsReported;
struct Reported;
namespace LocoFile {
struct Loaded;
}
class Desktop;
class EndingSignals;
class PortSession;
class SerialPort;
struct Texts;

// The program without its window: the CV table, the answer, the port
// session and the desktop, the start-up, and the entry points the front
// ends wire their events to. Each entry point is one operation: while one
// runs, another does nothing. Each hands the operation only the objects it
// uses.
class Engine : public QObject
{
    Q_OBJECT
public:
    Engine(const Texts &texts, const Views &views, std::unique_ptr<SerialPort> port, std::unique_ptr<Desktop> desktop,
           QObject *parent = nullptr);
    ~Engine() override;

    // Programmpfad and the port file's place, the port step, the table.
    // portFolder holds Com.TXT; empty: the program folder.
    void startUp(const QString &programFolder, const QString &portFolder = QString());

    const Texts &texts() const { return m_texts; }
    // What the front ends show; they change it only through the entry points.
    const CvTable &table() const { return m_table; }
    const Answer &answer() const { return m_answer; }
    const QString &Programmpfad() const { return m_programFolder; }
    bool busy() const { return m_gate.busy(); }
    // Bytes no request asked for since the start, reported or not: a front
    // end that trusts an answer only when none came during it compares.
    int strayBytesSeen() const { return m_strayReported + m_answer.strayBytes(); }
    // Waits as long as a byte beyond the last answer may take to come, unless
    // one came already; true when more came since strayBefore, a
    // strayBytesSeen() of before.
    bool surplusSince(int strayBefore);

    // The loco file the user picks replaces the table; false, with nothing
    // changed, when none was chosen or another operation runs.
    bool LokDateiLaden();
    // This loco file replaces the table, no dialog asked; false when it
    // could not be read (the table is then empty, and the user told).
    bool loadLocoFileFrom(const QString &path);
    // ... or from a file's bytes, read already; name is what the view shows.
    bool loadLocoText(const QByteArray &bytes, const QString &name);
    // The table goes to a loco file the user names.
    void saveTable();
    // ... or to this one; false when it was not written (the user told why).
    bool saveTableTo(const QString &path);
    void printTable();
    void lokNameEdited(const QString &text);
    void openHelpDocument();
    void openInfoDocument();

    // The panel's buttons: they read and judge its boxes, then read or
    // write that CV and show what came in the panel.
    Outcome readSingleCv();
    Outcome writeSingleCv();

    // What a typed operation does once its answer is whole: a front end
    // that trusts an answer only when no byte came beyond it waits for one.
    enum class AfterAnswer { Return, AwaitSurplus };
    // The CVs read in one transmission, and their rows marked as read
    // single marks them; refused, with a message, when no port is open or a
    // CV is outside 0..1023.
    CvsResult readCvs(const QList<int> &cvs, AfterAnswer after = AfterAnswer::AwaitSurplus);
    // The values written in one transmission, their rows taking them as
    // write single does; with verify, read back in one more, each CvValue
    // then the value read back. Refused, with a message, when no port is open
    // or a CV or value is out of range.
    CvsResult writeCvs(const QList<CvWrite> &writes, bool verify,
                       AfterAnswer after = AfterAnswer::AwaitSurplus);
    // The buttons: with the load prompts when no table is loaded.
    Outcome readAllCvs();
    Outcome writeAllCvs();
    // The table as it is, without prompts.
    Outcome readAllRows();
    Outcome writeAllRows();

    // The port as the command line uses it: opened directly, without the
    // port step; false when it did not open (portOpenFailure() says why).
    bool openPortDirectly();
    QString portOpenFailure() const;
    bool portOpen() const;
    // As Quit does: the closing preamble alone, unpaced, then the port closes.
    void closePort();
    // Waits until the lost adapter is back and its port open again, for at
    // most seconds; false when it did not come back in time, none is watched
    // for, or a signal asked the program to end.
    bool awaitPortBack(int seconds, const EndingSignals *ending);

    // Every CV row holds a CV number and, withValues, a value; the first
    // that does not is named in a message.
    bool tableRowsValid(bool withValues);
    // The rows write all sends, in its order.
    QList<int> writeAllOrder() const;

    void searchInterface();
    void useInterface();
    void resetPort();
    // Saves the port choice, sends the closing preamble to an open port,
    // closes it and ends the program.
    void quitProgram();
    // The same once the operation running has returned to the event loop
    // (a signal asked the program to end; the operation sees it through its
    // progress display and stops between groups), or now when none runs.
    void quitWhenIdle();

private:
    // Tests reach the parts they set up through it.
    friend struct EngineInternals;

    bool loadLocoFile();
    CvsResult refused(const QList<int> &cvs, const QString &message);
    // What an operation below reported: its message shown, its result given.
    Outcome shown(const Reported &reported);
    CvsResult shown(const CvsReported &reported);
    void awaitSurplus(CvsResult &result, int strayBefore, AfterAnswer after);
    bool replaceTable(const QString &name, const std::function<LocoFile::Loaded()> &load);
    void received(const QByteArray &bytes);
    void reportStrayBytes();

    const Texts &m_texts;
    SilentView m_silent; // the parts the front end does not show
    PanelView &m_panel;
    FileNameView &m_fileName;
    std::unique_ptr<Desktop> m_desktop;
    CvTable m_table;
    Answer m_answer;
    OperationGate m_gate;
    bool m_quitWhenIdle = false;
    int m_strayReported = 0;
    QString m_programFolder;
    // The port's one owner. Declared last, so destroyed first: a port that
    // reports while it closes still finds the rest.
    std::unique_ptr<PortSession> m_session;
};

// Opens a document with the desktop's associated application; true when the
// desktop reported success. The owner handle is kept for the callers' sake:
// a desktop application opens without an owner window.
bool OpenWithLinkedApp(Desktop &desktop, quint32 lOwnerHWND, const QString &sFile, const QString &sVerb);
