#include "app/frmtaliskor.h"
#include "app/helpdocs.h"
#include "editions/texts.h"
#include "engine/folders.h"
#include "link/qtserialport.h"
#include "platform/widgets/qtdesktop.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
#if defined(QUENROW_GERMAN)
    const Texts &texts = germanTexts();
#else
    const Texts &texts = englishTexts();
#endif
    installQtTranslations(texts.qtCatalogue);
    // The program folder is where the executable really lies (a link to it in
    // bin/ is followed), whatever the current folder.
    const QString programFolder = QCoreApplication::applicationDirPath();
    auto desktop = std::make_unique<QtDesktop>(nullptr);
    const QString starters = starterFolder(programFolder);
    if (!starters.isEmpty())
        desktop->setPlaces({starters});
    const QString portFolder = editionPortFolder(*desktop, programFolder, texts.programName);
    FrmTaliskor window(texts, std::make_unique<QtSerialPort>(portFolder), std::move(desktop), programFolder,
                       portFolder);
    window.show();
    return app.exec();
}
