/*
 * Shows a 30-day schedule matrix with one row per node and schedule, one column per day, and each
 * day's status coloured. The normal variant also filters by domain, schedule, node and name
 * pattern, and adds a comment column. The collector's matrix is fetched again only on the timer or
 * "Update now"; a filter change rebuilds from the kept copy. Clicking a day cell lists that node's
 * client messages for the day, and clicking the comment action opens the node's comment. The vm
 * flag gives a variant without filters, comments or day clicks that asks for the matrix with
 * sub-kind B instead of A.
 */
#include "ev30day.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "core/request.h"
#include "core/textutil.h"
#include "windows/headgrid.h"
#include "windows/loglist.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

namespace {
constexpr int days = 30;
}

// Splits a row name at its first blank into node and schedule: "NODE1  DAILY " gives {"NODE1",
// "DAILY"}. Without a blank, the whole trimmed text is the node and the schedule is empty.
std::pair<QString, QString> matrixkey(const QString &cell)
{
    const QString t = cell.trimmed();
    const qsizetype blank = t.indexOf(u' ');
    if (blank < 0) return {t, QString()};
    return {t.left(blank), t.mid(blank + 1).trimmed()};
}

QStringList matrixschedules(const tgrid &matrix)
{
    QStringList out;
    // Row 0 is the head row of day numbers and is skipped. Each schedule is listed once, and the
    // list is sorted.
    for (int r = 1; r < matrix.rows(); ++r) {
        const QString s = matrixkey(matrix.cell(0, r)).second;
        if (!s.isEmpty() && !out.contains(s)) out << s;
    }
    out.sort();
    return out;
}

tgrid filtermatrix(const tgrid &matrix, const tmatrixfilter &f)
{
    QSet<QString> domainnodes;
    // Domain node names are compared upper-cased, so the domain filter ignores case.
    if (f.nodes)
        for (const QString &n : *f.nodes) domainnodes.insert(n.toUpper());
    tgrid out;
    for (int r = 1; r < matrix.rows(); ++r) {
        const auto [node, sched] = matrixkey(matrix.cell(0, r));
        // Every set filter must pass. The schedule is compared case-blind. A chosen node takes
        // precedence over the domain list, which is only checked when no node is chosen. An unset
        // nodes list lets all nodes through.
        if (!f.schedule.isEmpty() && sched.compare(f.schedule, Qt::CaseInsensitive) != 0) continue;
        if (!f.node.isEmpty()) {
            if (node.compare(f.node, Qt::CaseInsensitive) != 0) continue;
        } else if (f.nodes && !domainnodes.contains(node.toUpper())) {
            continue;
        }
        // The pattern is a wildcard match on the node only; a blank pattern matches any node.
        if (!f.pattern.trimmed().isEmpty() && !wildmatch(f.pattern.trimmed(), node)) continue;
        out.appendrow(matrix.row(r));
    }
    return out;
}

// Day 1 is 29 days back and day 30 is 0 days back, today.
int matrixdaysback(int col) { return days - col; }

std::optional<QString> daymessagescommand(int daysback, const QString &node, QString *why)
{
    // A blank node is refused with a reason before any quoting.
    if (node.trimmed().isEmpty()) {
        if (why) *why = QStringLiteral("The row names no node.");
        return std::nullopt;
    }
    const auto n = cmdoperand(node.trimmed(), tquote::asneeded, u'\'', why);
    if (!n) return std::nullopt;
    const QString back = QString::number(daysback);
    // Three days back and node N1 give "q act begind=-3 endd=-3 begint=00:00 endt=23:59 or=cl
    // node=N1", which covers the whole of that one day.
    return QStringLiteral("q act begind=-") + back + QStringLiteral(" endd=-") + back +
           QStringLiteral(" begint=00:00 endt=23:59 or=cl node=") + *n;
}

namespace {
const QString alldomains = QStringLiteral(" All domains");
const QString allschedules = QStringLiteral(" All schedules");
const QString allnodes = QStringLiteral(" All nodes");

// The grid: the server, the row's name, 30 days, and for nodes the comment.
constexpr int firstday = 2;
// The comment column comes right after the 30 days: 2 + 30 = 32.
constexpr int commentcol = firstday + days;

class Tev30day_f final : public Ttablewindow
{
public:
    Tev30day_f(const ttabledef &def, bool vm) : Ttablewindow(def), vm_(vm)
    {
        // Widgets are inserted at the front of the filter bar in the order added, ahead of what it
        // already holds.
        QHBoxLayout *bar = filterbar();
        int at = 0;
        const auto add = [&](QWidget *w) { bar->insertWidget(at++, w); };
        if (!vm_) {
            domains = new QComboBox;
            domains->addItem(alldomains);
            schedules = new QComboBox;
            schedules->addItem(allschedules);
            nodes = new QComboBox;
            nodes->addItem(allnodes);
            nodes->setMinimumContentsLength(12);
            add(new QLabel(QStringLiteral("Domain :")));
            add(domains);
            add(new QLabel(QStringLiteral("Schedule :")));
            add(schedules);
            add(new QLabel(QStringLiteral("Node :")));
            add(nodes);
            // A new domain refills the node list before rebuilding, so the node choice belongs to
            // that domain.
            connect(domains, &QComboBox::activated, this, [this] {
                fillnodes();
                buildcontent();
            });
            connect(schedules, &QComboBox::activated, this, [this] { buildcontent(); });
            connect(nodes, &QComboBox::activated, this, [this] { buildcontent(); });
        }
        add(new QLabel(QStringLiteral("Name pattern :")));
        pattern = new QLineEdit;
        pattern->setPlaceholderText(QStringLiteral("*"));
        pattern->setMaximumWidth(140);
        add(pattern);
        connect(pattern, &QLineEdit::returnPressed, this, [this] { buildcontent(); });
        auto *update = new QPushButton(QStringLiteral("Update now"));
        connect(update, &QPushButton::clicked, this, [this] { updatecontent(); });
        add(update);
    }

