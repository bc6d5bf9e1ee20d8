#include "schedstat.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "core/registry.h"
#include "core/request.h"
#include "windows/headgrid.h"
#include "windows/loglist.h"
#include <QAction>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <algorithm>
#include <limits>
#include <numeric>

namespace {
const QString schedstatexc = QStringLiteral("schedstat_exc");
constexpr int statuscol = 7;  // in the merged rows, the server in column 0
constexpr int nodeaccesstag = 64;  // "Access to nodes"

QDateTime eventtime(const QString &cell)
{
    return QDateTime::fromString(cell.trimmed(), QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}
}  // namespace

std::optional<QString> schedstatcommand(const tschedchoice &c, QString *why)
{
    QString cmd = QStringLiteral("q ev * * f=d begint=now endd=today");
    if (c.days > 0) cmd += QStringLiteral(" begind=-") + QString::number(c.days);
    if (!c.node.isEmpty()) {
        const auto node = cmdoperand(c.node, tquote::asneeded, u'\'', why);
        if (!node) return std::nullopt;
        cmd += QStringLiteral(" nodes=") + *node;
    }
    if (c.exceptions) cmd += QStringLiteral(" ex=y");
    return cmd;
}

tgrid schedstatrows(const tgrid &answer)
{
    static const QRegularExpression message(QStringLiteral("^AN[A-Z][0-9]{4}[A-Z]\\b"));
    tgrid out;
    for (int r = 0; r < answer.rows(); ++r) {
        QStringList cells = answer.row(r);
        // the grid is as wide as its widest row: the others end in empty cells
        while (cells.size() > 9 && cells.constLast().isEmpty()) cells.removeLast();
        if (cells.size() < 9 || message.match(cells.value(0)).hasMatch()) continue;
        // the reason is the last field; the comma mode cut it at its own commas
        QStringList row = cells.mid(0, 8);
        row << cells.mid(8).join(u',');
        out.appendrow(row);
    }
    return out;
}

void sortbytime(tgrid &rows, std::vector<tservref> &rowserv, int col)
{
    const int n = rows.rows();
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::vector<qint64> key(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        const QDateTime t = eventtime(rows.cell(col, r));
        key[size_t(r)] = t.isValid() ? t.toSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    }
    std::stable_sort(order.begin(), order.end(), [&key](int a, int b) { return key[size_t(a)] < key[size_t(b)]; });
    tgrid sorted;
    std::vector<tservref> serv;
    for (int r : order) {
        sorted.appendrow(rows.row(r));
        serv.push_back(size_t(r) < rowserv.size() ? rowserv[size_t(r)] : tservref{});
    }
    rows = std::move(sorted);
    rowserv = std::move(serv);
}

tschedcounts schedcounts(const tgrid &rows, int col)
{
    tschedcounts c;
    for (int r = 0; r < rows.rows(); ++r) {
        const QString s = rows.cell(col, r).trimmed();
        if (s.compare(u"Completed", Qt::CaseInsensitive) == 0)
            ++c.completed;
        else if (s.compare(u"Failed", Qt::CaseInsensitive) == 0 || s.compare(u"Severed", Qt::CaseInsensitive) == 0)
            ++c.failed;
        else if (s.compare(u"Missed", Qt::CaseInsensitive) == 0)
            ++c.missed;
    }
    return c;
}

tschedcounts schedshares(const tschedcounts &c)
{
    const qint64 sum = qint64(c.completed) + c.failed + c.missed;
    if (sum <= 0) return {};
    tschedcounts s{int(c.completed * qint64(100) / sum), int(c.failed * qint64(100) / sum),
                   int(c.missed * qint64(100) / sum)};
    s.completed += 100 - s.completed - s.failed - s.missed;
    return s;
}

QStringList pielabels(const tschedcounts &s)
{
    QStringList out;
    if (s.completed > 0) out << QStringLiteral("Completed %1 %").arg(s.completed);
    if (s.failed > 0) out << QStringLiteral("Failed %1 %").arg(s.failed);
    if (s.missed > 0) out << QStringLiteral("Missed %1 %").arg(s.missed);
    return out;
}

bool hasmessages(const QString &status)
{
    static const QStringList none{QStringLiteral("Future"), QStringLiteral("Pending"), QStringLiteral("Started"),
                                  QStringLiteral("Missed")};
    return !none.contains(status.trimmed(), Qt::CaseInsensitive);
}

std::optional<QString> schedmessagescommand(const QString &start, const QString &node, QString *why)
{
    const QDateTime t = eventtime(start);
    if (!t.isValid()) {
        if (why) *why = QStringLiteral("The event has no scheduled start time.");
        return std::nullopt;
    }
    if (node.trimmed().isEmpty()) {
        if (why) *why = QStringLiteral("The event has no node name.");
        return std::nullopt;
    }
    const auto n = cmdoperand(node.trimmed(), tquote::asneeded, u'\'', why);
    if (!n) return std::nullopt;
    return QStringLiteral("q act begind=") + t.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" begint=") +
           t.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" or=cl node=") + *n;
}

