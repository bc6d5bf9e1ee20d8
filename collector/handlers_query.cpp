// Selects and administrative commands, run on the request's server as the
// request's administrator.
#include "commands.h"
#include "core/cp1252.h"
#include "auditlist.h"
#include "dispatch.h"
#include "site.h"
#include "sqldialect.h"
#include <QElapsedTimer>
#include <QRegularExpression>

namespace {
// A table that would not fit into one reply is refused whole: a cut one
// would be taken for the full answer.
treply tablereply(int32_t code, const tgrid &rows, QString note = {})
{
    QByteArray body = encodetable(rows);
    if (body.size() > maxreplylen) {
        tgrid g;
        g.appendrow({QStringLiteral("ANR2938E The SQL statement cannot be run: the result is larger than %1 bytes.")
                         .arg(maxreplylen)});
        return {3, encodetable(g), note};
    }
    return {code, std::move(body), note};
}

// The administrative client's display options in front of a command, each
// as short as the client takes it; false for any other option.
bool displayoptions(QString &text, outform &form)
{
    struct topt
    {
        const char *name;
        int minlen;
        bool value;
    };
    static const topt known[] = {
        {"DISPLAYMODE", 5, true}, {"COMMADELIMITED", 5, false}, {"TABDELIMITED", 3, false}, {"DATAONLY", 8, true}};
    for (;;) {
        text = text.trimmed();
        if (!text.startsWith('-')) return true;
        const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("\\s")));
        const QString opt = text.mid(1, end < 0 ? -1 : end - 1).toUpper();
        text = end < 0 ? QString() : text.mid(end);
        const QString name = opt.section('=', 0, 0), value = opt.section('=', 1);
        const topt *o = nullptr;
        for (const topt &k : known)
            if (name.size() >= k.minlen && QLatin1String(k.name).startsWith(name)) o = &k;
        if (!o || o->value != opt.contains('=')) return false;
        if (o->name[0] == 'C') form = outform::comma;
        if (o->name[0] == 'T') form = outform::tab;
        if (o->name[1] == 'I') {
            if (!value.isEmpty() && QStringLiteral("LIST").startsWith(value) && form == outform::standard)
                form = outform::list;
            else if (value.isEmpty() || !QStringLiteral("TABLE").startsWith(value))
                return false;
        }
        if (o->name[1] == 'A' && !QStringLiteral("YES").startsWith(value) && !QStringLiteral("NO").startsWith(value))
            return false;
    }
}

void appendrows(tgrid &to, const tgrid &from)
{
    for (int r = 0; r < from.rows(); ++r) to.appendrow(from.row(r));
}
}  // namespace

// Some windows send a query command ("q act ...") as kind S; the storage
// server runs whatever it is given, with the issuer's authority.
treply handle_select(tcall &c)
{
    const auto sim = c.site.sim(c.server);
    tsimresult res = isselect(c.d.req.p1) ? sim->select(c.d.req.p1) : sim->command(c.d.req.p1, c.d.req.admin);
    return tablereply(res.rc, res.rows);
}

treply handle_command(tcall &c)
{
    auditrecord(c.site, c.d.req.server, c.d.req.admin, c.d.req.p1);
    tsimresult res = c.site.sim(c.server)->command(c.d.req.p1, c.d.req.admin);
    return tablereply(res.rc, res.rows);
}

// The raw text of a command as the administrative client prints it:
// sub-kind B carries display options before the command (the detail
// windows), O the console's command with its percent signs doubled. The
// text ends each line with CR LF; a failed command ends with the client's
// return code line.
treply handle_commandtext(tcall &c)
{
    QString text = c.d.req.p2;
    // the console escapes a command for the shell the collector hands it to
    if (c.d.req.p1.startsWith(u'O'))
        text.replace(QStringLiteral("%%"), QStringLiteral("%")).replace(QStringLiteral("\\\""), QStringLiteral("\""));
    outform form = outform::standard;
    if (!displayoptions(text, form)) return {rc::badoption, {}, QStringLiteral("display option not taken")};
    if (c.d.req.p1.startsWith(u'O')) auditrecord(c.site, c.d.req.server, c.d.req.admin, text);
    const tsimresult res = c.site.sim(c.server)->commandtext(text, c.d.req.admin, form);
    QString out;
    for (int i = 0; i < res.rows.rows(); ++i) out += res.rows.cell(0, i) + QStringLiteral("\r\n");
    if (res.rc != rc::ok) out += QStringLiteral("ANS8001I Return code %1.\r\n").arg(res.rc);
    QByteArray body = tocp1252(out);
    if (body.size() > maxreplylen)
        body = tocp1252(QStringLiteral("ANR2938E The SQL statement cannot be run: the result is larger than %1 "
                                       "bytes.\r\n")
                            .arg(maxreplylen));
    return {res.rc, std::move(body), {}};
}

// Several commands, one per line, in order; the first failure ends the run
// and its code is the answer, with the output of everything run so far. The
// whole run has the time one command has.
treply handle_macro(tcall &c)
{
    std::shared_ptr<tsimserver> sim = c.site.sim(c.server);
    tgrid all;
    int32_t code = rc::ok;
    int ran = 0;
    QElapsedTimer clock;
    clock.start();
    const QStringList lines = c.d.req.p1.split(QRegularExpression(QStringLiteral("[\r\n]+")));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty()) continue;
        if (ran > 0 && clock.elapsed() > tsimserver::budget().count()) {
            all.appendrow({QStringLiteral("ANR2938E The SQL statement cannot be run: it ran longer than %1 seconds.")
                               .arg((tsimserver::budget().count() + 999) / 1000)});
            code = 3;
            break;
        }
        auditrecord(c.site, c.d.req.server, c.d.req.admin, line);
        tsimresult res = sim->command(line.trimmed(), c.d.req.admin);
        appendrows(all, res.rows);
        ++ran;
        if (res.rc != rc::ok) {
            code = res.rc;
            break;
        }
    }
    return tablereply(code, all, QStringLiteral("%1 command(s)").arg(ran));
}
