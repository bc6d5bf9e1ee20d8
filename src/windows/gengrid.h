#pragma once
// Tgengrid_f: the generic table window for a few fixed ad-hoc tables, one
// kind each (its caption, command and columns as data), and for a grid its
// opener already holds.
#include "core/grid.h"
#include "jtform.h"
#include <optional>
#include <span>

struct tgengridcol
{
    const char *title = "";
    int width = 0;  // 0: the title followed by "MMM"
    bool textsort = true;
    int code = 1;                // column code (not negated)
};

struct tgengridkind
{
    int kind = 0;
    const char *caption = "";    // "%s" is the opener's text
    const char *command = "";    // "%s" is the opener's text; empty: the text itself
    std::span<const tgengridcol> cols;
    int sizecol = -1;            // read with the size parser first
};

// The kinds of display (1 to 5) and of displaygrid (1).
std::span<const tgengridkind> gengridkinds();
std::span<const tgengridkind> gengridgridkinds();

class Tgengrid_f final : public Tjtform
{
    Q_OBJECT
public:
    explicit Tgengrid_f(QWidget *parent = nullptr);

    // Runs the kind's command on server (collector slot colslot) and shows
    // the answer; false when the kind is unknown or the command cannot be made.
    bool display(int kind, const QString &text, int colslot, const QString &server);
    // Shows rows the caller holds.
    bool displaygrid(int kind, const tgrid &grid);
    // The command of kind for text; nullopt when text would add operands.
    static std::optional<QString> commandof(const tgengridkind &k, const QString &text);

    void savecols() override {}  // the columns change with the kind
    bool FormCloseQuery() override { return true; }
    int kind = 0;

private:
    void showcolumns(const tgengridkind &k);
    void showrows(tgrid grid, const tgengridkind &k);
};

// The window of the run (created on first use).
Tgengrid_f *gengrid_f();
