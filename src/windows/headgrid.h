#pragma once
// Theadgrid_f: the frame almost every table window embeds as `hg`: a header
// of column titles over the grid, and a bottom bar with the filter, the
// column chooser and the line count. The rows live in a tgridmodel; sorting,
// filtering and painting work on the reply bytes, so a million rows stay
// responsive. Theadgrid2_f (tabs from descriptors) will reuse the model,
// filter, delegate and command runner below.
#include "core/quoting.h"
#include "griddelegate.h"
#include "gridfilter.h"
#include "gridmodel.h"
#include <QColor>
#include <QFrame>
#include <QHeaderView>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class Theadgrid_f;
class Theadgrid2_f;
class tregistry;

// What the frame needs of the window it sits in (the table window base
// implements these as its hooks).
class theadgridowner
{
public:
    virtual ~theadgridowner() = default;
    virtual int windowtag() const { return 0; }
    // Column 0 is "Server": the window can show several servers.
    virtual bool crosscapable() const { return false; }
    // Showing several servers now.
    virtual bool crossmode() const { return false; }
    virtual QString ownserver() const { return {}; }  // pmytserv
    virtual int owncol() const { return -1; }         // pmytcol
    virtual bool checkvers(int atleast) const { return true; }
    virtual void donefiltering(Theadgrid_f *) {}
    virtual void hgclick(Theadgrid_f *) {}
    // After a click in a tabbed frame's grid and after each tab is built.
    virtual void hgclick2(Theadgrid2_f *) {}
    virtual void hgactionclick(int col, int row) {}
    virtual QColor gethgcolor(int col, int row, QColor def) { return def; }
    // The window's own template or query for a cell binding that names none.
    virtual QString getcmd(int col, int row) { return {}; }
    virtual QString getquery(int frametag, int col) { return {}; }
    // What a binding's column 0 is in this grid: 1 when the grid keeps a
    // server column the window's bindings do not count.
    virtual int bindingshift() const { return 0; }
    virtual void updatecontent() {}
};

// One administrative command on one server (the row commands' runner).
struct tcmdoutcome
{
    bool ok = false;
    QString answer;  // first line of the server's answer
};
using tcmdrunner = std::function<tcmdoutcome(const QString &cmd, const QString &server, int col)>;

inline constexpr int cmdthreadslots = 51;  // row-command threads per frame class
// From this many rows on, sorting and filtering run off the user-interface thread.
inline constexpr uint32_t asyncrows = 50000;

class Theadgrid_f : public QFrame
{
    Q_OBJECT
public:
    explicit Theadgrid_f(QWidget *parent = nullptr, theadgridowner *owner = nullptr);
    ~Theadgrid_f() override;

    // The design: columns with titles, widths, codes and sort kinds.
    void setcolumns(std::vector<tgridcolumn> cols);
    void setframetag(int t) { frametag = t; }
    void setheadertag(int t) { headertag = t; }
    // Where the layout is kept (the viewer's key unless a test gives another).
    void setstore(tregistry *s) { store = s; }
    void setrunner(tcmdrunner r) { runner = std::move(r); }

    virtual void initcols(int wintag);
    void clear();
    // The window's rows for the next adjustgrid (replaces all rows).
    void setrows(tgriddata d);
    virtual void adjustgrid();
    virtual void savecolinfo(int wintag);

    QString cell(int col) const;
    int obj_as_int(int col) const;
    bool cellchecked(int col, int row) const;
    int getmytcol() const;
    QString getmytserv() const;
    bool multiselect() const;
    void multiadjust(QMenu *popup);
    // Queued on a command thread; false when there is nothing to run.
    bool docommand(const QString &tmpl, int keycol, int col2);
    void locate(int col, const QString &prompt);

    // From the cell bindings: the in-place edit of a drop-marked cell (true
    // when its command ran and succeeded) and the detail window of an info
    // mark (true when one opened).
    bool inplaceedit(int col, int row);
    bool opendetail(int col, int row);
    // How the new value is chosen: the value editor over the cell unless a
    // test gives another. An empty list is free text.
    std::function<std::optional<QString>(int col, int row, const QString &text, const QStringList &choices)> chooser;
    // How a detail opens: method 0 name/value detail, 1 list.
    std::function<void(int method, const QString &title, const QString &query, const QString &server, int colslot)>
        detailer;
    // A tabbed frame ignores the bindings for any column.
    bool tabbed = false;

