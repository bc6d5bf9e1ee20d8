#include "localzone.h"
#include <QFileInfo>
#include <QtGlobal>

void pinlocaltimezone()
{
    if (qEnvironmentVariableIsSet("TZ")) return;
    // The same zone file the library would read; an explicit name lets it keep what it read.
    if (QFileInfo::exists(QStringLiteral("/etc/localtime"))) qputenv("TZ", ":/etc/localtime");
}
