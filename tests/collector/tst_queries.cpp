// The query commands of the simulated servers: every object on every demo
// server, in the standard, list, comma and tab forms, read back and held
// against the select of the same table; the reference's examples; refusals.
#include "collector/commands.h"
#include "collector/demo.h"
#include "collector/queries.h"
#include "collector/service.h"
#include "collector/simserver.h"
#include "collector/site.h"
#include "core/cp1252.h"
#include "core/retcodes.h"
#include "support_client.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

// One query and the select that must give its rows. checked: the standard
// columns held against the select's columns, in the select's order, as
// "index format=heading" items separated by "|"; format t text, n whole number
// with thousands separators, d one decimal, s time stamp as the query shows it.
struct tcase
{
    // The command as typed to the simulated server; everyquery also sends it with " f=d" appended,
    // and each data row is named by the server name and this text.
    const char *cmd;
    // Plain SQL run through the server's select. Rows are compared by index with the query's rows,
    // so its order by must give them in the order the query shows them.
    const char *select;
    // Example: "3d=Pct Util" means the query's column 3 must equal the select column at this
    // item's position, rendered with one decimal. The standard form's heading over column 3, with
    // spaces removed, must read "PctUtil".
    const char *checked;
    int since = 0;  // the server versions the select is written for
    // Until is exclusive and 0 puts no upper bound. With since 500 and until 600, a server of
    // version 599 runs the case and one of 600 does not. listonly_data reads only since.
    int until = 0;
};

// clang-format off
const tcase cases[] = {
    {"q stg", "select stgpool_name, devclass, pct_utilized, highmig, nextstgpool from stgpools order by stgpool_name",
     "0t=Storage Pool Name|1t=Device Class Name|3d=Pct Util|5n=High Mig Pct|7t=Next Storage Pool"},
    {"query stgpool * pooltype=any", "select stgpool_name from stgpools order by stgpool_name", "0t=Storage Pool Name"},
    {"q se", "select session_id, commmethod, state, client_name from sessions order by session_id",
     "0t=Sess Number|1t=Comm. Method|2t=Sess State|8t=Client Name"},
    {"q pr", "select process_num, process, status from processes order by process_num",
     "0t=Process Number|1t=Process Description|2t=Process Status"},
    {"q node", "select node_name, platform_name, domain_name, locked from nodes order by node_name",
     "0t=Node Name|1t=Platform|2t=Policy Domain Name|5t=Locked?"},
    {"q n * dom=STANDARD", "select node_name from nodes where domain_name='STANDARD' order by node_name", "0t=Node Name"},
    {"q adm", "select admin_name, locked from admins order by admin_name", "0t=Administrator Name|3t=Locked?"},
    {"q dom", "select domain_name, set_last_activated, num_nodes from domains order by domain_name",
     "0t=Policy Domain Name|1t=Activated Policy Set|3n=Number of Registered Nodes"},
    {"q po", "select domain_name, set_name, defmgmtclass from policysets order by domain_name, set_name",
     "0t=Policy Domain Name|1t=Policy Set Name|2t=Default Mgmt Class Name"},
    {"q mgmt", "select domain_name, set_name, class_name, defaultmc from mgmtclasses order by domain_name, set_name, class_name",
     "0t=Policy Domain Name|1t=Policy Set Name|2t=Mgmt Class Name|3t=Default Mgmt Class ?"},
    {"q copy", "select domain_name, class_name, verexists from bu_copygroups order by domain_name, set_name, class_name",
     "0t=Policy Domain Name|2t=Mgmt Class Name|4t=Versions Data Exists"},
    {"q copy * * * t=a", "select class_name, retver from ar_copygroups order by domain_name, set_name, class_name",
     "2t=Mgmt Class Name|4t=Retain Version"},
    {"q sched", "select domain_name, schedule_name, action from client_schedules order by domain_name, schedule_name",
     "0t=Domain|1t=Schedule Name|2t=Action"},
    {"q sched t=a", "select schedule_name, dayofweek from admin_schedules order by schedule_name", "0t=Schedule Name|4t=Day"},
    {"q assoc", "select domain_name, schedule_name, node_name from associations order by domain_name, schedule_name, node_name",
     "0t=Policy Domain Name|1t=Schedule Name|2t=Associated Nodes"},
    {"q occ", "select node_name, type, filespace_name, stgpool_name, num_files from occupancy "
              "order by node_name, type, filespace_name, stgpool_name",
     "0t=Node Name|1t=Type|2t=Filespace Name|4t=Storage Pool Name|5n=Number of Files"},
    {"q fi", "select node_name, filespace_name, filespace_type from filespaces order by node_name, filespace_name",
     "0t=Node Name|1t=Filespace Name|4t=Filespace Type"},
    {"q v", "select volume_name, stgpool_name, devclass_name, pct_utilized, status from volumes order by volume_name",
     "0t=Volume Name|1t=Storage Pool Name|2t=Device Class Name|4d=Pct Util|5t=Volume Status"},
    {"q libv", "select library_name, volume_name, status from libvolumes order by library_name, volume_name",
     "0t=Library Name|1t=Volume Name|2t=Status"},
    {"q drm", "select volume_name, state, upd_date from drmedia order by volume_name",
     "0t=Volume Name|1t=State|2s=Last Update Date/Time"},
    {"q path", "select source_name, destination_name, online from paths order by source_name, destination_name",
     "0t=Source Name|2t=Destination Name|4t=On-Line"},
    {"q devc", "select devclass_name, devtype, stgpool_count from devclasses order by devclass_name",
     "0t=Device Class Name|3t=Device Type|2n=Storage Pool Count"},
    {"q prof", "select profile_name, description from profiles order by profile_name", "1t=Profile name"},
    {"q opt", "select option_name, option_value from options order by option_name", "0t=Server Option|1t=Option Setting"},
    {"q script", "select name, description from script_names order by name", "0t=Name|1t=Description"},
    {"q dr", "select library_name, drive_name, online from drives order by library_name, drive_name",
     "0t=Library Name|1t=Drive Name|3t=On-Line"},
    {"q libr", "select library_name, library_type from libraries order by library_name", "0t=Library Name|1t=Library Type"},
    {"q ser", "select server_name, comm_method, hl_address from servers order by server_name",
     "0t=Server Name|1t=Comm. Method|2t=High-level Address"},
    {"q serverg", "select group_name, description from server_group order by group_name", "0t=Server Group|2t=Description"},
    {"q prof", "select config_manager, profile_name from profiles order by profile_name",
     "0t=Configuration manager|1t=Profile name"},
    {"q subscript", "select profile_name from subscriptions order by profile_name", "1t=Profile name"},
    {"q subscrib", "select profile_name, subscriber from subscriptions order by profile_name, subscriber",
     "0t=Profile name|1t=Subscriber"},
    {"q clo", "select optionset_name, description from cloptsets order by optionset_name", "0t=Optionset|1t=Description"},
    {"q datam", "select mover_name, type from datamovers order by mover_name", "0t=Data Mover Name|1t=Type"},
    {"q mac", "select machine_name, building from drmmachine order by machine_name", "0t=Machine Name|2t=Building"},
    {"q recoverym", "select recmedia_name, location from drmrecoverymedia order by recmedia_name",
     "0t=Recovery Media Name|2t=Location"},
    {"q virtualfs", "select node_name, virtual_fs_name, path from vfsmappings order by node_name, virtual_fs_name",
     "0t=Node Name|1t=Virtual Filespace Name|3t=Path"},
    {"q collocg", "select distinct collocgroup_name from collocgroup order by collocgroup_name",
     "0t=Collocation Group Name"},
    {"q nodeg", "select distinct nodegroup_name from nodegroup order by nodegroup_name", "0t=Node Group Name"},
    {"q backupset", "select node_name, backupset_name, date_time from backupsets order by node_name, backupset_name",
     "0t=Node Name|1t=Backup Set Name|2s=Date/Time"},
    {"q stgpooldir", "select stgpool_name, dir_name, access from stgpool_dirs order by stgpool_name, dir_name",
     "0t=Storage Pool Name|1t=Directory|2t=Access"},
    {"q contain", "select container_name, stgpool_name, state from containers order by container_name",
     "0t=Container|1t=Storage Pool Name|3t=State"},
    {"q stgrule", "select rulename, actiontype from stgrules order by rulename", "0t=Storage Rule Name|1t=Action Type"},
    {"q subrule", "select parentrulename, subrulename from subrules order by parentrulename, subrulename",
     "0t=Parent Rule Name|1t=Subrule Name"},
    {"q retrule", "select name, frequency from retrules order by name", "0t=Retention Rule Name|1t=Frequency"},
    {"q audito", "select node_name, backup_mb, total_mb from auditocc order by node_name",
     "0t=Node Name|1n=Backup Storage Used (MB)|7n=Total Storage Used (MB)"},
    {"q san", "select device_type, vendor, device from san order by device", "0t=Device Type|1t=Vendor|4t=Device"},
    {"q rest", "select session, restore_state, node_name from restores order by session",
     "0t=Sess Number|1t=Restore State|3t=Node Name"},
    {"q med", "select volume_name, state, location from media order by volume_name",
     "0t=Volume Name|1t=State|2t=Location"},
    {"q dedupst", "select date_time, stgpool_name, node_name from dedupstats order by date_time, stgpool_name, node_name, "
                  "filespace_name", "0s=Date/Time|1t=Storage Pool Name|2t=Node Name"},
    {"q alertst", "select alertid, status, category from tsm_mon_alert order by alertid",
     "0t=Alert Identifier|5t=Status|6t=Category"},
    {"q alertt", "select msgname, max(category) from tsm_mon_alerttrig group by msgname order by msgname",
     "0t=Alert Trigger|1t=Category"},
    {"q statusth", "select name, activity, value from tsm_mon_thresholds order by name",
     "0t=Threshold Name|1t=Activity|3n=Value"},
    {"q dbv", "select copy1_name, copy1_status from dbvolumes order by copy1_name",
     "0t=Volume Name (Copy 1)|1t=Copy Status"},
    {"q act begind=-1 msgno=4961", "select date_time, message from actlog where msgno=4961 and "
                                   "date_time>=%yesterday% order by date_time", "0s=Date/Time|1t=Message"},
    {"q db", "select avail_space_mb, capacity_mb, pct_utilized from db",
     "0n=Available Space (MB)|1n=Assigned Capacity (MB)|7d=Pct Util", 500, 600},
    {"q db", "select database_name, tot_file_system_mb, free_space_mb, used_pages from db",
     "0t=Database Name|1n=Total Space of File System (MB)|4n=Free Space Available (MB)|7n=Used Pages", 600},
    {"q log", "select avail_space_mb, pct_utilized from log", "0n=Available Space (MB)|7d=Pct Util", 500, 600},
    {"q log", "select total_space_mb, used_space_mb, free_space_mb from log",
     "0n=Total Space(MB)|1n=Used Space(MB)|2n=Free Space(MB)", 600},
    // the file spaces of the nodes that replicate, by data type
    {"q repln *", "select o.node_name, o.type, o.filespace_name, sum(o.num_files) from occupancy o, nodes n where "
                  "o.node_name=n.node_name and n.repl_state='ENABLED' and n.repl_mode<>'NONE' group by o.node_name, "
                  "o.type, o.filespace_name, o.filespace_id order by o.node_name, o.filespace_id, o.type",
     "0t=Node Name|1t=Type|2t=Filespace Name|4n=Files on Server", 630},
};

