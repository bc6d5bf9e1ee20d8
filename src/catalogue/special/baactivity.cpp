#include "baactivity.h"
#include "catalogue/tablewindow.h"
#include "core/format.h"
#include "core/quoting.h"
#include "windows/headgrid.h"
#include "windows/perselect.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

std::optional<QString> baactivityrequest(const QString &period, const QString &node, QString *why)
{
    QString text = QStringLiteral("select msgno,nodename,sessid,message,date_time from actlog where msgno in "
                                  "(4952,4953,4954,4955,4956,4957,4958,4959,4960,4961,4964,4966,4967,4968,4970) "
                                  "and date_time") +
                   period;
    if (node.isEmpty()) return text + QStringLiteral("order by sessid,msgno");
    const auto lit = sqlstring(node, why);
    if (!lit) return std::nullopt;
    return text + QStringLiteral("and nodename=") + *lit + QStringLiteral(" order by sessid,msgno");
}

QString bastatvalue(const QString &message)
{
    const qsizetype colon = message.indexOf(u':');
    if (colon < 0) return {};
    QString v = message.mid(colon + 1);
    for (const QString &end : {QStringLiteral(" ("), QStringLiteral(" KB/se")}) {
        const qsizetype at = v.indexOf(end);
        if (at >= 0) v.truncate(at);
    }
    return v.trimmed();
}

namespace {
// Where a statistic goes: its column on the backup/archive pages and on the
// restore/retrieve pages (-1: not shown there).
struct tstatcol
{
    int msgno;
    int storecol;
    int getcol;
};
// columns: 0 node, 1 session, 2 count, 3 failed, 4 transferred, 5 elapsed,
// 6 aggregate rate, 7 network rate, 8 date, then (backup, archive only)
// 9 inspected, 10 deleted, 11 updated, 12 rebound, 13 expired, 14 compression
constexpr tstatcol statcols[] = {
    {4952, 9, -1},  {4953, 2, -1}, {4954, 2, -1},  {4955, -1, 2}, {4956, -1, 2}, {4957, 10, -1},
    {4958, 11, -1}, {4959, 3, 3},  {4960, 12, -1}, {4961, 4, 4},  {4964, 5, 5},  {4966, 7, 7},
    {4967, 6, 6},   {4968, 14, -1}, {4970, 13, -1},
};

struct tsession
{
    QString node, sessid, date;
    QMap<int, QString> values;
};
}  // namespace

tbaactivity baactivityrows(const tgrid &answer)
{
    // sessions in the order of the answer (sorted by session already)
    std::vector<tsession> sessions;
    QMap<QString, size_t> at;
    for (int r = 0; r < answer.rows(); ++r) {
        int last = answer.cols() - 1;
        while (last > 4 && answer.cell(last, r).isEmpty()) --last;
        if (last < 4) continue;
        QStringList parts;
        for (int c = 3; c < last; ++c) parts << answer.cell(c, r);
        const QString message = parts.join(u',');
        const int msgno = int(textint(answer.cell(0, r)));
        const QString key = answer.cell(1, r) + u'\x1f' + answer.cell(2, r);
        auto it = at.constFind(key);
        if (it == at.constEnd()) {
            it = at.insert(key, sessions.size());
            sessions.push_back({answer.cell(1, r), answer.cell(2, r), answer.cell(last, r), {}});
        }
        sessions[*it].values.insert(msgno, bastatvalue(message));
        if (sessions[*it].date < answer.cell(last, r)) sessions[*it].date = answer.cell(last, r);
    }
    tbaactivity out;
    for (const tsession &s : sessions) {
        const tbapage page = s.values.contains(4953)   ? baarchive
                             : s.values.contains(4955) ? barestore
                             : s.values.contains(4956) ? baretrieve
                                                       : babackup;
        const bool store = page == babackup || page == baarchive;
        QStringList row(store ? 15 : 9);
        row[0] = s.node;
        row[1] = s.sessid;
        row[8] = s.date;
        for (const tstatcol &c : statcols) {
            const int col = store ? c.storecol : c.getcol;
            if (col < 0 || !s.values.contains(c.msgno)) continue;
            QString v = s.values.value(c.msgno);
            // the amount is written with its unit ("1.23 MB")
            if (c.msgno == 4961) v = QString::number(textint(sizetobytes(v)));
            // the rates are shown as whole KB/sec
            if (c.msgno == 4966 || c.msgno == 4967) v = QString::number(qint64(textfloat(v)));
            row[col] = v;
        }
        out.bytes[page] += textint(row[4]);
        out.pages[page].appendrow(row);
    }
    return out;
}