namespace {
class Tschedstat_f final : public Ttablewindow
{
public:
    explicit Tschedstat_f(const ttabledef &def) : Ttablewindow(def)
    {
        auto *controls = new QWidget;
        auto *g = new QGridLayout(controls);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(new QLabel(QStringLiteral("Number of days to look backwards :")), 0, 0);
        days = new QSpinBox;
        days->setRange(0, 30);
        // a day back from now: the last night's events with their outcome
        days->setValue(1);
        g->addWidget(days, 0, 1);
        exceptions = new QCheckBox(QStringLiteral("Only show exceptions"));
        if (registry().isopen()) exceptions->setChecked(registry().readbool(schedstatexc, false));
        connect(exceptions, &QCheckBox::toggled, this, [](bool on) {
            if (registry().isopen()) registry().writebool(schedstatexc, on);
        });
        g->addWidget(exceptions, 1, 0, 1, 2);
        allnodes = new QRadioButton(QStringLiteral("All nodes"));
        onenode = new QRadioButton(QStringLiteral("Specific node :"));
        allnodes->setChecked(true);
        auto *group = new QButtonGroup(controls);
        group->addButton(allnodes);
        group->addButton(onenode);
        node = new QLineEdit;
        node->setEnabled(false);
        connect(onenode, &QRadioButton::toggled, node, &QWidget::setEnabled);
        g->addWidget(allnodes, 2, 0);
        g->addWidget(onenode, 3, 0);
        g->addWidget(node, 3, 1);
        auto *update = new QPushButton(QStringLiteral("Update now"));
        update->setDefault(true);
        connect(update, &QPushButton::clicked, this, [this] { buildcontent(); });
        g->addWidget(update, 4, 0, 1, 2, Qt::AlignLeft);

        pie = new QPieSeries;
        auto *chart = new QChart;
        chart->addSeries(pie);
        // the slices' labels in the legend: beside a small pie they would be cut off
        chart->legend()->setAlignment(Qt::AlignRight);
        chart->setMargins(QMargins(0, 0, 0, 0));
        chart->setBackgroundRoundness(0);
        pieview = new QChartView(chart);
        pieview->setRenderHint(QPainter::Antialiasing);
        pieview->setFixedSize(420, 150);

        QHBoxLayout *bar = filterbar();
        bar->insertWidget(0, controls);
        bar->addWidget(pieview);

        showmsgs = new QAction(QStringLiteral("Show messages"), this);
        connect(showmsgs, &QAction::triggered, this, [this] { showmessages(); });
        pop1->insertAction(pop1->actions().value(0), showmsgs);
        // the node's own schedule and error logs: the node access window, on the row's node
        auto *logs = new QAction(QStringLiteral("Show node log files"), this);
        connect(logs, &QAction::triggered, this, [this] {
            if (myhg->cell(3).isEmpty() || !windowhooks().startwindow) return;
            windowhooks().startwindow(nodeaccesstag, myhg->getmytserv(), myhg->getmytcol(), myhg->cell(3));
        });
        pop1->insertAction(pop1->actions().value(1), logs);
        connect(myhg->localgrid, &QAbstractItemView::doubleClicked, this, [this] { showmessages(); });
        // the rows come ordered by the time they were scheduled for (not by the
        // text of it, which puts January before December); the grid keeps that order
        myhg->sortcol = -1;
    }

