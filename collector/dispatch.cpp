#include "dispatch.h"
#include "attention.h"
#include "core/version.h"
#include "debugctrl.h"
#include "gadgets.h"
#include "history.h"
#include "monitor.h"
#include "settings.h"
#include "site.h"
#include <array>

namespace {
// Who may send what. Kinds not listed answer rc::unknownkind until a handler
// for them lands.
constexpr std::array kinds{
    tkind{'O', 'L', sender::open, need::logon, handle_greeting},
    tkind{'X', 'I', sender::open, need::logon, handle_servertable},
    tkind{'X', 'W', sender::open, need::logon, handle_localeblock},
    // the edit dialog's record, read only to be changed and sent back
    tkind{'X', 'C', sender::credentials, need::system, handle_serverrecord},
    tkind{'X', '0', sender::credentials, need::logon, handle_maillog},
    tkind{'X', 'B', sender::credentials, need::logon, handle_commandtext},
    tkind{'X', 'O', sender::credentials, need::logon, handle_commandtext},
    tkind{'Z', 'B', sender::upload, need::system, handle_storeserver},
    tkind{'Z', 'C', sender::upload, need::system, handle_storeserver},
    tkind{'D', 0, sender::credentials, need::system, handle_deleteserver},
    tkind{'S', 0, sender::credentials, need::logon, handle_select},
    tkind{'C', 0, sender::credentials, need::logon, handle_command},
    tkind{'F', 0, sender::credentials, need::logon, handle_command},
    tkind{'M', 0, sender::credentials, need::logon, handle_macro},
    tkind{'Q', 'D', sender::expiredok, need::logon, handle_passwordchange},
    tkind{'A', 0, sender::credentials, need::system, handle_reseterror},
    tkind{'T', 'F', sender::credentials, need::system, handle_offline},
    tkind{'T', 'O', sender::credentials, need::system, handle_offline},
    tkind{'Y', 'E', sender::credentials, need::system, handle_resetpending},
    tkind{'O', 'U', sender::credentials, need::logon, handle_readcomment},
    tkind{'P', 'N', sender::credentials, need::system, handle_storecomment},
    tkind{'Y', 'C', sender::credentials, need::system, handle_removecomment},
    // the viewers' own files: any administrator who logs on keeps them
    tkind{'O', 'J', sender::credentials, need::logon, handle_listselections},
    tkind{'O', 'K', sender::credentials, need::logon, handle_readselection},
    tkind{'P', 'E', sender::credentials, need::logon, handle_storeselection},
    tkind{'Y', 'B', sender::credentials, need::logon, handle_removestored},
    tkind{'O', 'X', sender::credentials, need::logon, handle_readfile},
    tkind{'P', 'X', sender::credentials, need::logon, handle_storefile},
    tkind{'O', 'Y', sender::credentials, need::logon, handle_readfile},
    tkind{'P', 'Y', sender::credentials, need::system, handle_storefile},
    // history: read by any administrator who logs on; the key index only lists
    tkind{'X', 'D', sender::credentials, need::logon, handle_dayseries},
    tkind{'X', 'A', sender::credentials, need::logon, handle_qhblock},
    tkind{'L', 0, sender::credentials, need::logon, handle_serverlist},
    tkind{'U', 'I', sender::credentials, need::logon, handle_historykeys},
    // monitor: every administrator who logs on reads the feeds and keeps the
    // server's notepad; the commands it sends are checked by the server itself
    tkind{'X', 'J', sender::credentials, need::logon, handle_messages},
    tkind{'X', 'K', sender::credentials, need::logon, handle_messages},
    tkind{'X', 'Q', sender::credentials, need::logon, handle_messages},
    // the background overview's feeds: schedule messages of one server, and
    // schedule or error messages of every server
    tkind{'X', 'V', sender::credentials, need::logon, handle_messages},
    tkind{'X', 'Y', sender::credentials, need::logon, handle_messages},
    tkind{'O', 'C', sender::credentials, need::logon, handle_readnotepad},
    tkind{'P', 'C', sender::credentials, need::logon, handle_storenotepad},
    // settings
    tkind{'X', 'H', sender::credentials, need::logon, handle_readsettings},
    tkind{'Z', 'A', sender::upload, need::system, handle_storesettings},
    tkind{'X', 'Z', sender::credentials, need::logon, handle_setblockorvault},
    tkind{'Z', 'I', sender::upload, need::system, handle_storesetblock},
    tkind{'Z', 'J', sender::upload, need::system, handle_storesetblock},
    tkind{'Z', 'K', sender::upload, need::system, handle_storesetblock},
    tkind{'X', 'N', sender::credentials, need::logon, handle_readlocset},
    tkind{'Z', 'F', sender::upload, need::system, handle_storelocset},
    tkind{'E', 0, sender::credentials, need::logon, handle_readfilter},
    tkind{'B', 0, sender::credentials, need::system, handle_storefilter},
    tkind{'O', 'A', sender::credentials, need::logon, handle_readsetitem},
    tkind{'P', 'A', sender::credentials, need::system, handle_storesetitem},
    // the web users' list holds their password hashes
    tkind{'O', 'B', sender::credentials, need::system, handle_readsetitem},
    tkind{'P', 'B', sender::credentials, need::system, handle_storesetitem},
    tkind{'P', 'H', sender::credentials, need::system, handle_storesetitem},
    tkind{'U', 'M', sender::credentials, need::system, handle_mailorder},
    tkind{'U', 'Q', sender::credentials, need::system, handle_mailorder},
    tkind{'U', 'S', sender::credentials, need::system, handle_mailorder},
    tkind{'U', 'W', sender::credentials, need::system, handle_mailorder},
    // volume statistics, the backup-set generation queue, the audit lists
    tkind{'Q', 'A', sender::credentials, need::logon, handle_volstats},
    tkind{'Q', 'M', sender::credentials, need::logon, handle_volstats},
    tkind{'Y', 'D', sender::credentials, need::system, handle_volstatreset},
    tkind{'W', 'A', sender::credentials, need::logon, handle_backupsetqueue},
    tkind{'O', 'E', sender::credentials, need::system, handle_auditnames},
    tkind{'Q', 'C', sender::credentials, need::system, handle_auditlist},
    tkind{'Q', 'B', sender::credentials, need::system, handle_auditlist},
    tkind{'W', 0, sender::credentials, need::system, handle_backupsetqueue},
    // tables the collector works out or keeps per server: 30-day event
    // matrices, the nodes with a comment
    tkind{'N', 'A', sender::credentials, need::logon, handle_eventmatrix},
    tkind{'N', 'B', sender::credentials, need::logon, handle_eventmatrix},
    tkind{'Q', 'L', sender::credentials, need::logon, handle_nodecomments},
    tkind{'Q', 'E', sender::credentials, need::logon, handle_ioerrors},
    // periodic check results of every server, their acknowledgement (a
    // change: system privilege, checked again on the row's own server), the
    // attention log
    tkind{'Q', 'F', sender::credentials, need::logon, handle_attention},
    tkind{'P', 'K', sender::credentials, need::system, handle_acknowledge},
    tkind{'Q', 'G', sender::credentials, need::logon, handle_attentionlog},
    // the gadget column: processes and mounts of all servers or of one, the
    // vault status, and the reset of a server's schedule statistics
    tkind{'Q', 'N', sender::credentials, need::logon, handle_gadgetsummary},
    tkind{'Q', 'H', sender::credentials, need::logon, handle_gadgetlist},
    tkind{'Q', 'J', sender::credentials, need::logon, handle_gadgetlist},
    tkind{'X', 'R', sender::credentials, need::logon, handle_vaultstatus},
    tkind{'U', 'N', sender::credentials, need::system, handle_schedreset},
    // debugging: the trace and error log name administrators, so reading
    // them and every order needs system privilege; the state does not
    tkind{'O', 'F', sender::credentials, need::logon, handle_tracelocation},
    tkind{'U', 'C', sender::credentials, need::logon, handle_debugorder},
    tkind{'U', 'E', sender::credentials, need::logon, handle_debugorder},
    tkind{'X', 'P', sender::credentials, need::system, handle_debugtext},
    tkind{'X', '1', sender::credentials, need::system, handle_debugtext},
    tkind{'U', 'O', sender::credentials, need::system, handle_debugorder},
    tkind{'U', 'F', sender::credentials, need::system, handle_debugorder},
    tkind{'U', 'B', sender::credentials, need::system, handle_debugorder},
    // "Other functions" (the letters are listed in debugctrl.h)
    tkind{'U', 'R', sender::credentials, need::system, handle_debugorder},
    tkind{'U', 'Y', sender::credentials, need::system, handle_debugorder},
    tkind{'U', 'J', sender::credentials, need::system, handle_debugorder},
    tkind{'U', 'K', sender::credentials, need::system, handle_debugorder},
    tkind{'U', 'A', sender::credentials, need::system, handle_debugorder},
    tkind{'U', 'D', sender::credentials, need::system, handle_debugorder},
    tkind{'U', 'T', sender::credentials, need::system, handle_debugorder},
    tkind{'U', 'Z', sender::credentials, need::system, handle_debugorder},
    tkind{'U', 'X', sender::credentials, need::system, handle_debugorder},
};

const tkind *findkind(const tdecodedrequest &d)
{
    char kind = d.req.kind;
    char sub = 0;
    if (kind == 'Z')
        sub = d.zsub;
    else if (!d.req.p1.isEmpty())
        sub = char(d.req.p1.at(0).toLatin1());
    for (const tkind &k : kinds)
        if (k.kind == kind && (k.subkind == 0 || k.subkind == sub)) return &k;
    return nullptr;
}

treply refuse(int32_t code, const QString &note) { return treply{code, {}, note}; }

// Every credentialed request: the viewer's version, the server, then the
// administrator on that server.
treply checkcredentials(tcall &c, sender who)
{
    if (c.head.clientvers != getclientversion())
        return refuse(rc::badversion, QStringLiteral("viewer version %1").arg(c.head.clientvers));
    std::optional<int> slot = c.site.findserver(c.d.req.server);
    if (!slot) return refuse(rc::unknownserver, QStringLiteral("unknown server"));
    c.server = *slot;
    std::shared_ptr<tsimserver> sim = c.site.sim(*slot);
    if (!sim) return refuse(rc::noconnection, QStringLiteral("no simulated server behind this entry"));
    if (const auto wait = c.site.logonwait(c.peer); wait.count() > 0)
        return refuse(rc::logonwait, QStringLiteral("failed logons from this peer: %1 ms to wait").arg(wait.count()));
    int code = sim->checkadmin(c.d.req.admin, c.d.req.passwd);
    if (code == 0 || code == rc::expired)
        c.site.notelogonsuccess(c.peer);
    else
        c.site.notelogonfailure(c.peer);
    if (code == 0) {
        // only a logon with system privilege lets this peer upload records
        if (sim->hassystem(c.d.req.admin)) c.site.notelogon(c.peer, *slot);
        return {};
    }
    if (code == rc::expired && who == sender::expiredok) return {};
    return refuse(code, QStringLiteral("logon refused"));
}

// The slot a changing request acts on: the server named in parameter 1 for a
// delete, the request's own server otherwise.
std::optional<int> targetslot(const tcall &c)
{
    if (c.d.req.kind == 'D') return c.site.findserver(c.d.req.p1.trimmed());
    return c.server;
}

// System privilege on the server being changed, with the request's own
// credentials checked there too. An entry with no server behind it (nothing
// to log on to) is changed on the privilege held on the request's server.
treply checksystem(tcall &c)
{
    const std::optional<int> target = targetslot(c);
    if (!target) return refuse(rc::unknownserver, QStringLiteral("no such server to change"));
    std::shared_ptr<tsimserver> sim = c.site.sim(*target);
    if (sim && *target != c.server) {
        const int code = sim->checkadmin(c.d.req.admin, c.d.req.passwd);
        if (code != 0) {
            if (code != rc::expired) c.site.notelogonfailure(c.peer);
            return refuse(rc::noauthority, QStringLiteral("logon refused on the server being changed"));
        }
    }
    if (!sim) sim = c.site.sim(c.server);
    if (!sim || !sim->hassystem(c.d.req.admin))
        return refuse(rc::noauthority, QStringLiteral("no system privilege on the server being changed"));
    return {};
}

// An upload carries no credentials: it is taken from a peer where an
// administrator with system privilege logged on recently, on the server whose
// record it replaces (any server for a new record or an entry with no
// server behind it).
treply checkupload(tcall &c)
{
    if (c.head.clientvers != getclientversion())
        return refuse(rc::badversion, QStringLiteral("viewer version %1").arg(c.head.clientvers));
    int slot = -1;
    if (c.d.zsub == 'B' && c.d.zpayload.size() == servrecsize) {
        const std::optional<tservrec> rec = tservrec::decode(c.d.zpayload);
        if (rec && rec->index >= 0 && rec->index < servtableslots && c.site.sim(rec->index)) slot = rec->index;
    }
    // a server's settings go to the server the header names
    if (c.d.zsub == 'F') {
        if (c.head.servnum < 0 || c.head.servnum >= servtableslots || !c.site.sim(c.head.servnum))
            return refuse(rc::refused, QStringLiteral("no server at that index"));
        slot = c.head.servnum;
    }
    if (!c.site.recentlogon(c.peer, slot))
        return refuse(rc::notloggedon, QStringLiteral("no recent logon with system privilege from this peer"));
    return {};
}
}  // namespace

