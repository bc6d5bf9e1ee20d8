#pragma once
#include <QString>
#include <optional>

// The choices of "Retention set contents": an empty id, node or rule means
// none chosen; count 0 asks for every object.
struct tretsetchoice
{
    QString id, node, rule;
    int count = 0;
};
// The command for the choices, or nothing with why when a set chosen by its
// number is narrowed by node or rule too.
std::optional<QString> retsetcommand(const tretsetchoice &c, QString *why = nullptr);
