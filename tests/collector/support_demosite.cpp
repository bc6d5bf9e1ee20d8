/*
 * Builds the demo site in a folder and opens each server straight from its database file, keyed by
 * server name. Any server count other than four counts as failure.
 */
#include "support_demosite.h"
#include <QDir>

bool opendemosite(const QString &dir, quint32 seed, const QDateTime &clock, tdemoservers &servers, QString *why,
                  std::vector<tdemoserver> *made)
{
    const std::vector<tdemoserver> site = createdemoat(dir, seed, clock, why);
    if (site.size() != 4) {
        if (why && why->isEmpty()) *why = QStringLiteral("the site has %1 servers, not 4").arg(site.size());
        return false;
    }
    for (const tdemoserver &s : site) {
        servers[s.name] = tsimserver::open(QDir(dir).filePath(s.dbfile), why);
        if (!servers[s.name]) return false;
    }
    if (made) *made = site;
    return true;
}
