/*
 * Keeps the logon state of each collector slot: the server tables read from the collector, the
 * sorted server list the user picks from, the current server and whether the administrator is
 * logged on. selectcollector first sends a greeting, checks the version, then fetches the locale
 * block and the server table, rebuilds the list and ends in selectserv. selectserv copies the
 * chosen server's version and platform flag into the logon state and remembers the choice per
 * slot. Logon checks, password changes and the command-line logon fill glob().curadmin and
 * curpasswd and pass secrets to registersecret.
 */
#include "servers.h"
#include "colarr.h"
#include "debuglog.h"
#include "histories.h"
#include "localeblock.h"
#include "prompts.h"
#include "quoting.h"
#include "request.h"
#include "requesthooks.h"
#include "version.h"
#include <algorithm>
#include <cstring>

tlogonstate &logon()
{
    static tlogonstate s;
    return s;
}

void resetlogon() { logon() = tlogonstate(); }

tselecthooks &selecthooks()
{
    static tselecthooks h;
    return h;
}

void installserverversionhook()
{
    // A server is looked up by name, case-insensitively, among the in-use records; an unknown name
    // or slot gives 0.
    setserverversionhook([](int slot, const QString &name) {
        const tservrec *r = serverrecord(slot, serverindexbyname(slot, name));
        return r ? int(r->tsmvers) : 0;
    });
}

int servernum() { return glob().servnum; }

QString server() { return glob().server(); }

namespace {
bool validslot(int slot) { return slot >= 0 && slot < colslots; }

// The first user slot in use and online, -1 when there is none.
int firstusable()
{
    for (int i = 0; i < userslots; ++i) {
        const tcolrec &c = glob().colarr[size_t(i)];
        if (c.inuse && c.online) return i;
    }
    return -1;
}

// A failed save is only logged; the in-memory change stays and the caller goes on.
void trysavecolarr()
{
    try {
        savecolarr();
    } catch (const std::exception &e) {
        logline(QString::fromStdString(e.what()));
    }
}
}  // namespace

const tservrec *serverrecord(int slot, int index)
{
    // Null for any slot outside colslots or index outside servslots, so callers can pass -1
    // straight through.
    if (!validslot(slot) || index < 0 || index >= servslots) return nullptr;
    return &logon().tables[size_t(slot)][size_t(index)];
}

