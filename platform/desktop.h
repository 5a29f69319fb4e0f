#pragma once

#include <QFile>
#include <QString>

#include <memory>
#include <optional>

class QObject;

// Everything the operations ask of the desktop: message boxes, file dialogs,
// the shell, ending the program. Tests put a fake in its place.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // The window the dialogs belong to; it hands itself over before its
    // start-up runs, so even the first box knows it.
    virtual void setOwner(QObject *window) = 0;

    // Modal box, OK button only, no icon. An empty title shows the owner
    // window's caption.
    virtual void message(const QString &text, const QString &title) = 0;

    // File dialogs; the filter is in the "Name|*.X|Name|*.*" form of the
    // edition tables. Empty optional = cancelled.
    virtual std::optional<QString> openFileName(const QString &filter) = 0;
    virtual std::optional<QString> saveFileName(const QString &filter) = 0;

    // Printer dialog; empty optional = cancelled or failed. The font fields
    // are the dialog's defaults, handed on to the printer for every copy.
    struct PrintSettings {
        int copies = 1;
        bool bold = false;
        bool italic = false;
        double pointSize = 8;
        bool strikeOut = false;
        bool underline = false;
    };
    virtual std::optional<PrintSettings> showPrinter() = 0;
    // Prints one document; an empty result means success, otherwise the reason.
    virtual QString printDocument(const QString &text, const PrintSettings &settings) = 0;

    // A window-modal progress display with Cancel for a long transmission.
    // While it is up, events are delivered (answers fill the grid) but the
    // window takes no input.
    class Progress
    {
    public:
        virtual ~Progress() = default;
        // False once the user has cancelled.
        virtual bool setValue(int value) = 0;

        enum class Wait { Woken, Quiet, Cancelled };
        // Keeps the display up and delivers events until wake() is called
        // (Woken), ms milliseconds pass without it (Quiet) or the user
        // cancels. Until the display shows, the window takes no input.
        virtual Wait idle(int ms) = 0;
        // Ends a running idle(): what the caller waits for may have happened.
        virtual void wake() = 0;
    };
    virtual std::unique_ptr<Progress> startProgress(const QString &label, const QString &cancelText,
                                                    int maximum) = 0;

    // Opens a document with the application the desktop associates with it;
    // true when the desktop reported success.
    virtual bool openWithLinkedApp(const QString &file, const QString &verb) = 0;

    // Ends the program at once; the caller returns straight after.
    virtual void endProgram() = 0;

    // Whether this user may create and replace files in the folder.
    virtual bool canWriteFolder(const QString &folder) = 0;
    // This user's folder for settings: $XDG_CONFIG_HOME, else ~/.config.
    virtual QString userConfigFolder() = 0;
    // The file a save rewrites in place, not yet opened; tests hand a device
    // that fills up part-way.
    virtual std::unique_ptr<QFileDevice> fileToRewrite(const QString &path)
    {
        return std::make_unique<QFile>(path);
    }
};

