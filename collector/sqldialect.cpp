/*
 * Translates a select written in the storage server's dialect into SQLite SQL, checking tables and
 * columns against the schema for the given server version. tokenize splits the text into
 * identifiers, numbers, strings and operators. tparser walks those tokens by recursive descent and
 * builds SQLite text for each part. Through texpr it tracks whether a value is a time stamp, a
 * duration, text or a plain string literal, which lets it rewrite date arithmetic, comparisons and
 * time functions. Scopes chain outward, so sub-selects see the FROM sources that enclose them.
 * Every fault is thrown as a tsqlerror with a server-style message, which translateselect turns
 * into return code 3; recursion depth and output length are both bounded.
 */
#include "sqldialect.h"
#include "schema.h"
#include <QRegularExpression>
#include <QSet>
#include <vector>

namespace {

enum class tk { ident, number, string, op, end };

struct ttoken
{
    tk kind = tk::end;
    QString text;  // identifiers upper-cased; strings without quotes
};

// Thrown anywhere in tokenizing or parsing, and caught only in translateselect, which turns it
// into the result's message.
struct tsqlerror
{
    QString message;
};

// Far above any statement a person or the viewer writes, far below what
// the recursive descent could take before it runs out of stack.
constexpr int maxdepth = 200;
// The translation repeats some parts (a time stamp difference shown as a
// number names its operand four times): its output is bounded too.
constexpr qsizetype maxsqlchars = 1'000'000;

// Statement texts from the viewer are short; the tokenizer keeps it simple.
std::vector<ttoken> tokenize(const QString &s)
{
    std::vector<ttoken> out;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Identifiers may go on with letters, digits, _, $ and #, and are upper-cased, so names
        // match the schema in any letter case.
        if (c.isLetter() || c == '_') {
            int j = i + 1;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == '_' || s.at(j) == '$' || s.at(j) == '#')) ++j;
            out.push_back({tk::ident, s.mid(i, j - i).toUpper()});
            i = j;
            continue;
        }
        // A number may start with a dot (".5") and takes one fractional part. It takes an exponent
        // only when digits follow the e, optionally after a sign: "1e5" and "2.5E-3" are single
        // tokens, while in "3e" the e starts an identifier.
        if (c.isDigit() || (c == '.' && i + 1 < n && s.at(i + 1).isDigit())) {
            int j = i;
            while (j < n && s.at(j).isDigit()) ++j;
            if (j < n && s.at(j) == '.') {
                ++j;
                while (j < n && s.at(j).isDigit()) ++j;
            }
            if (j < n && (s.at(j) == 'e' || s.at(j) == 'E') && j + 1 < n &&
                (s.at(j + 1).isDigit() ||
                 ((s.at(j + 1) == '-' || s.at(j + 1) == '+') && j + 2 < n && s.at(j + 2).isDigit()))) {
                j += 2;
                while (j < n && s.at(j).isDigit()) ++j;
            }
            out.push_back({tk::number, s.mid(i, j - i)});
            i = j;
            continue;
        }
        // Inside a string a doubled quote stands for one quote, so 'it''s' gives it's; a string
        // with no closing quote is refused.
        if (c == '\'') {
            QString v;
            int j = i + 1;
            for (;;) {
                if (j >= n) throw tsqlerror{QStringLiteral("ANR2904E Unexpected end of SQL statement: missing quote.")};
                if (s.at(j) == '\'') {
                    if (j + 1 < n && s.at(j + 1) == '\'') {
                        v += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                v += s.at(j++);
            }
            out.push_back({tk::string, v});
            // Moves past the closing quote.
            i = j + 1;
            continue;
        }
        // A double-quoted name is upper-cased and must still have the shape of a plain identifier,
        // so quoting cannot bring blanks or punctuation into a name.
        if (c == '"') {
            const int j = s.indexOf('"', i + 1);
            if (j < 0) throw tsqlerror{QStringLiteral("ANR2904E Unexpected end of SQL statement: missing quote.")};
            const QString name = s.mid(i + 1, j - i - 1).toUpper();
            static const QRegularExpression plain(QStringLiteral("^[A-Z_][A-Z0-9_$#]*$"));
            if (!plain.match(name).hasMatch())
                throw tsqlerror{QStringLiteral("ANR2906E Unexpected SQL token - '\"%1\"'.").arg(name)};
            out.push_back({tk::ident, name});
            i = j + 1;
            continue;
        }
        static const QStringList two = {QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="),
                                        QStringLiteral(">="), QStringLiteral("||"), QStringLiteral("^="),
                                        QStringLiteral("¬=")};
        // Two-character operators are tried before single ones, so "<=" is not split; all the
        // spellings of inequality become <>.
        const QString pair = s.mid(i, 2);
        if (two.contains(pair)) {
            out.push_back(
                {tk::op, pair == QLatin1String("!=") || pair == QLatin1String("^=") || pair == QStringLiteral("¬=")
                             ? QStringLiteral("<>")
                             : pair});
            i += 2;
            continue;
        }
        // These are the only single characters an expression may use; anything else, such as ";"
        // or "%", is refused.
        if (QStringLiteral("=<>+-*/(),.").contains(c)) {
            out.push_back({tk::op, QString(c)});
            ++i;
            continue;
        }
        throw tsqlerror{QStringLiteral("ANR2906E Unexpected SQL token - '%1'.").arg(c)};
    }
    // The closing end token lets the parser look past the last real token without bounds checks.
    out.push_back({tk::end, QString()});
    return out;
}

// Kinds of expression values the translation has to know about.
enum class vk { other, timestamp, duration, text };

struct texpr
{
    texpr() = default;
    texpr(QString s, vk k = vk::other) : sql(std::move(s)), kind(k) {}
    QString sql;
    vk kind = vk::other;
    bool literal = false;  // a plain string literal (can be widened to a time stamp)
    // The unquoted text of that literal, kept so widened can recognise a date or time stamp.
    QString lit;
};

