#pragma once
// "Occupancy" and "Node occupancy by storage pool": a node's occupancy
// folded into one row, by data type or by storage pool.
#include "catalogue/tablewindow.h"
#include "core/grid.h"
#include "core/servref.h"
#include <QString>
#include <QStringList>
#include <vector>

class QButtonGroup;

// The amount the windows sum: "Physical", "Logical" or "Reporting" (index 0 to 2).
QString occupancycolumn(int choice);
// The lowest server version that has the column of choice.
int occupancycolumnvers(int choice);

struct toccupancytotals
{
    double backupmb = 0, archivemb = 0, totalmb = 0;
    qint64 backupfiles = 0, archivefiles = 0, totalfiles = 0;
};

// Rows (server, domain, node, files, amount, type) folded to one row per
// server and node: server, domain, node, backup files, backup amount,
// archive files, archive amount, total files, total amount. Type "Bkup" is
// backup, "Arch" archive; every type counts in the total. Rows keep the
// answer's order of first appearance; rowserv follows them.
tgrid foldoccupancy(const tgrid &answer, const std::vector<tservref> &answerserv, std::vector<tservref> &rowserv,
                    toccupancytotals *totals = nullptr);

// The status line of the totals.
QString occupancystatus(const toccupancytotals &t);

// Rows (server, domain, node, pool, amount) pivoted to one row per server and
// node: server, domain, node, one amount per pool of pools (empty where the
// node has nothing there), total. pools gets the pool names, sorted.
tgrid pivotbypool(const tgrid &answer, const std::vector<tservref> &answerserv, std::vector<tservref> &rowserv,
                  QStringList &pools);

// A table window that sums one of the three amounts, chosen by radio buttons
// above the grid; its request names physical_mb, replaced by the choice.
class Tamountwindow : public Ttablewindow
{
public:
    explicit Tamountwindow(const ttabledef &def);
    QButtonGroup *group = nullptr;

protected:
    int choice() const;  // the checked one, or physical when a shown server lacks it
    void fetchamounts(tgrid &raw, std::vector<tservref> &rawserv);
};
