#include "volcontent.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

const char *const volcontentcounts[13] = {"First 5", "First 25", "First 100", "First 250", "First 500",
                                          "First 1000", "Last 5", "Last 25", "Last 100", "Last 250",
                                          "Last 500", "Last 1000", "All (caution !)"};

std::optional<QString> volcontentcmd(const QString &volume, const tvolcontentchoice &c, QString *why)
{
    const auto vol = cmdoperand(volume.trimmed(), tquote::asneeded, u'\'', why);
    if (!vol || volume.trimmed().isEmpty()) {
        if (why && why->isEmpty()) *why = QStringLiteral("No volume given");
        return std::nullopt;
    }
    QString cmd = QStringLiteral("q cont ") + *vol;
    if (!c.node.isEmpty()) {
        const auto node = cmdoperand(c.node, tquote::asneeded, u'\'', why);
        if (!node) return std::nullopt;
        cmd += QStringLiteral(" node=") + *node;
    }
    static const char *const types[] = {"", "Backup", "Archive", "Spacemanaged"};
    if (c.type > 0 && c.type < 4) cmd += QStringLiteral(" t=") + QLatin1String(types[c.type]);
    static const char *const damage[] = {"", "Yes", "No"};
    if (c.damaged > 0 && c.damaged < 3) cmd += QStringLiteral(" da=") + QLatin1String(damage[c.damaged]);
    static const int counts[] = {5, 25, 100, 250, 500, 1000};
    if (c.count >= 0 && c.count < 12) cmd += QStringLiteral(" count=") + QString::number(c.count < 6 ? counts[c.count] : -counts[c.count - 6]);
    static const char *const links[] = {"No", "Yes", "Justlinks"};
    if (c.links > 0 && c.links < 3) cmd += QStringLiteral(" followlinks=") + QLatin1String(links[c.links]);
    return cmd;
}

namespace {
class Tvolcontent_f final : public Ttablewindow
{
public:
    explicit Tvolcontent_f(const ttabledef &def) : Ttablewindow(def)
    {
        QHBoxLayout *lay = filterbar();
        volume = new QLineEdit;
        volume->setMaximumWidth(150);
        nodes = new QComboBox;
        types = new QComboBox;
        types->addItems({QStringLiteral("Any"), QStringLiteral("Backup"), QStringLiteral("Archive"), QStringLiteral("Spacemanaged")});
        counts = new QComboBox;
        for (const char *t : volcontentcounts) counts->addItem(QString::fromUtf8(t));
        counts->setCurrentIndex(1);
        damaged = new QComboBox;
        damaged->addItems({QStringLiteral("Any"), QStringLiteral("Yes"), QStringLiteral("No")});
        links = new QComboBox;
        links->addItems({QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("Justlinks")});
        auto *go = new QPushButton(QStringLiteral("Go"));
        int at = 0;
        for (QWidget *w : std::initializer_list<QWidget *>{new QLabel(QStringLiteral("Volume :")), volume, nodes, types, counts,
                                                           new QLabel(QStringLiteral("Damaged :")), damaged,
                                                           new QLabel(QStringLiteral("Follow links :")), links, go})
            lay->insertWidget(at++, w);
        connect(go, &QPushButton::clicked, this, [this] { buildcontent(); });
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        if (nodes->count() == 0) {
            QStringList list;
            mylist_anything(QStringLiteral("select node_name from nodes order by node_name"), list, QString());
            nodes->addItems(QStringList{QStringLiteral("All nodes")} + list);
            volume->setText(initselect);
        }
        if (volume->text().trimmed().isEmpty()) return;
        tvolcontentchoice c;
        c.node = nodes->currentIndex() > 0 ? nodes->currentText() : QString();
        c.type = types->currentIndex();
        c.count = counts->currentIndex();
        c.damaged = damaged->currentIndex();
        c.links = links->currentIndex();
        QString why;
        const auto cmd = volcontentcmd(volume->text(), c, &why);
        if (!cmd) return prompter().msgbox(why, QStringLiteral("Error"));
        setWindowTitle(QStringLiteral("Volume contents for ") + volume->text().trimmed());
        mydomulticmd(tmultireq{QStringLiteral("S"), *cmd, {}, {}, {}}, grid, rowserv);
    }

    QLineEdit *volume = nullptr;
    QComboBox *nodes = nullptr, *types = nullptr, *counts = nullptr, *damaged = nullptr, *links = nullptr;
};
}  // namespace

extern const tspecialwindow spc_volcontent{43, [](const ttabledef *def) -> Tjtform * { return new Tvolcontent_f(*def); }};