bool hassubkind(char kind)
{
    static const QByteArray withsub = "HNOPQTUVWXYZ";
    return withsub.contains(kind);
}

namespace {
treply dispatchone(tsite &site, const tdecodedrequest &d, const tsockhead &head, const QHostAddress &peer, int *servnum)
{
    tcall c{d, head, peer, site};
    if (servnum) *servnum = head.servnum;
    const tkind *k = findkind(d);
    if (!k) return refuse(rc::unknownkind, QStringLiteral("kind not served"));
    if (k->who == sender::credentials || k->who == sender::expiredok) {
        treply r = checkcredentials(c, k->who);
        if (r.rc == rc::ok && k->priv == need::system) r = checksystem(c);
        if (servnum && c.server >= 0) *servnum = int8_t(c.server);
        if (r.rc != rc::ok) return r;
    }
    if (k->who == sender::upload)
        if (treply r = checkupload(c); r.rc != rc::ok) return r;
    treply r = k->handler(c);
    if (servnum && c.server >= 0) *servnum = int8_t(c.server);
    return r;
}
}  // namespace

treply dispatch(tsite &site, const tdecodedrequest &d, const tsockhead &head, const QHostAddress &peer, int *servnum)
{
    treply r = dispatchone(site, d, head, peer, servnum);
    noterequest(site, d, r.rc);
    return r;
}
