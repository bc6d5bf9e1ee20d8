/*
 * A dialog lists one domain's client schedules in a grid with a tick column, each with the number
 * of clients associated with it, and returns the names the user ticks, joined by commas. fill runs
 * two select queries through testcmd on the given server and column slot, matches them by schedule
 * name and loads the grid. pickschedules builds, fills and runs the dialog. It returns "" for any
 * kind other than 1, a failed fill or a cancel.
 */
#include "pickschedules.h"
#include "core/grid.h"
#include "core/quoting.h"
#include "core/request.h"
#include "headgrid.h"
#include <QDialogButtonBox>
#include <QVBoxLayout>
#include <map>

namespace {
constexpr int checkcode = 18;
}

Tgetselgrid_f::Tgetselgrid_f(const QString &domain, const QString &server, int colslot, QWidget *parent)
    : QDialog(parent), domain_(domain), server_(server), colslot_(colslot)
{
    setObjectName(QStringLiteral("getselgrid_f"));
    setWindowTitle(QStringLiteral("Select client schedule"));
    auto *lay = new QVBoxLayout(this);
    hg = new Theadgrid_f(this);
    const std::pair<const char *, int> cols[] = {
        {"", 30},       {"Schedule name", 180}, {"Action", 100},     {"Objects", 120},    {"Start time", 80},
        {"Period", 60}, {"Period unit", 80},    {"Day of week", 80}, {"# of clients", 70}};
    std::vector<tgridcolumn> v;
    for (const auto &[title, width] : cols) {
        tgridcolumn c;
        c.title = QLatin1String(title);
        c.width = width;
        // The first, untitled column gets -checkcode; ticked reads it as the tick column. Every
        // other column gets -1.
        c.code = v.empty() ? -checkcode : -1;
        v.push_back(c);
    }
    // This is the last column, the client counts.
    v.back().textsort = false;
    hg->setcolumns(std::move(v));
    lay->addWidget(hg, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(buttons);
    resize(830, 360);
}

bool Tgetselgrid_f::fill(QString *why)
{
    const auto dom = sqlstring(domain_, why);
    // When quoting fails, fill returns false and leaves the reason to sqlstring.
    if (!dom) return false;
    tgrid scheds, counts;
    int rc = 0;
    // schedule_name is selected twice. Column 0 serves as the key for the counts, and columns 1–7
    // become the cells shown after the tick cell.
    testcmd(QStringLiteral("s"),
            QStringLiteral("select schedule_name,schedule_name,action,objects,starttime,period,perunits,dayofweek "
                           "from client_schedules where domain_name=") +
                *dom,
            QString(), QString(), QString(), server_, scheds, colslot_, rc);
    // rc 0 or 11 carries on. Any other code fails, with the first cell of the result as the
    // reason.
    if (rc != 0 && rc != 11) {
        if (why) *why = scheds.cell(0, 0);
        return false;
    }
    testcmd(QStringLiteral("s"),
            QStringLiteral("select schedule_name,count(*) from associations where domain_name=") + *dom +
                QStringLiteral(" group by schedule_name"),
            QString(), QString(), QString(), server_, counts, colslot_, rc);
    // A schedule with no associations has no row here and shows "0".
    std::map<QString, QString> clients;
    for (int r = 0; r < counts.rows(); ++r) clients[counts.cell(0, r)] = counts.cell(1, r);
    auto rows = std::make_shared<tgrid>();
    for (int r = 0; r < scheds.rows(); ++r) {
        // Each row starts unticked, followed by seven schedule cells and the count: nine cells for
        // the nine columns.
        QStringList cells{QStringLiteral("0")};
        for (int c = 1; c < 8; ++c) cells << scheds.cell(c, r);
        const auto n = clients.find(scheds.cell(0, r));
        cells << (n == clients.end() ? QStringLiteral("0") : n->second);
        rows->appendrow(cells);
    }
    tgriddata d;
    d.addblock(rows);
    hg->setrows(std::move(d));
    hg->adjustgrid();
    return true;
}

QString Tgetselgrid_f::ticked() const
{
    QStringList names;
    // Only visible rows count. Column 1 holds the schedule name.
    for (int r = 0; r < hg->model()->visiblerows(); ++r)
        if (hg->cellchecked(0, r)) names << hg->model()->rawtext(1, r);
    return names.join(u',');
}

QString pickschedules(QWidget *owner, int kind, const QString &domain, int colslot, const QString &server)
{
    // Only kind 1 has a schedule list; any other kind gets "".
    if (kind != 1) return {};
    Tgetselgrid_f d(domain, server, colslot, owner);
    if (!d.fill()) return {};
    // The dialog runs modally and lives on the stack, so the ticks are read before it is
    // destroyed.
    return d.exec() == QDialog::Accepted ? d.ticked() : QString();
}
