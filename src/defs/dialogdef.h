#pragma once
// A command dialog as constant data: its caption, the command it composes,
// how an existing object is read back, and one row per field. The dialog
// engine (windows/editform) lays the fields out, gates them by the target's
// version and the object's values, and composes the command from them.
// No widget or thread header may come in here.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

enum class tfieldkind : uint8_t {
    text,       // edit box
    number,     // edit box for a whole number in lo..hi
    password,   // masked edit box
    yesno,      // drop-down "Yes", "No"
    choice,     // drop-down of the values in list ("A;B;C"), an entry may be shown as "value=Text"
    lookup,     // drop-down filled from the lookup list named in list ("domains", "devclasses", ...)
    checklist,  // check-list drop-down of the values in list, written comma separated
};

struct tfielddef
{
    const char *key = "";    // the command keyword as written ("desc", "acc", "maxsi"); "" positional
    const char *label = "";  // caption of the field
    tfieldkind kind = tfieldkind::text;
    const char *col = "";    // column of the object's table holding the current value; "" not preloaded
    const char *list = "";   // choice values, or the lookup list's name
    int pos = 0;             // >0: the n-th positional operand after the command, not a keyword
    int vers = 0;            // lowest server version knowing the keyword (below 100 read tenfold); 0 any
    int upto = 0;            // highest server version knowing it; 0 no limit
    int64_t lo = 0, hi = 0;  // number range (hi 0: no upper limit)
    int tag = 0;             // >=1: always written, even empty
    bool required = false;   // the dialog refuses to send without a value
    int parm = 0;            // 1..3: filled with the opener's n-th parameter
    const char *dflt = "";   // the value a define dialog starts with
    int condcol = 0;         // preload column tested by the condition
    int condopr = 0;         // 0 none, 1 enabled when the cell equals condstr, 2 when it differs
    const char *condstr = "";
    const char *help = "";  // the one-line description the help panel shows

    constexpr tfielddef since(int v) const
    {
        tfielddef f = *this;
        f.vers = v;
        return f;
    }
    constexpr tfielddef until(int v) const
    {
        tfielddef f = *this;
        f.upto = v;
        return f;
    }
    constexpr tfielddef req() const
    {
        tfielddef f = *this;
        f.required = true;
        return f;
    }
    constexpr tfielddef always() const
    {
        tfielddef f = *this;
        f.tag = 1;
        return f;
    }
    constexpr tfielddef from(int p) const
    {
        tfielddef f = *this;
        f.parm = p;
        return f;
    }
    constexpr tfielddef init(const char *v) const
    {
        tfielddef f = *this;
        f.dflt = v;
        return f;
    }
    constexpr tfielddef when(int column, int opr, const char *value) const
    {
        tfielddef f = *this;
        f.condcol = column;
        f.condopr = opr;
        f.condstr = value;
        return f;
    }
    constexpr tfielddef about(const char *text) const
    {
        tfielddef f = *this;
        f.help = text;
        return f;
    }
};

// The row builders the field tables are written with.
constexpr tfielddef text(const char *key, const char *label, const char *col = "")
{
    return {.key = key, .label = label, .kind = tfieldkind::text, .col = col};
}
constexpr tfielddef password(const char *key, const char *label)
{
    return {.key = key, .label = label, .kind = tfieldkind::password};
}
constexpr tfielddef number(const char *key, const char *label, int64_t lo, int64_t hi, const char *col = "")
{
    return {.key = key, .label = label, .kind = tfieldkind::number, .col = col, .lo = lo, .hi = hi};
}
constexpr tfielddef yesno(const char *key, const char *label, const char *col = "")
{
    return {.key = key, .label = label, .kind = tfieldkind::yesno, .col = col};
}
constexpr tfielddef choice(const char *key, const char *label, const char *values, const char *col = "")
{
    return {.key = key, .label = label, .kind = tfieldkind::choice, .col = col, .list = values};
}
constexpr tfielddef lookup(const char *key, const char *label, const char *listname, const char *col = "")
{
    return {.key = key, .label = label, .kind = tfieldkind::lookup, .col = col, .list = listname};
}
constexpr tfielddef checklist(const char *key, const char *label, const char *values, const char *col = "")
{
    return {.key = key, .label = label, .kind = tfieldkind::checklist, .col = col, .list = values};
}
// A positional operand: the n-th value after the command words.
constexpr tfielddef operand(int n, const char *label, tfieldkind kind = tfieldkind::text, const char *list = "")
{
    return {.key = "", .label = label, .kind = kind, .list = list, .pos = n, .required = true};
}

// One field table from parts, in order: the keywords a define and an update
// share are written once.
template <size_t... N> constexpr std::array<tfielddef, (N + ...)> joinfields(const tfielddef (&...parts)[N])
{
    std::array<tfielddef, (N + ...)> out{};
    size_t at = 0;
    ((std::copy(std::begin(parts), std::end(parts), out.begin() + at), at += N), ...);
    return out;
}

// How the composed command is sent.
enum class troute : uint8_t {
    command,  // one command, the outcome reported
    full,     // one command through the full-answer request
    macro,    // several commands, one per line
    opener,   // nothing is sent: the opener gets the command
};

struct tdialogdef
{
    const char *cls = "";
    const char *caption = "";
    const char *command = "";    // the command words ("def stg", "upd node")
    const char *operands = "";   // written after them from the opener's parameters: "%1", "%1 %2"
    const char *fixedargs = "";  // written after the positional operands as they stand ("DISK", "pooltype=copy")
    const char *detail = "";     // update dialogs: the detail request, "%1".."%3" the parameters
    const char *table = "";      // update dialogs: the table read back
    const char *where = "";      // its condition, "%1".."%3" the parameters as SQL strings
    const char *fixedcols = "";  // columns read before the fields' own ("nodetype")
    const char *success = "";    // shown when the server accepted the command
    const char *failure = "";    // shown instead of the server's answer when it refused
    troute route = troute::command;
    std::span<const tfielddef> head;    // the positional operands a define dialog asks for
    std::span<const tfielddef> fields;  // the keywords, often shared by a define and an update dialog
    int minvers = 0;                    // the dialog's own lowest server version
};

// The fields in the order the dialog shows them and the values are indexed:
// the head first, then the keywords.
inline size_t fieldcount(const tdialogdef &d) { return d.head.size() + d.fields.size(); }
inline const tfielddef &fieldat(const tdialogdef &d, size_t i)
{
    return i < d.head.size() ? d.head[i] : d.fields[i - d.head.size()];
}

// Every dialog of the build, and the one of a class (nullptr when none).
std::span<const tdialogdef *const> dialogdefs();
const tdialogdef *dialogdef(QStringView cls);

// Consistency of every definition: one line per fault, empty when sound.
QStringList checkdialogdefs(std::span<const tdialogdef *const> defs);