// Objects whose only form is the list: the select's values under their labels.
// clang-format off
const tcase listcases[] = {
    {"q status", "select server_name, availability, maxsessions from status",
     "0t=Server Name|1t=Availability|2n=Maximum Sessions"},
    {"q license", "select lastlicenseaudit, licensecompliance from status",
     "0s=Last License Audit|1t=Server License Compliance"},
    {"q drmstatus", "select planprefix, vaultname, dbbexpiredays from drmstatus",
     "0t=Recovery Plan Prefix|1t=Vault Site Name|2n=DB Backup Series Expiration Days"},
    {"q monitorsettings", "select monitor_status, mon_admin from tsm_mon_settings",
     "0t=Monitor Status|1t=Monitoring Admin", 710},
    {"q volhistory", "select date_time, type, volume_name from volhistory order by date_time",
     "0s=Date/Time|1t=Volume Type|2t=Volume Name"},
};
// clang-format on

// The query's own rendering of a select value, written out here once more.
QString expected(const QString &raw, QChar fmt)
{
    // An empty value, such as a NULL column, stays empty in every format. A missing number is thus
    // not rendered as 0, nor a missing time stamp as an invalid date.
    if (raw.isEmpty()) return raw;
    if (fmt == 's') {
        // Only the first 19 characters are parsed, which drops the fractional seconds that stored
        // time stamps carry after the seconds field.
        const QDateTime t = QDateTime::fromString(raw.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The query shows month, day and year in that order, separated by slashes, then the time
        // with seconds.
        return t.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    }
    if (fmt == 'n' || fmt == 'd') {
        // Format n rounds to no decimals and d to one, before any separators go in.
        QString s = QString::number(raw.toDouble(), 'f', fmt == 'd' ? 1 : 0);
        const qsizetype dot = s.indexOf('.');
        // Commas go in every three digits leftward from the decimal point or the end. "1234567"
        // gets one at index 4 and then at 1, giving "1,234,567"; "12345.6" gets one at 2, giving
        // "12,345.6".
        for (qsizetype i = (dot < 0 ? s.size() : dot) - 3; i > 0; i -= 3) s.insert(i, ',');
        return s;
    }
    // Format t, and any letter not handled above, leaves the value exactly as the select gave it.
    return raw;
}

// Spaces are dropped before comparing because readtable joins a wrapped heading or cell with one
// space wherever the column broke it. "Pct Util" and "PctUtil" then compare equal.
QString squeezed(QString s) { return s.remove(' '); }

// A standard answer read back: the headings and the cells of each record,
// cut at the columns the dash line marks.
struct tread
{
    // One heading per dash run, built from that run's pieces of every line above the dash line.
    QStringList heads;
    // One entry per record, each padded to exactly as many cells as there are dash runs.
    std::vector<QStringList> rows;
};

// The dash line is the first line made only of dashes and spaces. Its runs of dashes set the
// columns, the lines above give the headings, and the lines below give the records; a line with an
// empty first column continues the record above. On failure it returns nullopt and writes the
// reason through why, which must not be null.
std::optional<tread> readtable(const QStringList &lines, QString *why)
{
    const qsizetype dash =
        std::find_if(lines.begin(), lines.end(),
                     [](const QString &l) {
                         // The line must begin with a dash, so an empty line or an indented rule
                         // is never taken for the dash line.
                         return !l.isEmpty() && l.count('-') + l.count(' ') == l.size() && l.startsWith('-');
                     }) -
        lines.begin();
    // find_if returns end() when no line qualifies, which makes dash equal to the line count.
    if (dash >= lines.size()) {
        *why = QStringLiteral("no dash line");
        return std::nullopt;
    }
    // Each span is the start index and the length of one run of dashes.
    QList<std::pair<int, int>> spans;
    const QString d = lines[dash];
    for (int i = 0; i < d.size();) {
        if (d[i] != '-') {
            ++i;
            continue;
        }
        // The run extends to the first non-dash. For example, "----  ---" gives the spans (0,4)
        // and (6,3).
        int j = i;
        while (j < d.size() && d[j] == '-') ++j;
        spans << std::pair{i, j - i};
        i = j;
    }
    auto cut = [&](const QString &line, int c) {
        // the last column takes the rest of the line
        const int len = c + 1 == spans.size() ? int(line.size()) : spans[c].second;
        return line.mid(spans[c].first, len).trimmed();
    };
    tread t;
    // The heading lines are cut at the same spans as the records, so a heading split over several
    // lines is reassembled column by column.
    for (int c = 0; c < spans.size(); ++c) {
        QStringList parts;
        for (qsizetype l = 0; l < dash; ++l)
            if (const QString p = cut(lines[l], c); !p.isEmpty()) parts << p;
        // "Storage" above "Pool Name" in one column gives "Storage Pool Name"; a column with
        // nothing above its dashes gets an empty heading.
        t.heads << parts.join(' ');
    }
    for (qsizetype l = dash + 1; l < lines.size(); ++l) {
        // text between the columns would be a value out of its place
        for (int c = 0; c + 1 < spans.size(); ++c) {
            // The gap runs from the end of run c to the start of run c+1. A line too short to
            // reach it yields an empty gap, which passes.
            const QString gap =
                lines[l].mid(spans[c].first + spans[c].second, spans[c + 1].first - spans[c].first - spans[c].second);
            if (!gap.trimmed().isEmpty()) {
                *why = QStringLiteral("text between columns: ") + lines[l];
                return std::nullopt;
            }
        }
        // The first line below the dash line always opens a record even if its first column is
        // empty, so row is never taken from an empty vector.
        const bool first = !cut(lines[l], 0).isEmpty() || t.rows.empty();
        if (first) t.rows.push_back(QStringList());
        QStringList &row = t.rows.back();
        for (int c = 0; c < spans.size(); ++c) {
            // Pads the record so every column has a cell, even when a line ends before the later
            // columns.
            if (row.size() <= c) row << QString();
            const QString p = cut(lines[l], c);
            // Pieces of one cell on successive lines join with a single space; the arranged
            // vfsmappings path, long enough to wrap, is read back whole this way.
            if (!p.isEmpty()) row[c] += (row[c].isEmpty() ? QString() : QStringLiteral(" ")) + p;
        }
    }
    // An answer with only headings and a dash line gives a table with no rows.
    return t;
}

// A list answer read back: per record, its labels and values.
std::vector<std::vector<std::pair<QString, QString>>> readlist(const QStringList &lines)
{
    // The result starts with one empty record so the first label has somewhere to go. Every empty
    // line opens another, so two blank lines in a row or a trailing blank line add an empty record
    // that is counted with the rest.
    std::vector<std::vector<std::pair<QString, QString>>> out(1);
    for (const QString &l : lines) {
        if (l.isEmpty()) {
            out.emplace_back();
            continue;
        }
        // The label ends at the first ": ", so a later colon inside the value, as in a time of
        // day, stays in the value.
        const qsizetype colon = l.indexOf(QStringLiteral(": "));
        // A line with a colon but no ": " keeps the text before that colon as label, with an empty
        // value. With no colon at all, indexOf gives -1 and left(-1) keeps the whole line as the
        // label.
        const qsizetype end = colon < 0 ? l.indexOf(':') : colon;
        out.back().push_back({l.left(end).trimmed(), colon < 0 ? QString() : l.mid(colon + 2)});
    }
    return out;
}

// A text answer holds one output line per row, in the row's first cell; the lines come back in row
// order.
QStringList linesof(const tsimresult &r)
{
    QStringList out;
    for (int i = 0; i < r.rows.rows(); ++i) out << r.rows.cell(0, i);
    return out;
}

// The comma form's cells, quotes undone.
QStringList commacells(const QString &line)
{
    // Walks the line once, tracking whether it is inside quotes. A comma inside quotes is data, a
    // doubled quote inside quotes is one quote character, and any other quote only opens or
    // closes.
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // The arranged profile description, quoted with its inner quotes doubled, reads back
            // as: Administrators, "all" of them.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cur += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            // A comma outside quotes ends a cell; a quoted value such as the arranged media
            // location with its comma stays one cell.
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last cell has no comma after it, so it is pushed here. An empty line thus gives one
    // empty cell, and "a," gives "a" and an empty cell.
    out << cur;
    return out;
}

}  // namespace

