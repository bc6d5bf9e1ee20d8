#pragma once
// Drop-down lists filled with the names that exist on a storage server, one
// select each. Every statement is built by a function of its own
// (mylist_*_sql) so it can be checked without a server; the mylist_*
// routines send it and fill the list.
//
// The head decides what happens to the list's earlier content: "append"
// keeps it; any other non-empty text empties the list and becomes its first
// entry; an empty head just empties it. Server empty = the current server,
// colslot -1 = the current collector. Each routine returns the rows answered.
#include "grid.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One request of a lookup: kind "s" (select), "S" (select, table form) or "N".
struct tlookupreq
{
    QString kind;
    QString text;
    int timelimit = 0;  // seconds, below 1 for none
    bool operator==(const tlookupreq &) const = default;
};

// Runs a request into a grid; returns the rows and sets rc (0 = success).
// The collector request layer (testcmd) unless replaced, as tests do.
using tlookuprunner =
    std::function<int(const tlookupreq &req, const QString &server, int colslot, tgrid &into, int &rc)>;
tlookuprunner setlookuprunner(tlookuprunner runner);

inline const QString appendhead = QStringLiteral("append");
void applyhead(QStringList &list, const QString &head);

int mylist(const QString &statement, QStringList &list, const QString &head, const QString &server = {},
           int colslot = -1);

// The lists without a filter: routine name, statement, always appends.
#define KORVALA_PLAINLISTS(X)                                                                                          \
    X(containers, "select container_name from containers", true)                                                       \
    X(domains, "select domain_name from domains", false)                                                               \
    X(nasnodes, "select node_name from nodes where upper(nodetype)='NAS' order by node_name", false)                   \
    X(stgpools, "select stgpool_name from stgpools order by stgpool_name", false)                                      \
    X(seqpools, "select stgpool_name from stgpools where devclass<>'DISK' order by stgpool_name", false)               \
    X(primarypools, "select stgpool_name from stgpools where pooltype='PRIMARY' order by stgpool_name", false)         \
    X(copypools, "select stgpool_name from stgpools where pooltype='COPY' order by stgpool_name", false)               \
    X(cloudpools, "select stgpool_name from stgpools where stg_type='CLOUD' order by stgpool_name", false)             \
    X(dirpools, "select stgpool_name from stgpools where stg_type='DIRECTORY' order by stgpool_name", false)           \
    X(containerpools,                                                                                                  \
      "select stgpool_name from stgpools where stg_type='DIRECTORY' or stg_type='CLOUD' order by stgpool_name", false) \
    X(activepools, "select stgpool_name from stgpools where pooltype='ACTIVEDATA' order by stgpool_name", false)       \
    X(diskfilepools,                                                                                                   \
      "select stgpool_name from stgpools st,devclasses r where st.devclass=r.devclass_name and "                       \
      "(st.devclass='DISK' or r.devtype='FILE') order by stgpool_name",                                                \
      false)                                                                                                           \
    X(stgrules, "select rulename from stgrules", true)                                                                 \
    X(optionsets, "select optionset_name from cloptsets order by optionset_name", false)                               \
    X(devclasses, "select devclass_name from devclasses order by devclass_name", false)                                \
    X(filedevclasses, "select devclass_name from devclasses where devtype='FILE' order by devclass_name", false)       \
    X(seqdevclasses,                                                                                                   \
      "select devclass_name from devclasses where devtype<>'FILE' and upper(access_strategy)='SEQUENTIAL' "            \
      "order by devclass_name",                                                                                        \
      false)                                                                                                           \
    X(serverdevclasses, "select devclass_name from devclasses where devtype='SERVER' order by devclass_name", false)   \
    X(libraries, "select library_name from libraries order by library_name", false)                                    \
    X(servers, "select server_name from servers order by server_name", false)                                          \
    X(drives, "select distinct drive_name from drives order by drive_name", false)                                     \
    X(admins, "select admin_name from admins order by admin_name", false)                                              \
    X(adminscheds, "select schedule_name from admin_schedules order by schedule_name", false)                          \
    X(scripts, "select name from script_names order by name", false)                                                   \
    X(collocgroups, "select distinct collocgroup_name from collocgroup order by collocgroup_name", false)              \
    X(servergroups, "select distinct group_name from server_group order by group_name", false)                         \
    X(platforms, "select distinct platform_name from nodes order by platform_name", false)                             \
    X(retsets, "select distinct id from retsets order by id", false)                                                   \
    X(retrules, "select distinct name from retrules order by name", false)