namespace {
struct tpagecol
{
    const char *title;
    int code;
    bool textsort;
    int width;
};

class Tbaactivity_f final : public Tjtform
{
public:
    Tbaactivity_f() : Tjtform(19, QStringLiteral("BA client activity"), QStringLiteral("Tbaactivity_f"), false)
    {
        auto *bar = new QHBoxLayout;
        bar->addWidget(new QLabel(QStringLiteral("Node :")));
        nodes = new QComboBox(body);
        nodes->setMinimumContentsLength(16);
        bar->addWidget(nodes);
        persel = new Tperselect_f(body);
        bar->addWidget(persel);
        auto *go = new QPushButton(QStringLiteral("Go"), body);
        go->setDefault(true);
        connect(go, &QPushButton::clicked, this, [this] { buildcontent(); });
        bar->addWidget(go);
        bar->addStretch(1);
        bodylayout->addLayout(bar);
        tabs = new QTabWidget(body);
        bodylayout->addWidget(tabs, 1);
        static const char *const pagenames[] = {"Backup", "Restore", "Archive", "Retrieve"};
        static const char *const counted[] = {"Backed up", "Restored", "Archived", "Retrieved"};
        static const char *const sumlabels[] = {
            "     Total data amount backed up : ", "     Total data amount restored : ",
            "     Total data amount archived : ", "     Total data amount retrieved : "};
        for (int p = 0; p < 4; ++p) {
            auto *page = new QWidget;
            auto *lay = new QVBoxLayout(page);
            lay->setContentsMargins(0, 0, 0, 0);
            Theadgrid_f *hg = addheadgrid();
            lay->addWidget(hg, 1);
            const bool store = p == babackup || p == baarchive;
            const tpagecol cols[] = {{"Nodename", 1001, true, 120}, {"Ses. ID", 1, false, 60},
                                     {counted[p], 5, false, 80},   {"Failed", 5, false, 60},
                                     {"Transferred", 2, false, 90}, {"Elapsed time", 1, true, 80},
                                     {"Agg. rate", 4, false, 100}, {"Network rate", 4, false, 100},
                                     {"Date", 17, true, 125},       {"Inspected", 5, false, 80},
                                     {"Deleted", 5, false, 70},     {"Updated", 5, false, 70},
                                     {"Rebound", 5, false, 70},     {"Expired", 5, false, 70},
                                     {"Compression", 1, true, 80}};
            std::vector<tgridcolumn> g;
            for (int c = 0; c < (store ? 15 : 9); ++c)
                g.push_back({QString::fromUtf8(cols[c].title), -cols[c].code, cols[c].textsort, false, cols[c].width});
            hg->setcolumns(std::move(g));
            grids[size_t(p)] = hg;
            labels[size_t(p)] = new QLabel(QLatin1String(sumlabels[p]) + QStringLiteral("0"), page);
            lay->addWidget(labels[size_t(p)]);
            tabs->addTab(page, QLatin1String(pagenames[p]));
        }
        makepop1();
        initcols();
        resize(1000, 520);
    }

    void buildcontent() override
    {
        if (gettingdata || doingmulti) return;
        startbuild();
        if (nodes->count() == 0) {
            QStringList list;
            mylist_anything(QStringLiteral("select node_name from nodes order by node_name"), list, QString());
            nodes->addItem(QStringLiteral(" All nodes"));
            for (const QString &n : list)
                if (!n.trimmed().isEmpty()) nodes->addItem(n.trimmed());
        }
        const QString node = nodes->currentIndex() > 0 ? nodes->currentText() : QString();
        QString why;
        const auto text = baactivityrequest(persel->period(), node, &why);
        tgrid answer;
        if (text) mydocmd(QStringLiteral("C"), *text, QString(), QString(), QString(), answer);
        const tbaactivity act = baactivityrows(answer);
        static const char *const sumlabels[] = {
            "     Total data amount backed up : ", "     Total data amount restored : ",
            "     Total data amount archived : ", "     Total data amount retrieved : "};
        int count = 0;
        for (size_t p = 0; p < 4; ++p) {
            Theadgrid_f *hg = grids[p];
            const int n = act.pages[p].rows();
            count += n;
            if (n == 0) {
                hg->clear();
            } else {
                auto g = std::make_shared<tgrid>(act.pages[p]);
                tgriddata d;
                d.addblock(g, -1, std::vector<int>(size_t(n), -1));
                hg->setrows(std::move(d));
            }
            hg->adjustgrid();
            labels[p]->setText(QLatin1String(sumlabels[p]) + fmtbytesval(double(act.bytes[p])));
        }
        setstatus(QString::number(count) + QStringLiteral(" sessions"));
        endbuild();
    }

    QString getprinthead() const override
    {
        static const char *const titles[] = {"Backup activity", "Restore activity", "Archive activity",
                                             "Retrieve activity"};
        return QLatin1String(titles[std::clamp(tabs->currentIndex(), 0, 3)]);
    }

    QComboBox *nodes = nullptr;
    Tperselect_f *persel = nullptr;
    QTabWidget *tabs = nullptr;
    std::array<Theadgrid_f *, 4> grids{};
    std::array<QLabel *, 4> labels{};
};
}  // namespace

extern const tspecialwindow spc_baactivity{19, [](const ttabledef *) -> Tjtform * { return new Tbaactivity_f; }};