struct tsource
{
    QString alias;  // upper case; the table name when none given
    // Null for a sub-select in FROM, whose columns are then not checked.
    const tschematable *table = nullptr;
    QStringList derivedcols;  // for a sub-select in FROM
};

struct tscope
{
    std::vector<tsource> sources;
    // Aliases from the select list, which references parsed later in this select may use by name.
    QStringList itemaliases;
    // The enclosing select's scope, so correlated sub-selects find outer sources; null at the top
    // level.
    const tscope *outer = nullptr;
};

const QSet<QString> &reserved()
{
    // Words that cannot be names or aliases; this is also what keeps an alias without AS from
    // swallowing a following FROM or WHERE.
    static const QSet<QString> r = {
        "SELECT", "FROM",   "WHERE",  "GROUP",    "ORDER",  "BY",     "HAVING", "AND",       "OR",     "NOT",  "IN",
        "IS",     "NULL",   "LIKE",   "BETWEEN",  "EXISTS", "AS",     "ON",     "JOIN",      "INNER",  "LEFT", "RIGHT",
        "OUTER",  "FULL",   "CROSS",  "DISTINCT", "ALL",    "UNION",  "EXCEPT", "INTERSECT", "ASC",    "DESC", "FETCH",
        "CASE",   "WHEN",   "THEN",   "ELSE",     "END",    "ESCAPE", "WITH",   "INTO",      "VALUES", "SET",  "UPDATE",
        "DELETE", "INSERT", "CREATE", "DROP",     "ALTER",  "ATTACH", "DETACH", "PRAGMA",    "REPLACE"};
    return r;
}

const QSet<QString> &timeunits()
{
    // Unit words that turn the number before them into a labelled duration, in singular and
    // plural.
    static const QSet<QString> u = {"DAY",     "DAYS",  "HOUR",   "HOURS", "MINUTE", "MINUTES",     "SECOND",
                                    "SECONDS", "MONTH", "MONTHS", "YEAR",  "YEARS",  "MICROSECOND", "MICROSECONDS"};
    return u;
}

// A literal's line ends and other control characters never reach SQLite
// as they are: each goes in as char(n), so the text handed on stays one line.
QString quoted(const QString &v)
{
    QString out;
    QString run;
    // flush(true) writes a quoted run even when it is empty; that happens only for a value with no
    // control characters, so an empty value becomes ''.
    auto flush = [&](bool always) {
        if (run.isEmpty() && !always) return;
        if (!out.isEmpty()) out += QStringLiteral("||");
        out += '\'' + run + '\'';
        run.clear();
    };
    bool control = false;
    for (const QChar c : v) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            flush(false);
            if (!out.isEmpty()) out += QStringLiteral("||");
            out += QStringLiteral("char(%1)").arg(c.unicode());
            control = true;
            continue;
        }
        if (c == u'\'')
            run += QStringLiteral("''");
        else
            run += c;
    }
    flush(!control);
    // A, then a line end, then b gives ('a'||char(10)||'b'); the parentheses keep the
    // concatenation a single operand wherever it is placed.
    return control ? '(' + out + ')' : out;
}

// Double quotes make the name a SQLite identifier even where it matches a SQLite keyword.
QString qid(const QString &name) { return '"' + name + '"'; }

void bounded(const QString &sql)
{
    // Checked after each step that can repeat text, so growth stops early instead of after the
    // whole statement.
    if (sql.size() > maxsqlchars)
        throw tsqlerror{QStringLiteral("ANR2938E The SQL statement cannot be run: it is too complex.")};
}

// A strftime format for the stored time stamp shape, with the microseconds always zero.
const QString tsfmt = QStringLiteral("'%Y-%m-%d %H:%M:%S.000000'");

class tparser
{
public:
    tparser(std::vector<ttoken> toks, int vers, QString nowfunc)
        : t_(std::move(toks)), vers_(vers), now_(std::move(nowfunc))
    {}

    QString statement()
    {
        // The top-level select has no outer scope, and any tokens left after it are refused.
        QString sql = select(nullptr);
        if (peek().kind != tk::end) unexpected();
        return sql;
    }

private:
    std::vector<ttoken> t_;
    size_t p_ = 0;
    int vers_;
    QString now_;
    int depth_ = 0;

    // Held by every step that may recurse: past maxdepth the statement is
    // refused at the token where it went too deep.
    struct tdeeper
    {
        explicit tdeeper(tparser &p) : p_(p)
        {
            // The count is undone before throwing, because a destructor does not run for a
            // constructor that throws.
            if (++p_.depth_ > maxdepth) {
                --p_.depth_;
                p_.unexpected();
            }
        }
        ~tdeeper() { --p_.depth_; }
        tparser &p_;
    };

    // Past the end, peek keeps returning the final end token.
    const ttoken &peek(size_t ahead = 0) const { return t_[std::min(p_ + ahead, t_.size() - 1)]; }
    ttoken next()
    {
        ttoken t = peek();
        // next never moves past the end token.
        if (p_ < t_.size() - 1) ++p_;
        return t;
    }
    bool iskw(const char *kw, size_t ahead = 0) const
    {
        return peek(ahead).kind == tk::ident && peek(ahead).text == QLatin1String(kw);
    }
    bool isop(const char *op, size_t ahead = 0) const
    {
        return peek(ahead).kind == tk::op && peek(ahead).text == QLatin1String(op);
    }
    bool acceptkw(const char *kw)
    {
        if (!iskw(kw)) return false;
        next();
        return true;
    }
    bool acceptop(const char *op)
    {
        if (!isop(op)) return false;
        next();
        return true;
    }
    [[noreturn]] void unexpected() const
    {
        const ttoken &t = peek();
        if (t.kind == tk::end) throw tsqlerror{QStringLiteral("ANR2904E Unexpected end of SQL statement.")};
        // String tokens are shown quoted again, with quotes doubled, as the user would have
        // written them.
        const QString shown =
            t.kind == tk::string ? '\'' + QString(t.text).replace('\'', QStringLiteral("''")) + '\'' : t.text;
        throw tsqlerror{QStringLiteral("ANR2906E Unexpected SQL token - '%1'.").arg(shown)};
    }
    void expectkw(const char *kw)
    {
        if (!acceptkw(kw)) unexpected();
    }
    void expectop(const char *op)
    {
        if (!acceptop(op)) unexpected();
    }
    QString identifier()
    {
        // Reserved words cannot serve as names.
        if (peek().kind != tk::ident || reserved().contains(peek().text)) unexpected();
        return next().text;
    }

