#pragma once
// Theadgrid2_f: the header grid whose columns come from a descriptor table
// and are spread over tabs: data tabs by the descriptors' place, a custom tab
// of the user's own choice, and a history tab that charts a day series of the
// selected row beside the fixed columns. One model holds every descriptor
// column (a cell binding's column is its descriptor index); a tab shows its
// columns by hiding and ordering the header's sections.
#include "core/dayseries.h"
#include "headgrid.h"
#include <QTabBar>
#include <functional>
#include <memory>
#include <vector>

class QListWidget;
class QComboBox;

struct tcoldesc
{
    int place = 0;  // 0 every tab, 1..4 that data tab, 5+ fetched, never shown
    QString txt;
    int format = -1;  // negated column code
    int initwidth = 80;
    bool txtsort = true;
};

// The chart on the history tab. The frames that draw day series live in a
// layer this one cannot link: the owning window hands in how one is made.
class thistorychart
{
public:
    virtual ~thistorychart() = default;
    virtual QWidget *widget() = 0;
    // value: the samples as they are, else divided by 1024.
    virtual void showseries(const trec365 &series, bool value, const QString &title) = 0;
};
using thistorychartmaker = std::function<std::unique_ptr<thistorychart>(QWidget *parent)>;

// The day series of a key on a server of a collector slot, or nullopt.
using tseriesfetch = std::function<std::optional<trec365>(const QString &key, const QString &server, int col)>;

// The tab faces: data tabs light green, light blue, pink, money green;
// custom teal; history light yellow.
class ttabfaces : public QTabBar
{
    Q_OBJECT
public:
    using QTabBar::QTabBar;
    std::vector<QColor> faces;

protected:
    void paintEvent(QPaintEvent *) override;
};

class Theadgrid2_f : public Theadgrid_f
{
    Q_OBJECT
public:
    enum tabkind { datatab = 0, historytab = 1, customtab = 2 };
    static constexpr int slotcount = 101;

    explicit Theadgrid2_f(QWidget *parent = nullptr, theadgridowner *owner = nullptr);
    ~Theadgrid2_f() override;

    // The non-empty names as data tabs, then "Custom", then "History" when history.
    void settabnames(bool history, const QString &tab1, const QString &tab2 = {}, const QString &tab3 = {},
                     const QString &tab4 = {});
    // The descriptors; count = their number minus one.
    void init(std::vector<tcoldesc> descs, int count);
    void initcols(int wintag) override;
    void adjustgrid() override;
    void savecolinfo(int wintag) override;
    std::vector<int> showncolumns() const override;
    std::vector<int> savedcolumns() const override;

    // Shows tab (1-based).
    void buildtab(int tab);
    void matchgridtoheader();
    // Display column i's descriptor on tab (1-based), -1 none.
    int mapcol(int tab, int i) const;
    // The descriptors a tab shows, in order.
    std::vector<int> tabcolumns(int tab) const;
    tabkind kindof(int tab) const;
    int tabcount() const { return int(kinds_.size()); }

    // The custom tab's list: descriptor indexes; "Save" of the editor.
    void setcustom(const std::vector<int> &list);
    std::vector<int> customlist() const;

    // History kinds of the history tab.
    void setparms(const QString &prefix, const QString &title, bool value);
    void preparehistory();
    // Charts prefix + key of the chosen kind (only on the history tab).
    void fillchart(const QString &key);
    thistorychartmaker chartmaker;
    tseriesfetch seriesfetch;  // the collector's X "D" unless a test gives another

    std::vector<tcoldesc> descs;
    std::vector<int16_t> cols;      // saved widths, -1 none
    std::vector<int16_t> custcols;  // custom tab, -1 = none
    int fixed = 0;
    int off[5] = {0, 0, 0, 0, 0};  // off[1]..off[4]
    int colnum = -1;
    int dispcolnum = 0;
    int curtab = 1;
    int lasttab = 0;
    int savetabstore = 1;
    QString curkey;

    ttabfaces *tabs = nullptr;
    QPushButton *custbut = nullptr;  // "Edit custom columns"
    QFrame *custpanel = nullptr;
    QListWidget *availlist = nullptr, *sellist = nullptr;
    QWidget *historypanel = nullptr;
    QComboBox *histtype = nullptr;
    thistorychart *chart() const { return chart_.get(); }

protected:
    void applywidths() override;
    void widthdragged(int col, int w) override;
    void notifyclick() override;
    bool filterable(int col) const override;
    bool choosable(int col) const override;
    bool shadesort() const override { return true; }

private:
    void buildcustpanel();
    void opencustpanel();
    void savelasttab();
    struct thist
    {
        QString prefix, title;
        bool value = false;
    };
    std::vector<thist> hists_;
    std::vector<tabkind> kinds_;
    std::vector<QString> names_;
    std::unique_ptr<thistorychart> chart_;
    bool inited_ = false;
    bool building_ = false;
};

// The custom tab's list as "_custcols" holds it: 101 16-bit indexes, -1 ends.
QByteArray custcolsbytes(const std::vector<int16_t> &list);
std::vector<int16_t> custcolsfrom(const QByteArray &b);
