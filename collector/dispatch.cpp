#include "dispatch.h"
#include "site.h"
#include "core/version.h"
#include <array>

namespace {
// Who may send what. Kinds not listed answer rc::unknownkind until a handler
// for them lands.
constexpr std::array kinds{
    tkind{'O', 'L', sender::open, false, handle_greeting},
    tkind{'X', 'I', sender::open, false, handle_servertable},
    tkind{'X', 'W', sender::open, false, handle_localeblock},
    tkind{'X', 'C', sender::credentials, true, handle_serverrecord},
    tkind{'X', '0', sender::credentials, false, handle_maillog},
    tkind{'Z', 'B', sender::upload, true, handle_storeserver},
    tkind{'Z', 'C', sender::upload, true, handle_storeserver},
    tkind{'D', 0, sender::credentials, true, handle_deleteserver},
    tkind{'S', 0, sender::credentials, false, handle_select},
    tkind{'C', 0, sender::credentials, false, handle_command},
    tkind{'F', 0, sender::credentials, false, handle_command},
    tkind{'M', 0, sender::credentials, false, handle_macro},
    tkind{'Q', 'D', sender::expiredok, false, handle_passwordchange},
    tkind{'A', 0, sender::credentials, true, handle_reseterror},
    tkind{'T', 'F', sender::credentials, true, handle_offline},
    tkind{'T', 'O', sender::credentials, true, handle_offline},
    tkind{'Y', 'E', sender::credentials, true, handle_resetpending},
    tkind{'O', 'U', sender::credentials, false, handle_readcomment},
    tkind{'P', 'N', sender::credentials, true, handle_storecomment},
    tkind{'Y', 'C', sender::credentials, true, handle_removecomment},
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
        if (k.kind == kind && (k.subkind == 0 || k.subkind == sub))
            return &k;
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
    if (!slot)
        return refuse(rc::unknownserver, QStringLiteral("unknown server"));
    c.server = *slot;
    std::shared_ptr<tsimserver> sim = c.site.sim(*slot);
    if (!sim)
        return refuse(rc::noconnection, QStringLiteral("no simulated server behind this entry"));
    int code = sim->checkadmin(c.d.req.admin, c.d.req.passwd);
    if (code == 0) {
        c.site.notelogon(c.peer);
        return {};
    }
    if (code == rc::expired && who == sender::expiredok)
        return {};
    return refuse(code, QStringLiteral("logon refused"));
}
}  // namespace

bool hassubkind(char kind)
{
    static const QByteArray withsub = "HNOPQTUVWXYZ";
    return withsub.contains(kind);
}

treply dispatch(tsite &site, const tdecodedrequest &d, const tsockhead &head, const QHostAddress &peer,
                int *servnum)
{
    tcall c{d, head, peer, site};
    if (servnum)
        *servnum = head.servnum;
    const tkind *k = findkind(d);
    if (!k)
        return refuse(rc::unknownkind, QStringLiteral("kind not served"));
    if (k->who == sender::credentials || k->who == sender::expiredok) {
        treply r = checkcredentials(c, k->who);
        if (servnum && c.server >= 0)
            *servnum = int8_t(c.server);
        if (r.rc != rc::ok)
            return r;
    }
    if (k->who == sender::upload && head.clientvers != getclientversion())
        return refuse(rc::badversion, QStringLiteral("viewer version %1").arg(head.clientvers));
    if ((k->changes || k->who == sender::upload) && !site.recentlogon(peer))
        return refuse(rc::notloggedon, QStringLiteral("no recent logon from this peer"));
    treply r = k->handler(c);
    if (servnum && c.server >= 0)
        *servnum = int8_t(c.server);
    return r;
}