#define KORVALA_DECLARE_PLAINLIST(name, sql, alwaysappend)                                                             \
    QString mylist_##name##_sql();                                                                                     \
    int mylist_##name(QStringList &list, const QString &head, const QString &server = {}, int colslot = -1);
KORVALA_PLAINLISTS(KORVALA_DECLARE_PLAINLIST)
#undef KORVALA_DECLARE_PLAINLIST

// Statements with a filter value: nullopt with a reason when the value cannot
// be written as an SQL literal (the routine then tells the user and sends nothing).
std::optional<QString> mylist_filespaces_sql(const QString &node, QString *why = nullptr);
std::optional<QString> mylist_policysets_sql(const QString &domain, bool includeactive, QString *why = nullptr);
std::optional<QString> mylist_mgmtclasses_sql(const QString &domain, const QString &policyset, QString *why = nullptr);
std::optional<QString> mylist_activeclasses_sql(const QString &domain, QString *why = nullptr);
std::optional<QString> mylist_clientscheds_sql(const QString &domain, QString *why = nullptr);
std::optional<QString> mylist_nodes_sql(const QString &domain, QString *why = nullptr);
// Two statements, answered into the same list.
std::optional<QStringList> mylist_vfsfilespaces_sql(const QString &node, QString *why = nullptr);
std::optional<QString> mylist_pooldirs_sql(const QString &pool, QString *why = nullptr);
QStringList mylist_movers_sql();
QString mylist_domscheds_sql();
std::optional<QString> mylist_proxynodes_sql(const QString &domain, QString *why = nullptr);
std::optional<QString> mylist_nodetypes_sql(const QString &domain, QString *why = nullptr);

int mylist_filespaces(QStringList &list, const QString &head, const QString &node, const QString &server = {},
                      int colslot = -1);
int mylist_policysets(QStringList &list, const QString &head, const QString &domain, bool includeactive,
                      const QString &server = {}, int colslot = -1);
int mylist_mgmtclasses(QStringList &list, const QString &head, const QString &domain, const QString &policyset,
                       const QString &server = {}, int colslot = -1);
int mylist_activeclasses(QStringList &list, const QString &head, const QString &domain, const QString &server = {},
                         int colslot = -1);
int mylist_clientscheds(QStringList &list, const QString &domain, const QString &server = {}, int colslot = -1);
int mylist_nodes(QStringList &list, const QString &head, const QString &domain, const QString &server = {},
                 int colslot = -1);
int mylist_vfsfilespaces(QStringList &list, const QString &head, const QString &node, const QString &server = {},
                         int colslot = -1);
int mylist_pooldirs(QStringList &list, const QString &head, const QString &pool, const QString &server = {},
                    int colslot = -1);
int mylist_movers(QStringList &list, const QString &head, const QString &server = {}, int colslot = -1);
// "domain   schedule" entries; the list is always emptied.
int mylist_domscheds(QStringList &list, const QString &head, const QString &server = {}, int colslot = -1);
// Each node, then "node (agent)" for each of its proxy agents.
int mylist_proxynodes(QStringList &list, const QString &head, const QString &domain, const QString &server = {},
                      int colslot = -1);

// Node names with their kind: 0 for the head entry, 1 client, 2 NAS, 3 server.
struct ttypedlist
{
    QStringList names;
    QList<int> types;
};
int mylist_nodetypes(ttypedlist &list, const QString &head, const QString &domain, const QString &server = {},
                     int colslot = -1);
// The virtual machines the collector knows; returns the list's entry count.
int mylist_vms(QStringList &list, const QString &head, const QString &server = {}, int colslot = -1);

// For the data-window variants, which run their statement through the window's
// multi-server request: the statements, and the filling from the merged grid
// (column 0 holds the server name, the value is in column 1).
QString mylist_library_sql();
QString mylist_owners_sql();
int fillmerged(QStringList &list, const tgrid &merged, const QString &head);