int serverindexbyname(int slot, const QString &name)
{
    if (!validslot(slot) || name.isEmpty()) return -1;
    const tservtable &t = logon().tables[size_t(slot)];
    for (int i = 0; i < servslots; ++i)
        if (t[size_t(i)].inuse && t[size_t(i)].con[conname].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QList<std::pair<QString, int>> serversinuse(int slot)
{
    QList<std::pair<QString, int>> out;
    if (!validslot(slot)) return out;
    const tservtable &t = logon().tables[size_t(slot)];
    for (int i = 0; i < servslots; ++i)
        if (t[size_t(i)].inuse) out.append({t[size_t(i)].con[conname], i});
    return out;
}

bool fetchservertable(int slot, int timelimit)
{
    if (!validslot(slot)) return false;
    QByteArray block;
    int rc = 0;
    testcmd(QStringLiteral("X"), QStringLiteral("I"), QString(), QString(), QString(), QString(),
            treceiver(block, servtablesize), slot, rc, nullptr, timelimit);
    // Anything but exactly servtablesize bytes is rejected, so each of the servslots records below
    // can be sliced at i * servrecsize without running past the end.
    if (rc != 0 || block.size() != servtablesize) {
        logline(
            QStringLiteral("server table of slot %1 not read: rc=%2, %3 bytes").arg(slot).arg(rc).arg(block.size()));
        return false;
    }
    tservtable t;
    for (int i = 0; i < servslots; ++i) {
        QString why;
        auto r = tservrec::decode(QByteArrayView(block).sliced(i * servrecsize, servrecsize), &why);
        // The new table is built aside and stored only when every record decodes, so a failed read
        // leaves the previous table and fetched flag as they were.
        if (!r) return false;
        t[size_t(i)] = std::move(*r);
    }
    logon().tables[size_t(slot)] = std::move(t);
    logon().fetched[size_t(slot)] = true;
    return true;
}

void refreshservlist()
{
    tglobals &g = glob();
    QList<std::pair<QString, int>> list = serversinuse(g.curcol);
    for (auto &e : list) e.first = e.first.toUpper();
    // The stable sort keeps ascending slot order among names that compare equal, which is what
    // lets the first slot win below.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    g.servlist.clear();
    logon().servindex.clear();
    for (const auto &e : list) {
        // Names that differ only in case are one server to the user: the first slot wins.
        if (!g.servlist.isEmpty() && g.servlist.last() == e.first) continue;
        g.servlist << e.first;
        logon().servindex << e.second;
    }
    // When the current server's own index was dropped as a case duplicate, its position is found
    // through its upper-cased name instead; e.g. servers "a" at 2 and "A" at 5 with servnum 5 give
    // the list position of "A".
    g.curservpos = g.servnum >= 0 ? int(logon().servindex.indexOf(g.servnum)) : -1;
    if (g.curservpos < 0)
        if (const tservrec *r = serverrecord(g.curcol, g.servnum); r && r->inuse)
            g.curservpos = int(g.servlist.indexOf(r->con[conname].toUpper()));
}

QString versionmismatch(const QString &greeting, const QString &collectorname)
{
    const QString mine = shortversion();
    // Only the first three characters of the greeting are compared with the viewer's short
    // version.
    if (greeting.left(3) == mine) return QString();
    // A plain "OK" greeting carries no version at all, which the message takes as a collector of
    // 4.2 or older.
    if (greeting == QLatin1String("OK"))
        return QStringLiteral(
                   "This viewer and the collector are at different version levels, collector: 4.2 or less  viewer: ") +
               mine;
    return QStringLiteral("This viewer and the collector (") + collectorname +
           QStringLiteral(") are at different version levels, collector: ") + greeting.left(3) +
           QStringLiteral("  viewer: ") + mine;
}

tselectresult selectcollector(int ind)
{
    logline(QStringLiteral("Selectcollector start, ind=") + QString::number(ind));
    tglobals &g = glob();
    // A negative ind means the current slot; an invalid slot falls back to the first user slot in
    // use and online, and only when there is none is the add-collector hook asked for one.
    int slot = ind < 0 ? g.curcol : ind;
    if (!validslot(slot)) {
        slot = firstusable();
        if (slot < 0) {
            std::optional<int> added;
            if (selecthooks().addcollector) added = selecthooks().addcollector();
            if (!added || !validslot(*added)) {
                logline(QStringLiteral("Selectcollector end, no collector"));
                return tselectresult::cancelled;
            }
            slot = *added;
        }
    }

    tgrid greeting;
    int rc = 0;
    // Kind O, sub-kind L is the greeting; its first cell carries the collector's version, and the
    // request may take at most 10 seconds.
    const int rows = testcmd(QStringLiteral("O"), QStringLiteral("L"), QString(), QString(), QString(), QString(),
                             greeting, slot, rc, nullptr, 10);
    // A time-out or a refusal is no greeting either: it is not a version question.
    if (rc != 0 || rows < 1) {
        logline(QStringLiteral("Selectcollector end, no connection rc=") + QString::number(rc));
        return tselectresult::noconnection;
    }
    const QString text = greeting.cell(0, 0);
    if (const QString msg = versionmismatch(text, g.colarr[size_t(slot)].name); !msg.isEmpty()) {
        prompter().msgbox(msg, QString());
        logline(QStringLiteral("Selectcollector end, version mismatch"));
        return tselectresult::versionmismatch;
    }

    // The slot becomes current only after the greeting and version check have passed, so a failed
    // selection leaves the previous collector in place.
    g.curcol = slot;
    if (selecthooks().setcaption)
        selecthooks().setcaption(ind >= 0 && logon().loggedon
                                     ? QStringLiteral(" ---- ") + g.curadmin + QStringLiteral(" is logged on")
                                     : QString());
    logon().greeting = text;

    QByteArray block;
    int lrc = 0;
    testcmd(QStringLiteral("X"), QStringLiteral("W"), QString(), QString(), QString(), QString(),
            treceiver(block, localeblocksize), slot, lrc, nullptr, 10);
    // The locale is taken only when both the return code is 0 and the block decodes; otherwise the
    // previous collector locale stays and the miss is logged.
    if (auto l = tlocaleblock::decode(block); lrc == 0 && l)
        logon().collectorlocale = {l->shortdateformat, l->longtimeformat, l->dateseparator, l->timeseparator};
    else
        logline(QStringLiteral("Selectcollector: no locale block, rc=") + QString::number(lrc));

    // An installed status-cycle hook takes over reading the server table and rebuilding the list.
    if (selecthooks().statuscycle) {
        selecthooks().statuscycle();
    } else {
        fetchservertable(slot);
        refreshservlist();
    }

    // A remembered server that is gone (or an index no table has) gives way
    // to the first server of the list.
    int index = lastservindex(slot);
    const tservrec *r = serverrecord(slot, index);
    // An empty server list leaves index -1, which selectserv takes as no server.
    if (!r || !r->inuse) index = logon().servindex.isEmpty() ? -1 : logon().servindex.first();
    selectserv(index);
    logline(QStringLiteral("Selectcollector end"));
    return tselectresult::ok;
}

void selectserv(int index)
{
    logline(QStringLiteral("Selectserv start"));
    tglobals &g = glob();
    g.servnum = index;
    // curservpos is the position in the sorted list, not the table index; -1 when the index is not
    // listed.
    g.curservpos = index >= 0 ? int(logon().servindex.indexOf(index)) : -1;
    if (index >= 0) {
        if (const tservrec *r = serverrecord(g.curcol, index)) {
            logon().os390 = r->os390;
            logon().tsmvers = r->tsmvers;
        }
        // The remembered server is written back only when it changed, so reselecting the same
        // server does not save the collector array again.
        if (validslot(g.curcol) && g.colarr[size_t(g.curcol)].lastserv != index) {
            g.colarr[size_t(g.curcol)].lastserv = index;
            trysavecolarr();
        }
    }
    if (selecthooks().serverchanged) selecthooks().serverchanged(g.curservpos);
    logline(QStringLiteral("Selectserv end"));
}

bool versbetween(int index, int lowest, int highest)
{
    const tservrec *r = serverrecord(glob().curcol, index);
    if (!r) return false;
    // Limits below 100 are two-digit versions and are scaled to the three-digit form of tsmvers,
    // e.g. 53 becomes 530 and 71 becomes 710; 714 stays as it is.
    const int lo = lowest <= 99 ? lowest * 10 : lowest;
    const int hi = highest <= 99 ? highest * 10 : highest;
    return r->tsmvers >= lo && r->tsmvers <= hi;
}

std::optional<QString> systemprivselect(const QString &admin, QString *why)
{
    // The administrator name is upper-cased and must be expressible as an SQL string; when it is
    // not, why gets the reason and nothing is returned.
    const auto q = sqlstring(admin.toUpper(), why);
    if (!q) return std::nullopt;
    return QStringLiteral("select system_priv from admins where admin_name=") + *q;
}

namespace {
bool hascontrol(const QString &s)
{
    // Control characters here are those below 0x20 and DEL (0x7f).
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}
}  // namespace

tlogoncheck checklogon(int slot, const QString &server, const QString &admin, const QString &passwd, bool bypass)
{
    tlogoncheck c;
    // -2 marks a check that was refused before anything was sent; refused then holds the reason.
    c.rc = -2;
    const auto select = systemprivselect(admin, &c.refused);
    if (!select) {
        c.refused = QStringLiteral("The user id cannot be sent: ") + c.refused;
        return c;
    }
    if (hascontrol(passwd)) {
        c.refused = QStringLiteral("The password cannot be sent: it holds a control character");
        return c;
    }
    tglobals &g = glob();
    // The credentials become current before the request goes out, so they are the ones the request
    // is sent with.
    g.curadmin = admin;
    g.curpasswd = passwd;
    registersecret(passwd);
    tgrid grid;
    // With bypass the fifth argument is BYPASSRC, so the return code comes back in c.rc instead of
    // opening the return-code dialogs.
    const int rows = testcmd(QStringLiteral("C"), *select, QString(), QString(), bypass ? bypassrc : QString(), server,
                             grid, slot, c.rc, nullptr, 0);
    // cell is the first column of the first row, the administrator's system privilege, or empty
    // when no row came back.
    c.cell = rows > 0 ? grid.cell(0, 0) : QString();
    return c;
}

QString logonstatustext(const tlogoncheck &c)
{
    if (!c.refused.isEmpty()) return c.refused;
    switch (c.rc) {
    case 0: return QStringLiteral("No connection to the ISP server or the attempt was aborted");
    case 52: return QStringLiteral("Password has expired and must be updated");
    case 53: return QStringLiteral("The server does not recognize this administrator");
    case 57: return QStringLiteral("Session security=strict is specified, but does not work");
    case 61: return QStringLiteral("The administrator is locked");
    case 109: return QStringLiteral("There is a bad option in dsm.opt");
    case 137: return QStringLiteral("Invalid password");
    case 610: return QStringLiteral("The collector is missing a file, run the collector installation once more");
    case 9994: return QStringLiteral("The collector and this viewer are at different version levels");
    case 9995: return QStringLiteral("The selected server is unknown to the collector");
    case 9999: return QStringLiteral("No connection to the ISP server");
    default: return QStringLiteral("Logon unsuccessful, return code = ") + QString::number(c.rc);
    }
}

namespace {
// Any non-empty answer not starting with N or n counts as system authority: "YES" grants it, "NO"
// and an empty cell do not.
bool granted(const QString &cell) { return !cell.isEmpty() && !cell.startsWith(u'N') && !cell.startsWith(u'n'); }
}  // namespace

void acceptlogon(const tlogoncheck &c)
{
    logon().systempriv = granted(c.cell);
    logon().loggedon = true;
    swaphistories(glob().curadmin);
}

void acceptnewlogon(const tlogoncheck &c)
{
    // an empty reply proves nothing about the administrator's authority
    logon().systempriv = granted(c.cell);
    logon().loggedon = true;
    swaphistories(glob().curadmin);
}

int changepassword(int slot, const QString &server, const QString &admin, const QString &newpw, QString *why)
{
    QString w;
    // Both operands are quoted with single quotes only where needed; the second is not tried once
    // the first fails, and either failure returns -2 with the reason in why.
    const auto a = cmdoperand(admin, tquote::asneeded, u'\'', &w);
    const auto p = a ? cmdoperand(newpw, tquote::asneeded, u'\'', &w) : std::nullopt;
    if (!a || !p) {
        if (why) *why = w;
        return -2;
    }
    registersecret(newpw);
    tgrid grid;
    int rc = 0;
    // The command text travels in the fourth argument of a kind Q, sub-kind D request.
    testcmd(QStringLiteral("Q"), QStringLiteral("D"), QString(), QStringLiteral("upd adm ") + *a + u' ' + *p, QString(),
            server, grid, slot, rc, nullptr, 0);
    return rc;
}

QString changepwtext(int rc)
{
    if (rc == 0) return QString();
    // Return code 9 is rc::nosystem, the collector's fixed administrator lacking system authority.
    if (rc == 9)
        return QStringLiteral(
            "The fixed admin defined for this server on the collector does not have system authority, "
            "that is needed in order to change passwords");
    return QStringLiteral("The update of the password did not work");
}

tcmdlinelogon &cmdlinelogon()
{
    static tcmdlinelogon c;
    return c;
}

void takecmdline(int argc, char **argv)
{
    tcmdlinelogon c;
    // Without arguments the stored logon is reset to an empty one, count 0.
    if (argc < 2 || !argv) {
        cmdlinelogon() = c;
        return;
    }
    for (int i = 1; i < argc; ++i)
        if (argv[i] && argv[i][0] == '-') {
            cmdlinelogon() = c;
            return;
        }
    QStringList p;
    // Positional arguments are collector, administrator, password and server; a fifth and later
    // are ignored, so count is at most 4.
    for (int i = 1; i < argc && i <= 4; ++i) p << QString::fromLocal8Bit(argv[i] ? argv[i] : "");
    c.count = int(std::min(argc - 1, 4));
    c.collector = p.value(0);
    c.admin = p.value(1);
    c.password = p.value(2);
    c.server = p.value(3);
    // Other local users can read a process's arguments: the password leaves
    // them as soon as it has been read.
    if (argc > 3 && argv[3]) std::memset(argv[3], 0, std::strlen(argv[3]));
    if (!c.password.isEmpty()) registersecret(c.password);
    cmdlinelogon() = c;
}
