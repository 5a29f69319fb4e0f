#include "app/helpdocs.h"

#include "core/context.h"
#include "platform/desktop.h"

#include <QDir>

bool OpenWithLinkedApp(Desktop &desktop, quint32 lOwnerHWND, const QString &sFile, const QString &sVerb)
{
    Q_UNUSED(lOwnerHWND)
    return desktop.openWithLinkedApp(sFile, sVerb);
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
