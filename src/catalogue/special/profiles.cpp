/*
 * Composes the commands and selects for configuration profiles, their associations and
 * subscriptions, and hosts the window that lists the profiles with the associations and
 * subscribers of the selected one. Changing the current profile row triggers showprofile, which
 * runs both selects for that profile. Every menu action composes its command with operandcommand
 * or cmdoperand into the shared why field, then hands it to send(). send shows the reason held in
 * why on failure; on success it runs the command, shows the message and rebuilds the window.
 */
#include "profiles.h"
#include "catalogue/special/servgroup.h"
#include "catalogue/tablewindow.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "defs/windowcatalogue.h"
#include "windows/editform.h"
#include "windows/topbar.h"
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

QString assockeyword(const QString &objecttype)
{
    // Order matters in this prefix match: "SERVERG" is tried before "SERVER", so "SERVERGROUP"
    // maps to serverg rather than serv.
    static const std::pair<const char *, const char *> map[] = {
        {"ADMIN_S", "adsch"}, {"ADMINIS", "adm"}, {"DOMAIN", "do"}, {"SCRIPT", "scr"},
        {"OPTIONS", "clo"},   {"SERVERG", "serverg"}, {"SERVER", "serv"},
    };
    const QString t = objecttype.trimmed().toUpper();
    for (const auto &[type, kw] : map)
        if (t.startsWith(QLatin1StringView(type))) return QString::fromLatin1(kw);
    // An unknown type gives an empty keyword, which delassoccommand reports as an error.
    return {};
}

std::optional<QString> defassoccommand(const QString &profile, const QString &keyword, const QString &names,
                                       QString *why)
{
    const auto head = operandcommand(QStringLiteral("def profassoc"), {profile}, why);
    if (!head) return std::nullopt;
    const auto value = cmdoperand(names.trimmed(), tquote::asneeded, u'\'', why);
    // Blank names are refused with "Nothing was chosen"; when cmdoperand itself failed, its own
    // reason is kept in why.
    if (!value || names.trimmed().isEmpty()) {
        if (why && value) *why = QStringLiteral("Nothing was chosen");
        return std::nullopt;
    }
    // The result is the "def profassoc" head with the profile, then keyword=names, for example
    // "... adm=" followed by the chosen names as one operand.
    return *head + u' ' + keyword + u'=' + *value;
}

std::optional<QString> delassoccommand(const QString &profile, const QString &objecttype, const QString &object,
                                       QString *why)
{
    const QString kw = assockeyword(objecttype);
    if (kw.isEmpty()) {
        if (why) *why = QStringLiteral("Unknown object type ") + objecttype;
        return std::nullopt;
    }
    const auto head = operandcommand(QStringLiteral("del profassoc"), {profile}, why);
    if (!head) return std::nullopt;
    // An empty object name is sent as "*".
    const auto value = cmdoperand(object.trimmed().isEmpty() ? QStringLiteral("*") : object.trimmed(),
                                  tquote::asneeded, u'\'', why);
    if (!value) return std::nullopt;
    return *head + u' ' + kw + u'=' + *value;
}

std::optional<QString> assocquery(const QString &profile, QString *why)
{
    // The profile is embedded as an SQL string literal from sqlstring; when it cannot be written,
    // no query is made.
    const auto lit = sqlstring(profile, why);
    if (!lit) return std::nullopt;
    return QStringLiteral("select assoc_object,object_name from prof_associations where profile_name=") + *lit;
}

std::optional<QString> subscribersquery(const QString &profile, QString *why)
{
    const auto lit = sqlstring(profile, why);
    if (!lit) return std::nullopt;
    return QStringLiteral("select subscriber,is_current,last_update from subscriptions where profile_name=") + *lit;
}

namespace {
QTableWidget *maketable(const QStringList &titles, const char *name)
{
    // The table is created without a parent and is owned by this window once it is added to the
    // body layout.
    auto *t = new QTableWidget(0, int(titles.size()));
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(titles);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    // The custom context-menu policy lets menus() attach its own popup through
    // customContextMenuRequested.
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    return t;
}

void filltable(QTableWidget *t, const tgrid &g)
{
    // Rows are replaced, and the table's own column count decides how many grid cells are read, so
    // any extra grid columns are ignored.
    t->setRowCount(g.rows());
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < t->columnCount(); ++c) t->setItem(r, c, new QTableWidgetItem(g.cell(c, r).trimmed()));
}

QString cellof(const QTableWidget *t, int col)
{
    const int r = t->currentRow();
    // Empty when no row is current or the cell has no item.
    return r >= 0 && t->item(r, col) ? t->item(r, col)->text() : QString();
}

