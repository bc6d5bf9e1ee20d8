/*
 * Builds the database and log status window from two selects per server, one for the database and
 * one for the log. Their first answer rows are merged into location rows of server, location,
 * total, used and free. The log select depends on the server version. Each refresh runs both
 * selects and gives every row the server reference of the first answer that has one. It also keeps
 * the allocated-pages line, which aftershown puts in the status bar.
 */
#include "dblog61.h"
#include "catalogue/tablewindow.h"
#include "core/format.h"
#include "core/prompts.h"
#include <QAction>
#include <QMenu>

QString dblogselect(int vers)
{
    // From version 710 the select adds six file system columns, total and used for archive, mirror
    // and failover, at answer positions 8 to 13. Older servers return only the first seven
    // columns, so dblogrows finds those positions empty.
    return vers >= 710 ? QStringLiteral("select total_Space_mb,used_space_mb,free_space_mb,active_log_dir,arch_log_dir,"
                                        "mirror_log_dir,afailover_log_dir,archlog_tol_fs_mb,archlog_used_fs_mb,"
                                        "mirlog_tol_fs_mb,mirlog_used_fs_mb,afailover_tol_fs_mb,afailover_used_fs_mb "
                                        "from log")
                       : QStringLiteral("select total_Space_mb,used_space_mb,free_space_mb,active_log_dir,arch_log_dir,"
                                        "mirror_log_dir,afailover_log_dir from log");
}

tgrid dblogrows(const QStringList &db, const QStringList &log)
{
    tgrid out;
    // The server name is column 0 of the db row when there is one, else column 0 of the log row.
    const QString server = db.isEmpty() ? log.value(0) : db.value(0);
    // Database row: the location is db column 1, and total, used and free are db columns 2 to 4 as
    // they come.
    if (!db.isEmpty()) out.appendrow({server, db.value(1), db.value(2), db.value(3), db.value(4)});
    if (log.isEmpty()) return out;
    // Active log row: the directory in log column 4 goes into the location column, followed by
    // total, used and free from log columns 1 to 3.
    out.appendrow({server, log.value(4), log.value(1), log.value(2), log.value(3)});
    // archive, mirror and failover: directory, then total and used of its file system
    const int dirs[] = {5, 6, 7};
    const int fs[] = {8, 10, 12};
    for (int i = 0; i < 3; ++i) {
        const QString dir = log.value(dirs[i]).trimmed();
        // A directory that is blank after trimming gives no row.
        if (dir.isEmpty()) continue;
        const QString tot = log.value(fs[i]), used = log.value(fs[i] + 1);
        // Free is total minus used, rounded to whole MB: total "2048" and used "512.4" give
        // "1536". It stays empty when either value is blank, as on servers before 710, where those
        // columns are not returned.
        const QString free =
            tot.trimmed().isEmpty() || used.trimmed().isEmpty() ? QString() : QString::number(textfloat(tot) - textfloat(used), 'f', 0);
        out.appendrow({server, dir, tot, used, free});
    }
    return out;
}

QString dbpagesline(const QStringList &db)
{
    // Total pages come from db column 5 and used pages from db column 7, each passed through
    // fmtcell with the same format code.
    return QStringLiteral("Allocated pages, total: ") + fmtcell(5, db.value(5)) + QStringLiteral(", used: ") +
           fmtcell(5, db.value(7));
}

namespace {
class Tdblog61_f final : public Ttablewindow
{
public:
    explicit Tdblog61_f(const ttabledef &def) : Ttablewindow(def)
    {
        // Puts the report mode command in the row popup menu. Cancelling the list prompt sends
        // nothing.
        QAction *a = pop1->addAction(QStringLiteral("Set DB report mode..."));
        connect(a, &QAction::triggered, this, [this] {
            const auto mode = prompter().asklist(QStringLiteral("Select database report mode"),
                                                 QStringLiteral("Partial;None;Full").split(u';'));
            if (mode) myperformcmd(QStringLiteral("set dbreportmode ") + *mode, QString());
        });
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        tgrid db, log;
        std::vector<tservref> dbserv, logserv;
        // Both requests go out as kind S selects: first the table definition's own select for this
        // server version, then the version-dependent log select.
        mydomulticmd(tmultireq{QStringLiteral("S"), requesttext(servvers()), {}, {}, {}}, db, dbserv);
        mydomulticmd(tmultireq{QStringLiteral("S"), dblogselect(servvers()), {}, {}, {}}, log, logserv);
        // Only the first answer row of each select is used. An empty answer becomes an empty list,
        // which dblogrows treats as absent.
        const QStringList dbrow = db.rows() > 0 ? db.row(0) : QStringList();
        const QStringList logrow = log.rows() > 0 ? log.row(0) : QStringList();
        grid = dblogrows(dbrow, logrow);
        const tservref ref = !dbserv.empty() ? dbserv.front() : !logserv.empty() ? logserv.front() : tservref{};
        // Every row gets the same reference, or a default one when neither answer named a server.
        rowserv.assign(size_t(grid.rows()), ref);
        // Kept for aftershown, which appends it to the row count in the status line. Without a db
        // row the status text is not set.
        pages = dbrow.isEmpty() ? QString() : dbpagesline(dbrow);
    }

    void aftershown(int count) override
    {
        if (!pages.isEmpty()) setstatus(QString::number(count) + QStringLiteral(" locations     ") + pages);
    }

    QString pages;
};
}  // namespace

extern const tspecialwindow spc_dblog61{181, [](const ttabledef *def) -> Tjtform * { return new Tdblog61_f(*def); }};
