#include "manclas.h"
#include "catalogue/special/servgroup.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "windows/headgrid.h"
#include "windows/topbar.h"
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QToolTip>
#include <map>

tgrid joinclasses(const tgrid &classes, const tgrid &backup, const tgrid &archive)
{
    std::map<QString, int> bu, ar;
    for (int r = 0; r < backup.rows(); ++r) bu[backup.cell(0, r).trimmed()] = r;
    for (int r = 0; r < archive.rows(); ++r) ar[archive.cell(0, r).trimmed()] = r;
    tgrid out;
    for (int r = 0; r < classes.rows(); ++r) {
        const QString cls = classes.cell(0, r).trimmed();
        QStringList row{cls, classes.cell(1, r).trimmed()};
        const auto b = bu.find(cls);
        for (int c = 1; c <= 6; ++c) row << (b == bu.end() ? QString() : backup.cell(c, b->second).trimmed());
        const auto a = ar.find(cls);
        for (int c = 1; c <= 3; ++c) row << (a == ar.end() ? QString() : archive.cell(c, a->second).trimmed());
        out.appendrow(row);
    }
    return out;
}

std::optional<QString> domainsetwhere(const QString &domain, const QString &set, QString *why)
{
    const auto d = sqlstring(domain, why);
    const auto s = d ? sqlstring(set, why) : std::nullopt;
    if (!s) return std::nullopt;
    return QStringLiteral(" where domain_name=") + *d + QStringLiteral(" and set_name=") + *s;
}

std::optional<QString> copygroupedit(const QString &domain, const QString &set, int col, QString *why)
{
    static const std::pair<int, const char *> options[] = {{2, "dest=$$$"}, {3, "vere=$$$"},   {4, "rete=$$$"},
                                                           {5, "verd=$$$"}, {6, "reto=$$$"},   {8, "t=a dest=$$$"},
                                                           {9, "t=a retv=$$$"}};
    if (set.compare(QLatin1StringView("ACTIVE"), Qt::CaseInsensitive) == 0) {
        if (why) *why = QStringLiteral("You cannot edit the active policy set");
        return std::nullopt;
    }
    const char *option = nullptr;
    for (const auto &[c, o] : options)
        if (c == col) option = o;
    if (!option) {
        if (why) *why = QStringLiteral("This column cannot be edited");
        return std::nullopt;
    }
    // the names become template text: no placeholder may hide in them
    for (const QString &n : {domain, set})
        if (n.contains(u'#') || n.contains(u'$')) {
            if (why) *why = QStringLiteral("%1 cannot be written into the command").arg(n);
            return std::nullopt;
        }
    const auto head = operandcommand(QStringLiteral("upd co"), {domain, set}, why);
    if (!head) return std::nullopt;
    return *head + QStringLiteral(" #0& ") + QString::fromLatin1(option);
}

namespace {
const char *const headhints[] = {
    "Name of the management class",
    "Default management class ?",
    "Backup : Receiving storage pool",
    "Backup : Number of versions to keep while a file exists",
    "Backup : How many days to keep extra versions while a file exists",
    "Backup : Number of versions to keep if a file is deleted",
    "Backup : How many days to keep the last version of a deleted file",
    "Backup : How files changing during backup are handled",
    "Archive : Receiving storage pool",
    "Archive : Number of days to keep the archived file",
    "Archive : How files changing during archive are handled",
};

class Tmanclas_f final : public Ttablewindow
{
public:
    explicit Tmanclas_f(const ttabledef &def) : Ttablewindow(def)
    {
        QHBoxLayout *bar = filterbar();
        domains = new QComboBox;
        domains->setObjectName(QStringLiteral("domain"));
        sets = new QComboBox;
        sets->setObjectName(QStringLiteral("set"));
        auto *activate = new QPushButton(QStringLiteral("<<  Activate policy set"));
        bar->insertWidget(0, new QLabel(QStringLiteral("Domain")));
        bar->insertWidget(1, domains);
        bar->insertWidget(2, new QLabel(QStringLiteral("Policy set")));
        bar->insertWidget(3, sets);
        bar->insertWidget(4, activate);
        connect(domains, &QComboBox::activated, this, [this] {
            fillsets();
            buildcontent();
        });
        connect(sets, &QComboBox::activated, this, [this] { buildcontent(); });
        connect(activate, &QPushButton::clicked, this, [this] {
            if (set().compare(QLatin1StringView("ACTIVE"), Qt::CaseInsensitive) == 0) {
                prompter().msgbox(QStringLiteral("You cannot activate the active policy set"), QStringLiteral("Info"));
                return;
            }
            QString why;
            const auto cmd = operandcommand(QStringLiteral("act pol"), {domain(), set()}, &why);
            if (!cmd) return prompter().msgbox(why, QStringLiteral("Error"));
            if (myperformcmd(*cmd, QString())) topbar->display(QStringLiteral("Policy set activated"));
        });
        myhg->header->viewport()->installEventFilter(this);
        myhg->header->setMouseTracking(true);
        classactions();
    }

    QString getcmd(int col, int) override
    {
        if (busy) {
            prompter().msgbox(QStringLiteral("You must wait for the display to be updated"), QStringLiteral("Info"));
            return {};
        }
        QString why;
        const auto t = copygroupedit(domain(), set(), col, &why);
        if (!t) prompter().msgbox(why, QStringLiteral("Info"));
        return t.value_or(QString());
    }