    void dofilter();
    void setstatlabel();
    void sortclick(int col);
    void setcolvisible(int col, bool on);  // as the column chooser does

    // The columns a print shows, in their order on screen.
    virtual std::vector<int> showncolumns() const;
    // The columns a saved file holds.
    virtual std::vector<int> savedcolumns() const { return showncolumns(); }

    // Selected view rows, in order.
    std::vector<int> selectedrows() const;
    void selectrows(int first, int last);

    tgridmodel *model() const { return model_; }
    QTableView *localgrid = nullptr;
    QHeaderView *header = nullptr;

    int sel1 = -1, sel2 = -1;
    int clickcol = -1, clickrow = -1;
    int sortcol = -1;
    bool sortorder = false;  // direction of the next click (true = ascending)
    bool sortedgrid = true;
    int lastrow = -1;
    bool fieldchanging = false;
    bool clickonbutton = false, clickoninfo = false, clickonaction = false, clickoncheck = false;
    bool filtered = false;
    bool advfilter = false;
    bool andfunc = true;
    std::vector<bool> colonoff;  // visible, one per column
    std::vector<int> colw;       // remembered widths
    theadgridowner *myparent = nullptr;
    int frametag = 0;
    int headertag = 0;

    // The bottom bar (named as the window's texts call them).
    QComboBox *filtercol = nullptr;
    QLineEdit *filtermask = nullptr;
    QPushButton *filterbut = nullptr, *advbut = nullptr, *definebut = nullptr, *clearbut = nullptr, *helpbut = nullptr,
                *colsbut = nullptr;
    QLabel *statlabel = nullptr, *helplabel = nullptr, *advmsg = nullptr;
    QFrame *advpanel = nullptr, *colpanel = nullptr;
    QComboBox *advcol1 = nullptr, *advcol2 = nullptr;
    QLineEdit *advmask1 = nullptr, *advmask2 = nullptr;
    QRadioButton *andbut = nullptr, *orbut = nullptr;
    QListWidget *collist = nullptr;

    // How locate asks for its text (asktext unless a test gives another).
    std::function<std::optional<QString>(const QString &prompt)> asker;

Q_SIGNALS:
    void commandsdone(int ok, int failed);
    void infoclicked(int col, int row);
    void editclicked(int col, int row);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    // Shows the chosen columns at their widths.
    virtual void applywidths();
    // A column's width changed by a drag.
    virtual void widthdragged(int col, int w);
    virtual void notifyclick();
    // Listed in the filter drop-downs / the column chooser.
    virtual bool filterable(int col) const;
    virtual bool choosable(int col) const { return true; }
    virtual bool shadesort() const { return sortedgrid; }
    void fillfilterlists();
    void fillchooser();
    void columnschosen();
    QString layoutname(int wintag, const char *suffix) const;
    tregistry &layoutstore() const;
    tgriddelegate *delegate_ = nullptr;
    QWidget *bar_ = nullptr;  // the bottom bar
    int wintag_ = 0;
    bool settingwidths_ = false;
    // The row's server and collector, as its commands go.
    std::pair<QString, int> rowtarget(int row) const;

private:
    void buildbar();
    // Sorts and/or filters (off the user-interface thread for large grids);
    // false when the frame went away meanwhile.
    bool rebuild(bool dosort, int col, bool ascending, bool dofilt);
    void donefilter();
    void fitrows();
    tfilter currentfilter() const;
    void onpress(const QPoint &pos);

public:
    bool busy() const { return busy_; }

private:
    void onrelease();
    void onclick();
    QString bindingcell(int bindcol, int row) const;

    tgridmodel *model_ = nullptr;
    tgriddata pending_;
    bool havepending_ = false;
    bool lastdir_ = true;  // direction of the last sort
    bool busy_ = false;
    bool againadjust_ = false;
    int wheelrest_ = 0;
    tregistry *store = nullptr;
    tcmdrunner runner;
};
