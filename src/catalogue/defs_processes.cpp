// "Processes running" (tag 16): a process status the server spreads over
// several lines arrives as rows of their own.
#include "tablewindow.h"
#include "core/format.h"

ttabledef processesdef()
{
    ttabledef d;
    d.tag = 16;
    d.classname = QStringLiteral("Trunproc_f");
    d.caption = QStringLiteral("Processes running");
    d.cross = true;
    d.kind = QStringLiteral("S");
    d.text = QStringLiteral("select process_num,process,start_time,status from processes");
    d.noun = QStringLiteral(" processes");
    d.columns = {
        {QStringLiteral("Server"), 1, true, 80},
        {QStringLiteral("ID"), 1, false, 50},
        {QStringLiteral("Process"), 1, true, 140},
        {QStringLiteral("Start time"), 1, true, 130},
        {QStringLiteral("Status"), 11, true, 420},
    };
    tactiondef cancel;
    cancel.form = tactionform::row;
    cancel.caption = QStringLiteral("Cancel process");
    cancel.command = QStringLiteral("cancel proc %s");
    cancel.keycol = 1;
    d.actions = {cancel};
    d.postprocess = [](tgrid &grid, std::vector<tservref> &rowserv) {
        joincontinuations(grid, rowserv, 1);
        for (int r = 0; r < grid.rows(); ++r)
            if (const QString t = grid.cell(3, r); !t.isEmpty()) grid.setcell(3, r, fmtcell(9, t));
    };
    return d;
}