    QColor gethgcolor(int col, int row, QColor def) override
    {
        if (col != statuscol || !myhg) return def;
        const QString s = myhg->model()->rawtext(col, row).trimmed();
        if (s == u"Completed") return QColor(0x90, 0xEE, 0x90);
        if (s == u"Missed") return QColor(0xFF, 0xFF, 0x80);
        if (s == u"Failed") return QColor(0xFF, 0x80, 0x80);
        if (s == u"Started" || s == u"In Progress") return QColor(0xA0, 0xD0, 0xFF);
        return def;
    }

    QSpinBox *days = nullptr;
    QCheckBox *exceptions = nullptr;
    QRadioButton *allnodes = nullptr, *onenode = nullptr;
    QLineEdit *node = nullptr;
    QPieSeries *pie = nullptr;
    QChartView *pieview = nullptr;
    QAction *showmsgs = nullptr;

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        tschedchoice c;
        c.days = days->value();
        c.exceptions = exceptions->isChecked();
        if (onenode->isChecked()) c.node = node->text().trimmed();
        QString why;
        const auto cmd = schedstatcommand(c, &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        tgrid raw;
        std::vector<tservref> rawserv;
        mydomulticmd(tmultireq{QStringLiteral("C"), *cmd, {}, {}, {}}, raw, rawserv);
        // row by row: a server that found nothing answers with a message line
        for (int r = 0; r < raw.rows(); ++r) {
            tgrid one;
            one.appendrow(raw.row(r).mid(1));
            const tgrid rows = schedstatrows(one);
            if (rows.rows() == 0) continue;
            grid.appendrow(QStringList{raw.cell(0, r)} + rows.row(0));
            rowserv.push_back(size_t(r) < rawserv.size() ? rawserv[size_t(r)] : tservref{});
        }
        sortbytime(grid, rowserv, 4);
        counts = schedcounts(grid, statuscol);
    }

    void aftershown(int) override
    {
        pie->clear();
        const tschedcounts s = schedshares(counts);
        const struct
        {
            int share;
            const char *name;
            QColor colour;
        } slices[] = {{s.completed, "Completed", QColor(0x00, 0xFF, 0x00)},
                      {s.failed, "Failed", QColor(0xFF, 0x00, 0x00)},
                      {s.missed, "Missed", QColor(0xFF, 0xFF, 0x00)}};
        for (const auto &sl : slices) {
            if (sl.share <= 0) continue;
            QPieSlice *p = pie->append(QStringLiteral("%1 %2 %").arg(QLatin1String(sl.name)).arg(sl.share), sl.share);
            p->setColor(sl.colour);
        }
    }

private:
    void showmessages()
    {
        if (myhg->sel1 < 0 && myhg->cell(4).isEmpty()) return;
        const QString status = myhg->cell(statuscol);
        if (!hasmessages(status)) return;
        QString why;
        const auto cmd = schedmessagescommand(myhg->cell(4), myhg->cell(3), &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        tgrid answer;
        int rc = 0;
        testcmd(QStringLiteral("C"), *cmd, {}, {}, {}, myhg->getmytserv(), answer, myhg->getmytcol(), rc, this);
        QStringList lines;
        for (int r = 0; r < answer.rows(); ++r) lines << answer.row(r).join(u' ');
        if (lines.isEmpty()) {
            prompter().msgbox(QStringLiteral("No data is available"), QStringLiteral("Info"));
            return;
        }
        auto *list = new Tloglist_f(this);
        list->setAttribute(Qt::WA_DeleteOnClose);
        list->showlines(myhg->cell(3) + QStringLiteral(" : ") + myhg->cell(2), lines);
    }

    tschedcounts counts;
};
}  // namespace

extern const tspecialwindow spc_schedstat{6, [](const ttabledef *def) -> Tjtform * { return new Tschedstat_f(*def); }};
