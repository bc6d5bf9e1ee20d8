/*
 * Implements the database explorer window for tag 69 and the helpers it uses. Picking a table
 * fills the column list. "Get all data" builds a select from the checked columns, sorting numeric
 * types by value, and showselect runs it and shows the result in the grid. A typed line goes
 * through dbexplrefusal first. Accepted selects go to showselect, which takes the column titles
 * from the select list through selecttitles; any other command is sent as "O" and its output is
 * shown one line per row. Each accepted line moves to the front of the history offered by the List
 * button.
 */
#include "dbexpl.h"
#include "catalogue/tablewindow.h"
#include "core/credentials.h"
#include "core/prompts.h"
#include "core/quoting.h"
#include "core/request.h"
#include "defs/windowcatalogue.h"
#include "windows/headgrid.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// The reason shown for every refused command other than empty input or input with control
// characters.
const QString refusedtext = QStringLiteral("You are not allowed to use commands with redirection in them, sorry");

// word is an abbreviation of full the server takes (at least min characters).
bool abbrev(const QString &word, QLatin1StringView full, int min)
{
    // Example: "UPD" against "UPDATE" with min 3 is true; "UP" is too short and "UPDATES" is too
    // long.
    return word.size() >= min && word.size() <= full.size() &&
           full.startsWith(word, Qt::CaseInsensitive);
}

// True when a run of '>' has whitespace or the edge of the text on at least one side, as in "q x >
// f" or "a>> b". A run with non-space characters on both sides, as in "a>b", passes.
bool redirects(const QString &t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i) != u'>') continue;
        // a and b are widened to the first and last '>' of the run, so ">>" is judged as one
        // token.
        qsizetype a = i, b = i;
        while (a > 0 && t.at(a - 1) == u'>') --a;
        while (b + 1 < t.size() && t.at(b + 1) == u'>') ++b;
        const bool spacebefore = a == 0 || t.at(a - 1).isSpace();
        const bool spaceafter = b + 1 == t.size() || t.at(b + 1).isSpace();
        if (spacebefore || spaceafter) return true;
        // Jumps past the run so it is checked only once.
        i = b;
    }
    return false;
}

// An operand keyword that names a password, in any of its spellings.
bool passwordkey(const QString &key)
{
    // Example: "PA", "NEWPASSWORD" and "SERVERPASSWORD" all count as password keys; "P" does not.
    const QString k = key.toUpper();
    return abbrev(k, QLatin1StringView("PASSWORD"), 2) || k.contains(QLatin1StringView("PASSW")) ||
           k.startsWith(QLatin1StringView("SERVERPA"));
}

bool plainname(const QString &name)
{
    // A name starts with a letter or underscore and is 1 to 64 letters, digits or underscores, so
    // no quote, space or operator can reach the generated select.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return re.match(name).hasMatch();
}
}  // namespace

bool dbexplisselect(const QString &text)
{
    const QString t = text.trimmed();
    // Requires "select" in any case followed by whitespace, so "selectx" and a bare "select" are
    // not treated as selects.
    return t.size() > 6 && t.left(6).compare(QLatin1StringView("select"), Qt::CaseInsensitive) == 0 &&
           t.at(6).isSpace();
}

QString dbexplrefusal(const QString &text)
{
    const QString t = text.trimmed();
    // The checks run in order: empty text, control characters, redirection, and then selects are
    // accepted before any of the command-word rules below.
    if (t.isEmpty()) return QStringLiteral("Enter a select statement or a command first");
    // Any control character, including tab and line breaks, is refused with the one-line message.
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return QStringLiteral("Only one line can be sent at a time");
    if (redirects(t)) return refusedtext;
    if (dbexplisselect(t)) return {};
    const QStringList words = t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const QString verb = words.value(0).toUpper();
    const QString object = words.value(1).toUpper();
    // "SERVERPA" anywhere in the text, in any case, is refused.
    if (t.contains(QLatin1StringView("SERVERPA"), Qt::CaseInsensitive)) return refusedtext;
    if (abbrev(verb, QLatin1StringView("REGISTER"), 3)) return refusedtext;
    // Example: "upd n x" is refused because UPD abbreviates UPDATE and N abbreviates NODE. "upd
    // stg x" passes this test, since STG abbreviates none of the three objects.
    if (abbrev(verb, QLatin1StringView("UPDATE"), 3) &&
        (abbrev(object, QLatin1StringView("ADMIN"), 1) || abbrev(object, QLatin1StringView("NODE"), 1) ||
         abbrev(object, QLatin1StringView("SERVER"), 3)))
        return refusedtext;
    if (verb == u"SET" && abbrev(object, QLatin1StringView("LDAPPASSWORD"), 5)) return refusedtext;
    if (!passwordspans(t).isEmpty()) return refusedtext;
    for (const QString &w : words) {
        // eq > 0 skips words that begin with '='. The key before '=' is tested, so "pa=x" and
        // "newpassword=x" are refused.
        const qsizetype eq = w.indexOf(u'=');
        if (eq > 0 && passwordkey(w.left(eq))) return refusedtext;
    }
    return {};
}

