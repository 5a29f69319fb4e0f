#include "app/frmtaliskor.h"
#include "app/helpdocs.h"
#include "editions/texts.h"
#include "engine/engine.h"
#include "engine/folders.h"
#include "engine/ports.h"
#include "platform/signals.h"
#include "platform/widgets/qtdesktop.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QProgressDialog>

#include <csignal>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
#if defined(QUENROW_GERMAN)
    const Texts &texts = germanTexts();
#else
    const Texts &texts = englishTexts();
#endif
    // A logout or shutdown (SIGHUP, SIGTERM) must not cut a frame in half.
    EndingSignals ending({SIGTERM, SIGHUP});
    installQtTranslations(texts.qtCatalogue);
    // The program folder is where the executable really lies (a link to it in
    // bin/ is followed), whatever the current folder.
    const QString programFolder = QCoreApplication::applicationDirPath();
    auto desktop = std::make_unique<QtDesktop>(nullptr, &ending);
    const QString starters = starterFolder(programFolder);
    if (!starters.isEmpty())
        desktop->setPlaces({starters});
    // share/quenrow/examples lies three folders below the tree's root, which
    // holds the program folders too; without it the program folder is the tree.
    desktop->setProgramTree(starters.isEmpty() ? programFolder : QDir::cleanPath(starters + QStringLiteral("/../../..")));
    const QString portFolder = editionPortFolder(*desktop, programFolder, texts.programName);
    makePortFolder(portFolder);
    FrmTaliskor window(texts, systemSerialPort(portFolder), std::move(desktop), programFolder,
                       portFolder);
    // The operation running sees the signal through its progress display and
    // stops after the group in flight; then the program ends as Quit does. A
    // dialog it has open would hold it: nobody is there to answer it.
    QObject::connect(&ending, &EndingSignals::arrived, &window, [&window] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && !qobject_cast<QProgressDialog *>(dialog))
            dialog->reject();
        window.engine().quitWhenIdle();
    });
    window.show();
    return app.exec();
}
