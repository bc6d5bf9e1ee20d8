#pragma once
// "Replication history": the replications of one node, with the server's
// detail of each.
#include <QString>
#include <optional>

// The select of the node's rows; nullopt with the reason when the name
// cannot be written as an SQL literal.
std::optional<QString> replhistrequest(const QString &node, QString *why = nullptr);

// "q repli NODE FSID namet=fsid display=999 proc=N f=d" for one row; nullopt
// with the reason when a value cannot be sent safely.
std::optional<QString> replhistdetail(const QString &node, const QString &fsid, const QString &process,
                                      QString *why = nullptr);
