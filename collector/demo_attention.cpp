// What the demo site's periodic checks are set to, and the one problem of
// the site that only they report: ALTAIR's active log filling up. The other
// problems they find are the site's own (the tape library's offline drive,
// VEGA's operator request, LYRA's drive errors).
#include "config/setrec.h"
#include "settings.h"
#include "simdb.h"
#include "simserver.h"
#include "store.h"
#include <QDir>
#include <sqlite3.h>

void demoattention(const QString &datadir, const std::vector<tdemoserver> &servers)
{
    tstore store(datadir);
    if (!store.readitem(-1, settingsitems::checks)) {
        tattrec r;
        // every check of the window every quarter of an hour
        for (int k = 0; k <= 8; ++k) r[k].setperiod(15);
        r[0].setlimit(90);  // DB usage, percent
        r[1].setlimit(80);  // log usage, percent
        r[4].setlimit(30);  // sessions waiting, minutes
        store.writeitem(-1, settingsitems::checks, encodeattrec(r));
    }
    for (const tdemoserver &s : servers) {
        if (s.name != QLatin1String("ALTAIR")) continue;
        sqlite3 *raw = nullptr;
        if (sqlite3_open_v2(QDir(datadir).filePath(s.dbfile).toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE,
                            nullptr) == SQLITE_OK) {
            tsimdb db(raw, s.version);
            // 121,000 of 131,072 MB: 92.3 percent
            db.run(QStringLiteral("UPDATE log SET used_space_mb=121000, free_space_mb=10072"));
        }
        sqlite3_close(raw);
    }
}
