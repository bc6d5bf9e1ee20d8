#pragma once
// "Debug Control": the viewer's tracing and the collector's debugging orders.
#include <QString>
#include <span>

// One of the "Other functions": its caption and the sub-kind letter of the
// kind U service order the collector knows it by.
struct tdebugorder
{
    const char *caption;
    char letter;
};
std::span<const tdebugorder> debugorders();

// The general status box: the viewer's build, then the collector's answer
// lines, or for a collector below 6.2.22 only its build and the note that
// it tells no more.
QString generalstatus(const QString &viewerbuild, const QString &collectorversion, const QStringList &answer);
