/*
 * Joins five answers into one row per drive: the drives from the table's own select, then paths,
 * mounts from "q mo", processes and sessions. Every match is limited to rows of the drive's own
 * server in column 0. The path fills in the device and the path state, the device finds the
 * mounted volume, and the volume finds the process or session that uses it.
 */
#include "drvmount.h"
#include "catalogue/tablewindow.h"
#include "mounts.h"

tgrid drivemounts(const tgrid &drives, const tgrid &paths, const tgrid &mounts, const tgrid &processes,
                  const tgrid &sessions)
{
    tgrid out;
    for (int r = 0; r < drives.rows(); ++r) {
        // Each row is padded or cut to exactly 11 columns, so every index used below exists.
        QStringList row = drives.row(r);
        while (row.size() < 11) row << QString();
        row = row.mid(0, 11);
        const QString &serv = row[0];
        // the path of this server to the drive names its device and whether it is online
        row[5].clear();
        for (int p = 0; p < paths.rows(); ++p)
            if (paths.cell(0, p) == serv && paths.cell(1, p) == row[1] && paths.cell(2, p) == row[2]) {
                row[3] = paths.cell(3, p);
                row[5] = paths.cell(4, p);
            }
        for (int m = 0; m < mounts.rows(); ++m)
            if (mounts.cell(0, m) == serv && !row[3].isEmpty() && mounts.cell(2, m) == row[3]) {
                row[8] = mounts.cell(1, m);
                row[9] = mounts.cell(3, m);
                row[7] = mounts.cell(4, m);
            }
        // Users are only looked for when a volume is mounted. A process whose status text contains
        // the volume sets column 10, and so does a session naming it as input or output volume.
        // Sessions are checked last, so a matching session overrides a process.
        if (!row[8].isEmpty()) {
            for (int p = 0; p < processes.rows(); ++p)
                if (processes.cell(0, p) == serv && processes.cell(2, p).contains(row[8])) row[10] = processes.cell(1, p);
            for (int s = 0; s < sessions.rows(); ++s)
                if (sessions.cell(0, s) == serv &&
                    (sessions.cell(2, s).contains(row[8]) || sessions.cell(3, s).contains(row[8])))
                    row[10] = sessions.cell(1, s);
        }
        out.appendrow(row);
    }
    return out;
}

namespace {
class Tdrvmount_f final : public Ttablewindow
{
public:
    using Ttablewindow::Ttablewindow;

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        const auto ask = [this](const char *kind, const QString &text, std::vector<tservref> *refs = nullptr) {
            tgrid g;
            std::vector<tservref> r;
            tmultireq req;
            req.cmd = QString::fromLatin1(kind);
            req.p1 = text;
            mydomulticmd(req, g, r);
            if (refs) *refs = std::move(r);
            return g;
        };
        // The drive answer's references become rowserv, one per drive row.
        const tgrid drives = ask("S", requesttext(servvers()), &rowserv);
        // Only paths whose source is the answering server itself, through the join with status.
        const tgrid paths = ask("S", QStringLiteral("select library_name,destination_name,device,online from paths pa, "
                                                    "status st where pa.source_name=st.server_name"));
        std::vector<tservref> moserv;
        // Mounts come from a command (kind C) answer. mountrowsbyserver turns them into per-server
        // rows using their references.
        const tgrid mo = ask("C", QStringLiteral("q mo"), &moserv);
        const tgrid mounts = mountrowsbyserver(mo, moserv);
        const tgrid procs = ask("S", QStringLiteral("select process,status from processes"));
        const tgrid sessions = ask("S", QStringLiteral("select client_name,input_vol_access,output_vol_access from "
                                                       "sessions where  (input_vol_access is not NULL) or "
                                                       "(output_vol_access is not NULL)"));
        grid = drivemounts(drives, paths, mounts, procs, sessions);
        // drivemounts gives one row per drive row, so this keeps rowserv at the grid's length.
        rowserv.resize(size_t(grid.rows()));
    }
};
}  // namespace

extern const tspecialwindow spc_drvmount{82, [](const ttabledef *def) -> Tjtform * { return new Tdrvmount_f(*def); }};
