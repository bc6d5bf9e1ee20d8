/*
 * Builds the backup set generation status window. It is a table window whose context menu gets
 * four order items placed before its standard ones, and whose status column is tinted by
 * backupsetstatuscolor. Each menu item calls sendorder with a one-letter order. sendorder sends
 * that order with the "W" command, adding the node names of the selected rows when the item needs
 * them, and then rebuilds the table so the queue shows what changed.
 */
#include "backupsetstat.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "windows/headgrid.h"
#include <QAction>
#include <QMenu>

QColor backupsetstatuscolor(const QString &status, QColor def)
{
    // The status is trimmed and compared without regard to case, so " success" and "SUCCESS" both
    // get the green background.
    const QString s = status.trimmed();
    if (s.compare(u"Success", Qt::CaseInsensitive) == 0) return QColor(0xc8, 0xf0, 0xc8);
    if (s.compare(u"Failed", Qt::CaseInsensitive) == 0) return QColor(0xf4, 0xb4, 0xb4);
    if (s.compare(u"Running", Qt::CaseInsensitive) == 0) return QColor(0xff, 0xf0, 0xa0);
    return def;
}

namespace {
class Tbackupsetstat_f final : public Ttablewindow
{
public:
    explicit Tbackupsetstat_f(const ttabledef &def) : Ttablewindow(def)
    {
        // ahead of the items every table window ends with
        QAction *first = pop1->actions().value(0);
        const auto add = [&](const char *caption, const char *order, bool selected) {
            auto *a = new QAction(QString::fromLatin1(caption), pop1);
            pop1->insertAction(first, a);
            // order points at a string literal, so the captured pointer stays valid for as long as
            // the action exists.
            connect(a, &QAction::triggered, this, [this, order, selected] { sendorder(QString::fromLatin1(order), selected); });
        };
        add("Force doing all", "T", false);
        add("Do selected", "B", true);
        add("Do all not successfull", "C", false);
        add("Stop initiating more backupsets", "D", false);
        // first is null when the menu has no actions yet; the new items are then appended and no
        // separator is added.
        if (first) pop1->insertSeparator(first);
    }

    QColor gethgcolor(int col, int row, QColor def) override
    {
        // Only column 2 holds a status, so every other cell keeps the default colour.
        return col == 2 ? backupsetstatuscolor(myhg->model()->rawtext(col, row), def) : def;
    }

protected:
    void sendorder(const QString &order, bool selected)
    {
        QString nodes;
        if (selected) {
            // Node names come from column 1 of each selected row, one name per line.
            for (const int r : myhg->selectedrows()) nodes += myhg->model()->rawtext(1, r) + u'\n';
            // Only "Do selected" reaches this check; the other three orders are sent with an empty
            // node list.
            if (nodes.isEmpty()) {
                prompter().msgbox(QStringLiteral("Please select a node first."), QStringLiteral("Info"));
                return;
            }
        }
        tgrid answer;
        mydocmd(QStringLiteral("W"), order, nodes, QString(), QString(), answer);
        buildcontent();
    }
};
}  // namespace

// Registers this window under tag 60.
extern const tspecialwindow spc_backupsetstat{60, [](const ttabledef *def) -> Tjtform * { return new Tbackupsetstat_f(*def); }};
