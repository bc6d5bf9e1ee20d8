#include "vmmessages.h"
#include "catalogue/tablewindow.h"
#include "core/textutil.h"
#include "windows/headgrid.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <map>

QString vmnamed(int msgno, const QString &message)
{
    if (msgno == 4172 || msgno == 4175) {
        const qsizetype from = message.indexOf(QStringLiteral(" '"));
        if (from < 0) return {};
        const qsizetype to = message.indexOf(QStringLiteral("'  "), from + 2);
        return to < 0 ? QString() : message.mid(from + 2, to - from - 2).trimmed();
    }
    if (msgno == 4183) {
        const QString mark = QStringLiteral("SUB_ENTITY='");
        const qsizetype from = message.indexOf(mark);
        if (from < 0) return {};
        const QString rest = message.mid(from + mark.size());
        const qsizetype to = rest.indexOf(u'\'');
        return (to < 0 ? rest : rest.left(to)).trimmed();
    }
    return {};
}

bool vmfailureline(const QString &message)
{
    return message.contains(QStringLiteral("ANE4190")) || message.contains(QStringLiteral("FAILED='1'"));
}

std::vector<tvmmessages> groupvms(const tgrid &rows)
{
    std::vector<tvmmessages> out;
    std::map<QString, size_t> current;  // session -> its machine's group
    for (int r = 0; r < rows.rows(); ++r) {
        const QString session = rows.cell(0, r).trimmed();
        const int msgno = rows.cell(3, r).trimmed().toInt();
        const QString message = rows.cell(4, r);
        const QString name = vmnamed(msgno, message);
        auto cur = current.find(session);
        if (!name.isEmpty()) {
            if (cur == current.end() || out[cur->second].name != name) {
                // an unnamed group of the session's first lines takes the first name
                if (cur != current.end() && out[cur->second].name == u"?") {
                    out[cur->second].name = name;
                } else {
                    current[session] = out.size();
                    out.push_back({session, name, false, {}});
                }
            }
        } else if (cur == current.end()) {
            current[session] = out.size();
            out.push_back({session, QStringLiteral("?"), false, {}});
        }
        tvmmessages &g = out[current[session]];
        if (msgno == 4180 || msgno == 4190) g.failed = true;
        g.lines.push_back({rows.cell(2, r), message});
    }
    return out;
}

namespace {
// One machine's messages: Tvmmsgdetail_f.
QTableWidget *detailpage(const tvmmessages &m)
{
    auto *t = new QTableWidget(int(m.lines.size()), 2);
    t->setObjectName(QStringLiteral("Tvmmsgdetail_f"));
    t->setHorizontalHeaderLabels({QStringLiteral("Date/Time"), QStringLiteral("Message")});
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setWordWrap(true);
    t->setColumnWidth(0, 150);
    for (int r = 0; r < int(m.lines.size()); ++r)
        for (int c = 0; c < 2; ++c) {
            auto *item = new QTableWidgetItem(m.lines[r].value(c));
            if (vmfailureline(m.lines[r].value(1))) item->setBackground(QColor(0xFF, 0x80, 0x80));
            t->setItem(r, c, item);
        }
    t->resizeRowsToContents();
    return t;
}

class Tvmmessages_f final : public Ttablewindow
{
public:
    explicit Tvmmessages_f(const ttabledef &def) : Ttablewindow(def)
    {
        auto *split = new QSplitter(body);
        names = new QListWidget;
        names->setObjectName(QStringLiteral("vmlist"));
        stack = new QStackedWidget;
        split->addWidget(names);
        split->addWidget(stack);
        split->setStretchFactor(1, 1);
        split->setSizes({220, 600});
        bodylayout->addWidget(split, 1);
        connect(names, &QListWidget::currentRowChanged, stack, &QStackedWidget::setCurrentIndex);
        // the rows stay in the (hidden) grid for printing and saving
        myhg->hide();
    }
    QListWidget *names = nullptr;
    QStackedWidget *stack = nullptr;

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        Ttablewindow::fetchrows(grid, rowserv);
        last = grid;
    }
    void aftershown(int) override
    {
        names->clear();
        while (stack->count() > 0) {
            QWidget *w = stack->widget(0);
            stack->removeWidget(w);
            delete w;
        }
        tgrid rows;
        for (int r = 0; r < last.rows(); ++r) rows.appendrow(last.row(r).mid(1));
        for (const tvmmessages &m : groupvms(rows)) {
            auto *item = new QListWidgetItem(m.name);
            item->setToolTip(QStringLiteral("Session %1").arg(m.session));
            if (m.failed) item->setForeground(QColor(0xC0, 0x00, 0x00));
            names->addItem(item);
            stack->addWidget(detailpage(m));
        }
        if (names->count() > 0) names->setCurrentRow(0);
    }

private:
    tgrid last;
};
}  // namespace

extern const tspecialwindow spc_vmmessages{193,
                                           [](const ttabledef *def) -> Tjtform * { return new Tvmmessages_f(*def); }};