class Tprofiles_f final : public Tjtform
{
public:
    Tprofiles_f()
        : Tjtform(96, QString::fromUtf8(formdescriptor(96)->caption), QString::fromUtf8(formdescriptor(96)->cls),
                  false)
    {
        profiles = maketable({"Config manager", "Name", "Locked", "Description"}, "profiles");
        assocs = maketable({"Object type", "Value"}, "associations");
        subs = maketable({"Subscriber", "Current", "Last update"}, "subscribers");
        assoclabel = new QLabel;
        sublabel = new QLabel;
        bodylayout->addWidget(new QLabel(QStringLiteral("Profiles")));
        bodylayout->addWidget(profiles, 2);
        bodylayout->addWidget(assoclabel);
        bodylayout->addWidget(assocs, 1);
        bodylayout->addWidget(sublabel);
        bodylayout->addWidget(subs, 1);
        // Each change of the current profile row reloads the associations and subscribers.
        connect(profiles, &QTableWidget::currentCellChanged, this, [this] { showprofile(); });
        menus();
        resize(760, 560);
    }

    void buildcontent() override
    {
        if (gettingdata) return;
        startbuild();
        // The selected profile is remembered so that it stays selected after the refill; when it
        // is gone, the first row is selected.
        const QString was = profile();
        tgrid g;
        mydocmd(QStringLiteral("S"),
                QStringLiteral("select config_manager,profile_name,locked,description from profiles"), {}, {}, {}, g);
        // Signals stay blocked until the end of this scope, so neither the fill nor setCurrentCell
        // triggers showprofile; it is called once, explicitly, below.
        const QSignalBlocker b(profiles);
        filltable(profiles, g);
        int at = 0;
        for (int r = 0; r < profiles->rowCount(); ++r)
            if (profiles->item(r, 1)->text() == was) at = r;
        if (profiles->rowCount() > 0) profiles->setCurrentCell(at, 1);
        setstatus(QString::number(g.rows()) + QStringLiteral(" profiles"));
        showprofile();
        endbuild();
    }

    QTableWidget *profiles = nullptr, *assocs = nullptr, *subs = nullptr;
    QLabel *assoclabel = nullptr, *sublabel = nullptr;

private:
    // Filled by each composing call and read by send() when that call gives nullopt.
    QString why;
    QString profile() const { return cellof(profiles, 1); }

    void showprofile()
    {
        const QString p = profile();
        assoclabel->setText(QStringLiteral("Associations of ") + p);
        sublabel->setText(QStringLiteral("Subscribers to ") + p);
        tgrid a, s;
        // With no profile selected, both lower tables are emptied.
        if (!p.isEmpty()) {
            if (const auto q = assocquery(p)) mydocmd(QStringLiteral("S"), *q, {}, {}, {}, a);
            if (const auto q = subscribersquery(p)) mydocmd(QStringLiteral("S"), *q, {}, {}, {}, s);
        }
        filltable(assocs, a);
        filltable(subs, s);
    }

    void send(const std::optional<QString> &cmd, const QString &ok)
    {
        // A command that could not be composed is reported with the reason left in why, and
        // nothing is sent.
        if (!cmd) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        if (!myperformcmd(*cmd, QString())) return;
        if (!ok.isEmpty()) topbar->display(ok);
        // A successful command always rebuilds, even when no message is shown.
        buildcontent();
    }

    // The profile's name as one operand of verb.
    std::optional<QString> onprofile(const char *verb, const QStringList &more = {})
    {
        return operandcommand(QString::fromUtf8(verb), QStringList{profile()} + more, &why);
    }

