#include "version.h"
#include "buildversion.h"

QString fileversion() { return QStringLiteral(KORVALA_FILE_VERSION); }

QString shortversion() { return fileversion().left(3); }

int getclientversion()
{
    static_assert(KORVALA_VERSION_MAJOR < 10 && KORVALA_VERSION_MINOR < 10,
                  "the short version must stay three characters");
    return KORVALA_VERSION_MAJOR * 10 + KORVALA_VERSION_MINOR;
}
