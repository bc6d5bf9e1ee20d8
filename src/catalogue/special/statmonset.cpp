#include "catalogue/tablewindow.h"
#include "statmon.h"
#include "core/servers.h"
#include "core/servrec.h"
#include "windows/headgrid.h"

namespace {
// clang-format off
constexpr tmonsetting settings_[] = {
    {"monitor_status",    "Monitor status",                                "set statusmonitor '$$$'",              710},
    {"status_interval",   "Status refresh interval (Minutes)",             "set statusrefreshinterval '$$$'",      710},
    {"status_retention",  "Status retention (Hours)",                      "",                                     710},
    {"monitor_alert",     "Monitor message alerts",                        "set alertmonitor '$$$'",               710},
    {"alert_interval",    "Alert update interval (Minutes)",               "set alertupdateinterval '$$$'",        710},
    {"alert_email",       "Alert to E-mail",                               "set alertemail '$$$'",                 710},
    {"alert_admin",       "Send alert summary to administrators",          "set alertsummarytoadmins '$$$'",       710},
    {"from_email",        "Alert from E-mail address",                     "set alertemailfromaddr '$$$'",         710},
    {"smtp_host",         "Alert SMTP host",                               "set alertemailsmtphost '$$$'",         710},
    {"smtp_port",         "Alert SMTP port",                               "set alertemailsmtpport '$$$'",         710},
    {"active_duration",   "Alert active duration (Minutes)",               "set alertactiveduration '$$$'",        710},
    {"inactive_duration", "Alert inactive duration (Minutes)",             "set alertinactiveduration '$$$'",      710},
    {"closed_duration",   "Alert closed duration (Minutes)",               "set alertclosedduration '$$$'",        710},
    {"mon_admin",         "Monitoring admin",                              "set monitoringadmin '$$$'",            710},
    {"mon_group",         "Monitored group",                               "set monitoredservergroup '$$$'",       710},
    {"mon_servers",       "Monitored servers (Not editable)",              "",                                     710},
    {"int_atrisk_app",    "At-Risk interval for applications",             "set statusatriskinterval type=ap in=$$$", 710},
    {"use_skipf_app",     "Skipped files as at-Risk for applications",     "set statusskipasfailure '$$$' type=ap", 710},
    {"int_atrisk_vm",     "At-Risk interval for Virtual Machines",         "set statusatriskinterval type=vm in=$$$", 710},
    {"use_skipf_vm",      "Skipped files as at-Risk for Virtual Machines", "set statusskipasfailure '$$$' type=vm", 710},
    {"int_atrisk_system", "At-Risk interval for systems",                  "set statusatriskinterval type=sy in=$$$", 710},
    {"use_skipf_system",  "Skipped files as At-Risk for systems",          "set statusskipasfailure '$$$' type=sy", 710},
    {"deploy_dir",        "Deployment repository",                         "set deployrepository '$$$'",           813},
    {"deploy_maxpkgs",    "Maximum deployment packages",                   "set deploymaxpkgs '$$$'",              813},
    {"deploy_mgrstatus",  "Deploy package manager",                        "set deploypkgmgr '$$$'",               813},
};
// clang-format on
}  // namespace

std::span<const tmonsetting> monsettings() { return settings_; }

std::vector<tmonsetting> monsettingsfor(int vers)
{
    std::vector<tmonsetting> out;
    for (const tmonsetting &s : settings_)
        if (s.vers <= vers) out.push_back(s);
    return out;
}

tgrid monsettingrows(const QString &server, const QStringList &values, int vers)
{
    tgrid out;
    for (size_t i = 0; i < std::size(settings_); ++i)
        if (settings_[i].vers <= vers)
            out.appendrow({server, QString::fromLatin1(settings_[i].shown), values.value(qsizetype(i)).trimmed()});
    return out;
}

QString monsettemplate(const QString &shown)
{
    for (const tmonsetting &s : settings_)
        if (shown == QLatin1String(s.shown)) return QString::fromLatin1(s.command);
    return {};
}

namespace {
class Tstatmonset_f final : public Ttablewindow
{
public:
    using Ttablewindow::Ttablewindow;

    // the value column; a setting without a command of its own is not edited here
    QString getcmd(int col, int row) override
    {
        if (col != 1) return {};
        return monsettemplate(myhg->model()->rawtext(1, row));
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        tgrid raw;
        std::vector<tservref> rs;
        mydomulticmd(tmultireq{QStringLiteral("S"), requesttext(servvers()), {}, {}, {}}, raw, rs);
        for (int r = 0; r < raw.rows() && size_t(r) < rs.size(); ++r) {
            const tservrec *rec = serverrecord(rs[size_t(r)].col, rs[size_t(r)].index);
            const int vers = rec ? rec->tsmvers : servvers();
            const tgrid rows = monsettingrows(raw.cell(0, r), raw.row(r).mid(1), vers);
            for (int k = 0; k < rows.rows(); ++k) {
                grid.appendrow(rows.row(k));
                rowserv.push_back(rs[size_t(r)]);
            }
        }
    }
};
}  // namespace

extern const tspecialwindow spc_statmonset{74,
                                           [](const ttabledef *def) -> Tjtform * { return new Tstatmonset_f(*def); }};
