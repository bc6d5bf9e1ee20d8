/*
 * Shows a server's disaster-recovery settings as option, description and value rows. The table's
 * own select yields the option catalogue, and its names form one select on drmstatus for the
 * values. Each pool list known to the server version is read from its own table. drmsettingrows
 * joins these answers, and an edited cell is turned into a command through the option's set
 * command template.
 */
#include "drmsettings.h"
#include "catalogue/tablewindow.h"
#include "defs/windowcatalogue.h"
#include "windows/headgrid.h"

std::vector<tdrmpools> drmpooltables(int vers)
{
    // Every version gets the primary and copy pool lists. The copy container list is added from
    // 713 and the active data list from 610, in that order after the first two.
    std::vector<tdrmpools> out{
        {"PRIMSTGPOOL", "Primary stgpools to manage", "drmpstgpools"},
        {"COPYSTGPOOL", "Copy stgpools to manage", "drmcstgpools"},
    };
    if (vers >= 713) out.push_back({"COPYCONTAINERSTGPOOL", "Copycontainer stgpools to manage", "drmccstgpools"});
    if (vers >= 610) out.push_back({"ACTDATASTGPOOL", "Active data stgpools to manage", "drmastgpools"});
    return out;
}

QString drmvaluesselect(const QStringList &options)
{
    // Names PLANPREFIX and VAULTNAME give "select PLANPREFIX,VAULTNAME from drmstatus". The names
    // go in as they are.
    return QStringLiteral("select ") + options.join(u',') + QStringLiteral(" from drmstatus");
}

tgrid drmsettingrows(const tgrid &catalogue, const QStringList &names, const QStringList &values,
                     const std::vector<tdrmpoolvalue> &pools)
{
    tgrid out;
    for (int r = 0; r < catalogue.rows(); ++r) {
        const QString option = catalogue.cell(0, r).trimmed();
        // Catalogue rows with a blank option name are dropped.
        if (option.isEmpty()) continue;
        // The value is found by name, not by row: names lists the columns of values in order, so
        // the position in names is the column in values. Matching is exact and takes the first
        // hit. An option not in names, or past the end of values, gets an empty value.
        const int at = int(names.indexOf(option));
        out.appendrow({option, catalogue.cell(1, r).trimmed(), at >= 0 ? values.value(at).trimmed() : QString()});
    }
    // Pool rows come after all catalogue rows, with the pool names joined by commas without blanks
    // as their value.
    for (const tdrmpoolvalue &p : pools)
        out.appendrow({QString::fromLatin1(p.table.option), QString::fromLatin1(p.table.description), p.pools.join(u',')});
    return out;
}

QString drmsettemplate(const QString &option)
{
    // a plain number or yes/no goes bare; names and paths inside quotes
    static const std::pair<const char *, const char *> templates[] = {
        {"PLANPREFIX", "set drmplanprefix '$$$'"},
        {"CHECKLABEL", "set drmchecklabel $$$"},
        {"CMDFILENAME", R"(set drmcmdfilename \"$$$\")"},
        {"COURIERNAME", R"(set drmcouriername \"$$$\")"},
        {"DBBEXPIREDAYS", "set drmdbbackupexpiredays $$$"},
        {"FILEPROCESS", "set drmfileprocess $$$"},
        {"INSTRPREFIX", "set drminstrprefix '$$$'"},
        {"NONMOUNTNAME", R"(set drmnotmountablename \"$$$\")"},
        {"PLANVPOSTFIX", R"(set drmplanvpostfix \"$$$\")"},
        {"RPFEXPIREDAYS", "set drmrpfexpiredays $$$"},
        {"VAULTNAME", R"(set drmvaultname \"$$$\")"},
        {"PRIMSTGPOOL", R"(set drmprimstgpool \"$$$\")"},
        {"COPYSTGPOOL", R"(set drmcopystgpool \"$$$\")"},
        {"COPYCONTAINERSTGPOOL", R"(set drmcopycontainerstgpool \"$$$\")"},
        {"ACTDATASTGPOOL", R"(set drmactivedatastgpool \"$$$\")"},
    };
    // Matched case-blind against the option name: "vaultname" gives the VAULTNAME template. The
    // raw strings keep the backslashes before the quotes in the returned text.
    for (const auto &[o, t] : templates)
        if (option.compare(QLatin1String(o), Qt::CaseInsensitive) == 0) return QString::fromLatin1(t);
    // An option with no template gets an empty string.
    return {};
}

namespace {
class Tdrmsettings_f final : public Ttablewindow
{
public:
    using Ttablewindow::Ttablewindow;

    QString getcmd(int col, int row) override
    {
        // Only column 2 gets a command: the template of the option named in column 1 of that row.
        if (col != 2) return {};
        return drmsettemplate(myhg->model()->rawtext(1, row));
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        // Each ask sends a kind S select and strips column 0, the server, from every answer row,
        // so each grid starts with its first selected column.
        const auto ask = [this](const QString &text, std::vector<tservref> *serv = nullptr) {
            tgrid raw, out;
            std::vector<tservref> rs;
            mydomulticmd(tmultireq{QStringLiteral("S"), text, {}, {}, {}}, raw, rs);
            for (int r = 0; r < raw.rows(); ++r) out.appendrow(raw.row(r).mid(1));
            // Only the catalogue request keeps its server references.
            if (serv) *serv = rs;
            return out;
        };
        std::vector<tservref> serv;
        const tgrid catalogue = ask(requesttext(servvers()), &serv);
        // With no catalogue rows nothing further is asked and the grid stays empty.
        if (catalogue.rows() == 0) return;
        QStringList names;
        for (int r = 0; r < catalogue.rows(); ++r) names << catalogue.cell(0, r).trimmed();
        // Only the first row of the values answer is used.
        const tgrid values = ask(drmvaluesselect(names));
        std::vector<tdrmpoolvalue> pools;
        for (const tdrmpools &t : drmpooltables(servvers())) {
            // Each pool table gives its stgpool names, trimmed, in answer order.
            const tgrid p = ask(QStringLiteral("select stgpool_name from ") + QLatin1String(t.table));
            QStringList list;
            for (int r = 0; r < p.rows(); ++r) list << p.cell(0, r).trimmed();
            pools.push_back({t, list});
        }
        const tgrid rows = drmsettingrows(catalogue, names, values.rows() ? values.row(0) : QStringList(), pools);
        // Every row is labelled with this window's server and given the first reference of the
        // catalogue answer.
        const QString server = mytserv();
        for (int r = 0; r < rows.rows(); ++r) {
            grid.appendrow(QStringList{server} + rows.row(r));
            rowserv.push_back(serv.front());
        }
    }
};
}  // namespace

extern const tspecialwindow spc_drmsettings{152,
                                            [](const ttabledef *def) -> Tjtform * { return new Tdrmsettings_f(*def); }};
