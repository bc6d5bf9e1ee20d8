#include "backsetyear.h"
#include "catalogue/tablewindow.h"
#include "core/format.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "windows/detailwindows.h"
#include "windows/headgrid.h"
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QHBoxLayout>
#include <QLabel>

tbacksetpivot pivotbacksets(const tgrid &answer, const std::vector<tservref> &answerserv, int year, int month)
{
    tbacksetpivot out;
    const int ncols = month == 0 ? 12 : QDate(year, month, 1).daysInMonth();
    std::map<std::pair<QString, QString>, int> rowof;
    for (int r = 0; r < answer.rows(); ++r) {
        const tdatetime dt = decode1(answer.cell(3, r));
        if (dt.isnull()) continue;
        const QDate d = dt.toqt().date();
        if (d.year() != year || (month != 0 && d.month() != month)) continue;
        const auto key = std::make_pair(answer.cell(0, r), answer.cell(2, r));
        auto it = rowof.find(key);
        if (it == rowof.end()) {
            it = rowof.emplace(key, out.rows.rows()).first;
            QStringList row{key.first, key.second};
            for (int c = 0; c < ncols; ++c) row << QString();
            out.rows.appendrow(row);
            out.rowserv.push_back(r < int(answerserv.size()) ? answerserv[size_t(r)] : tservref{});
        }
        const int col = 2 + (month == 0 ? d.month() : d.day()) - 1;
        tbacksetcell &cell = out.cells[{col, it->second}];
        ++cell.count;
        cell.name = answer.cell(1, r);
        cell.date = d;
        out.rows.setcell(col, it->second, cell.count > 1 ? QStringLiteral("*") : cell.name);
    }
    return out;
}

QString backsetdetailcmd(const QString &node, const tbacksetcell &cell)
{
    const QString date = cell.date.toString(QStringLiteral("MM/dd/yyyy"));
    return QStringLiteral("q backupset ") + node + QLatin1Char(' ') + cell.name + QStringLiteral(" begind=") + date +
           QStringLiteral(" endd=") + date + QStringLiteral(" f=d");
}

namespace {
class Tbacksetpivot_f : public Ttablewindow
{
public:
    Tbacksetpivot_f(const ttabledef &def, bool bymonth) : Ttablewindow(def), bymonth(bymonth)
    {
        QHBoxLayout *lay = filterbar();
        years = new QComboBox;
        const int now = QDate::currentDate().year();
        for (int y = now; y > now - 5; --y) years->addItem(QString::number(y));
        lay->insertWidget(lay->count() - 1, new QLabel(QStringLiteral("Year :")));
        lay->insertWidget(lay->count() - 1, years);
        connect(years, &QComboBox::activated, this, [this] { buildcontent(); });
        if (bymonth) {
            months = new QComboBox;
            months->addItems({QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                              QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"),
                              QStringLiteral("July"), QStringLiteral("August"), QStringLiteral("September"),
                              QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("december")});
            months->setCurrentIndex(QDate::currentDate().month() - 1);
            lay->insertWidget(lay->count() - 1, months);
            connect(months, &QComboBox::activated, this, [this] { buildcontent(); });
        }
        connect(myhg->localgrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) { opencell(); });
        auto *del = new QAction(QStringLiteral("Delete backupset"), pop1);
        pop1->insertAction(pop1->actions().value(0), del);
        connect(del, &QAction::triggered, this, [this] { deletecell(); });
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        tgrid raw;
        std::vector<tservref> rawserv;
        mydomulticmd(tmultireq{QStringLiteral("S"), requesttext(servvers()), {}, {}, {}}, raw, rawserv);
        const int month = bymonth ? months->currentIndex() + 1 : 0;
        pivot = pivotbacksets(raw, rawserv, years->currentText().toInt(), month);
        grid = pivot.rows;
        rowserv = pivot.rowserv;
        std::vector<tgridcolumn> cols;
        for (const tcoldef &c : def().columns) cols.push_back({QString::fromUtf8(c.title), -c.code, c.textsort, false, c.width});
        static const char *const names[] = {"Jan.", "Feb.", "Mar.", "Apr.", "May", "Jun.",
                                            "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
        const int n = grid.cols() > 2 ? grid.cols() - 2 : (bymonth ? QDate(years->currentText().toInt(), month, 1).daysInMonth() : 12);
        for (int c = 0; c < n; ++c)
            cols.push_back({bymonth ? QString::number(c + 1) : QString::fromLatin1(names[c]), -1, true, false, bymonth ? 60 : 110});
        if (ncols != int(cols.size())) {
            ncols = int(cols.size());
            myhg->setcolumns(std::move(cols));
        }
    }

    // the set of the current cell; null (said why) when it holds several
    const tbacksetcell *currentcell()
    {
        const QModelIndex at = myhg->localgrid->currentIndex();
        if (!at.isValid() || at.column() < 2) return nullptr;
        const QString node = myhg->cell(1);
        for (const auto &[key, cell] : pivot.cells) {
            if (key.first != at.column() || pivot.rows.cell(1, key.second) != node ||
                pivot.rows.cell(0, key.second) != myhg->cell(0))
                continue;
            if (cell.count > 1) {
                prompter().msgbox(bymonth ? QStringLiteral("There is more than one backupset in this day, use the list display window")
                                          : QStringLiteral("There is more than one backupset in this month, use the monthly window"),
                                  QStringLiteral("Info"));
                return nullptr;
            }
            return &cell;
        }
        return nullptr;
    }

    // the shown cell's set in detail, or why not
    void opencell()
    {
        if (const tbacksetcell *cell = currentcell())
            showdetail(cell->name, backsetdetailcmd(myhg->cell(1), *cell), myhg->getmytserv(), myhg->getmytcol());
    }

    void deletecell()
    {
        const tbacksetcell *cell = currentcell();
        if (!cell) return;
        const QString name = cell->name;
        QString why;
        const auto node = cmdoperand(myhg->cell(1), tquote::asneeded, u'\'', &why);
        const auto set = cmdoperand(name, tquote::asneeded, u'\'', &why);
        if (!node || !set) return prompter().msgbox(why, QStringLiteral("Error"));
        if (!prompter().question(QStringLiteral("Are you sure you want to delete this backupset ?"), QStringLiteral("Attention")))
            return;
        if (myperformcmd(QStringLiteral("del backupset ") + *node + QLatin1Char(' ') + *set,
                         QStringLiteral("Backupset ") + name + QStringLiteral(" has been deleted")))
            buildcontent();
    }

    bool bymonth;
    QComboBox *years = nullptr;
    QComboBox *months = nullptr;
    tbacksetpivot pivot;
    int ncols = 0;
};
}  // namespace

extern const tspecialwindow spc_backsetyear{115, [](const ttabledef *def) -> Tjtform * { return new Tbacksetpivot_f(*def, false); }};

// the monthly form lives here too: one class serves both
Tjtform *makebacksetmonth(const ttabledef *def) { return new Tbacksetpivot_f(*def, true); }
