#include "lookuplists.h"
#include "ask.h"
#include "quoting.h"
#include "request.h"

namespace {
int viacollector(const tlookupreq &req, const QString &server, int colslot, tgrid &into, int &rc)
{
    return testcmd(req.kind, req.text, QString(), QString(), QString(), server, treceiver(into), colslot, rc, nullptr,
                   req.timelimit);
}

tlookuprunner &runner()
{
    static tlookuprunner r = viacollector;
    return r;
}

constexpr int selectlimit = 20;
constexpr int tablelimit = 10;

// rows answered, 0 for a failed request (the grid is then left empty)
int run(const tlookupreq &req, const QString &server, int colslot, tgrid &into)
{
    into.clear();
    const tlookuprunner &r = runner();
    if (!r) return 0;
    int rc = -1;
    const int rows = r(req, server, colslot, into, rc);
    if (rc != 0 || rows <= 0) {
        into.clear();
        return 0;
    }
    return std::min(rows, into.rows());
}

int appendcol0(QStringList &list, const tgrid &g, int rows)
{
    for (int r = 0; r < rows; ++r) list << g.cell(0, r);
    return rows;
}

int select(const QString &statement, QStringList &list, const QString &head, const QString &server, int colslot)
{
    tgrid g;
    const int rows = run({QStringLiteral("s"), statement, selectlimit}, server, colslot, g);
    applyhead(list, head);
    return appendcol0(list, g, rows);
}

// A filter value that cannot be sent: the head still applies, nothing is asked.
int refuse(QStringList &list, const QString &head, const QString &why)
{
    applyhead(list, head);
    msgbox(why, QStringLiteral("Error"));
    return 0;
}

std::optional<QString> literal(const QString &value, const char *what, QString *why)
{
    QString reason;
    auto lit = sqlstring(value, &reason);
    if (!lit && why)
        *why = QStringLiteral("The %1 name cannot be used in a select: %2.").arg(QLatin1StringView(what), reason);
    return lit;
}
}  // namespace

tlookuprunner setlookuprunner(tlookuprunner r)
{
    tlookuprunner old = std::move(runner());
    runner() = std::move(r);
    return old;
}

void applyhead(QStringList &list, const QString &head)
{
    if (head == appendhead) return;
    list.clear();
    if (!head.isEmpty()) list << head;
}

int mylist(const QString &statement, QStringList &list, const QString &head, const QString &server, int colslot)
{
    return select(statement, list, head, server, colslot);
}

