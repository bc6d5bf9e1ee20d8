#pragma once
// The server's standard refusals of a command, word for word; each command
// family wraps them in its own result with the return code that goes along.
// Operands echoed back are cut, so a hostile one cannot fill the reply.
#include "cmdparse.h"
#include "commands.h"
#include <QString>

namespace anr {
inline QString unknown(const QString &title) { return QStringLiteral("ANR2000E Unknown command - %1.").arg(title); }
inline QString invalid(const QString &title, const QString &what)
{
    return QStringLiteral("ANR2020E %1: Invalid parameter - %2.").arg(title, what.left(64).toUpper());
}
inline QString missing(const QString &title)
{
    return QStringLiteral("ANR2022E %1: One or more parameters are missing.").arg(title);
}
inline QString extraneous(const QString &title, const QString &what)
{
    return QStringLiteral("ANR2023E %1: Extraneous parameter - %2.").arg(title, what.left(64));
}
inline QString notauthorized(const QString &title, const QString &admin)
{
    return QStringLiteral("ANR2035E %1: Administrator %2 is not authorized to issue this command.").arg(title, admin);
}
}  // namespace anr

// The same refusals as a command's result, with the return code each goes with.
namespace anrfail {
inline tsimresult unknown(const QString &title) { return fail(rcunknown, anr::unknown(title)); }
inline tsimresult invalid(const QString &title, const QString &what) { return fail(rcsyntax, anr::invalid(title, what)); }
inline tsimresult missing(const QString &title) { return fail(rcsyntax, anr::missing(title)); }
inline tsimresult extraneous(const QString &title, const QString &what)
{
    return fail(rcsyntax, anr::extraneous(title, what));
}
inline tsimresult notauthorized(const QString &title, const QString &admin)
{
    return fail(rcnoauth, anr::notauthorized(title, admin));
}
}  // namespace anrfail