    // ---- select ------------------------------------------------------------
    QString select(const tscope *outer)
    {
        const tdeeper deeper(*this);
        expectkw("SELECT");
        tscope scope;
        scope.outer = outer;
        QString out = QStringLiteral("SELECT ");
        if (acceptkw("DISTINCT"))
            out += QStringLiteral("DISTINCT ");
        else
            acceptkw("ALL");

        // The select list refers to the FROM sources, which come later: find
        // them first, then come back.
        const size_t liststart = p_;
        // Done in two passes. The select list is skipped to find FROM, and the FROM list is parsed
        // to fill the scope. The parser then rewinds, parses the list against those sources, and
        // jumps back to just after FROM. In SELECT A.NODE_NAME FROM NODES A, A resolves only
        // because NODES A was read first.
        skiptofrom();
        QString from;
        if (acceptkw("FROM"))
            from = fromlist(scope);
        else
            unexpected();
        const size_t afterfrom = p_;
        p_ = liststart;
        QStringList items;
        do {
            items << selectitem(scope);
        } while (acceptop(","));
        // The re-parsed list must end exactly at FROM; if it does not, an item left tokens unread.
        if (!iskw("FROM")) unexpected();
        p_ = afterfrom;
        out += items.join(',') + QStringLiteral(" FROM ") + from;

        if (acceptkw("WHERE")) out += QStringLiteral(" WHERE ") + expr(scope).sql;
        if (acceptkw("GROUP")) {
            expectkw("BY");
            QStringList g;
            do {
                g << expr(scope).sql;
            } while (acceptop(","));
            out += QStringLiteral(" GROUP BY ") + g.join(',');
        }
        if (acceptkw("HAVING")) out += QStringLiteral(" HAVING ") + expr(scope).sql;
        // A set operator parses the rest as another select with the same outer scope. Returning at
        // once means any ORDER BY or FETCH after it is consumed by that last select.
        while (iskw("UNION") || iskw("EXCEPT") || iskw("INTERSECT")) {
            out += ' ' + next().text;
            if (acceptkw("ALL")) out += QStringLiteral(" ALL");
            out += ' ' + select(outer);
            return out;  // the last part carries the order
        }
        if (acceptkw("ORDER")) {
            expectkw("BY");
            QStringList o;
            do {
                QString e = expr(scope).sql;
                if (acceptkw("ASC"))
                    e += QStringLiteral(" ASC");
                else if (acceptkw("DESC"))
                    e += QStringLiteral(" DESC");
                o << e;
            } while (acceptop(","));
            out += QStringLiteral(" ORDER BY ") + o.join(',');
        }
        // FETCH FIRST n ROWS ONLY becomes LIMIT n. FIRST and NEXT, and ROW and ROWS, are
        // interchangeable, and without a number n is 1, so FETCH NEXT ROW ONLY gives LIMIT 1.
        if (acceptkw("FETCH")) {
            if (!acceptkw("FIRST")) expectkw("NEXT");
            QString n = QStringLiteral("1");
            if (peek().kind == tk::number) n = next().text;
            if (!acceptkw("ROWS")) expectkw("ROW");
            expectkw("ONLY");
            out += QStringLiteral(" LIMIT ") + QString::number(n.toLongLong());
        }
        return out;
    }

    // Skips the select list to its FROM, minding parentheses.
    void skiptofrom()
    {
        // Stops at a FROM at depth zero, at an unmatched ")" (the end of an enclosing sub-select),
        // or at the end token; a FROM inside parentheses belongs to a sub-select.
        int depth = 0;
        while (peek().kind != tk::end) {
            if (isop("("))
                ++depth;
            else if (isop(")")) {
                if (depth == 0) return;
                --depth;
            } else if (depth == 0 && iskw("FROM"))
                return;
            next();
        }
    }

    QString selectitem(tscope &scope)
    {
        // A bare * or Q.* is passed through; Q must name a source in this scope or an outer one.
        if (acceptop("*")) return QStringLiteral("*");
        if (peek().kind == tk::ident && isop(".", 1) && isop("*", 2)) {
            const QString q = next().text;
            next();
            next();
            const tsource *src = findsource(scope, q);
            if (!src)
                throw tsqlerror{QStringLiteral("ANR2940E The reference '%1.*' is an unknown SQL column name.").arg(q)};
            return qid(q) + QStringLiteral(".*");
        }
        texpr e = expr(scope);
        QString alias;
        // An alias without AS is taken when the next word is not reserved: in SELECT NODE_NAME N
        // FROM ..., N becomes the alias.
        if (acceptkw("AS"))
            alias = identifier();
        else if (peek().kind == tk::ident && !reserved().contains(peek().text))
            alias = next().text;
        if (!alias.isEmpty()) {
            scope.itemaliases << alias;
            return e.sql + QStringLiteral(" AS ") + qid(alias);
        }
        return e.sql;
    }

