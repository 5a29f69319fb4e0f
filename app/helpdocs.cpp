#include "app/helpdocs.h"

#include "core/context.h"
#include "platform/desktop.h"

#include <QDir>
#include <QFileInfo>

bool OpenWithLinkedApp(Desktop &desktop, quint32 lOwnerHWND, const QString &sFile, const QString &sVerb)
{
    Q_UNUSED(lOwnerHWND)
    return desktop.openWithLinkedApp(sFile, sVerb);
}

QString starterFolder(const QString &programFolder)
{
    const QDir program(programFolder);
    for (const QString &relative : {QStringLiteral("../../../share/quenrow/examples"),
                                    QStringLiteral("../share/quenrow/examples")}) {
        const QString folder = QDir::cleanPath(program.filePath(relative));
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return {};
}

void openHelpDocument(Context &ctx)
{
    OpenWithLinkedApp(ctx.desktop, 0, QDir(ctx.state.Programmpfad).filePath(QStringLiteral("help.pdf")),
                      QStringLiteral("open"));
}

void openInfoDocument(Context &ctx)
{
    OpenWithLinkedApp(ctx.desktop, 0, QDir(ctx.state.Programmpfad).filePath(QStringLiteral("info.pdf")),
                      QStringLiteral("open"));
}
