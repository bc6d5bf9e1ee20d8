#pragma once
// The table windows that differ from the pattern only in their data: one
// generic window read from a definition (request, columns with codes, status
// noun, actions, filters) and the catalogue of those definitions.
#include "core/multiserver.h"
#include "windows/jtform.h"
#include <QString>
#include <functional>
#include <vector>

class QComboBox;
class QWidget;

// A request text for servers of at least minvers (the highest that fits wins).
struct treqvariant
{
    int minvers = 0;
    QString text;
};

struct tcoldef
{
    QString title;
    int code = 1;            // column code as the catalogue writes it (not negated)
    bool textsort = true;    // false: sorts by value
    int width = 80;
};

enum class tactionform {
    row,       // the template once per selected row, on the row's server
    window,    // one command to the window's server, maybe confirmed first
    prompted,  // a text is asked for, then composed into the command
    opens,     // opens another window for the selected row
};

struct tactiondef
{
    tactionform form = tactionform::window;
    QString caption;
    int minvers = 0;            // help-context number: 0 every version, below 100 read tenfold
    QString command;            // template ("can ses %s") or command
    int keycol = 1, col2 = -1;  // row actions
    QString confirm;            // Yes/No question titled "Attention" first
    QString success;            // shown after a successful answer
    bool successonbar = false;  // on the top bar instead of a box
    QString prompt;             // prompted actions: what is asked
    int opentag = 0;            // window opening
    bool rebuild = false;       // build again once the command is answered
};

// A drop-down that narrows the request: the chosen item's clause replaces
// the marker "%f" in the request text (the first item usually "" = all).
struct tfilterdef
{
    QString label;
    std::vector<std::pair<QString, QString>> items;  // shown text, clause
};

struct ttabledef
{
    int tag = 0;
    QString classname;   // "Tsessions_f"
    QString caption;
    bool cross = false;
    int grp = 0;         // related-windows group, 0 none
    QString grptext;
    QString kind = QStringLiteral("S");
    QString text;
    std::vector<treqvariant> variants;
    std::vector<tcoldef> columns;
    QString noun;
    std::vector<tactiondef> actions;
    std::vector<tfilterdef> filters;
    // Reshapes the merged rows (column 0 the server) before they are shown.
    std::function<void(tgrid &grid, std::vector<tservref> &rowserv)> postprocess;
};

// The catalogue, in tag order.
const std::vector<ttabledef> &tabledefs();
const ttabledef *tabledef(int tag);

// The definitions, one function per window (one file each).
ttabledef sessionsdef();
ttabledef processesdef();

// Rows whose key column does not begin with a digit continue the previous
// row: their text, trimmed, is added with one blank to its last column.
void joincontinuations(tgrid &grid, std::vector<tservref> &rowserv, int keycol);

class Ttablewindow : public Tjtform
{
    Q_OBJECT
public:
    Ttablewindow(const ttabledef &def, QWidget *parent = nullptr);

    void buildcontent() override;
    // The request text for a server of version vers, with the filters applied.
    QString requesttext(int vers) const;
    // Runs action i of the definition (as its popup item does).
    void runaction(int i);

    const ttabledef &def() const { return def_; }
    std::vector<QAction *> actions;
    std::vector<QComboBox *> filtercombos;
    int lastcount = 0;

Q_SIGNALS:
    void built(int rows);

private:
    ttabledef def_;
    bool building_ = false;
    bool rebuildwhendone_ = false;
};

// Opens table window tag on a server of collector slot colslot, or with
// colslot -2 on every server (serv "All servers") or a named view. Returns
// the window, shown, or nullptr when tag is not a table window of the
// catalogue or the target was refused.
QWidget *opentablewindow(int tag, int colslot, const QString &serv);
