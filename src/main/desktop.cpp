#include "desktop.h"
#include "core/folders.h"
#include "core/prompts.h"
#include <QFileInfo>
#include <QProcess>

bool openineditor(const QString &path)
{
    // A program path with spaces is taken whole; otherwise "program options".
    QStringList args =
        QFileInfo::exists(editorpath()) ? QStringList{editorpath()} : QProcess::splitCommand(editorpath());
    if (args.isEmpty()) args << QStringLiteral("xdg-open");
    const QString program = args.takeFirst();
    args << path;
    if (QProcess::startDetached(program, args)) return true;
    prompter().msgbox(QStringLiteral("Could not start ") + program + QStringLiteral(" to open ") + path,
                      QStringLiteral("Error"));
    return false;
}