bool numerictype(const QString &type)
{
    const QString t = type.trimmed().toUpper();
    // Only these four type names sort numerically; every other column sorts as text in getalldata.
    return t == u"INTEGER" || t == u"SMALLINT" || t == u"DECIMAL" || t == u"BIGINT";
}

QString tablesquery()
{
    // Lists the table names of both schemas, sorted by name.
    return QStringLiteral("select tabname from tables where tabschema='ADSM' or tabschema='TSMDB1' order by tabname");
}

std::optional<QString> columnsquery(const QString &table, QString *why)
{
    // The table is passed as a quoted literal; when sqlstring cannot produce one, no query is
    // returned and why holds the reason.
    const auto lit = sqlstring(table, why);
    if (!lit) return std::nullopt;
    return QStringLiteral("select distinct colname,typename from columns where tabname=") + *lit +
           QStringLiteral(" order by colname");
}

std::optional<QString> dataselect(const QString &table, const QStringList &cols, QString *why)
{
    if (cols.isEmpty()) {
        if (why) *why = QStringLiteral("You must select at least one column");
        return std::nullopt;
    }
    // The table name is checked along with the columns, because all of them are pasted into the
    // select unquoted.
    QStringList names = cols;
    names << table;
    for (const QString &n : std::as_const(names))
        if (!plainname(n)) {
            if (why) *why = QStringLiteral("%1 is not a name of the database").arg(n);
            return std::nullopt;
        }
    return QStringLiteral("select ") + cols.join(u',') + QStringLiteral(" from ") + table;
}

// Splits the select list at top-level commas and stops at whitespace followed by "from " outside
// quotes and parentheses. Example: "select a, count(b,c) as n from t" yields "a" and "count(b,c)
// as n". If the list contains "*", the result is empty, so showselect numbers the columns instead.
QStringList selecttitles(const QString &select)
{
    const QString t = select.trimmed();
    if (!dbexplisselect(t)) return {};
    QStringList out;
    QString cur;
    int depth = 0;
    bool quoted = false;
    // Starts right after "select"; dbexplisselect guarantees that the character at index 6 is
    // whitespace.
    for (qsizetype i = 6; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // The quote flag toggles before the checks, so the quote characters themselves are kept in
        // cur.
        if (c == u'\'') quoted = !quoted;
        if (!quoted) {
            if (c == u'(') ++depth;
            if (c == u')') --depth;
            // The last item is added only here, so a select with no top-level "from" yields just
            // the items before its last comma.
            if (depth == 0 && c.isSpace() && t.mid(i + 1, 5).compare(QLatin1StringView("from "), Qt::CaseInsensitive) == 0) {
                out << cur.trimmed();
                break;
            }
            if (depth == 0 && c == u',') {
                out << cur.trimmed();
                cur.clear();
                continue;
            }
        }
        cur += c;
    }
    if (!out.isEmpty() && out.first().startsWith(QLatin1StringView("distinct "), Qt::CaseInsensitive))
        out.first() = out.first().mid(9).trimmed();
    if (out.contains(QStringLiteral("*"))) return {};
    return out;
}