// initTestCase builds the demo site and opens every server once. The checks that loop over made
// then run on each demo server and on the arranged one, while examples and overthewire work on
// copies of their own.
class tst_queries : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // The demo servers as created, plus the ARRANGED entry appended at the end of initTestCase.
    // The data functions read names and versions from here, so they depend on initTestCase having
    // run first.
    std::vector<tdemoserver> made;
    // Open servers by name, kept open for the whole run and shared by every test that uses
    // server().
    std::map<QString, std::shared_ptr<tsimserver>> servers;

    // std::map::at throws std::out_of_range for a name that was never opened.
    tsimserver &server(const QString &name) { return *servers.at(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const QDateTime now = QDateTime::currentDateTime();
        QString why;
        // The start time handed to the demo is the current hour with minutes and seconds cleared.
        made = createdemoat(dir.path(), 11, QDateTime(now.date(), QTime(now.time().hour(), 0)), &why);
        // Four demo servers are expected; why carries the reason when creation fails.
        QVERIFY2(made.size() == 4, qPrintable(why));
        for (const tdemoserver &s : made) {
            // an untouched copy for the examples, each of which rewrites some rows
            if (s.name == u"VEGA") QVERIFY(QFile::copy(dir.filePath(s.dbfile), dir.filePath("pristine.db")));
            if (s.name == u"LYRA") QVERIFY(QFile::copy(dir.filePath(s.dbfile), dir.filePath("arranged.db")));
            servers[s.name] = tsimserver::open(dir.filePath(s.dbfile), &why);
            QVERIFY2(servers[s.name], qPrintable(why));
        }
        // The demo site leaves some tables empty: a server of LYRA's version
        // with rows in them, so that their queries show something.
        sqlite3 *db = nullptr;
        // ARRANGED's file is written directly with SQLite before any simulated server opens it.
        QCOMPARE(sqlite3_open(dir.filePath("arranged.db").toUtf8().constData(), &db), SQLITE_OK);
        // The rows put a comma and quotes into single values, leave a location NULL, and make a
        // path long enough to wrap. This exercises the comma form's quoting, empty cells and
        // readtable's continuation lines.
        const char *rows =
            "INSERT INTO media (volume_name, state, upd_date, location, stgpool_name, lib_name, status, access, lrd) "
            "VALUES ('A00001', 'Mountable in library', '2026-06-01 10:00:00.000000', NULL, 'COPYPOOL', 'LIB1', 'Full', "
            "'ReadWrite', '2026-05-30 08:00:00.000000'), ('A00002', 'Mountable not in library', "
            "'2026-06-02 10:00:00.000000', 'VAULT, SHELF 4', 'COPYPOOL', NULL, 'Filling', 'ReadOnly', NULL);"
            "INSERT INTO san (device_type, vendor, product, serial, device, is_datamover, node_wwn, port_wwn, lun, "
            "scsi_port, scsi_bus, scsi_target) VALUES ('DRIVE', 'TAPEVEND', 'LTO5-DRIVE', '1013000001', '/dev/rmt0', 'NO', "
            "'500507630F000001', '500507630F000002', 0, 0, 0, 1);"
            "INSERT INTO vfsmappings (node_name, virtual_fs_name, filespace_name, path, hexadecimal) VALUES "
            "('NAS001', '/vfs1', '/vol/vol1', '/projects/a long path that wraps in its column', 'NO');"
            "INSERT INTO datamovers (mover_name, type, hl_address, ll_address, user_name, data_format, online, "
            "last_update_by, last_update) VALUES ('NASMOVER', 'NAS', '10.20.3.1', '10000', 'ndmpadmin', 'NETAPPDUMP', "
            "'YES', 'ADMIN', '2026-06-01 10:00:00.000000');"
            "INSERT INTO drmrecoverymedia (recmedia_name, type, location, description, product, product_info, volumes) "
            "VALUES ('AIXBOOT', 'BOOT', 'VAULT', 'AIX boot media', 'AIX', '7.2', 'BOOT01 BOOT02');"
            "INSERT INTO profiles (profile_name, config_manager, description, locked) VALUES ('ADMIN_PROF', 'ALTAIR', "
            "'Administrators, \"all\" of them', 'NO');"
            "INSERT INTO subscriptions (profile_name, subscriber, is_current, last_update) VALUES ('ADMIN_PROF', "
            "'LYRA', "
            "'YES', '2026-06-01 10:00:00.000000');"
            "INSERT INTO tsm_mon_alert (alertid, msgnum, source_name, source_type, first, latest, count, status, "
            "statuschg, category, message) VALUES (1, 1234, 'LYRA', 'SERVER', '2026-06-01 10:00:00.000000', "
            "'2026-06-02 10:00:00.000000', 3, 'ACTIVE', '2026-06-01 10:00:00.000000', 'SERVER', 'ANR1234E An alert.');";
        char *err = nullptr;
        const int rc = sqlite3_exec(db, rows, nullptr, nullptr, &err);
        // The message is copied out before sqlite3_free releases the buffer it points into.
        const QString message = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        // Closed before the check, because QVERIFY2 returns from the function on failure and would
        // otherwise leave the handle open.
        sqlite3_close(db);
        QVERIFY2(rc == SQLITE_OK, qPrintable(message));
        // Opened only after the rows are written and the connection is closed, so this server
        // starts from the arranged contents.
        servers["ARRANGED"] = tsimserver::open(dir.filePath("arranged.db"), &why);
        QVERIFY2(servers["ARRANGED"], qPrintable(why));
        // Appended to made with version 717, so the loops over made take ARRANGED as one more
        // server and cases gated at 630 or 710 apply to it.
        made.push_back({"ARRANGED", 717, false, "arranged.db", "Linux/x86_64"});
    }

    // Each query of the table answers what its select holds, in every form.
    void everyquery_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("checked");
        // The start of the day before, quoted into the actlog select in place of %yesterday%, in
        // the select's own time stamp format.
        const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd") + " 00:00:00";
        // One row per server and per case whose version window holds it; "q db" thus yields a
        // single row per server, from whichever of its two cases fits.
        for (const tdemoserver &s : made)
            for (const tcase &c : cases)
                if (s.version >= c.since && (c.until == 0 || s.version < c.until))
                    QTest::addRow("%s %s", qPrintable(s.name), c.cmd)
                        << s.name << QString::fromLatin1(c.cmd)
                        << QString::fromLatin1(c.select).replace("%yesterday%", "'" + yesterday + "'")
                        << QString::fromLatin1(c.checked);
    }

    // The select is the reference. The command's grid must have the select's row count and values;
    // then the standard, comma, tab and list text forms must each give that grid back.
    void everyquery()
    {
        QFETCH(QString, server);
        QFETCH(QString, cmd);
        QFETCH(QString, select);
        QFETCH(QString, checked);
        tsimserver &s = this->server(server);
        const tsimresult sel = s.select(select);
        const tsimresult grid = s.command(cmd, "ADMIN");
        // A failing select means the table is absent on this version; the query must then be
        // unknown there, with return code 2.
        if (sel.rc != 0) {
            // the version has no such table: the query is unknown there too
            QCOMPARE(grid.rc, 2);
            QVERIFY2(grid.rows.cell(0, 0).startsWith("ANR2000E Unknown command - QUERY "),
                     qPrintable(grid.rows.cell(0, 0)));
            return;
        }
        // With no rows the query must refuse with return code 11, and its standard text must be
        // that one message line only.
        if (sel.rows.rows() == 0) {
            QCOMPARE(grid.rc, 11);
            // Either message is taken: the no-match text anywhere in row 0 joined with commas, or
            // a first cell starting with ANR0944E.
            QVERIFY2(grid.rows.row(0).join(',').contains("No match found using this criteria") ||
                         grid.rows.cell(0, 0).startsWith("ANR0944E"),
                     qPrintable(grid.rows.row(0).join(',')));
            const QStringList text = linesof(s.commandtext(cmd, "ADMIN", outform::standard));
            QCOMPARE(text.size(), 1);
            return;
        }
        // From here the select has rows, so the query must succeed with exactly as many rows.
        QVERIFY2(grid.rc == 0, qPrintable(grid.rows.row(0).join(',')));
        QCOMPARE(grid.rows.rows(), sel.rows.rows());

        // the grid against the select, column by column
        const QStringList items = checked.split('|');
        for (int k = 0; k < items.size(); ++k) {
            // For "5n=High Mig Pct" in the "q stg" case, the part before '=' is "5n". chopped(1)
            // leaves "5", the grid column, and back() gives 'n', the format. The select column is
            // k, the item's position, here 3.
            const int col = items[k].section('=', 0, 0).chopped(1).toInt();
            const QChar fmt = items[k].section('=', 0, 0).back();
            // Every row of that column is compared in order, so a select ordered differently from
            // the query fails here.
            for (int r = 0; r < sel.rows.rows(); ++r)
                QCOMPARE(grid.rows.cell(col, r), expected(sel.rows.cell(k, r), fmt));
        }

        // the standard form read back gives the grid, under the headings
        const QStringList text = linesof(s.commandtext(cmd, "ADMIN", outform::standard));
        QString why;
        const std::optional<tread> t = readtable(text, &why);
        // On failure the reason is shown with the first eight lines of the text.
        QVERIFY2(t, qPrintable(why + "\n" + text.mid(0, 8).join('\n')));
        // One record per grid row, so continuation lines must never open records of their own.
        QCOMPARE(int(t->rows.size()), grid.rows.rows());
        for (const QString &item : items) {
            const int col = item.section('=', 0, 0).chopped(1).toInt();
            // value() gives an empty heading for a column past the last dash run, so a missing
            // column fails the comparison instead of indexing out of range.
            QCOMPARE(squeezed(t->heads.value(col)), squeezed(item.section('=', 1)));
        }
        for (int r = 0; r < grid.rows.rows(); ++r) {
            // readtable pads each record to the number of dash runs, so this checks that the dash
            // line has exactly one run per grid cell.
            QCOMPARE(t->rows[size_t(r)].size(), grid.rows.cellsinrow(r));
            for (int c = 0; c < grid.rows.cellsinrow(r); ++c)
                QCOMPARE(squeezed(t->rows[size_t(r)][c]), squeezed(grid.rows.cell(c, r)));
        }

        // comma and tab forms: the grid's values, no headings
        const QStringList comma = linesof(s.commandtext(cmd, "ADMIN", outform::comma));
        const QStringList tab = linesof(s.commandtext(cmd, "ADMIN", outform::tab));
        QCOMPARE(comma.size(), grid.rows.rows());
        QCOMPARE(tab.size(), grid.rows.rows());
        for (int r = 0; r < grid.rows.rows(); ++r) {
            // Cells compare exactly once quotes are undone, so these forms must not wrap, pad or
            // reformat any value.
            QCOMPARE(commacells(comma[r]), grid.rows.row(r));
            // The tab form is split with no unquoting, so a value holding a tab would break into
            // two cells.
            QCOMPARE(tab[r].split('\t'), grid.rows.row(r));
        }

        // the list form: a record per row, each label with its value
        const tsimresult detgrid = s.command(cmd + " f=d", "ADMIN");
        const QStringList list = linesof(s.commandtext(cmd, "ADMIN", outform::list));
        const auto records = readlist(list);
        if (detgrid.rc == 0) {
            // One record per detailed row, which also requires one blank line between records and
            // none at the end.
            QCOMPARE(int(records.size()), detgrid.rows.rows());
            for (int r = 0; r < detgrid.rows.rows(); ++r) {
                // Values are matched by position; the labels themselves are not compared in this
                // test.
                QCOMPARE(int(records[size_t(r)].size()), detgrid.rows.cellsinrow(r));
                for (int c = 0; c < detgrid.rows.cellsinrow(r); ++c)
                    QCOMPARE(records[size_t(r)][size_t(c)].second, detgrid.rows.cell(c, r));
            }
            // labels end at one column, right-aligned
            const qsizetype at = list.value(0).indexOf(':');
            for (const QString &l : list)
                if (!l.isEmpty()) QCOMPARE(l.indexOf(':'), at);
        } else {
            // objects without a detailed form refuse FORMAT; the list form then shows the standard fields
            QCOMPARE(detgrid.rc, 3);
            QVERIFY(detgrid.rows.cell(0, 0).startsWith("ANR2020E"));
            // The list records then carry the standard grid's values, by position, one record per
            // grid row.
            QCOMPARE(int(records.size()), grid.rows.rows());
            for (int r = 0; r < grid.rows.rows(); ++r)
                for (int c = 0; c < grid.rows.cellsinrow(r); ++c)
                    QCOMPARE(records[size_t(r)][size_t(c)].second, grid.rows.cell(c, r));
        }
    }

    // Only since gates these cases; until is not read here.
    void listonly_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("checked");
        for (const tdemoserver &s : made)
            for (const tcase &c : listcases)
                if (s.version >= c.since)
                    QTest::addRow("%s %s", qPrintable(s.name), c.cmd)
                        << s.name << QString::fromLatin1(c.cmd) << QString::fromLatin1(c.select)
                        << QString::fromLatin1(c.checked);
    }

    // These objects print only as lists. The select must have rows, the standard and list forms
    // must each give one record per select row, and FORMAT must be refused.
    void listonly()
    {
        QFETCH(QString, server);
        QFETCH(QString, cmd);
        QFETCH(QString, select);
        QFETCH(QString, checked);
        tsimserver &s = this->server(server);
        const tsimresult sel = s.select(select);
        // A select that fails or finds nothing fails the test here, rather than passing with
        // nothing compared.
        QVERIFY2(sel.rc == 0 && sel.rows.rows() > 0, qPrintable(sel.rows.row(0).join(',')));
        // the standard form of these objects is the list, as is the list form
        for (const outform f : {outform::standard, outform::list}) {
            const tsimresult r = s.commandtext(cmd, "ADMIN", f);
            QCOMPARE(r.rc, 0);
            const auto records = readlist(linesof(r));
            QCOMPARE(int(records.size()), sel.rows.rows());
            for (int row = 0; row < sel.rows.rows(); ++row) {
                const QStringList items = checked.split('|');
                for (int k = 0; k < items.size(); ++k) {
                    const QString label = items[k].section('=', 1);
                    const auto &rec = records[size_t(row)];
                    // Labels are found by text, so their order, and any labels the select does not
                    // cover, are not checked.
                    const auto it =
                        std::find_if(rec.begin(), rec.end(), [&](const auto &p) { return p.first == label; });
                    QVERIFY2(it != rec.end(), qPrintable(label));
                    // For q volhistory only the first item, the time stamp, has its value
                    // compared; the volume type and name only need their labels present.
                    if (cmd != u"q volhistory" || k == 0)
                        QCOMPARE(it->second, expected(sel.rows.cell(k, row), items[k].section('=', 0, 0).back()));
                }
            }
        }
        // FORMAT is no operand of theirs
        QCOMPARE(s.command(cmd + " f=d", "ADMIN").rc, 3);
    }

    // The reference's published examples, with the rows of each example put
    // into a server of its own.
    void examples_data()
    {
        // Setup is SQL run on a fresh copy of VEGA's pristine database; fixture is a file beside
        // this source; form is carried as an int and turned back into an outform in examples.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("form");
        const int standard = int(outform::standard);
        // VEGA's processes are replaced by the single process the example shows.
        QTest::newRow("q pr") << "DELETE FROM processes; INSERT INTO processes (process_num, process, status) VALUES "
                                 "(202, 'EXPORT SERVER', 'ANR0NNNI EXPORT Identifier MYEXPORTSERVER ANR0648I Have "
                                 "copied the following: 8 Domains 2 Policy Sets 10 Management Classes 4 Copy Groups 1 "
                                 "Administrators 746 Bytes (0 errors have been detected) Current input volume(s): "
                                 "C:\\BUILD\\540\\GA\\BUILD\\NT\\I386\\DEBUG\\-00000014.BFS,(6 Seconds)')"
                              << "query process 202"
                              << "q_pr.txt" << standard;
        // Inserted by column position, so the values must follow the table's column order.
        QTest::newRow("q req") << "DELETE FROM krv_requests; INSERT INTO krv_requests VALUES (1, 'Mount 8MM volume "
                                  "EXP001 R/W in drive 8MM.1 (/dev/mt0) of library MANLIB within 60 minutes.')"
                               << "q req"
                               << "q_req.txt" << standard;
        // Sessions and processes are emptied and every drive cleared. The mount shown then comes
        // only from this drive, its path and the process naming the same volume.
        QTest::newRow("q mo") << "UPDATE drives SET volume_name=NULL; DELETE FROM sessions; DELETE FROM processes; "
                                 "INSERT INTO drives (library_name, drive_name, device_type, online, volume_name) "
                                 "VALUES ('LIB1', 'RMT1', '3590', 'YES', 'D6W992'); INSERT INTO paths (source_name, "
                                 "source_type, destination_name, destination_type, library_name, device, online) "
                                 "VALUES ('VEGA', 'SERVER', 'RMT1', 'DRIVE', 'LIB1', '/dev/rmt1', 'YES'); INSERT INTO "
                                 "processes (process_num, process, status) VALUES (5, 'Backup Storage Pool', "
                                 "'Current output volume: D6W992.')"
                              << "q mount"
                              << "q_mo.txt" << standard;
        // Two pools exist, but the command names pool1 in lower case, so only POOL1 must be shown;
        // the name match ignores case.
        QTest::newRow("q stg") << "DELETE FROM stgpools; INSERT INTO stgpools (stgpool_name, pooltype, devclass, "
                                  "est_capacity_mb, pct_utilized, pct_migr, highmig, lowmig, nextstgpool) VALUES "
                                  "('POOL1', 'PRIMARY', 'DISK', 58.5, 0.8, 0.7, 90, 70, 'POOL2'), "
                                  "('POOL2', 'PRIMARY', 'TAPE', 1000, 10, 10, 90, 70, NULL)"
                               << "query stgpool pool1"
                               << "q_stg.txt" << standard;
        // Last access and password times are six days and one hour before now in local time, so
        // the answer the fixture holds does not change with the day of the run.
        QTest::newRow("q node")
            << "INSERT INTO nodes (node_name, platform_name, domain_name, lastacc_time, pwset_time, "
               "locked) VALUES ('JOE', 'WinNT', 'STANDARD', strftime('%Y-%m-%d %H:%M:%S.000000', "
               "'now', 'localtime', '-6 days', '-1 hours'), strftime('%Y-%m-%d %H:%M:%S.000000', "
               "'now', 'localtime', '-6 days', '-1 hours'), 'No')"
            << "query node joe"
            << "q_node.txt" << standard;
        // the directories of two FILE classes, with volumes filling them
        QTest::newRow("q dirspace")
            << "DELETE FROM volumes; DELETE FROM devclasses; INSERT INTO devclasses (devclass_name, devtype, directory, "
               "capacity, mountlimit) VALUES ('DBBKUP', 'FILE', '/This/is/a/large/directory,/This/is/directory2', "
               "'1,000.0', '26'), ('DBBKUP2', 'FILE', '/This/is/a/huge/directory', '2,256.0', '1024'), ('LTOCLASS', "
               "'LTO', NULL, '2,500,000.0', '4'); INSERT INTO volumes (volume_name, devclass_name, est_capacity_mb, "
               "pct_utilized) VALUES ('/This/is/a/large/directory/00000001.BFS', 'DBBKUP', 7457, 100), "
               "('/This/is/directory2/00000002.BFS', 'DBBKUP', 11754, 50), ('/This/is/a/huge/directory/00000003.BFS', "
               "'DBBKUP2', 57344, 100)"
            << "query dirspace"
            << "q_dirspace.txt" << standard;
        // An empty setup leaves the pristine copy as it is; sqlite3_exec runs nothing and returns
        // SQLITE_OK.
        QTest::newRow("q shredstatus f=d") << "" << "query shredstatus format=detailed"
                                           << "q_shredstatus_f_d.txt" << standard;
        QTest::newRow("q db f=d") << "DELETE FROM db; INSERT INTO db (database_name, tot_file_system_mb, "
                                     "used_db_space_mb, phys_db_space_mb, free_space_mb, total_pages, usable_pages, "
                                     "used_pages, free_pages, buff_hit_ratio, total_buff_req, sort_overflow, "
                                     "lock_escalation, pkg_hit_ratio, last_reorg, full_dev_class, num_backup_incr, "
                                     "last_backup_date) VALUES ('TSMDB1', 511872, 48528, 1632, 463344, 65540, 65348, "
                                     "57736, 7612, 98.9, 178652, 0, 0, 99.5, NULL, 'FILE', 0, "
                                     "'2026-06-15 09:24:05.000000')"
                                  << "q db f=d"
                                  << "q_db_f_d.txt" << standard;
        // Same row and same fixture as "q db f=d": the plain q db in list form must print exactly
        // what the detailed form prints in the standard form.
        QTest::newRow("q db in the list form")
            << "DELETE FROM db; INSERT INTO db (database_name, tot_file_system_mb, "
               "used_db_space_mb, phys_db_space_mb, free_space_mb, total_pages, usable_pages, "
               "used_pages, free_pages, buff_hit_ratio, total_buff_req, sort_overflow, "
               "lock_escalation, pkg_hit_ratio, last_reorg, full_dev_class, num_backup_incr, "
               "last_backup_date) VALUES ('TSMDB1', 511872, 48528, 1632, 463344, 65540, 65348, "
               "57736, 7612, 98.9, 178652, 0, 0, 99.5, NULL, 'FILE', 0, "
               "'2026-06-15 09:24:05.000000')"
            << "q db"
            << "q_db_f_d.txt" << int(outform::list);
    }

    // Each example works on its own copy of the pristine VEGA database in a temporary directory
    // removed when the row ends. Setups therefore never meet one another or the shared servers.
    void examples()
    {
        QFETCH(QString, setup);
        QFETCH(QString, cmd);
        QFETCH(QString, fixture);
        QFETCH(int, form);
        QTemporaryDir own;
        QString why;
        const QString file = own.filePath("vega.db");
        QVERIFY(QFile::copy(dir.filePath("pristine.db"), file));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        char *err = nullptr;
        // Setup may hold several statements separated by semicolons; sqlite3_exec runs them in
        // turn and stops at the first error.
        const int rc = sqlite3_exec(db, setup.toUtf8().constData(), nullptr, nullptr, &err);
        const QString message = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        // Closed before the check for the same reason as in initTestCase, and before the server
        // opens the file.
        sqlite3_close(db);
        QVERIFY2(rc == SQLITE_OK, qPrintable(message));
        const auto s = tsimserver::open(file, &why);
        QVERIFY2(s, qPrintable(why));
        // the fixtures lie beside this source; a relative name is the build folder's
        const QFileInfo src(QStringLiteral(__FILE__));
        // When __FILE__ is relative, it is resolved from the folder above the test binary's.
        QFile f((src.isAbsolute() ? src.path() : QCoreApplication::applicationDirPath() + "/../" + src.path()) +
                "/fixtures/" + fixture);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(fixture));
        // Empty lines of the fixture are skipped, including the one a final newline leaves, so the
        // answer itself must contain no empty line.
        const QStringList want = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        const tsimresult r = s->commandtext(cmd, "ADMIN", outform(form));
        // Compared as one joined string, so a failure shows both texts in full.
        QCOMPARE(linesof(r).join('\n'), want.join('\n'));
    }

    // The directory, shredding and replication queries: what they refuse.
    void newobjects_refusals_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("message");
        QTest::newRow("dirspace has no format") << "q dirspace f=d" << 3 << "ANR2020E QUERY DIRSPACE: Invalid parameter - F.";
        QTest::newRow("dirspace, one class") << "q dirsp FILECLASS EXTRA" << 3
                                             << "ANR2023E QUERY DIRSPACE: Extraneous parameter - EXTRA.";
        QTest::newRow("dirspace, no such class") << "q dirspace NOSUCH" << 11
                                                 << "ANR2034E QUERY DIRSPACE: No match found using this criteria.";
        QTest::newRow("replnode needs a node") << "q repln" << 3
                                               << "ANR2022E QUERY REPLNODE: One or more parameters are missing.";
        QTest::newRow("replnode, another target") << "q replnode * NOSUCHSERVER" << 11
                                                  << "ANR2034E QUERY REPLNODE: No match found using this criteria.";
        QTest::newRow("shredstatus takes no name") << "q shred X" << 3
                                                   << "ANR2023E QUERY SHREDSTATUS: Extraneous parameter - X.";
    }
    void newobjects_refusals()
    {
        QFETCH(QString, cmd);
        QFETCH(int, rc);
        QFETCH(QString, message);
        for (const tdemoserver &d : made) {
            // Only servers of version 630 or later are asked; older ones are skipped.
            if (d.version < 630) continue;
            const tsimresult r = server(d.name).command(cmd, "ADMIN");
            QCOMPARE(r.rc, rc);
            // The whole message must sit in the first cell.
            QCOMPARE(r.rows.cell(0, 0), message);
        }
    }

    // The raw text a console or a detail window asks the collector for.
    void overthewire()
    {
        // Builds a separate demo site in its own directory and puts the collector service in front
        // of it. It then sends requests to it over a local socket as a client would.
        QTemporaryDir own;
        QString why;
        // This local made hides the member, so the site's servers are independent of the shared
        // ones.
        const auto made = createdemoat(own.path(), 11, QDateTime::currentDateTime(), &why);
        // The site opens each server file with the same simulated-server open used by
        // initTestCase.
        tsite site(own.path(), [](const QString &p, QString *w) { return tsimserver::open(p, w); });
        QVERIFY2(site.adddemo(made, &why), qPrintable(why));
        QVERIFY2(site.load(&why), qPrintable(why));
        tservice service(site);
        // Service log lines are discarded.
        service.setlogsink([](const QString &) {});
        // Port 0 lets the system choose a free port; service.port() reports the one taken.
        QVERIFY2(service.start(QHostAddress::LocalHost, 0, &why), qPrintable(why));
        const QString vega = QStringLiteral("VEGA");
        // Sends one request for VEGA with the given sub and p2, and returns the reply body decoded
        // from CP1252. When code is given, the reply's return code is stored through it.
        auto text = [&](const QString &sub, const QString &p2, int *code = nullptr) {
            trequest r = demorequest('X', sub, vega);
            r.p2 = p2;
            const tclientreply reply = ask(service.port(), r);
            if (code) *code = reply.head.retcode;
            return fromcp1252(reply.body);
        };
        // a detail window: the list form whatever FORMAT says
        const QString detail = text("B", "-displ=list q stg BACKUPPOOL");
        // Lines end with CR LF, and the detail text must include fields beyond the ones the plain
        // query shows.
        QVERIFY2(detail.contains("Storage Pool Name: BACKUPPOOL\r\n"), qPrintable(detail));
        QVERIFY(detail.contains("Reclamation Threshold: "));
        QVERIFY(detail.endsWith("\r\n"));
        // the console: the standard form
        const QStringList console = text("O", "q stg").split("\r\n", Qt::SkipEmptyParts);
        QVERIFY(console.value(0).startsWith("Storage"));
        // The fourth non-empty line must be the dash line, starting with two runs of dashes.
        QVERIFY(console.contains(console.value(3)) && console.value(3).startsWith("-----------  ----------"));
        // data only, comma- and tab-delimited
        const QStringList comma = text("B", "-comma q stg").split("\r\n", Qt::SkipEmptyParts);
        // The reference rows come from VEGA's simulated server inside the site.
        const tgrid pools =
            site.sim(*site.findserver(vega))->select("select stgpool_name from stgpools order by stgpool_name").rows;
        QCOMPARE(comma.size(), pools.rows());
        // The first line starts with the first pool name followed by the delimiter, so no heading
        // precedes the data.
        QVERIFY(comma.value(0).startsWith(pools.cell(0, 0) + ','));
        const QStringList tab = text("B", "-tab -dataonly=yes q stg").split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(tab.size(), pools.rows());
        QVERIFY(tab.value(0).startsWith(pools.cell(0, 0) + '\t'));
        const QStringList sel = text("B", "-comma select stgpool_name from stgpools order by stgpool_name")
                                    .split("\r\n", Qt::SkipEmptyParts);
        // A one-column select in the comma form gives the bare value with no delimiter.
        QCOMPARE(sel.value(0), pools.cell(0, 0));
        // a failure ends with the client's return code line
        int code = 0;
        // The whole reply is the server's message followed by the return code line, each ending
        // with CR LF.
        QCOMPARE(text("O", "q frob", &code), QStringLiteral("ANR2000E Unknown command - QUERY FROB.\r\n"
                                                            "ANS8001I Return code 2.\r\n"));
        QCOMPARE(code, 2);
        // the console doubles its percent signs
        const QString like = text("O", "select node_name from nodes where node_name like 'AIX%%'");
        // The doubled percent sign must still match, so AIX001 is found.
        QVERIFY2(like.contains("AIX001"), qPrintable(like));
        // an option the client does not know is refused
        text("B", "-outfile=/tmp/x q stg", &code);
        QCOMPARE(code, rc::badoption);
        text("B", "-displ=sideways q stg", &code);
        QCOMPARE(code, rc::badoption);
    }

    // Objects only some versions have are unknown to the others.
    void versions_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<bool>("known");
        QTest::newRow("stgrule before 8.1.3") << "LYRA"
                                              << "q stgrule" << false;
        QTest::newRow("stgrule from 8.1.3") << "ALTAIR"
                                            << "q stgrule" << true;
        QTest::newRow("stgpooldir before 7.1.3") << "VEGA"
                                                 << "q stgpooldir" << false;
        QTest::newRow("stgpooldir from 7.1.3") << "LYRA"
                                               << "q stgpooldirectory" << true;
        QTest::newRow("container before 7.1.3") << "ORION"
                                                << "q container" << false;
        QTest::newRow("dbvolume before 6") << "ORION"
                                           << "q dbv" << true;
        QTest::newRow("dbvolume from 6") << "VEGA"
                                         << "q dbvolume" << false;
        QTest::newRow("retrule before 8.1.9") << "LYRA"
                                              << "q retrule" << false;
    }

    void versions()
    {
        QFETCH(QString, server);
        QFETCH(QString, cmd);
        QFETCH(bool, known);
        // The object word is sent as typed, abbreviated or not.
        const tsimresult r = this->server(server).command(cmd, "ADMIN");
        if (known) {
            // A known object may answer with rows or with no match.
            QVERIFY2(r.rc == 0 || r.rc == 11, qPrintable(r.rows.row(0).join(',')));
        } else {
            QCOMPARE(r.rc, 2);
            // The object word appears upper-cased but not expanded. For example, "q stgpooldir" on
            // VEGA must give "ANR2000E Unknown command - QUERY STGPOOLDIR.".
            QCOMPARE(r.rows.row(0).join(','),
                     "ANR2000E Unknown command - QUERY " + cmd.section(' ', 1).toUpper() + ".");
        }
    }

    // Refusals: the server's message and code.
    void refusals_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("message");
        QTest::newRow("no match") << "q stg NOSUCHPOOL" << 11
                                  << "ANR2034E QUERY STGPOOL: No match found using this criteria.";
        QTest::newRow("no match by keyword")
            << "q node * dom=NOSUCHDOMAIN" << 11 << "ANR2034E QUERY NODE: No match found using this criteria.";
        QTest::newRow("unknown keyword") << "q stg frob=1" << 3 << "ANR2020E QUERY STGPOOL: Invalid parameter - FROB.";
        QTest::newRow("bad format") << "q node f=fancy" << 3 << "ANR2020E QUERY NODE: Invalid parameter - FORMAT.";
        QTest::newRow("extra positional") << "q dom A B" << 3 << "ANR2023E QUERY DOMAIN: Extraneous parameter - B.";
        QTest::newRow("process not a number") << "q pr abc" << 3 << "ANR2020E QUERY PROCESS: Invalid parameter - ABC.";
        QTest::newRow("format on a standard-only object")
            << "q opt f=d" << 3 << "ANR2020E QUERY OPTION: Invalid parameter - F.";
        QTest::newRow("event without schedule")
            << "q ev STANDARD" << 3 << "ANR2022E QUERY EVENT: One or more parameters are missing.";
        QTest::newRow("unknown object") << "q frobnicator" << 2 << "ANR2000E Unknown command - QUERY FROBNICATOR.";
        QTest::newRow("too short an abbreviation") << "q s" << 2 << "ANR2000E Unknown command - QUERY S.";
        QTest::newRow("filer given as a pattern")
            << "q nasbackup NAS* *" << 3 << "ANR2020E QUERY NASBACKUP: Invalid parameter - NAS*.";
        QTest::newRow("filer that is not there")
            << "q nasba NOSUCHFILER *" << 11 << "ANR2034E QUERY NASBACKUP: No match found using this criteria.";
        QTest::newRow("snapshot mirrors not kept")
            << "q nasbackup NAS001 * type=snapmirror" << 11 << "ANR2034E QUERY NASBACKUP: No match found using this criteria.";
        QTest::newRow("image type misspelt")
            << "q nasbackup NAS001 * type=frob" << 3 << "ANR2020E QUERY NASBACKUP: Invalid parameter - TYPE.";
    }

    void refusals()
    {
        QFETCH(QString, cmd);
        QFETCH(int, rc);
        QFETCH(QString, message);
        // Every server must refuse alike, both in the grid and in the standard text form.
        for (const tdemoserver &s : made) {
            const tsimresult r = server(s.name).command(cmd, "ADMIN");
            QCOMPARE(r.rc, rc);
            // Row 0 joined with commas must equal the message, so a message split across cells
            // still compares as one line.
            QCOMPARE(r.rows.row(0).join(','), message);
            const tsimresult text = server(s.name).commandtext(cmd, "ADMIN", outform::standard);
            QCOMPARE(text.rc, rc);
            // The text form holds the message as its only line.
            QCOMPARE(linesof(text), QStringList{message});
        }
    }

    // Patterns, keywords and abbreviations choose the rows as the server does.
    void operands()
    {
        tsimserver &s = server("LYRA");
        const QString first = s.select("select min(node_name) from nodes").rows.cell(0, 0);
        // The lower-cased name must match exactly one node, shown under its stored name, so names
        // match regardless of case.
        const tsimresult one = s.command("q node " + first.toLower(), "ADMIN");
        QCOMPARE(one.rows.rows(), 1);
        QCOMPARE(one.rows.cell(0, 0), first);
        // The first two letters plus '*' must give as many rows as a LIKE prefix on the same
        // letters.
        const tsimresult star = s.command("q n " + first.left(2) + "*", "ADMIN");
        QCOMPARE(star.rows.rows(), s.select("select count(*) from nodes where node_name like '" + first.left(2) + "%'")
                                       .rows.cell(0, 0)
                                       .toInt());
        // '?' stands in for the last character, so at least the node the name came from must
        // match.
        const tsimresult q = s.command("q node " + first.left(first.size() - 1) + "?", "ADMIN");
        QVERIFY(q.rows.rows() >= 1);
        const QString pool = s.select("select min(stgpool_name) from volumes where status='FULL'").rows.cell(0, 0);
        // Keyword values are given in lower case and status is abbreviated to "ful"; both must
        // still select the full volumes of that pool.
        const tsimresult full = s.command("q vol stg=" + pool.toLower() + " status=ful", "ADMIN");
        QCOMPARE(full.rc, 0);
        QCOMPARE(full.rows.rows(),
                 s.select("select count(*) from volumes where stgpool_name='" + pool + "' and status='FULL'")
                     .rows.cell(0, 0)
                     .toInt());
        // Grid column 5, the status column of the "q v" case, must read FULL on every row.
        for (int i = 0; i < full.rows.rows(); ++i) QCOMPARE(full.rows.cell(5, i), QStringLiteral("FULL"));
    }

    // A select in the text forms: its column names as headings.
    void selects()
    {
        tsimserver &s = server("VEGA");
        const QStringList text = linesof(
            s.commandtext("select node_name, domain_name from nodes order by node_name", "ADMIN", outform::standard));
        QString why;
        const auto t = readtable(text, &why);
        QVERIFY2(t, qPrintable(why));
        // The headings are the select's column names upper-cased.
        QCOMPARE(t->heads, (QStringList{"NODE_NAME", "DOMAIN_NAME"}));
        const tgrid g = s.select("select node_name, domain_name from nodes order by node_name").rows;
        QCOMPARE(int(t->rows.size()), g.rows());
        QCOMPARE(t->rows[0], g.row(0));
        const QStringList comma = linesof(
            s.commandtext("select node_name, domain_name from nodes order by node_name", "ADMIN", outform::comma));
        // The first comma line is the cells joined with bare commas, so these values need no
        // quoting.
        QCOMPARE(comma.value(0), g.row(0).join(','));
        const tsimresult none =
            s.commandtext("select node_name from nodes where node_name='NONE'", "ADMIN", outform::comma);
        // A select with no rows refuses with return code 11, and even the comma form gives just
        // the message line.
        QCOMPARE(none.rc, 11);
        QCOMPARE(linesof(none), QStringList{"ANR2034E SELECT: No match found using this criteria."});
    }
};

// The GUI-less test main creates a QCoreApplication, which examples needs for applicationDirPath.
QTEST_GUILESS_MAIN(tst_queries)
#include "tst_queries.moc"
