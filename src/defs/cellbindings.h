#pragma once
// Which cells of which table windows are edited in place, and which open a
// detail window. Two tables of constant data, looked up by window tag, frame
// tag and column; the first row in table order wins.
//
// Templates: "#" + column + "&" is the clicked row's cell in that column,
// "$$$" the chosen value; detail queries and titles take "%1".."%3" from the
// row's cells. A template "ABC" means the window supplies its own.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>

struct tcmdrec
{
    int ptag;      // window tag
    int gtag;      // frame tag
    int gcol;      // column
    int listtype;  // 0 free text, 1 select, 2 select after an empty entry, 3 comma list
    const char *sel;
    const char *cmd;
};

struct tdetrec
{
    int ptag;
    int gtag;
    int gcol;        // -1: any column (plain frames only)
    int method;      // 0 name/value detail, 1 one-column list
    int c1, c2, c3;  // cells for %1..%3; above 1000 the title of column value - 1000; -1 none
    const char *sel;
    const char *title;
};

std::span<const tcmdrec> cmdrecs();
std::span<const tdetrec> detrecs();

inline constexpr QLatin1StringView ownbinding{"ABC"};

const tcmdrec *findcmdrec(int ptag, int gtag, int gcol);
// anycol: the frame honours a binding for any column (the plain frame does,
// the tabbed frame does not).
const tdetrec *finddetrec(int ptag, int gtag, int gcol, bool anycol);

// Where a template's text goes: an administrative command, an SQL statement,
// or a window title (shown, never parsed).
enum class tfillto { command, sql, title };

// The template with every placeholder filled in one pass; a value never adds
// an operand, a keyword or a clause: inside the template's quotes it may not
// hold their quote, in an SQL string its quotes are doubled, bare in SQL it
// must be a number, bare in a command it is quoted when it holds a blank, a
// quote or "=". nullopt with the reason when a value cannot be written so.
using tcellof = std::function<QString(int col)>;
std::optional<QString> fillcmdtemplate(const QString &tmpl, tfillto to, const tcellof &cell, const QString &value,
                                       QString *why = nullptr);
std::optional<QString> filldettemplate(const QString &tmpl, tfillto to, const QString (&parm)[3],
                                       QString *why = nullptr);

// The entries of a comma list binding.
QStringList commachoices(const char *sel);
