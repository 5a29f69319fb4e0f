#pragma once

#include "platform/desktop.h"

#include <QString>
#include <QStringList>

#include <memory>

class EndingSignals;
class QPrinter;
class QWidget;

// Qt's own dialogs (file, printer, progress) speak the edition's language;
// false when its catalogue is not installed.
bool installQtTranslations(const QString &catalogue);

// "Text (*.TXT)_|*.TXT|All (*.*)|*.*" -> Qt's "Text (*.TXT)_ (*.TXT *.txt);;All (*.*) (*)".
QString qtFileFilter(const QString &pipeFilter);

// The folder a save dialog starts in: the last folder a file was chosen in,
// unless this user may not write there or it lies in the program's own
// folder tree (an unpacked tarball is deleted whole); then the user's
// documents folder if there is one, else home.
QString saveStartFolder(const QString &lastFolder, const QString &programTree);

// The real desktop, through Qt's dialogs and QDesktopServices.
class QtDesktop : public Desktop
{
public:
    // ending: the signals that end the program; while they do, a progress
    // display counts as cancelled and no box waits for a click.
    explicit QtDesktop(QWidget *parent, const EndingSignals *ending = nullptr);
    ~QtDesktop() override;
    void setOwner(QObject *window) override;
    // Folders the open dialog offers in its side bar, after the usual ones.
    void setPlaces(const QStringList &folders) { m_places = folders; }
    // The folder that holds everything the program brought along; the save
    // dialog does not start inside it.
    void setProgramTree(const QString &folder) { m_programTree = folder; }

    void message(const QString &text, const QString &title) override;
    std::optional<QString> openFileName(const QString &filter) override;
    std::optional<QString> saveFileName(const QString &filter) override;
    std::optional<PrintSettings> showPrinter() override;
    QString printDocument(const QString &text, const PrintSettings &settings) override;
    std::unique_ptr<Progress> startProgress(const QString &label, const QString &cancelText,
                                            int maximum) override;
    bool openWithLinkedApp(const QString &file, const QString &verb) override;
    void endProgram() override;
    bool canWriteFolder(const QString &folder) override;
    QString userConfigFolder() override;

protected:
    // The printer the dialog chose; every copy of a printout goes to it.
    QPrinter &printer();

private:
    QWidget *m_parent;
    const EndingSignals *m_ending;
    QStringList m_places;
    QString m_programTree;
    QString m_lastFolder; // where the last file was opened or saved; empty: none yet
    std::unique_ptr<QPrinter> m_printer;
};
