#pragma once
// Node groups and collocation groups: the commands of their buttons, every
// name through the operand quoting. nullopt with why when nothing may be sent.
#include <QString>
#include <QStringList>
#include <optional>

// "def nodegroupm G N1,N2" / "del nodegroupm G N1,N2".
std::optional<QString> nodegroupmcommand(bool add, const QString &group, const QStringList &nodes,
                                         QString *why = nullptr);
// Deleting a group: its members first ("... G *"), then the group.
std::optional<QStringList> delnodegroupcommands(const QString &group, QString *why = nullptr);
std::optional<QString> nodegroupdesccommand(const QString &group, const QString &desc, QString *why = nullptr);

// "def collocm G N1,N2" (node groups).
std::optional<QString> collocmnodes(bool add, const QString &group, const QStringList &nodes, QString *why = nullptr);
// "def collocm G N nametype=fsid fi=1,2" (file-space groups, by id).
std::optional<QString> collocmfsadd(const QString &group, const QString &node, const QList<int> &fsids,
                                    QString *why = nullptr);
// "del collocm G N fi="name"" (a file space of a file-space group).
std::optional<QString> collocmfsdel(const QString &group, const QString &node, const QString &fsname,
                                    QString *why = nullptr);
std::optional<QStringList> delcollocgroupcommands(const QString &group, QString *why = nullptr);
std::optional<QString> collocgroupdesccommand(const QString &group, const QString &desc, QString *why = nullptr);

// The "Group(s)" cell of each node: its groups joined by ", ", from
// (group, node) rows.
QString groupsofnode(const QList<QPair<QString, QString>> &rows, const QString &node);
