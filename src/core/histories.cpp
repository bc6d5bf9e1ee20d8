#include "histories.h"
#include "debuglog.h"
#include "folders.h"
#include "globmod.h"
#include "stringlists.h"
#include <stdexcept>

QStringList trimhistory(const QStringList &list, int keep)
{
    if (keep <= 0) return {};
    return list.size() <= keep ? list : list.mid(list.size() - keep);
}

QString historyfile(const QString &kind, const QString &admin)
{
    QString safe = admin;
    for (QChar &c : safe)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32 ||
            c == QChar(0x7f))
            c = QLatin1Char('_');
    return userdir() + kind + QLatin1Char('_') + safe + QStringLiteral(".txt");
}

thistories loadhistories(const QString &admin)
{
    thistories h;
    h.admin = admin;
    if (admin.isEmpty()) return h;
    h.commands = loadlist(historyfile(QStringLiteral("commandlist"), admin));
    h.selects = loadlist(historyfile(QStringLiteral("selectlist"), admin));
    return h;
}

void savehistories(const thistories &h, int keep)
{
    if (h.admin.isEmpty()) return;
    for (const auto &[kind, list] :
         {std::pair{QStringLiteral("commandlist"), &h.commands}, std::pair{QStringLiteral("selectlist"), &h.selects}}) {
        const QString f = historyfile(kind, h.admin);
        if (!savelist(f, trimhistory(*list, keep))) throw std::runtime_error(("could not write " + f).toStdString());
    }
}

void swaphistories(const QString &newadmin)
{
    tglobals &g = glob();
    if (g.histories.admin == newadmin) return;
    try {
        savehistories(g.histories, g.viewopts.historylength());
    } catch (const std::exception &e) {
        logline(QStringLiteral("history not saved: ") + QString::fromStdString(e.what()));
    }
    g.histories = loadhistories(newadmin);
}
