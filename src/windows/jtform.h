#pragma once
// Tjtform: a data window whose content is a table. It finds its header grid
// frames, keeps their column layouts, saves and prints them, exports a row or
// a column to the clipboard, and edits the node comments kept on the collector.
#include "jform.h"
#include <QColor>
#include <QDialog>
#include <array>
#include <cstdint>

class QAction;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class Theadgrid_f;
class Theadgrid2_f;

class Tjtform : public Tjform
{
    Q_OBJECT
public:
    Tjtform(int tag, const QString &caption, const QString &name, bool crosscap, QWidget *parent = nullptr);
    ~Tjtform() override;

    // ---- hooks, continuing the slot order of Tjform ----
    virtual void donefiltering(Theadgrid_f *frame) {}
    virtual void hgclick(Theadgrid_f *frame) {}
    virtual void hgclick2(Theadgrid2_f *frame) {}
    virtual void hgactionclick(int col, int row) {}
    virtual QColor gethgcolor(int col, int row, QColor def) { return def; }
    virtual QString getcmd(int col, int row) { return {}; }
    virtual QString getquery(int frametag, int col) { return {}; }
    // 1 when the grid keeps a server column that the cell bindings do not count.
    virtual int bindingshift() const { return 0; }

    void savecols() override;
    void print() override;
    void savetofile() override;
    bool FormCloseQuery() override;

    // Finds the header grid frames and header/grid of the window, loads
    // their layouts and adds the export item to pop1. Call once the design
    // (frames, popup) is in place.
    void initcols();
    // A plain grid's widths from "<tag>_cols", read only.
    void applyplaincols();
    // Adds a header grid frame to the window's body (it is found by initcols).
    Theadgrid_f *addheadgrid();
    // Adds the tabbed frame instead (also found as myhg).
    Theadgrid2_f *addheadgrid2();
    // The window's own popup with the three shared items at its end.
    QMenu *makepop1();

    // Lays one grid out on the pages of the page engine while a print runs.
    void printdata(Theadgrid_f *frame);
    // "Export data to the clipboard" for the current cell.
    void exporttoclipboard();

    // Edits the comment of a node kept by the collector; true when saved.
    bool do_comment(const QString &nodename);
    // 1 administrators, 2 policy domains, 3 administrative schedules, 4 server
    // scripts, 5 client option sets, 6 servers, 7 server groups, 8 client
    // schedules of domain. The ticked entries joined with ",".
    QString picklist(int kind, const QString &domain = {});

    std::array<int16_t, 101> cols{};
    QWidget *head = nullptr;
    QWidget *grid = nullptr;
    QMenu *pop1 = nullptr;

private:
    class towner;
    std::unique_ptr<towner> owner_;
};

// The name of a node's comment file, or empty (why set) when the name
// cannot be part of a file name.
QString commentfile(const QString &nodename, QString *why = nullptr);

// The comment editor.
class Teditor2_f final : public QDialog
{
    Q_OBJECT
public:
    explicit Teditor2_f(const QString &title, QWidget *parent = nullptr);
    ~Teditor2_f() override;
    QPlainTextEdit *memo = nullptr;
    QToolButton *undobut = nullptr, *cutbut = nullptr, *copybut = nullptr, *pastebut = nullptr, *savebut = nullptr,
                *quitbut = nullptr;
};

// "Select one or more items".
class Tgetsellist_f final : public QDialog
{
    Q_OBJECT
public:
    Tgetsellist_f(const QStringList &items, QWidget *parent = nullptr);
    QString ticked() const;
    QListWidget *list = nullptr;
};