namespace {
class Tdbexpl_f final : public Tjtform
{
public:
    Tdbexpl_f()
        : Tjtform(69, QString::fromUtf8(formdescriptor(69)->caption), QString::fromUtf8(formdescriptor(69)->cls), false)
    {
        auto *top = new QWidget(body);
        auto *lay = new QHBoxLayout(top);
        lay->setContentsMargins(0, 0, 0, 0);
        auto *left = new QVBoxLayout;
        left->addWidget(new QLabel(QStringLiteral("Tables")));
        tables = new QListWidget;
        tables->setObjectName(QStringLiteral("tables"));
        left->addWidget(tables);
        lay->addLayout(left, 1);
        auto *mid = new QVBoxLayout;
        mid->addWidget(new QLabel(QStringLiteral("Columns")));
        columns = new QListWidget;
        columns->setObjectName(QStringLiteral("columns"));
        mid->addWidget(columns);
        auto *buts = new QHBoxLayout;
        auto *all = new QPushButton(QStringLiteral("Select all"));
        auto *none = new QPushButton(QStringLiteral("Deselect all"));
        getall = new QPushButton(QStringLiteral("Get all data"));
        buts->addWidget(all);
        buts->addWidget(none);
        buts->addWidget(getall);
        mid->addLayout(buts);
        lay->addLayout(mid, 1);
        auto *right = new QVBoxLayout;
        right->addWidget(new QLabel(QStringLiteral("Select or command")));
        cmdline = new QLineEdit;
        cmdline->setObjectName(QStringLiteral("cmdline"));
        right->addWidget(cmdline);
        auto *cbuts = new QHBoxLayout;
        sendbut = new QPushButton(QStringLiteral("Execute"));
        listbut = new QPushButton(QStringLiteral("&List"));
        cbuts->addWidget(sendbut);
        cbuts->addWidget(listbut);
        cbuts->addStretch(1);
        right->addLayout(cbuts);
        right->addStretch(1);
        lay->addLayout(right, 2);
        bodylayout->addWidget(top);
        // This grid shows both select results and command output.
        hg = addheadgrid();
        hg->setframetag(0);
        makepop1();
        initcols();

        // Picking a table reloads its column list.
        connect(tables, &QListWidget::currentTextChanged, this, [this](const QString &t) { listcolumns(t); });
        connect(all, &QPushButton::clicked, this, [this] { tickall(Qt::Checked); });
        connect(none, &QPushButton::clicked, this, [this] { tickall(Qt::Unchecked); });
        connect(getall, &QPushButton::clicked, this, [this] { getalldata(); });
        connect(sendbut, &QPushButton::clicked, this, [this] { sendline(); });
        connect(cmdline, &QLineEdit::returnPressed, this, [this] { sendline(); });
        connect(listbut, &QPushButton::clicked, this, [this] {
            QMenu m(this);
            // Choosing a history entry only copies it into the command line; it is sent on Execute
            // or Return.
            for (const QString &h : history) m.addAction(h, this, [this, h] { cmdline->setText(h); });
            if (history.isEmpty()) m.addAction(QStringLiteral("(no previous commands)"))->setEnabled(false);
            m.exec(listbut->mapToGlobal(QPoint(0, listbut->height())));
        });
        resize(1000, 600);
    }

    void buildcontent() override
    {
        if (gettingdata) return;
        startbuild();
        tgrid g;
        mydocmd(QStringLiteral("S"), tablesquery(), QString(), QString(), QString(), g);
        // The current table is kept across refreshes. On the first build "NODES" is chosen if it
        // is listed, and making it current fires currentTextChanged, which loads its columns.
        const QString was = tables->currentItem() ? tables->currentItem()->text() : QString();
        tables->clear();
        for (int r = 0; r < g.rows(); ++r) tables->addItem(g.cell(0, r).trimmed());
        setstatus(QString::number(g.rows()) + QStringLiteral(" tables"));
        const auto found = tables->findItems(was.isEmpty() ? QStringLiteral("NODES") : was, Qt::MatchExactly);
        if (!found.isEmpty()) tables->setCurrentItem(found.first());
        endbuild();
    }