#define KORVALA_DEFINE_PLAINLIST(name, sql, alwaysappend)                                                              \
    QString mylist_##name##_sql() { return QStringLiteral(sql); }                                                      \
    int mylist_##name(QStringList &list, const QString &head, const QString &server, int colslot)                      \
    {                                                                                                                  \
        return mylist(mylist_##name##_sql(), list, (alwaysappend) ? appendhead : head, server, colslot);               \
    }
KORVALA_PLAINLISTS(KORVALA_DEFINE_PLAINLIST)
#undef KORVALA_DEFINE_PLAINLIST

// ---- statements with a filter ----

std::optional<QString> mylist_filespaces_sql(const QString &node, QString *why)
{
    const auto n = literal(node, "node", why);
    if (!n) return std::nullopt;
    return QStringLiteral("select filespace_name from filespaces where node_name=") + *n +
           QStringLiteral(" order by filespace_name");
}

std::optional<QString> mylist_policysets_sql(const QString &domain, bool includeactive, QString *why)
{
    QString s = QStringLiteral("select distinct set_name from policysets");
    if (!domain.isEmpty()) {
        const auto d = literal(domain, "domain", why);
        if (!d) return std::nullopt;
        s += QStringLiteral(" where domain_name=") + *d;
        if (!includeactive) s += QStringLiteral(" and set_name<>'ACTIVE'");
    } else if (!includeactive) {
        s += QStringLiteral(" where set_name<>'ACTIVE'");
    }
    return s;
}

std::optional<QString> mylist_mgmtclasses_sql(const QString &domain, const QString &policyset, QString *why)
{
    // Each filter given is applied: a domain alone lists that domain's classes only.
    QString s = QStringLiteral("select class_name from mgmtclasses");
    QStringList where;
    if (!domain.isEmpty()) {
        const auto d = literal(domain, "domain", why);
        if (!d) return std::nullopt;
        where << QStringLiteral("domain_name=") + *d;
    }
    if (!policyset.isEmpty()) {
        const auto p = literal(policyset, "policy set", why);
        if (!p) return std::nullopt;
        where << QStringLiteral("set_name=") + *p;
    }
    if (!where.isEmpty()) s += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    return s;
}

std::optional<QString> mylist_activeclasses_sql(const QString &domain, QString *why)
{
    QString s = QStringLiteral("select class_name from mgmtclasses where set_name='ACTIVE'");
    if (!domain.isEmpty()) {
        const auto d = literal(domain, "domain", why);
        if (!d) return std::nullopt;
        s += QStringLiteral(" and domain_name=") + *d;
    }
    return s;
}

std::optional<QString> mylist_clientscheds_sql(const QString &domain, QString *why)
{
    const auto d = literal(domain, "domain", why);
    if (!d) return std::nullopt;
    return QStringLiteral("select schedule_name from client_schedules where domain_name=") + *d;
}

namespace {
// "<base>[ where domain_name='D'] order by node_name"
std::optional<QString> bydomain(const QString &base, const QString &domain, QString *why)
{
    QString s = base;
    if (!domain.isEmpty()) {
        const auto d = literal(domain, "domain", why);
        if (!d) return std::nullopt;
        s += QStringLiteral(" where domain_name=") + *d;
    }
    return s + QStringLiteral(" order by node_name");
}
}  // namespace

std::optional<QString> mylist_nodes_sql(const QString &domain, QString *why)
{
    return bydomain(QStringLiteral("select node_name from nodes"), domain, why);
}

std::optional<QStringList> mylist_vfsfilespaces_sql(const QString &node, QString *why)
{
    const auto n = literal(node, "node", why);
    if (!n) return std::nullopt;
    return QStringList{QStringLiteral("select virtual_fs_name from vfsmappings where node_name=") + *n,
                       QStringLiteral("select filespace_name from filespaces where node_name=") + *n};
}

std::optional<QString> mylist_pooldirs_sql(const QString &pool, QString *why)
{
    const auto p = literal(pool, "storage pool", why);
    if (!p) return std::nullopt;
    return QStringLiteral("select dir_name from stgpool_dirs where stgpool_name=") + *p;
}

QStringList mylist_movers_sql()
{
    return {QStringLiteral("select server_name from servers order by server_name"),
            QStringLiteral("select mover_name from datamovers order by mover_name")};
}

QString mylist_domscheds_sql() { return QStringLiteral("select domain_name,schedule_name from client_schedules"); }

std::optional<QString> mylist_proxynodes_sql(const QString &domain, QString *why)
{
    return bydomain(QStringLiteral("select node_name,proxy_agent from nodes"), domain, why);
}

std::optional<QString> mylist_nodetypes_sql(const QString &domain, QString *why)
{
    return bydomain(QStringLiteral("select node_name,nodetype from nodes"), domain, why);
}

QString mylist_library_sql() { return QStringLiteral("select library_name from libraries"); }
QString mylist_owners_sql() { return QStringLiteral("select distinct owner from libvolumes order by owner"); }

// ---- the routines ----

int mylist_filespaces(QStringList &list, const QString &head, const QString &node, const QString &server, int colslot)
{
    QString why;
    const auto s = mylist_filespaces_sql(node, &why);
    return s ? mylist(*s, list, appendhead, server, colslot) : refuse(list, appendhead, why);
}

int mylist_policysets(QStringList &list, const QString &head, const QString &domain, bool includeactive,
                      const QString &server, int colslot)
{
    QString why;
    const auto s = mylist_policysets_sql(domain, includeactive, &why);
    return s ? mylist(*s, list, head, server, colslot) : refuse(list, head, why);
}

int mylist_mgmtclasses(QStringList &list, const QString &head, const QString &domain, const QString &policyset,
                       const QString &server, int colslot)
{
    QString why;
    const auto s = mylist_mgmtclasses_sql(domain, policyset, &why);
    return s ? mylist(*s, list, head, server, colslot) : refuse(list, head, why);
}

int mylist_activeclasses(QStringList &list, const QString &head, const QString &domain, const QString &server,
                         int colslot)
{
    QString why;
    const auto s = mylist_activeclasses_sql(domain, &why);
    return s ? mylist(*s, list, head, server, colslot) : refuse(list, head, why);
}

int mylist_clientscheds(QStringList &list, const QString &domain, const QString &server, int colslot)
{
    QString why;
    const auto s = mylist_clientscheds_sql(domain, &why);
    return s ? mylist(*s, list, QString(), server, colslot) : refuse(list, QString(), why);
}

int mylist_nodes(QStringList &list, const QString &head, const QString &domain, const QString &server, int colslot)
{
    QString why;
    const auto s = mylist_nodes_sql(domain, &why);
    return s ? mylist(*s, list, head, server, colslot) : refuse(list, head, why);
}

int mylist_vfsfilespaces(QStringList &list, const QString &head, const QString &node, const QString &server,
                         int colslot)
{
    QString why;
    const auto s = mylist_vfsfilespaces_sql(node, &why);
    if (!s) return refuse(list, head, why);
    const int first = mylist(s->at(0), list, head, server, colslot);
    return first + mylist(s->at(1), list, appendhead, server, colslot);
}

int mylist_pooldirs(QStringList &list, const QString &head, const QString &pool, const QString &server, int colslot)
{
    QString why;
    const auto s = mylist_pooldirs_sql(pool, &why);
    return s ? mylist(*s, list, appendhead, server, colslot) : refuse(list, appendhead, why);
}

int mylist_movers(QStringList &list, const QString &head, const QString &server, int colslot)
{
    const QStringList s = mylist_movers_sql();
    const int first = mylist(s.at(0), list, head, server, colslot);
    return first + mylist(s.at(1), list, appendhead, server, colslot);
}

int mylist_domscheds(QStringList &list, const QString &head, const QString &server, int colslot)
{
    tgrid g;
    const int rows = run({QStringLiteral("s"), mylist_domscheds_sql(), 0}, server, colslot, g);
    list.clear();
    if (!head.isEmpty()) list << head;
    for (int r = 0; r < rows; ++r) list << g.cell(0, r) + QStringLiteral("   ") + g.cell(1, r);
    return rows;
}

int mylist_proxynodes(QStringList &list, const QString &head, const QString &domain, const QString &server, int colslot)
{
    QString why;
    const auto s = mylist_proxynodes_sql(domain, &why);
    if (!s) return refuse(list, head, why);
    tgrid g;
    const int rows = run({QStringLiteral("S"), *s, tablelimit}, server, colslot, g);
    applyhead(list, head);
    for (int r = 0; r < rows; ++r) {
        const QString node = g.cell(0, r);
        list << node;
        for (const QString &agent : g.cell(1, r).split(u',')) {
            const QString a = agent.trimmed();
            if (!a.isEmpty()) list << node + QStringLiteral(" (") + a + u')';
        }
    }
    return rows;
}

int mylist_nodetypes(ttypedlist &list, const QString &head, const QString &domain, const QString &server, int colslot)
{
    QString why;
    const auto s = mylist_nodetypes_sql(domain, &why);
    auto head0 = [&] {
        if (head == appendhead) return;
        list.names.clear();
        list.types.clear();
        if (!head.isEmpty()) {
            list.names << head;
            list.types << 0;
        }
    };
    if (!s) {
        head0();
        msgbox(why, QStringLiteral("Error"));
        return 0;
    }
    tgrid g;
    const int rows = run({QStringLiteral("S"), *s, tablelimit}, server, colslot, g);
    head0();
    for (int r = 0; r < rows; ++r) {
        const QString type = g.cell(1, r);
        const int kind = type.startsWith(u'C') ? 1 : type.startsWith(u'N') ? 2 : type.startsWith(u'S') ? 3 : 0;
        if (!kind) continue;
        list.names << g.cell(0, r);
        list.types << kind;
    }
    return rows;
}

int mylist_vms(QStringList &list, const QString &head, const QString &server, int colslot)
{
    tgrid g;
    const int rows = run({QStringLiteral("N"), QStringLiteral("B"), selectlimit}, server, colslot, g);
    applyhead(list, head);
    for (int r = 1; r < rows; ++r) list << g.cell(0, r).toUpper();
    return int(list.size());
}

int fillmerged(QStringList &list, const tgrid &merged, const QString &head)
{
    applyhead(list, head);
    for (int r = 0; r < merged.rows(); ++r) list << merged.cell(1, r);
    return merged.rows();
}
