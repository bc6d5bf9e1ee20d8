#pragma once
// A plain table window as constant data: one request with its version
// variants, the columns with their codes, the actions in their five forms,
// the filters, and the named steps that reshape the rows. Caption, class,
// cross flag and related-window group come from the window catalogue by tag.
// No widget or thread header may come in here.
#include <QString>
#include <QStringList>
#include <functional>
#include <span>
#include <vector>

class tgrid;
struct tservref;

// A request text for servers of at least minvers (the highest that fits wins).
struct treqvariant
{
    int minvers = 0;
    const char *text = "";
};

struct tcoldef
{
    const char *title = "";
    int code = 1;          // column code as the catalogue writes it (not negated)
    bool textsort = true;  // false: sorts by value
    int width = 80;
    // Tabbed windows: 0 shown on every tab, 1 to 4 on that data tab only,
    // 5 or more fetched but never shown.
    int place = 0;
};

// A history kind of a tabbed window's history tab: the day series of key
// prefix + the row's key; value: the samples are shown as they are (else
// divided by 1024).
struct thistorydef
{
    const char *prefix = "";
    const char *title = "";
    bool value = false;
};

enum class tactionform {
    row,       // the template once per selected row, on the row's server
    window,    // one command to the window's server, maybe confirmed first
    prompted,  // a text is asked for, then composed into the command
    opens,     // opens another window for the selected row
    dialog,    // opens the command dialog named by command (below)
};

struct tactiondef
{
    tactionform form = tactionform::window;
    const char *caption = "";
    const char *command = "";   // template ("can ses %s") or command
    int keycol = 1;             // row, prompted (-1: no row value) and opens actions
    int col2 = -1;              // a second row value
    const char *confirm = "";   // Yes/No question titled "Attention" first
    const char *success = "";   // shown after a successful answer
    bool successonbar = false;  // on the top bar instead of a box
    const char *prompt = "";    // prompted actions: what is asked
    int opentag = 0;            // opens actions
    bool rebuild = false;       // build again once the command is answered
    int minvers = 0;            // help-context number: 0 every version, below 100 read tenfold
    int textcol = -1;           // row actions: the value a "%s" of confirm and success shows
    // dialog actions: command is the dialog's class, or "VALUE=class;..." to
    // choose by the row's choosecol cell, the first fitting entry winning
    // ("COL:VALUE=class" tests column COL instead, "*=class" fits any row);
    // keycol and col2 give its first two parameters (-1 none)
    int choosecol = -1;
    bool ondouble = false;   // a double click on a row runs it too
    const char *nofit = "";  // dialog actions: said (box "Attention") when no dialog fits the row
};

// The dialog class a dialog action opens for a row whose choosecol cell is
// value; empty when none fits.
QString chosendialog(const tactiondef &a, const std::function<QString(int col)> &cell);

// One choice of a filter drop-down: its clause replaces the next "%f" of the
// request text ("" = all).
struct tfilteritem
{
    const char *shown = "";
    const char *clause = "";
};

struct tfilterdef
{
    const char *label = "";
    std::span<const tfilteritem> items;
};

// The shared steps a window may apply to the merged rows (column 0 the
// server), in the order listed.
enum class tstepkind {
    joinlines,    // rows whose col does not begin with a digit continue the row above
    formatcell,   // col is rendered with display format arg
    msgfilter,    // message lines from col on: those carrying one of the numbers
                  // in text are dropped, the rest split at the first colon
    percentof,    // col := arg's value times arg2's percentage, the fraction cut off,
                  // when both are given and the unlesscol cell is not text
    privmark,     // columns col to arg: "Y", or empty where the server says "no"
    samemark,     // col := "Yes" when its cell equals arg's, else "No"
    firstfilled,  // col := its own cell, or when empty arg's, or when empty too arg2's
    ratio,        // col := arg's value divided by arg2's, written "%.1f"; "0" when arg2's is 0
};

struct tstep
{
    tstepkind kind;
    int col = 1;
    int arg = 0;
    const char *text = "";  // msgfilter: the message numbers, blank-separated
    int arg2 = 0;
    int unlesscol = -1;
};

// One column of a select whose columns come and go with the version: a
// server below vers is sent '' in its place, so the rows keep their shape.
struct tselcol
{
    const char *name = "";
    int vers = 0;  // 999: no server has it
};

// A column filled from a second select sent to the same servers: the
// answer's first one or two columns are matched with the row's key columns
// and its last column is the value.
struct tfilldef
{
    const char *text = "";
    int keycol = 1;
    int keycol2 = -1;
    int target = 0;
    const char *none = "";  // shown where the answer has no row for the key
    int minvers = 0;        // below 100 read tenfold; the lowest server version shown decides
};

struct ttabledef
{
    int tag = 0;
    // The frame tag the cell bindings know the grid by (1 for the tabbed frames).
    int frame = 0;
    char kind = 'S';        // request kind
    const char *text = "";  // with selcols: what follows the column list (" from stgpools")
    std::span<const treqvariant> variants;
    std::span<const tselcol> selcols;  // "select " + these for the server's version + text
    std::span<const tcoldef> columns;
    const char *noun = "";  // status line: count + noun
    std::span<const tactiondef> actions;
    std::span<const tfilterdef> filters;
    std::span<const tstep> steps;
    std::span<const tfilldef> fills;  // applied after the steps
    // A period selector and "Go" above the grid: its select condition takes
    // the place of "%p" in the request text, its query-command options of "%a".
    bool period = false;
    int maxperiodhours = 0;  // longer periods are refused before sending (0: no limit)
    // The tabbed frame: up to four data tab names (the columns' place picks
    // the tab), and the history kinds of a "History" tab (none: no such tab).
    std::span<const char *const> tabs;
    std::span<const thistorydef> histories;
};

// Fills f.target of rows from answer; both have the server name in column 0.
void applyfill(const tfilldef &f, tgrid &rows, const tgrid &answer);

// Every definition, in tag order; checked once when first asked for (debug
// builds stop on a fault).
std::span<const ttabledef *const> tabledefs();
const ttabledef *tabledef(int tag);

// What is wrong with defs, one line per fault: tags unique and in the window
// catalogue, key columns inside the columns, templates that fill, filter
// markers that match the filters.
QStringList checktabledefs(std::span<const ttabledef *const> defs);

// The period markers' values; empty ones read as the last 24 hours up to the
// next whole hour, the period a freshly opened window starts with.
struct tperiodtext
{
    QString select;   // " between '2026-12-12 10:00:00' and '2026-12-13 10:00:00'"
    QString command;  // " begind=12/12/2026 begint=10:00 endd=12/13/2026 endt=10:00"
};
tperiodtext lastdayperiod();

// The request text of def for a server of version vers, with filter item
// chosen[i] (missing: the first) in place of the i-th "%f" and the period
// in place of "%p" and "%a".
QString requesttext(const ttabledef &def, int vers, std::span<const int> chosen = {}, const tperiodtext &period = {});

// Applies def's steps to the merged rows.
void applysteps(std::span<const tstep> steps, tgrid &grid, std::vector<tservref> &rowserv);
// Rows whose key column does not begin with a digit continue the previous
// row: their text, trimmed, is added with one blank to its last column.
void joincontinuations(tgrid &grid, std::vector<tservref> &rowserv, int keycol);
// Message lines (the cells from col on, as the comma mode split them) that
// carry one of numbers are dropped; of the others, the text from the 10th
// character up to the first colon goes to col, the text after it (at most
// 255 characters) to col + 1.
void filtermessages(tgrid &grid, std::vector<tservref> &rowserv, int col, const QStringList &numbers);
