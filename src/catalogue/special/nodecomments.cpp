/*
 * Table window whose popup gets Edit and Delete ahead of the common items. Both act on the node in
 * column 1 of the grid's current row and rebuild the window afterwards.
 */
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "windows/headgrid.h"
#include <QMenu>

namespace {
class Tnodecoms_f final : public Ttablewindow
{
public:
    explicit Tnodecoms_f(const ttabledef &def) : Ttablewindow(def)
    {
        // before the items every table window has
        QAction *first = pop1->actions().value(0);
        auto *edit = new QAction(QStringLiteral("Edit"), pop1);
        auto *del = new QAction(QStringLiteral("Delete"), pop1);
        pop1->insertAction(first, edit);
        pop1->insertAction(first, del);
        connect(edit, &QAction::triggered, this, [this] {
            onrowserver([this](const QString &node) {
                // The window is rebuilt only when do_comment reports a change.
                if (do_comment(node)) buildcontent();
            });
        });
        connect(del, &QAction::triggered, this, [this] {
            onrowserver([this](const QString &node) {
                if (!prompter().question(QStringLiteral("Do you want to delete this comment?"), QStringLiteral("Attention")))
                    return;
                QString why;
                const QString file = commentfile(node, &why);
                // commentfile gives an empty name, with the reason in why, when it cannot make
                // one.
                if (file.isEmpty()) {
                    prompter().msgbox(why, QStringLiteral("Error"));
                    return;
                }
                tgrid answer;
                mydocmd(QStringLiteral("Y"), QStringLiteral("C"), file, QString(), QString(), answer);
                // The window is rebuilt whatever the delete request answered.
                buildcontent();
            });
        });
    }

private:
    // in multi-server mode the requests go to the row's server (mytserv)
    template <typename F> void onrowserver(F fn)
    {
        const QString node = myhg->cell(1);
        // An empty node cell makes both actions do nothing.
        if (!node.isEmpty()) fn(node);
    }
};
}  // namespace

extern const tspecialwindow spc_nodecomments{196, [](const ttabledef *def) -> Tjtform * { return new Tnodecoms_f(*def); }};