    // The timer and "Update now" fetch the matrix again; the filters only sift it.
    void updatecontent() override
    {
        // Apart from its initial value, refetch_ is set only here, so only this makes fetchrows
        // ask the collector again. Filter changes call buildcontent and reuse matrix_.
        refetch_ = true;
        Ttablewindow::updatecontent();
    }

    QColor gethgcolor(int col, int row, QColor def) override
    {
        // Only day columns are coloured; other columns, or no grid, keep the default.
        if (col < firstday || col >= firstday + days || !myhg) return def;
        const QString s = myhg->model()->rawtext(col, row).trimmed();
        if (s.compare(u"Completed", Qt::CaseInsensitive) == 0) return QColor(0x80, 0xFF, 0x80);
        // The "Failed -" prefix is matched case-sensitively, unlike the whole words.
        if (s.compare(u"Failed", Qt::CaseInsensitive) == 0 || s.startsWith(u"Failed -") ||
            s.compare(u"Severed", Qt::CaseInsensitive) == 0)
            return QColor(0xFF, 0x80, 0x80);
        if (s.compare(u"Missed", Qt::CaseInsensitive) == 0) return QColor(0xFF, 0xFF, 0x80);
        if (s.compare(u"Started", Qt::CaseInsensitive) == 0 || s.compare(u"In Progress", Qt::CaseInsensitive) == 0)
            return QColor(0xA0, 0xD0, 0xFF);
        return def;
    }

    void hgactionclick(int col, int row) override
    {
        // The comment action's node is the part of column 1 before the blank. When do_comment
        // returns true, the rows are rebuilt so the cell can change from New to Show/Edit.
        if (vm_ || col != commentcol || !myhg) return;
        const QString node = matrixkey(myhg->model()->rawtext(1, row)).first;
        if (do_comment(node)) buildcontent();
    }