    QString fromlist(tscope &scope)
    {
        // Commas and joins add their sources left to right to the same scope, so each ON condition
        // sees every source read so far.
        QString out = tableref(scope);
        for (;;) {
            if (acceptop(",")) {
                out += ',' + tableref(scope);
                continue;
            }
            QString join;
            if (acceptkw("JOIN"))
                join = QStringLiteral(" JOIN ");
            else if (iskw("INNER") && iskw("JOIN", 1)) {
                next();
                next();
                join = QStringLiteral(" JOIN ");
            } else if (iskw("LEFT")) {
                next();
                acceptkw("OUTER");
                expectkw("JOIN");
                join = QStringLiteral(" LEFT JOIN ");
            } else if (iskw("CROSS")) {
                next();
                expectkw("JOIN");
                join = QStringLiteral(" CROSS JOIN ");
            }
            if (join.isEmpty()) break;
            out += join + tableref(scope);
            // Every join except CROSS JOIN needs an ON condition.
            if (join != QLatin1String(" CROSS JOIN ")) {
                expectkw("ON");
                out += QStringLiteral(" ON ") + expr(scope).sql;
            }
        }
        return out;
    }

    QString tableref(tscope &scope)
    {
        tsource src;
        QString out;
        if (acceptop("(")) {
            // A sub-select in FROM sees only the outer scope, not its sibling sources, and it must
            // have an alias.
            out = '(' + select(scope.outer) + ')';
            expectop(")");
            acceptkw("AS");
            src.alias = identifier();
            out += ' ' + qid(src.alias);
        } else {
            const QString name = identifier();
            // A schema prefix as the catalogue shows it is accepted and dropped.
            QString table = name;
            // A schema prefix is recognised only when an identifier follows the dot.
            if (isop(".") && peek(1).kind == tk::ident) {
                next();
                table = identifier();
            }
            // The table must exist in the schema for the server version vers_.
            src.table = schematable(table, vers_);
            if (!src.table)
                throw tsqlerror{QStringLiteral("ANR2949E The reference '%1' is an unknown SQL table name.").arg(table)};
            out = qid(src.table->name);
            src.alias = src.table->name;
            if (acceptkw("AS"))
                src.alias = identifier();
            else if (peek().kind == tk::ident && !reserved().contains(peek().text))
                src.alias = next().text;
            // An alias is written only when it differs from the table name; otherwise the quoted
            // table name serves as its own alias.
            if (src.alias != src.table->name) out += ' ' + qid(src.alias);
        }
        scope.sources.push_back(src);
        return out;
    }

    const tsource *findsource(const tscope &scope, const QString &q) const
    {
        // Inner scopes are searched first, so an alias inside a sub-select hides one of the same
        // name outside.
        for (const tscope *s = &scope; s; s = s->outer)
            for (const auto &src : s->sources)
                if (src.alias == q) return &src;
        return nullptr;
    }

    texpr column(const tscope &scope, const QString &q, const QString &col)
    {
        texpr e;
        // A qualified column needs a known alias; for a real table the column must also exist in
        // that table's schema for this version, while a sub-select source takes any column.
        if (!q.isEmpty()) {
            const tsource *src = findsource(scope, q);
            if (!src)
                throw tsqlerror{
                    QStringLiteral("ANR2940E The reference '%1.%2' is an unknown SQL column name.").arg(q, col)};
            if (src->table) {
                const QString type = schemacoltype(*src->table, col, vers_);
                if (type.isEmpty())
                    throw tsqlerror{
                        QStringLiteral("ANR2940E The reference '%1.%2' is an unknown SQL column name.").arg(q, col)};
                e.kind = kindof(type);
            }
            e.sql = qid(q) + '.' + qid(col);
            return e;
        }
        // An unqualified column is looked up scope by scope, inner first: the scope's tables in
        // FROM order, then its select-list aliases, then any sub-select source, which accepts
        // every name. The first hit gives the kind, and the SQL stays unqualified.
        for (const tscope *s = &scope; s; s = s->outer) {
            for (const auto &src : s->sources) {
                if (!src.table) continue;
                const QString type = schemacoltype(*src.table, col, vers_);
                if (!type.isEmpty()) {
                    e.kind = kindof(type);
                    e.sql = qid(col);
                    return e;
                }
            }
            if (s->itemaliases.contains(col)) {
                e.sql = qid(col);
                return e;
            }
            // columns of a sub-select in FROM are not checked one by one
            for (const auto &src : s->sources)
                if (!src.table) {
                    e.sql = qid(col);
                    return e;
                }
        }
        throw tsqlerror{QStringLiteral("ANR2940E The reference '%1' is an unknown SQL column name.").arg(col)};
    }

    static vk kindof(const QString &type)
    {
        // Only TIMESTAMP and VARCHAR columns get a kind of their own; every other type counts as
        // other.
        if (type == QLatin1String("TIMESTAMP")) return vk::timestamp;
        if (type == QLatin1String("VARCHAR")) return vk::text;
        return vk::other;
    }

    // ---- expressions ---------------------------------------------------------
    texpr expr(const tscope &scope, bool keepduration = false)
    {
        const tdeeper deeper(*this);
        texpr e = orexpr(scope);
        // A duration becomes the server's number form at the end of any expression, unless the
        // caller keeps it, as function arguments for time parts and parenthesised expressions do.
        if (e.kind == vk::duration && !keepduration) e = durationnumber(e);
        return e;
    }

    // A time stamp difference shown as the server shows it: DDDDDDHHMMSS.
    static texpr durationnumber(const texpr &d)
    {
        texpr e;
        const QString s = '(' + d.sql + ')';
        // 90061 seconds gives 1 day, 90061/3600%24 = 1 hour, 90061/60%60 = 1 minute and 1 second,
        // so 1*1000000+1*10000+1*100+1 = 1010101.
        e.sql = QStringLiteral("((%1/86400)*1000000+(%1/3600%24)*10000+(%1/60%60)*100+%1%60)").arg(s);
        // Each nested duration repeats its operand four times, so the length is checked at once.
        bounded(e.sql);
        return e;
    }