    QListWidget *tables = nullptr, *columns = nullptr;
    QLineEdit *cmdline = nullptr;
    QPushButton *getall = nullptr, *sendbut = nullptr, *listbut = nullptr;
    Theadgrid_f *hg = nullptr;
    // Previously accepted lines, newest first and without duplicates.
    QStringList history;

private:
    void listcolumns(const QString &table)
    {
        columns->clear();
        if (table.isEmpty()) return;
        QString why;
        const auto q = columnsquery(table, &why);
        if (!q) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        tgrid g;
        mydocmd(QStringLiteral("S"), *q, QString(), QString(), QString(), g);
        for (int r = 0; r < g.rows(); ++r) {
            const QString name = g.cell(0, r).trimmed(), type = g.cell(1, r).trimmed();
            // The visible text shows both name and type; the bare name and type are stored in
            // UserRole and UserRole + 1 for getalldata.
            auto *it = new QListWidgetItem(name + QStringLiteral("  (") + type + u')', columns);
            it->setData(Qt::UserRole, name);
            it->setData(Qt::UserRole + 1, type);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
    }

    void tickall(Qt::CheckState s)
    {
        for (int i = 0; i < columns->count(); ++i) columns->item(i)->setCheckState(s);
    }

    void getalldata()
    {
        QStringList names;
        std::vector<tgridcolumn> cols;
        for (int i = 0; i < columns->count(); ++i) {
            const QListWidgetItem *it = columns->item(i);
            if (it->checkState() != Qt::Checked) continue;
            names << it->data(Qt::UserRole).toString();
            tgridcolumn c;
            c.title = names.last();
            // Numeric columns sort by value, all others as text.
            c.textsort = !numerictype(it->data(Qt::UserRole + 1).toString());
            c.width = 110;
            cols.push_back(c);
        }
        QString why;
        // With no current table, dataselect rejects the empty name through plainname, and its
        // message is shown.
        const QString table = tables->currentItem() ? tables->currentItem()->text() : QString();
        const auto sel = dataselect(table, names, &why);
        if (!sel) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        showselect(*sel, std::move(cols));
    }

    void showselect(const QString &sel, std::vector<tgridcolumn> cols)
    {
        auto g = std::make_shared<tgrid>();
        startbuild();
        mydocmd(QStringLiteral("S"), sel, QString(), QString(), QString(), *g);
        // When the column list supplied no columns, titles come from the select text. The loop
        // runs at least once, so an answer with no columns still gets one column. Example: three
        // result columns with titles {"a","b"} give "a", "b" and "3".
        if (cols.empty()) {
            const QStringList titles = selecttitles(sel);
            for (int c = 0; c < std::max<int>(g->cols(), 1); ++c) {
                tgridcolumn col;
                col.title = c < titles.size() ? titles[c] : QString::number(c + 1);
                col.width = 110;
                cols.push_back(col);
            }
        }
        show(g, std::move(cols));
        endbuild();
    }

    void show(const std::shared_ptr<tgrid> &g, std::vector<tgridcolumn> cols)
    {
        const int n = g->rows();
        hg->setcolumns(std::move(cols));
        // An empty answer clears the grid instead of adding an empty block; the columns are set in
        // both cases.
        if (n == 0) {
            hg->clear();
        } else {
            tgriddata d;
            d.addblock(g);
            hg->setrows(std::move(d));
        }
        hg->adjustgrid();
        setstatus(QString::number(n) + QStringLiteral(" rows"));
    }

    void sendline()
    {
        const QString text = cmdline->text().trimmed();
        if (const QString why = dbexplrefusal(text); !why.isEmpty()) {
            prompter().msgbox(why, QStringLiteral("Error"));
            return;
        }
        // Moving the text to the front keeps the history free of duplicates.
        history.removeAll(text);
        history.prepend(text);
        if (dbexplisselect(text)) {
            showselect(text, {});
            return;
        }
        startbuild();
        int rc = 0;
        QString escaped = text;
        // Every '%' is doubled before sending; for example "q x%" is sent as "q x%%".
        escaped.replace(u'%', QStringLiteral("%%"));
        const QString out = textanswer(QStringLiteral("O"), escaped, mytserv(), mytcol(), &rc);
        auto g = std::make_shared<tgrid>();
        // Each non-empty output line, ended by LF or CRLF, becomes one row of a single-column
        // grid.
        for (const QString &l : out.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts))
            g->appendrow({l});
        tgridcolumn c;
        c.title = QStringLiteral("Output");
        c.width = 800;
        show(g, {c});
        endbuild();
    }
};
}  // namespace

// Registers the explorer under tag 69.
extern const tspecialwindow spc_dbexpl{69, [](const ttabledef *) -> Tjtform * { return new Tdbexpl_f; }};
