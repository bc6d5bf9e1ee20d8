// Kind Q "D": an administrator changes a password ("upd adm NAME PASSWORD").
#include "dispatch.h"
#include "site.h"
#include <QRegularExpression>

namespace {
bool plaintoken(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == u'\'' || c == u'"' || c == u'`') return false;
    return !s.isEmpty();
}

tgrid message(const QString &text)
{
    tgrid g;
    g.appendrow({text});
    return g;
}
}  // namespace

treply handle_passwordchange(tcall &c)
{
    // Exactly four words: a password with a blank or a quote in it would
    // change what the command does, so it is refused, not quoted.
    const QString text = c.d.req.p3.trimmed();
    const QStringList words = text.split(QRegularExpression(QStringLiteral("[ ]+")));
    static const QRegularExpression upd(QStringLiteral("^upd(a(t(e)?)?)?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression adm(QStringLiteral("^adm(i(n(i(s(t(r(a(t(o(r)?)?)?)?)?)?)?)?)?)?$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (words.size() != 4 || !upd.match(words[0]).hasMatch() || !adm.match(words[1]).hasMatch() ||
        !plaintoken(words[2]) || !plaintoken(words[3]))
        return {rc::refused, encodetable(message(QStringLiteral("ANR2020E UPDATE ADMIN: Invalid parameter."))),
                QStringLiteral("not a plain password change")};

    const QString target = words[2];
    const QString requester = c.d.req.admin;
    std::shared_ptr<tsimserver> sim = c.site.sim(c.server);
    if (target.compare(requester, Qt::CaseInsensitive) != 0 && !sim->hassystem(requester))
        return {rc::refused,
                encodetable(message(QStringLiteral("ANR2032E UPDATE ADMIN: Command failed - not authorized."))),
                QStringLiteral("another administrator's password without system privilege")};

    // The collector runs it with the administrator it keeps for the server.
    QString runner = requester;
    if (std::optional<tservrec> r = c.site.record(c.server); r && !r->con[conadmin].isEmpty()) {
        runner = r->con[conadmin];
        if (!sim->hassystem(runner))
            return {rc::nosystem, {}, QStringLiteral("the collector's administrator lacks system privilege")};
    }
    tsimresult res = sim->command(QStringLiteral("upd adm %1 %2").arg(target, words[3]), runner);
    return {res.rc, encodetable(res.rows), {}};
}