    texpr orexpr(const tscope &scope)
    {
        texpr e = andexpr(scope);
        while (acceptkw("OR")) {
            const texpr r = andexpr(scope);
            // OR and AND results lose any kind and are plain conditions.
            e = texpr{std::move(e.sql) + QStringLiteral(" OR ") + r.sql};
        }
        return e;
    }

    texpr andexpr(const tscope &scope)
    {
        texpr e = notexpr(scope);
        while (acceptkw("AND")) {
            const texpr r = notexpr(scope);
            e = texpr{std::move(e.sql) + QStringLiteral(" AND ") + r.sql};
        }
        return e;
    }

    texpr notexpr(const tscope &scope)
    {
        if (acceptkw("NOT")) {
            const tdeeper deeper(*this);
            // Each NOT recurses and so counts toward the depth; a long run of NOTs stops at
            // maxdepth.
            return texpr{QStringLiteral("NOT ") + notexpr(scope).sql};
        }
        return predicate(scope);
    }

    // A string literal compared with a time stamp is widened to the stored form.
    static QString widened(const texpr &lit, const texpr &other)
    {
        // Only a plain string literal facing a time stamp value is rewritten. YYYY-MM-DD-HH.MM.SS
        // or YYYY-MM-DD HH:MM:SS gains a fixed separator layout and .000000, a bare YYYY-MM-DD
        // gets midnight, and other shapes stay as written.
        if (!lit.literal || other.kind != vk::timestamp) return lit.sql;
        static const QRegularExpression full(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d[ -]\\d\\d[:.]\\d\\d[:.]\\d\\d$"));
        static const QRegularExpression dateonly(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$"));
        QString v = lit.lit;
        if (full.match(v).hasMatch()) {
            // Positions 10, 13 and 16 are the separators after the date, the hour and the minute.
            v[10] = ' ';
            v[13] = ':';
            v[16] = ':';
            return quoted(v + QStringLiteral(".000000"));
        }
        if (dateonly.match(v).hasMatch()) return quoted(v + QStringLiteral(" 00:00:00.000000"));
        return lit.sql;
    }

    texpr predicate(const tscope &scope)
    {
        if (iskw("EXISTS")) {
            next();
            expectop("(");
            // The EXISTS sub-select gets this scope as its outer one, so it can refer to this
            // select's sources.
            const QString sub = select(&scope);
            expectop(")");
            return texpr{QStringLiteral("EXISTS (") + sub + ')'};
        }
        texpr l = additive(scope);
        static const QStringList cmp = {"=", "<>", "<", ">", "<=", ">="};
        if (peek().kind == tk::op && cmp.contains(peek().text)) {
            const QString op = next().text;
            // A duration is turned into a number before the comparison, so both sides are in the
            // server's number form.
            if (l.kind == vk::duration) l = durationnumber(l);
            // quantified comparison with a sub-select
            if ((iskw("ANY") || iskw("SOME") || iskw("ALL")) && isop("(", 1)) unexpected();
            texpr r = additive(scope);
            if (r.kind == vk::duration) r = durationnumber(r);
            // Each side is widened against the other, so a literal works on either side of a time
            // stamp column.
            return texpr{widened(l, r) + ' ' + op + ' ' + widened(r, l)};
        }
        bool neg = false;
        // NOT after an operand is taken only when LIKE, BETWEEN or IN follows it.
        if (iskw("NOT") && (iskw("LIKE", 1) || iskw("BETWEEN", 1) || iskw("IN", 1))) {
            next();
            neg = true;
        }
        const QString notword = neg ? QStringLiteral(" NOT") : QString();
        if (l.kind == vk::duration && (iskw("LIKE") || iskw("BETWEEN") || iskw("IN") || iskw("IS")))
            l = durationnumber(l);
        if (acceptkw("LIKE")) {
            const texpr r = additive(scope);
            // The LIKE pattern is not widened; it stays as given.
            QString out = l.sql + notword + QStringLiteral(" LIKE ") + r.sql;
            if (acceptkw("ESCAPE")) out += QStringLiteral(" ESCAPE ") + additive(scope).sql;
            return texpr{out};
        }
        if (acceptkw("BETWEEN")) {
            const texpr a = additive(scope);
            expectkw("AND");
            const texpr b = additive(scope);
            return texpr{l.sql + notword + QStringLiteral(" BETWEEN ") + widened(a, l) + QStringLiteral(" AND ") +
                         widened(b, l)};
        }
        if (acceptkw("IN")) {
            expectop("(");
            QString inner;
            // An IN sub-select sees this scope; in a value list, each item is widened against the
            // left side.
            if (iskw("SELECT"))
                inner = select(&scope);
            else {
                QStringList list;
                do {
                    list << widened(additive(scope), l);
                } while (acceptop(","));
                inner = list.join(',');
            }
            expectop(")");
            return texpr{l.sql + notword + QStringLiteral(" IN (") + inner + ')'};
        }
        if (neg) unexpected();
        if (acceptkw("IS")) {
            const bool isnot = acceptkw("NOT");
            expectkw("NULL");
            return texpr{l.sql + (isnot ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"))};
        }
        return l;
    }

    texpr additive(const tscope &scope)
    {
        texpr e = multiplicative(scope);
        for (;;) {
            QString op;
            if (isop("+") || isop("-") || isop("||"))
                op = next().text;
            else
                break;
            texpr r = multiplicative(scope);
            // a labelled duration: <number> DAYS, HOURS ...
            if (peek().kind == tk::ident && timeunits().contains(peek().text) && op != QLatin1String("||")) {
                QString unit = next().text;
                if (unit.endsWith('S')) unit.chop(1);
                unit = unit.toLower() + 's';
                // The left side of a shift must not be a duration.
                if (e.kind != vk::timestamp && e.kind != vk::other && e.kind != vk::text)
                    throw tsqlerror{
                        QStringLiteral("ANR2916E The SQL data types are incompatible for operator '%1'.").arg(op)};
                QString amount = '(' + r.sql + ')';
                // SQLite has no microsecond modifier, so microseconds go in as fractional seconds:
                // 500000 MICROSECONDS becomes 0.5 seconds.
                if (unit == QLatin1String("microseconds")) {
                    amount = '(' + amount + QStringLiteral("/1000000.0)");
                    unit = QStringLiteral("seconds");
                }
                texpr t;
                t.kind = vk::timestamp;
                t.sql = QStringLiteral("strftime(%1,%2,'%3'||%4||' %5')")
                            .arg(tsfmt, e.sql, op == QLatin1String("-") ? QStringLiteral("-") : QStringLiteral("+"),
                                 amount, unit);
                e = t;
                continue;
            }
            // Time stamp minus time stamp gives a duration in whole seconds through
            // strftime('%s'); it is shown as DDDDDDHHMMSS unless it is kept.
            if (op == QLatin1String("-") && e.kind == vk::timestamp && r.kind == vk::timestamp) {
                texpr d;
                d.kind = vk::duration;
                d.sql = QStringLiteral("CAST(strftime('%s',%1)-strftime('%s',%2) AS INTEGER)").arg(e.sql, r.sql);
                e = d;
                continue;
            }
            // Other arithmetic turns any duration into a number first; the result is text for ||
            // and other for + and -.
            if (e.kind == vk::duration) e = durationnumber(e);
            if (r.kind == vk::duration) r = durationnumber(r);
            // spaced, so that a minus before a negative operand never makes "--"
            e = texpr{std::move(e.sql) + ' ' + op + ' ' + r.sql, op == QLatin1String("||") ? vk::text : vk::other};
        }
        return e;
    }

    texpr multiplicative(const tscope &scope)
    {
        texpr e = unary(scope);
        while (isop("*") || isop("/")) {
            const QString op = next().text;
            texpr r = unary(scope);
            // Products and quotients lose any kind, with durations turned into numbers first.
            if (e.kind == vk::duration) e = durationnumber(e);
            if (r.kind == vk::duration) r = durationnumber(r);
            e = texpr{std::move(e.sql) + ' ' + op + ' ' + r.sql};
        }
        return e;
    }

    texpr unary(const tscope &scope)
    {
        if (isop("-") || isop("+")) {
            const tdeeper deeper(*this);
            const bool minus = next().text == QLatin1String("-");
            texpr e = unary(scope);
            // Unary plus returns the operand unchanged, kind included; unary minus drops the kind.
            if (!minus) return e;
            // in parentheses: "- -1" must not become a comment
            return texpr{QStringLiteral("(-") + e.sql + ')'};
        }
        return primary(scope);
    }

    texpr primary(const tscope &scope)
    {
        const ttoken t = peek();
        if (t.kind == tk::number) {
            next();
            // Numbers are passed on exactly as written.
            return texpr{t.text};
        }
        if (t.kind == tk::string) {
            next();
            texpr e{quoted(t.text), vk::text};
            // Marked as a literal, with its raw text, so widened can recognise it against a time
            // stamp.
            e.literal = true;
            e.lit = t.text;
            return e;
        }
        if (acceptop("(")) {
            if (iskw("SELECT")) {
                const QString sub = select(&scope);
                expectop(")");
                return texpr{'(' + sub + ')'};
            }
            // The kind, including a duration, survives the parentheses; literal is cleared, so a
            // string in parentheses is never widened.
            texpr e = expr(scope, true);
            expectop(")");
            e.sql = '(' + e.sql + ')';
            e.literal = false;
            return e;
        }
        if (t.kind != tk::ident) unexpected();
        if (t.text == QLatin1String("NULL")) {
            next();
            return texpr{QStringLiteral("NULL")};
        }
        // CURRENT TIMESTAMP may be one word or two and becomes the simulation's now function,
        // typed as a time stamp; CURRENT DATE and CURRENT TIME wrap it in date() and time().
        if (t.text == QLatin1String("CURRENT_TIMESTAMP") ||
            (t.text == QLatin1String("CURRENT") && iskw("TIMESTAMP", 1))) {
            next();
            if (t.text == QLatin1String("CURRENT")) next();
            return texpr{now_, vk::timestamp};
        }
        if (t.text == QLatin1String("CURRENT_DATE") || (t.text == QLatin1String("CURRENT") && iskw("DATE", 1))) {
            next();
            if (t.text == QLatin1String("CURRENT")) next();
            return texpr{QStringLiteral("date(%1)").arg(now_), vk::text};
        }
        if (t.text == QLatin1String("CURRENT_TIME") || (t.text == QLatin1String("CURRENT") && iskw("TIME", 1))) {
            next();
            if (t.text == QLatin1String("CURRENT")) next();
            return texpr{QStringLiteral("time(%1)").arg(now_), vk::text};
        }
        if (t.text == QLatin1String("CASE")) return caseexpr(scope);
        if (t.text == QLatin1String("CAST")) {
            next();
            expectop("(");
            const texpr v = expr(scope);
            expectkw("AS");
            const QString type = identifier();
            // A length or precision such as DECIMAL(10,2) is read and dropped.
            if (acceptop("(")) {
                do {
                    if (peek().kind != tk::number) unexpected();
                    next();
                } while (acceptop(","));
                expectop(")");
            }
            expectop(")");
            return converted(type, v);
        }
        if (reserved().contains(t.text)) unexpected();
        next();
        // An identifier followed by "(" is a function call; Q.COL is a qualified column, and
        // anything else is a bare column.
        if (isop("(")) return function(scope, t.text);
        if (acceptop(".")) {
            const QString col = identifier();
            return column(scope, t.text, col);
        }
        return column(scope, QString(), t.text);
    }

    texpr caseexpr(const tscope &scope)
    {
        expectkw("CASE");
        QString out = QStringLiteral("CASE");
        // A simple CASE has an operand before its first WHEN; at least one WHEN is required either
        // way.
        if (!iskw("WHEN")) out += ' ' + expr(scope).sql;
        if (!iskw("WHEN")) unexpected();
        while (acceptkw("WHEN")) {
            out += QStringLiteral(" WHEN ") + expr(scope).sql;
            expectkw("THEN");
            out += QStringLiteral(" THEN ") + expr(scope).sql;
        }
        if (acceptkw("ELSE")) out += QStringLiteral(" ELSE ") + expr(scope).sql;
        expectkw("END");
        return texpr{out + QStringLiteral(" END")};
    }

    static texpr converted(const QString &type, const texpr &v)
    {
        // Casts map onto SQLite storage classes. DATE goes through date(), and TIMESTAMP only
        // retags the kind, so later comparisons and arithmetic treat the value as a time stamp; an
        // unknown type is refused.
        if (type == QLatin1String("CHAR") || type == QLatin1String("VARCHAR"))
            return texpr{QStringLiteral("CAST(%1 AS TEXT)").arg(v.sql), vk::text};
        if (type == QLatin1String("INTEGER") || type == QLatin1String("INT") || type == QLatin1String("SMALLINT") ||
            type == QLatin1String("BIGINT"))
            return texpr{QStringLiteral("CAST(%1 AS INTEGER)").arg(v.sql)};
        if (type == QLatin1String("DECIMAL") || type == QLatin1String("DEC") || type == QLatin1String("FLOAT") ||
            type == QLatin1String("DOUBLE") || type == QLatin1String("REAL"))
            return texpr{QStringLiteral("CAST(%1 AS REAL)").arg(v.sql)};
        if (type == QLatin1String("DATE")) return texpr{QStringLiteral("date(%1)").arg(v.sql), vk::text};
        if (type == QLatin1String("TIMESTAMP")) return texpr{v.sql, vk::timestamp};
        throw tsqlerror{QStringLiteral("ANR2906E Unexpected SQL token - '%1'.").arg(type)};
    }

    texpr function(const tscope &scope, const QString &name)
    {
        expectop("(");
        // aggregates
        static const QSet<QString> aggregates = {"COUNT", "SUM", "AVG", "MIN", "MAX"};
        // COUNT(*) is taken as is. MIN and MAX keep their argument's kind, so MAX(END_TIME) still
        // compares as a time stamp, while the other aggregates give other.
        if (aggregates.contains(name)) {
            QString inner;
            if (name == QLatin1String("COUNT") && acceptop("*"))
                inner = QStringLiteral("*");
            else {
                if (acceptkw("DISTINCT"))
                    inner = QStringLiteral("DISTINCT ");
                else
                    acceptkw("ALL");
                const texpr a = expr(scope);
                inner += a.sql;
                expectop(")");
                return texpr{name + '(' + inner + ')',
                             name == QLatin1String("MIN") || name == QLatin1String("MAX") ? a.kind : vk::other};
            }
            expectop(")");
            return texpr{name + '(' + inner + ')'};
        }
        const tscalar *f = scalar(name);
        // An unknown function is reported as an unknown column name.
        if (!f) throw tsqlerror{QStringLiteral("ANR2940E The reference '%1' is an unknown SQL column name.").arg(name)};
        std::vector<texpr> args;
        if (!isop(")")) {
            do {
                // For time-part functions the arguments keep a duration as it is, so HOUR(END_TIME
                // - START_TIME) takes the hours of the difference.
                args.push_back(expr(scope, f->timepart));
            } while (acceptop(","));
        }
        expectop(")");
        // The argument count is checked only after all the arguments are parsed.
        if (args.size() < size_t(f->minargs) || args.size() > size_t(f->maxargs))
            throw tsqlerror{
                QStringLiteral("ANR2927E The SQL function %1 has the wrong number of arguments.").arg(name)};
        return f->build(name, args);
    }

    // ---- the scalar functions a select may call ----
    using targs = const std::vector<texpr> &;
    struct tscalar
    {
        const char *names;  // the name and its synonyms, separated by blanks
        int minargs, maxargs;
        bool timepart;  // the argument may be a labelled duration
        // build receives the name as it was called, so one entry can tell its synonyms apart.
        texpr (*build)(const QString &name, targs args);
    };

    static texpr textcase(const QString &name, targs a)
    {
        const bool up = name == QLatin1String("UPPER") || name == QLatin1String("UCASE");
        return texpr{QStringLiteral("%1(%2)").arg(up ? QLatin1String("upper") : QLatin1String("lower"), a[0].sql),
                     vk::text};
    }
    static texpr plain(const QString &name, targs a)
    {
        // The name is lowered and called directly, since ABS, LENGTH and the TRIM forms have
        // SQLite functions of the same names; the TRIM forms give text.
        return texpr{name.toLower() + '(' + a[0].sql + ')',
                     name.endsWith(QLatin1String("TRIM")) ? vk::text : vk::other};
    }
    static texpr fround(const QString &, targs a)
    {
        // With one argument, ROUND rounds to 0 places.
        return texpr{QStringLiteral("round(%1,%2)").arg(a[0].sql, a.size() > 1 ? a[1].sql : QStringLiteral("0"))};
    }
    static texpr substr(const QString &, targs a)
    {
        // The third argument, the length, is optional.
        return texpr{
            QStringLiteral("substr(%1,%2%3)").arg(a[0].sql, a[1].sql, a.size() > 2 ? ',' + a[2].sql : QString()),
            vk::text};
    }
    static texpr coalesce(const QString &, targs a)
    {
        QStringList l;
        for (const auto &x : a) l << x.sql;
        // The result takes the kind of the first argument.
        return texpr{QStringLiteral("coalesce(%1)").arg(l.join(',')), a[0].kind};
    }
    static texpr nullif(const QString &, targs a)
    {
        return texpr{QStringLiteral("nullif(%1,%2)").arg(a[0].sql, a[1].sql)};
    }
    // CHAR(x), INTEGER(x) and the others go through converted; any second or third argument is
    // ignored.
    static texpr cast(const QString &name, targs a) { return converted(name, a[0]); }
    static texpr timeofday(const QString &name, targs a)
    {
        const texpr &x = a[0];
        // On a duration of 90061 seconds, HOUR, MINUTE and SECOND each give 1, and DAY and DAYS
        // give 1.
        if (x.kind == vk::duration) {
            const QString s = '(' + x.sql + ')';
            if (name == QLatin1String("HOUR")) return texpr{QStringLiteral("(%1/3600%24)").arg(s)};
            if (name == QLatin1String("MINUTE")) return texpr{QStringLiteral("(%1/60%60)").arg(s)};
            if (name == QLatin1String("SECOND")) return texpr{QStringLiteral("(%1%60)").arg(s)};
            return texpr{QStringLiteral("(%1/86400)").arg(s)};
        }
        // DAYS of a time stamp is a whole day number derived from the julianday of its date.
        if (name == QLatin1String("DAYS"))
            return texpr{QStringLiteral("CAST(julianday(date(%1))-1721424.5 AS INTEGER)").arg(x.sql)};
        // HOUR, MINUTE, SECOND and DAY are read through strftime as integers; DAY is the day of
        // the month.
        const char *f = name == QLatin1String("HOUR")     ? "%H"
                        : name == QLatin1String("MINUTE") ? "%M"
                        : name == QLatin1String("SECOND") ? "%S"
                                                          : "%d";
        return texpr{QStringLiteral("CAST(strftime('%1',%2) AS INTEGER)").arg(QLatin1String(f), x.sql)};
    }
    static texpr datepart(const QString &name, targs a)
    {
        const char *f = name == QLatin1String("MONTH") ? "%m" : name == QLatin1String("YEAR") ? "%Y" : "%w";
        const QString v = QStringLiteral("CAST(strftime('%1',%2) AS INTEGER)").arg(QLatin1String(f), a[0].sql);
        // strftime's %w counts Sunday as 0; adding 1 makes DAYOFWEEK run from Sunday 1 to Saturday
        // 7.
        return texpr{name == QLatin1String("DAYOFWEEK") ? '(' + v + QStringLiteral("+1)") : v};
    }
    static texpr fdate(const QString &, targs a) { return texpr{QStringLiteral("date(%1)").arg(a[0].sql), vk::text}; }
    static texpr ftime(const QString &, targs a) { return texpr{QStringLiteral("time(%1)").arg(a[0].sql), vk::text}; }
    static texpr ftimestamp(const QString &, targs a)
    {
        texpr w = a[0];
        // A date or time stamp literal is widened as it would be in a comparison, other values
        // pass unchanged, and the result is typed as a time stamp.
        return texpr{widened(w, texpr{QString(), vk::timestamp}), vk::timestamp};
    }

    // A linear search: each entry's names are split at blanks, and the first entry that lists the
    // name wins.
    static const tscalar *scalar(const QString &name)
    {
        // clang-format off
        static constexpr tscalar scalars[] = {
            // names                                          min max  timepart build
            {"UPPER UCASE LOWER LCASE",                          1, 1,  false,   textcase},
            {"ABS LENGTH TRIM LTRIM RTRIM",                      1, 1,  false,   plain},
            {"ROUND",                                            1, 2,  false,   fround},
            {"SUBSTR SUBSTRING",                                 2, 3,  false,   substr},
            {"COALESCE VALUE IFNULL",                            2, 16, false,   coalesce},
            {"NULLIF",                                           2, 2,  false,   nullif},
            {"CHAR VARCHAR INTEGER INT DECIMAL DEC BIGINT FLOAT DOUBLE", 1, 3, false, cast},
            {"HOUR MINUTE SECOND DAY DAYS",                      1, 1,  true,    timeofday},
            {"MONTH YEAR DAYOFWEEK",                             1, 1,  false,   datepart},
            {"DATE",                                             1, 1,  false,   fdate},
            {"TIME",                                             1, 1,  false,   ftime},
            {"TIMESTAMP",                                        1, 1,  false,   ftimestamp},
        };
        // clang-format on
        for (const tscalar &f : scalars)
            for (const QString &n : QString::fromLatin1(f.names).split(u' '))
                if (n == name) return &f;
        return nullptr;
    }
};

}  // namespace

bool isselect(const QString &text)
{
    const QString t = text.trimmed();
    // True when the trimmed text starts with SELECT in any letter case and the next character, if
    // there is one, is not a letter or digit: "select*from x" counts, "selection" does not.
    return t.size() >= 6 && t.left(6).compare(QLatin1String("select"), Qt::CaseInsensitive) == 0 &&
           (t.size() == 6 || !t.at(6).isLetterOrNumber());
}

tdialectresult translateselect(const QString &text, int vers, const QString &nowfunc)
{
    tdialectresult r;
    try {
        // A text longer than maxselectchars is refused, naming the first character past the limit
        // as the unexpected token.
        if (text.size() > maxselectchars)
            throw tsqlerror{QStringLiteral("ANR2906E Unexpected SQL token - '%1'.").arg(text.mid(maxselectchars, 1))};
        tparser p(tokenize(text), vers, nowfunc);
        r.sql = p.statement();
        // The finished translation is checked against maxsqlchars once more.
        bounded(r.sql);
        r.ok = true;
    } catch (const tsqlerror &e) {
        // Every failure gives return code 3 and the message, and ok stays false.
        r.rc = 3;
        r.message = e.message;
    }
    return r;
}
