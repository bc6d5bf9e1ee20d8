/*
 * Lists the database volumes with the recovery log volumes appended below them, and adds popup
 * commands to delete a volume or give it a copy volume. The log rows come from the table's own
 * select rewritten for the log table, so both kinds share the same columns. Column 1 tells
 * Database from Log, and column 2 holds the volume name used as the command operand. Each action
 * first checks that the selected row is of the kind it names. It then quotes the names with
 * cmdoperand, runs its command or commands, and rebuilds the list.
 */
#include "dblogvol.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "windows/headgrid.h"
#include <QAction>
#include <QMenu>

// Example: log true, volume "/a/v1", path "/b/c1" and size "512" give "def logv /b/c1 w=y f=512",
// "del logv /b/c1" and "def logc /a/v1 /b/c1". The first formats a volume at path, the second
// gives it back, and the third defines it as the copy, so the order matters.
QStringList newcopycommands(bool log, const QString &volume, const QString &path, const QString &sizemb)
{
    const QString v = log ? QStringLiteral("logv ") : QStringLiteral("dbv ");
    const QString c = log ? QStringLiteral("def logc ") : QStringLiteral("def dbc ");
    return {QStringLiteral("def ") + v + path + QStringLiteral(" w=y f=") + sizemb, QStringLiteral("del ") + v + path,
            c + volume + QLatin1Char(' ') + path};
}

namespace {
class Tdblogvol_f final : public Ttablewindow
{
public:
    explicit Tdblogvol_f(const ttabledef &def) : Ttablewindow(def)
    {
        // The new actions go in before the menu's first existing action, so they head the popup.
        // On an empty menu value(0) is null, and insertAction with a null before appends instead.
        QAction *first = pop1->actions().value(0);
        const auto add = [&](const char *caption, auto fn) {
            auto *a = new QAction(QString::fromLatin1(caption), pop1);
            pop1->insertAction(first, a);
            connect(a, &QAction::triggered, this, fn);
        };
        add("Delete DB volume", [this] { remove(false); });
        add("Delete log volume", [this] { remove(true); });
        add("Define a new DB copy volume", [this] { newcopy(false); });
        add("Define a new log copy volume", [this] { newcopy(true); });
        add("Define a preallocated DB copy volume", [this] { preallocated(false); });
        add("Define a preallocated log copy volume", [this] { preallocated(true); });
    }

protected:
    void fetchrows(tgrid &grid, std::vector<tservref> &rowserv) override
    {
        // The base fetch fills the database volume rows from the table's select, and the log rows
        // are appended after them with their own references.
        Ttablewindow::fetchrows(grid, rowserv);
        tgrid log;
        std::vector<tservref> logserv;
        QString sql = requesttext(servvers());
        // Rewrites that select for logs: the literal 'Database' label becomes 'Log', which islog
        // reads back from column 1, and the table becomes logvolumes.
        sql.replace(QStringLiteral("'Database'"), QStringLiteral("'Log'")).replace(QStringLiteral("from dbvolumes"), QStringLiteral("from logvolumes"));
        mydomulticmd(tmultireq{QStringLiteral("S"), sql, {}, {}, {}}, log, logserv);
        for (int r = 0; r < log.rows(); ++r) {
            grid.appendrow(log.row(r));
            // Each log row takes the reference at its own index; rows past the end of the
            // reference list get a default one.
            rowserv.push_back(r < int(logserv.size()) ? logserv[size_t(r)] : tservref{});
        }
    }

    // Column 1 of the selected row is the kind label written by the select.
    bool islog() const { return myhg->cell(1) == QLatin1String("Log"); }

    void remove(bool log)
    {
        // Refuses when no volume is selected, or when the selected row is of the other kind than
        // the action names.
        if (myhg->cell(2).isEmpty() || islog() != log) {
            prompter().msgbox(log ? QStringLiteral("Please select a log volume first.") : QStringLiteral("Please select a database volume first."),
                              QStringLiteral("Info"));
            return;
        }
        QString why;
        // Quotes the volume name with single quotes where needed. When the name cannot be written,
        // why holds the reason and no command runs.
        const auto vol = cmdoperand(myhg->cell(2), tquote::asneeded, u'\'', &why);
        if (!vol) return prompter().msgbox(why, QStringLiteral("Error"));
        myperformcmd((log ? QStringLiteral("del logv ") : QStringLiteral("del dbv ")) + *vol,
                     QStringLiteral("Delete process was started"));
        // Rebuilds so the list shows the state after the command.
        buildcontent();
    }

    // the copy volume exists already: only its definition as the copy
    void preallocated(bool log)
    {
        // Without a matching selection this hands over to remove. Its own check fails the same
        // way, so it only shows the select-first message.
        if (myhg->cell(2).isEmpty() || islog() != log) return remove(log);
        const auto path = prompter().asktext(log ? QStringLiteral("Enter the full path and name of the preallocated log copy volume")
                                                 : QStringLiteral("Enter the full path and name of the preallocated DB copy volume"),
                                             QString());
        // Cancelling or entering a blank path ends here without a command.
        if (!path || path->trimmed().isEmpty()) return;
        QString why;
        const auto vol = cmdoperand(myhg->cell(2), tquote::asneeded, u'\'', &why);
        const auto p = cmdoperand(path->trimmed(), tquote::asneeded, u'\'', &why);
        if (!vol || !p) return prompter().msgbox(why, QStringLiteral("Error"));
        // Only the define-copy command is sent, because the volume already exists at the path.
        myperformcmd((log ? QStringLiteral("def logc ") : QStringLiteral("def dbc ")) + *vol + QLatin1Char(' ') + *p,
                     log ? QStringLiteral("Define logcopy was started") : QStringLiteral("Define dbcopy was started"));
        buildcontent();
    }

    void newcopy(bool log)
    {
        if (myhg->cell(2).isEmpty() || islog() != log) return remove(log);  // says what to select
        const auto path = prompter().asktext(log ? QStringLiteral("Enter the full path and name of the new log copy volume")
                                                 : QStringLiteral("Enter the full path and name of the new DB copy volume"),
                                             QString());
        if (!path || path->trimmed().isEmpty()) return;
        QString why;
        const auto vol = cmdoperand(myhg->cell(2), tquote::asneeded, u'\'', &why);
        const auto p = cmdoperand(path->trimmed(), tquote::asneeded, u'\'', &why);
        if (!vol || !p) return prompter().msgbox(why, QStringLiteral("Error"));
        // The size is column 9 of the selected row as a whole number of MB: "1024.0" gives "1024",
        // and text that is not a number gives "0".
        const QStringList cmds = newcopycommands(log, *vol, *p, QString::number(myhg->cell(9).toDouble(), 'f', 0));
        // Runs the three commands in order and stops at the first that myperformcmd reports as
        // failed, so the copy is never defined on a volume that was not formatted. Only the last
        // command carries a started message.
        for (int i = 0; i < cmds.size(); ++i)
            if (!myperformcmd(cmds[i], i + 1 == cmds.size() ? (log ? QStringLiteral("Define logcopy was started")
                                                                   : QStringLiteral("Define dbcopy was started"))
                                                             : QString()))
                break;
        buildcontent();
    }
};
}  // namespace

extern const tspecialwindow spc_dblogvol{86, [](const ttabledef *def) -> Tjtform * { return new Tdblogvol_f(*def); }};
