#pragma once
// "Volumes used by a node or collocation group".
#include <QString>
#include <optional>

// The select for a node, or with group for the nodes of a collocation group;
// nullopt (why given) when the name cannot be written.
std::optional<QString> nodevolsselect(const QString &name, bool group, QString *why = nullptr);
