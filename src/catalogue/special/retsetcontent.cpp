#include "retsetcontent.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "defs/tabledef.h"
#include "windows/jform.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

std::optional<QString> retsetcommand(const tretsetchoice &c, QString *why)
{
    if (!c.id.isEmpty() && (!c.node.isEmpty() || !c.rule.isEmpty())) {
        if (why) *why = QStringLiteral("If you select a specific ID, then you cannot use node or rule selection");
        return std::nullopt;
    }
    QString cmd = QStringLiteral("q retsetcont ") + c.id + QStringLiteral(" f=d");
    if (!c.node.isEmpty()) cmd += QStringLiteral(" no=") + c.node;
    if (!c.rule.isEmpty()) cmd += QStringLiteral(" retrule=") + c.rule;
    if (c.count > 0) cmd += QStringLiteral(" count=") + QString::number(c.count);
    return cmd;
}

namespace {
const QString allnodes = QStringLiteral("All nodes");
const QString anyrule = QStringLiteral("Any");
const QString allcount = QStringLiteral("All (caution !)");

// A set by number, or the sets of a node or rule, and how many objects.
class Tretsetcontent_f final : public Ttablewindow
{
public:
    explicit Tretsetcontent_f(const ttabledef &def) : Ttablewindow(def)
    {
        QHBoxLayout *lay = filterbar();
        ids = new QComboBox;
        nodes = new QComboBox;
        rules = new QComboBox;
        counts = new QComboBox;
        ids->setObjectName(QStringLiteral("ids"));
        nodes->setObjectName(QStringLiteral("nodes"));
        rules->setObjectName(QStringLiteral("rules"));
        counts->setObjectName(QStringLiteral("counts"));
        counts->addItems({QStringLiteral("5"), QStringLiteral("25"), QStringLiteral("100"), QStringLiteral("250"),
                          QStringLiteral("500"), QStringLiteral("1000"), allcount});
        counts->setCurrentText(QStringLiteral("100"));
        auto *go = new QPushButton(QStringLiteral("Go"));
        int at = 0;
        for (auto [label, w] : {std::pair{"ID :", ids}, {"Node :", nodes}, {"Rule :", rules}, {"Count :", counts}}) {
            lay->insertWidget(at++, new QLabel(QString::fromLatin1(label)));
            lay->insertWidget(at++, w);
        }
        lay->insertWidget(at, go);
        connect(go, &QPushButton::clicked, this, [this] {
            go_ = true;
            buildcontent();
        });
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        if (ids->count() == 0) fill();
        // nothing is asked before "Go": a node's sets can hold millions of objects
        if (!go_) return;
        go_ = false;
        tretsetchoice c;
        c.id = ids->currentText().trimmed();
        if (nodes->currentIndex() > 0) c.node = nodes->currentText().trimmed();
        if (rules->currentIndex() > 0) c.rule = rules->currentText().trimmed();
        c.count = counts->currentText() == allcount ? 0 : counts->currentText().toInt();
        QString why;
        const std::optional<QString> cmd = retsetcommand(c, &why);
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        tgrid part;
        std::vector<tservref> partserv;
        mydomulticmd(tmultireq{QStringLiteral("C"), *cmd, {}, {}, {}}, part, partserv);
        appendanswerrows(grid, rowserv, part, partserv);
    }

private:
    void fill()
    {
        QStringList list;
        ids->addItem(QString());
        mylist_anything(QStringLiteral("select id from retsets order by id"), list, QString());
        ids->addItems(list);
        list.clear();
        nodes->addItem(allnodes);
        mylist_anything(QStringLiteral("select node_name from nodes order by node_name"), list, QString());
        nodes->addItems(list);
        list.clear();
        rules->addItem(anyrule);
        mylist_anything(QStringLiteral("select name from retrules order by name"), list, QString());
        rules->addItems(list);
    }

    QComboBox *ids = nullptr, *nodes = nullptr, *rules = nullptr, *counts = nullptr;
    bool go_ = false;
};
}  // namespace

extern const tspecialwindow spc_retsetcontent{
    223, [](const ttabledef *def) -> Tjtform * { return new Tretsetcontent_f(*def); }};
