#include "tdpmessages.h"
#include "catalogue/tablewindow.h"
#include "windows/headgrid.h"
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

int severityrank(QChar s)
{
    switch (s.toUpper().unicode()) {
    case u'W': return 1;
    case u'E':
    case u'D': return 2;
    case u'S': return 3;
    default: return 0;
    }
}

std::vector<tnodemessages> splitbynode(const tgrid &rows)
{
    std::vector<tnodemessages> out;
    for (int r = 0; r < rows.rows(); ++r) {
        const QString node = rows.cell(0, r).trimmed();
        auto it = std::find_if(out.begin(), out.end(), [&](const tnodemessages &m) { return m.node == node; });
        if (it == out.end()) {
            out.push_back({node, {}, u'I'});
            it = out.end() - 1;
        }
        const QString sev = rows.cell(1, r).trimmed();
        const QChar s = sev.isEmpty() ? QChar(u'I') : sev.at(0).toUpper();
        if (severityrank(s) > severityrank(it->worst)) it->worst = s;
        it->lines.push_back({rows.cell(2, r), rows.cell(3, r)});
    }
    return out;
}

bool markedtdpline(const QString &message) { return message.contains(QStringLiteral("ANE4994")); }

namespace {
QColor severitycolour(QChar s)
{
    switch (severityrank(s)) {
    case 3: return QColor(0xFF, 0x00, 0x00);
    case 2: return QColor(0xFF, 0x80, 0x00);
    case 1: return QColor(0xFF, 0xFF, 0x00);
    default: return QColor(0x00, 0xC0, 0x00);
    }
}

QIcon severityicon(QChar s)
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setBrush(severitycolour(s));
    p.setPen(Qt::black);
    p.drawRect(0, 0, 11, 11);
    return QIcon(pm);
}

// One node's messages: Ttdpmsgdetail_f.
QTableWidget *detailpage(const tnodemessages &m)
{
    auto *t = new QTableWidget(int(m.lines.size()), 2);
    t->setObjectName(QStringLiteral("Ttdpmsgdetail_f"));
    t->setHorizontalHeaderLabels({QStringLiteral("Date/Time"), QStringLiteral("Message")});
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setWordWrap(true);
    t->setColumnWidth(0, 150);
    for (int r = 0; r < int(m.lines.size()); ++r) {
        for (int c = 0; c < 2; ++c) {
            auto *item = new QTableWidgetItem(m.lines[r].value(c));
            if (markedtdpline(m.lines[r].value(1))) item->setBackground(QColor(0xFF, 0x80, 0x80));
            t->setItem(r, c, item);
        }
    }
    t->resizeRowsToContents();
    return t;
}

class Ttdpmessages_f final : public Ttablewindow
{
public:
    explicit Ttdpmessages_f(const ttabledef &def) : Ttablewindow(def)
    {
        pages = new QTabWidget(body);
        pages->setObjectName(QStringLiteral("pages"));
        bodylayout->addWidget(pages, 1);
        // the rows stay in the (hidden) grid for printing and saving
        myhg->hide();
    }
    QTabWidget *pages = nullptr;

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        Ttablewindow::fetchrows(grid, rowserv);
        last = grid;
    }
    void aftershown(int) override
    {
        while (pages->count() > 0) {
            QWidget *w = pages->widget(0);
            pages->removeTab(0);
            delete w;
        }
        tgrid rows;
        for (int r = 0; r < last.rows(); ++r) rows.appendrow(last.row(r).mid(1));
        for (const tnodemessages &m : splitbynode(rows)) {
            const int i = pages->addTab(detailpage(m), severityicon(m.worst), m.node);
            pages->setTabToolTip(i, QStringLiteral("Worst severity : %1").arg(m.worst));
        }
    }

private:
    tgrid last;
};
}  // namespace

extern const tspecialwindow spc_tdpmessages{53,
                                            [](const ttabledef *def) -> Tjtform * { return new Ttdpmessages_f(*def); }};
