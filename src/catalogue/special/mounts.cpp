/*
 * Turns mount query answers into one row per mounted volume, with volume, drive, access and
 * status. mountrows reads one server's answer. mountrowsbyserver cuts a multi-server answer into
 * runs of consecutive rows that share a server reference and reads each run with that server's
 * OS/390 flag. The window sends the request and shows the result, keeping one server reference per
 * shown row.
 */
#include "mounts.h"
#include "catalogue/tablewindow.h"
#include "core/servers.h"
#include "core/textutil.h"

tgrid mountrows(const tgrid &answer, bool os390)
{
    tgrid out;
    // An empty answer gives no rows. So does a first row whose cells, joined with commas, hold
    // ANR2034.
    if (answer.rows() == 0 || answer.row(0).join(u',').contains(QStringLiteral("ANR2034"))) return out;
    for (int r = 0; r < answer.rows(); ++r) {
        const QString line = answer.cell(0, r);
        if (!line.contains(QStringLiteral("mounted"))) continue;
        // the OS/390 server writes "Volume X (unit) is mounted R/W on drive"
        const QString volume = os390 ? textbetween(line, u"Volume ", u" (") : textbetween(line, u"volume ", u" is mounted");
        const QString drive = textbetween(line, u" (", u")");
        const QString access =
            os390 ? textbetween(line, u"mounted ", u" on") : textbetween(line, u"mounted ", u" in");
        const QString second = answer.cell(1, r);
        // The status is whatever follows "status: " in the second cell; 8 is that marker's length.
        // Without the marker the status stays empty.
        const int at = int(second.indexOf(QStringLiteral("status: ")));
        QString status = at >= 0 ? second.mid(at + 8) : QString();
        out.appendrow({volume, drive, access, status});
    }
    return out;
}

tgrid mountrowsbyserver(const tgrid &raw, const std::vector<tservref> &rawserv, std::vector<tservref> *rowserv)
{
    tgrid out;
    // Rows beyond the reference list get a default reference, so they form one run of their own.
    const auto refof = [&rawserv](int r) { return r < int(rawserv.size()) ? rawserv[size_t(r)] : tservref{}; };
    // the first line of a server's answer decides for it
    for (int r = 0; r < raw.rows();) {
        const tservref ref = refof(r);
        tgrid one;
        int end = r;
        // Column 0 holds the server and is cut off before parsing. The run ends at the first row
        // with another reference.
        for (; end < raw.rows() && refof(end) == ref; ++end) one.appendrow(raw.row(end).mid(1));
        // When no record exists for the reference, the run is read as not OS/390.
        const tservrec *rec = serverrecord(ref.col, ref.index);
        const tgrid rows = mountrows(one, rec && rec->os390);
        for (int i = 0; i < rows.rows(); ++i) {
            // Each mount row gets the server cell of its run's first raw row in front. rowserv
            // gets one reference per output row, so it stays aligned with the grid.
            out.appendrow(QStringList{raw.cell(0, r)} + rows.row(i));
            if (rowserv) rowserv->push_back(ref);
        }
        r = end;
    }
    return out;
}

namespace {
class Tmount_f final : public Ttablewindow
{
public:
    using Ttablewindow::Ttablewindow;

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        tgrid raw;
        std::vector<tservref> rawserv;
        tmultireq req;
        req.cmd = QStringLiteral("C");
        req.p1 = requesttext(servvers());
        mydomulticmd(req, raw, rawserv);
        // rowserv is filled here rather than by the request, because mount rows do not map one to
        // one onto answer rows.
        grid = mountrowsbyserver(raw, rawserv, &rowserv);
    }
};
}  // namespace

extern const tspecialwindow spc_mounts{22, [](const ttabledef *def) -> Tjtform * { return new Tmount_f(*def); }};