    QColor gethgcolor(int col, int, QColor def) override
    {
        // col counts the server column
        if (col >= 3 && col <= 8) return palette().color(QPalette::AlternateBase);
        if (col >= 9 && col <= 11) return palette().color(QPalette::Midlight);
        return def;
    }

    QComboBox *domains = nullptr, *sets = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == myhg->header->viewport() && e->type() == QEvent::ToolTip) {
            auto *h = static_cast<QHelpEvent *>(e);
            const int col = myhg->header->logicalIndexAt(h->pos()) - 1;
            if (col >= 0 && col < int(std::size(headhints)))
                QToolTip::showText(h->globalPos(), QString::fromUtf8(headhints[col]), myhg->header);
            return true;
        }
        return Ttablewindow::eventFilter(o, e);
    }

    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        busy = true;
        if (domains->count() == 0) {
            tgrid d;
            mydocmd(QStringLiteral("S"), QStringLiteral("select domain_name from domains order by domain_name"), {}, {},
                    {}, d);
            for (int r = 0; r < d.rows(); ++r) domains->addItem(d.cell(0, r).trimmed());
            const int std = domains->findText(QStringLiteral("STANDARD"));
            if (std >= 0) domains->setCurrentIndex(std);
            fillsets();
        }
        const auto where = domainsetwhere(domain(), set());
        if (!where || domain().isEmpty()) {
            busy = false;
            return;
        }
        tgrid c, b, a;
        mydocmd(QStringLiteral("S"), QString::fromUtf8(def().text) + *where, {}, {}, {}, c);
        mydocmd(QStringLiteral("S"),
                QStringLiteral("select class_name,destination,verexists,retextra,verdeleted,retonly,serialization from "
                               "bu_copygroups") + *where,
                {}, {}, {}, b);
        mydocmd(QStringLiteral("S"),
                QStringLiteral("select class_name,destination,retver,serialization from ar_copygroups") + *where, {}, {},
                {}, a);
        const tgrid rows = joinclasses(c, b, a);
        const tservref me{mytcol(), mytservnum()};
        for (int r = 0; r < rows.rows(); ++r) {
            grid.appendrow(QStringList{mytserv()} + rows.row(r));
            rowserv.push_back(me);
        }
        busy = false;
    }

private:
    bool busy = false;
    QString domain() const { return domains->currentText(); }
    QString set() const { return sets->currentText(); }

    void fillsets()
    {
        const QString was = set();
        sets->clear();
        const auto d = sqlstring(domain());
        if (!d) return;
        tgrid s;
        mydocmd(QStringLiteral("S"),
                QStringLiteral("select set_name from policysets where domain_name=") + *d +
                    QStringLiteral(" order by set_name"),
                {}, {}, {}, s);
        for (int r = 0; r < s.rows(); ++r) sets->addItem(s.cell(0, r).trimmed());
        const int at = sets->findText(was);
        sets->setCurrentIndex(at >= 0 ? at : 0);
    }

    // The class actions: each names the focused row's class.
    void classactions()
    {
        struct taction
        {
            const char *caption, *confirm, *verb, *tail, *success;
        };
        static const taction list[] = {
            {"Delete management class", "Are you sure you want to delete the management class %1 ?", "del mg", "",
             "Management class has been deleted"},
            {"Delete backup copygroup", "Are you sure you want to delete the backup copygroup for %1 ?", "del cop", "",
             "Copygroup has been deleted"},
            {"Delete archive copygroup", "Are you sure you want to delete the archive copygroup for %1 ?", "del cop",
             " t=a", "Copygroup has been deleted"},
            {"Assign as default Class", "", "as defmg", "", "Management class has been set as default"},
        };
        QMenu *pop = makepop1();
        QAction *first = pop->actions().isEmpty() ? nullptr : pop->actions().first();
        for (const taction &a : list) {
            auto *act = new QAction(QString::fromUtf8(a.caption), pop);
            pop->insertAction(first, act);
            connect(act, &QAction::triggered, this, [this, a] {
                const QString cls = myhg->cell(1);
                if (cls.isEmpty()) return;
                if (*a.confirm && !prompter().question(QString::fromUtf8(a.confirm).arg(cls), QStringLiteral("Attention")))
                    return;
                QString why;
                const auto cmd = operandcommand(QString::fromUtf8(a.verb), {domain(), set(), cls}, &why);
                if (!cmd) return prompter().msgbox(why, QStringLiteral("Error"));
                if (myperformcmd(*cmd + QString::fromUtf8(a.tail), QString::fromUtf8(a.success))) buildcontent();
            });
        }
        auto *copy = new QAction(QStringLiteral("Copy management class"), pop);
        pop->insertAction(first, copy);
        connect(copy, &QAction::triggered, this, [this] {
            const QString cls = myhg->cell(1);
            if (cls.isEmpty()) return;
            const auto n = prompter().asktext(QStringLiteral("Enter the name of the new management class copy"), QString());
            if (!n) return;
            QString why;
            const auto cmd = operandcommand(QStringLiteral("copy mg"), {domain(), set(), cls, *n}, &why);
            if (!cmd) return prompter().msgbox(why, QStringLiteral("Error"));
            if (myperformcmd(*cmd, QString())) buildcontent();
        });
        pop->insertSeparator(first);
    }
};
}  // namespace

extern const tspecialwindow spc_manclas{52, [](const ttabledef *def) -> Tjtform * { return new Tmanclas_f(*def); }};