    void menus()
    {
        auto *pm = new QMenu(this);
        pm->addAction(QStringLiteral("Copy profile"), this, [this] {
            if (profile().isEmpty()) return;
            const auto n = prompter().asktext(QStringLiteral("Enter the name of the new profile copy"), QString());
            // The new name is added as a second operand after the current profile; cancelling the
            // prompt sends nothing.
            if (n) send(onprofile("copy profi", {*n}), QString());
        });
        pm->addAction(QStringLiteral("Delete profile"), this, [this] {
            const QString p = profile();
            if (p.isEmpty() ||
                !prompter().question(QStringLiteral("Are you sure you want to delete ") + p + QStringLiteral(" ?"),
                                     QStringLiteral("Attention")))
                return;
            send(onprofile("del profi"), p + QStringLiteral(" has been deleted"));
        });
        pm->addAction(QStringLiteral("Lock profile"), this, [this] {
            if (!profile().isEmpty()) send(onprofile("lock profi"), profile() + QStringLiteral(" has been locked for 60 minutes"));
        });
        pm->addAction(QStringLiteral("Unlock profile"), this, [this] {
            if (!profile().isEmpty()) send(onprofile("unlock profi"), profile() + QStringLiteral(" has been unlocked"));
        });
        pm->addAction(QStringLiteral("Update profile"), this, [this] {
            if (profile().isEmpty()) return;
            const auto d = prompter().asktext(QStringLiteral("Update profile"), cellof(profiles, 3));
            if (!d) return;
            const auto head = onprofile("upd profi");
            // The description is always quoted, with double quotes, unlike the names, which use
            // single quotes only as needed.
            const auto v = cmdoperand(*d, tquote::always, u'"', &why);
            // A failure of either part yields nullopt, and send shows whichever reason was written
            // last.
            send(head && v ? std::optional<QString>(*head + QStringLiteral(" desc=") + *v) : std::nullopt, QString());
        });
        pm->addAction(QStringLiteral("Notify subscribers"), this, [this] {
            if (profile().isEmpty()) return;
            const auto v = cmdoperand(profile(), tquote::asneeded, u'\'', &why);
            send(v ? std::optional<QString>(QStringLiteral("notify subscribers profi=") + *v) : std::nullopt,
                 QStringLiteral("Notification begun"));
        });
        pm->addAction(QStringLiteral("Define new profile"), this, [this] {
            if (opendialog(QStringLiteral("Tdefprofile_f"), QString(), {}, {}, this) == 1) buildcontent();
        });
        connect(profiles, &QWidget::customContextMenuRequested, this,
                [this, pm](const QPoint &p) { pm->popup(profiles->viewport()->mapToGlobal(p)); });

        auto *am = new QMenu(this);
        const std::pair<const char *, const char *> items[] = {
            {"Administrator(s)", "adm"}, {"Domain(s)", "do"},  {"Adm. Schedule(s)", "adsch"}, {"Script(s)", "scr"},
            {"Client optionset(s)", "clo"}, {"Server(s)", "serv"}, {"Server group(s)", "serverg"}};
        // picklist receives the kind at the same position as the menu item.
        const int kinds[] = {1, 2, 3, 4, 5, 6, 7};
        for (size_t i = 0; i < std::size(items); ++i) {
            const QString kw = QString::fromLatin1(items[i].second);
            const int kind = kinds[i];
            am->addAction(QString::fromUtf8(items[i].first), this, [this, kw, kind] {
                if (profile().isEmpty()) return;
                const QString names = picklist(kind);
                // An empty pick sends nothing.
                if (names.isEmpty()) return;
                send(defassoccommand(profile(), kw, names, &why), QString());
            });
        }
        am->addSeparator();
        am->addAction(QStringLiteral("Delete object"), this, [this] {
            if (profile().isEmpty() || assocs->currentRow() < 0) return;
            // The selected association's columns 0 and 1 give the object type and the name.
            send(delassoccommand(profile(), cellof(assocs, 0), cellof(assocs, 1), &why), QString());
        });
        connect(assocs, &QWidget::customContextMenuRequested, this,
                [this, am](const QPoint &p) { am->popup(assocs->viewport()->mapToGlobal(p)); });

        auto *sm = new QMenu(this);
        sm->addAction(QStringLiteral("Define subscription"), this, [this] {
            const auto p = prompter().asktext(QStringLiteral("Enter the name of the profile :"), QString());
            if (!p) return;
            const auto s =
                prompter().asktext(QStringLiteral("Enter the name of the configuration manager server :"), QString());
            if (!s) return;
            const auto head = operandcommand(QStringLiteral("def subscrip"), {*p}, &why);
            // The server operand is only composed when the profile head succeeded, and a blank
            // server name yields no command.
            const auto v = head ? cmdoperand(s->trimmed(), tquote::asneeded, u'\'', &why) : std::nullopt;
            send(v && !s->trimmed().isEmpty() ? std::optional<QString>(*head + QStringLiteral(" serv=") + *v)
                                              : std::nullopt,
                 QString());
        });
        sm->addAction(QStringLiteral("Delete subscription (From managed server)"), this, [this] {
            if (profile().isEmpty() ||
                !prompter().question(QStringLiteral("Are you sure you want to delete this subscription ?"),
                                     QStringLiteral("Attention")))
                return;
            // This removes the subscription to the profile selected in the upper table.
            send(onprofile("del subscrip"), QString());
        });
        sm->addAction(QStringLiteral("Delete subscriber (From configuration manager) "), this, [this] {
            const QString s = cellof(subs, 0);
            if (s.isEmpty() ||
                !prompter().question(QStringLiteral("Are you sure you want to delete this subscriber ?"),
                                     QStringLiteral("Attention")))
                return;
            // The subscriber comes from column 0 of the selected subscriber row.
            send(operandcommand(QStringLiteral("del subscrib"), {s}, &why), QString());
        });
        connect(subs, &QWidget::customContextMenuRequested, this,
                [this, sm](const QPoint &p) { sm->popup(subs->viewport()->mapToGlobal(p)); });
    }
};
}  // namespace

// Registers form id 96; the factory ignores the table definition it is given.
extern const tspecialwindow spc_profiles{96, [](const ttabledef *) -> Tjtform * { return new Tprofiles_f; }};
