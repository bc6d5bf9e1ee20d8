// The cell bindings at work in a header grid frame: a drop mark edits the
// cell in place through its command, an info mark opens the detail behind it.
#include "core/ask.h"
#include "core/debuglog.h"
#include "core/grid.h"
#include "core/request.h"
#include "defs/cellbindings.h"
#include "detailwindows.h"
#include "headgrid.h"
#include "valueeditor.h"
#include <QApplication>

namespace {
// Renames and password expiry change what the administrator logs on with or
// finds an object by: they are confirmed first.
bool asksfirst(const QString &cmd)
{
    const QString c = cmd.trimmed().toLower();
    return c.startsWith(QLatin1String("ren ")) || c.startsWith(QLatin1String("rename ")) ||
           c.contains(QLatin1String("passexp"));
}
}  // namespace

std::pair<QString, int> Theadgrid_f::rowtarget(int row) const
{
    if (myparent && myparent->crossmode()) return {model_->rawtext(0, row), model_->rowobj(row)};
    if (myparent) return {myparent->ownserver(), myparent->owncol()};
    return {QString(), -1};
}

QString Theadgrid_f::bindingcell(int bindcol, int row) const
{
    const int col = bindcol + (myparent ? myparent->bindingshift() : 0);
    if (col < 0 || col >= int(model_->columns().size())) return {};
    return model_->rawtext(col, row);
}

bool Theadgrid_f::inplaceedit(int col, int row)
{
    if (!myparent || row < 0 || row >= model_->visiblerows()) return false;
    const int bcol = col - myparent->bindingshift();
    const tcmdrec *b = findcmdrec(myparent->windowtag(), frametag, bcol);
    if (!b) return false;
    const auto [server, colslot] = rowtarget(row);
    auto cellof = [this, row](int c) { return bindingcell(c, row); };
    // the window's own template is known before the editor opens: a row
    // without one is not edited
    const QString tmpl =
        QLatin1StringView(b->cmd) == ownbinding ? myparent->getcmd(bcol, row) : QString::fromLatin1(b->cmd);
    if (tmpl.isEmpty()) return false;

    QStringList choices;
    if (b->listtype == 1 || b->listtype == 2) {
        QString why;
        const auto sel = fillcmdtemplate(QString::fromLatin1(b->sel), tfillto::sql, cellof, QString(), &why);
        if (!sel) {
            msgbox(why, QStringLiteral("Error"));
            return false;
        }
        tgrid answer;
        int rc = 0;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        testcmd(QStringLiteral("s"), *sel, QString(), QString(), QString(), server, answer, colslot, rc);
        QApplication::restoreOverrideCursor();
        if (b->listtype == 2) choices << QString();
        if (rc == 0)
            for (int r = 0; r < answer.rows(); ++r) choices << answer.cell(0, r);
    } else if (b->listtype == 3) {
        choices = commachoices(b->sel);
    }

    const QString text = model_->rawtext(col, row);
    fieldchanging = true;
    std::optional<QString> value;
    if (chooser) {
        value = chooser(col, row, text, choices);
    } else {
        const QRect r = localgrid->visualRect(model_->index(row, col));
        const QRect onscreen(localgrid->viewport()->mapToGlobal(r.topLeft()), r.size());
        value = editcell(onscreen, text, choices, this);
    }
    fieldchanging = false;
    if (!value) return false;

    QString why;
    const auto cmd = fillcmdtemplate(tmpl, tfillto::command, cellof, *value, &why);
    if (!cmd) {
        msgbox(why, QStringLiteral("Error"));
        return false;
    }
    if (cmd->isEmpty()) return false;
    if (asksfirst(*cmd) && !confirm(QStringLiteral("Do you want to issue this command ?\n\n") + maskcredentials(*cmd)))
        return false;
    logline(QStringLiteral("inplace edit: ") + *cmd);
    if (!performcmd(*cmd, QString(), colslot, server)) return false;
    myparent->updatecontent();
    return true;
}

bool Theadgrid_f::opendetail(int col, int row)
{
    if (!myparent || row < 0 || row >= model_->visiblerows()) return false;
    const int shift = myparent->bindingshift();
    const tdetrec *b = finddetrec(myparent->windowtag(), frametag, col - shift, !tabbed);
    if (!b) return false;
    QString parm[3];
    const int cs[3] = {b->c1, b->c2, b->c3};
    for (int i = 0; i < 3; ++i) {
        if (cs[i] < 0) continue;
        if (cs[i] > 1000) {
            const int c = cs[i] - 1000 + shift;
            if (c < int(model_->columns().size())) parm[i] = model_->columns()[size_t(c)].title;
        } else {
            parm[i] = bindingcell(cs[i], row);
        }
    }
    const QString sel = QLatin1StringView(b->sel) == ownbinding ? myparent->getquery(frametag, col - shift)
                                                                : QString::fromLatin1(b->sel);
    if (sel.isEmpty()) return false;
    QString why;
    const auto query = filldettemplate(sel, b->method == 1 ? tfillto::sql : tfillto::command, parm, &why);
    if (!query) {
        msgbox(why, QStringLiteral("Error"));
        return false;
    }
    const QString title = *filldettemplate(QString::fromLatin1(b->title), tfillto::title, parm);
    const auto [server, colslot] = rowtarget(row);
    if (detailer) {
        detailer(b->method, title, *query, server, colslot);
    } else if (b->method == 1) {
        showlist(title, *query, server, colslot);
    } else {
        showdetail(title, *query, server, colslot);
    }
    return true;
}