    void hgclick(Theadgrid_f *frame) override
    {
        // Clicks on an action cell are left to hgactionclick.
        if (vm_ || !frame || frame->clickonaction) return;
        const int col = frame->clickcol, row = frame->clickrow;
        if (col < firstday || col >= firstday + days || row < 0) return;
        const QString node = matrixkey(frame->model()->rawtext(1, row)).first;
        QString why;
        // Grid column 2 is matrix day 1, so col - firstday + 1 maps columns 2 to 31 onto days 1 to
        // 30.
        const auto cmd = daymessagescommand(matrixdaysback(col - firstday + 1), node, &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        tgrid answer;
        int rc = 0;
        // Sent as a command to the clicked row's own server and collector. A non-zero rc is
        // treated like an empty answer.
        testcmd(QStringLiteral("C"), *cmd, {}, {}, {}, frame->getmytserv(), answer, frame->getmytcol(), rc, this);
        QStringList lines;
        if (rc == 0)
            for (int r = 0; r < answer.rows(); ++r) lines << answer.row(r).join(u' ');
        if (lines.isEmpty()) {
            prompter().msgbox(QStringLiteral("No data is available"), QStringLiteral("Info"));
            return;
        }
        // The list deletes itself on close, so nothing else has to keep or free it.
        auto *list = new Tloglist_f(this);
        list->setAttribute(Qt::WA_DeleteOnClose);
        list->showlines(node + QStringLiteral(" : ") + daytitle(col), lines);
    }

    QComboBox *domains = nullptr, *schedules = nullptr, *nodes = nullptr;
    QLineEdit *pattern = nullptr;

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        // The domain list is filled once, on the first fetch. When the query gives nothing, the
        // box keeps its single all-domains entry.
        if (!vm_ && !listsfilled_) {
            listsfilled_ = true;
            QStringList list;
            mylist_anything(QStringLiteral("select domain_name from domains order by domain_name"), list, alldomains);
            if (!list.isEmpty()) {
                domains->clear();
                domains->addItems(list);
            }
        }
        if (refetch_) {
            refetch_ = false;
            tgrid raw;
            std::vector<tservref> rawserv;
            mydomulticmd(tmultireq{QStringLiteral("N"), vm_ ? QStringLiteral("B") : QStringLiteral("A"), {}, {}, {}},
                         raw, rawserv);
            // the answer without its server column; the head row names the days
            matrix_ = tgrid();
            // The server column is dropped from every row, head row included. The server and
            // reference of the first answer row then stand for all rows.
            for (int r = 0; r < raw.rows(); ++r) matrix_.appendrow(raw.row(r).mid(1));
            server_ = raw.rows() > 0 ? raw.cell(0, 0) : QString();
            ref_ = rawserv.empty() ? tservref{} : rawserv[0];
            // The day titles follow the head row of each new matrix.
            if (matrix_.rows() > 0) settitles(matrix_.row(0));
        }
        const tgrid &matrix = matrix_;
        const QString &server = server_;
        const tservref ref = ref_;
        // The schedule list is refilled only while it holds just its all-schedules entry, and the
        // current choice is kept by its text.
        if (!vm_ && schedules->count() <= 1) {
            const QString keep = schedules->currentText();
            schedules->clear();
            schedules->addItem(allschedules);
            schedules->addItems(matrixschedules(matrix));
            schedules->setCurrentText(keep);
        }
        tmatrixfilter f;
        f.pattern = pattern->text();
        if (!vm_) {
            if (schedules->currentIndex() > 0) f.schedule = schedules->currentText();
            if (nodes->currentIndex() > 0) f.node = nodes->currentText();
            // The domain filter uses the node list fillnodes saved for the chosen domain.
            if (domains->currentIndex() > 0) f.nodes = domainnodes_;
        }
        const tgrid rows = filtermatrix(matrix, f);
        QSet<QString> commented;
        if (!vm_ && rows.rows() > 0) {
            tgrid comments;
            std::vector<tservref> cserv;
            // Comments are asked for only when rows remain. A node counts as commented when column
            // 1 of that answer names it, compared upper-cased.
            mydomulticmd(tmultireq{QStringLiteral("Q"), QStringLiteral("L"), {}, {}, {}}, comments, cserv);
            for (int r = 0; r < comments.rows(); ++r) commented.insert(comments.cell(1, r).toUpper());
        }
        for (int r = 0; r < rows.rows(); ++r) {
            QStringList row = QStringList{server} + rows.row(r);
            while (row.size() < commentcol) row << QString();
            if (!vm_) {
                const bool has = commented.contains(matrixkey(rows.cell(0, r)).first.toUpper());
                row << (has ? QStringLiteral("Show/Edit") : QStringLiteral("New"));
            }
            grid.appendrow(row);
            rowserv.push_back(ref);
        }
    }

private:
    // Runs on each domain change. For "All domains", or a domain name sqlstring cannot quote, the
    // node list keeps only its all-nodes entry. The kept node is chosen again by text when it is
    // in the new list.
    void fillnodes()
    {
        domainnodes_.clear();
        const QString keep = nodes->currentText();
        nodes->clear();
        nodes->addItem(allnodes);
        if (domains->currentIndex() <= 0) return;
        const auto dom = sqlstring(domains->currentText().trimmed());
        if (!dom) return;
        QStringList list;
        mylist_anything(QStringLiteral("select node_name from nodes where domain_name=") + *dom +
                            QStringLiteral(" order by node_name"),
                        list, QString());
        domainnodes_ = list;
        nodes->addItems(list);
        nodes->setCurrentText(keep);
    }

    // The day columns take the day numbers of the matrix's head row.
    void settitles(const QStringList &head)
    {
        std::vector<tgridcolumn> cols = myhg->model()->columns();
        bool changed = false;
        // Head column 0 titles the names, so day d takes head column 1 + d. Empty titles and
        // titles already right are left alone, and the columns are only set again when one
        // changed.
        for (int d = 0; d < days && size_t(firstday + d) < cols.size(); ++d) {
            const QString t = head.value(1 + d);
            if (!t.isEmpty() && cols[size_t(firstday + d)].title != t) {
                cols[size_t(firstday + d)].title = t;
                changed = true;
            }
        }
        if (changed) myhg->setcolumns(std::move(cols));
    }

    QString daytitle(int col) const
    {
        const auto &cols = myhg->model()->columns();
        // Column 2, for example, gives "day <its title> (29 days back)".
        const int back = matrixdaysback(col - firstday + 1);
        return size_t(col) < cols.size() ? QStringLiteral("day %1 (%2 days back)").arg(cols[size_t(col)].title).arg(back)
                                         : QString();
    }

    bool vm_ = false;
    bool listsfilled_ = false;
    bool refetch_ = true;
    tgrid matrix_;  // the collector's answer, head row first
    QString server_;
    tservref ref_;
    QStringList domainnodes_;
};
}  // namespace

// The vm variant is created only through this function; the registration below is the normal
// variant.
Tjtform *makeev30day(const ttabledef &def, bool vm) { return new Tev30day_f(def, vm); }

extern const tspecialwindow spc_ev30day{62, [](const ttabledef *def) { return makeev30day(*def, false); }};
