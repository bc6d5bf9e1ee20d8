#pragma once
// The trend windows: one class read from a definition per window id.
// Overview windows show a column of mini charts, one per key row, beside the
// detail frame; multi-server windows one line per server or one summed line;
// quarter-hour windows lines drawn from the quarter-hour block.
#include "core/dayseries.h"
#include "jgform.h"
#include <QStringList>
#include <array>
#include <memory>
#include <span>
#include <vector>

class QListWidget;
class QRadioButton;
class QStackedWidget;
class Thistdisp_f;
class Tmyline_f;

// Node types as the node lists keep them.
namespace tnodetype {
inline constexpr int other = 0, client = 1, nas = 2, server = 3;
}

struct tkeyrow
{
    const char *key;               // prefix, or a fixed key
    const char *title;             // mini chart title
    bool mb = false;               // stored in megabytes, shown divided by 1024
    const char *detail = nullptr;  // detail title when it differs
    int printpos = 0;              // page position of its mini chart, 0 none
    // node types the row is shown for (bits 1 << tnodetype); 0 every type
    int types = 0;
    // the stacked volume chart of a library drawn from the row before
    // (scratch volumes) and this one (packed private volumes)
    bool flood = false;
};

struct tradiokey
{
    const char *text;
    const char *key;
};

struct ttrenddef
{
    int tag;
    enum kind { overview, perserver, summed, licensing, quarterhour, schedule } kind;
    // keyindex: lists filled from the collector's series keys that begin
    // with listsql (the process and vaulting windows)
    enum selection { none, list, nodes, filespace, nodepool, keyindex } sel = none;
    const char *listsql = nullptr;  // the selection list's select
    std::span<const tkeyrow> keys{};
    const char *printhead = "";  // after the server name (and before the object's)
    int detailpos = 7;           // page position of the detail chart
    // multi-server windows
    std::span<const tradiokey> radios{};  // the key chosen by radio button; or keys[0]
    bool perk = false;                    // values shown divided by 1024
    // quarter-hour windows: which gauge
    enum gauge { sessions, logpct, archlogpct, pools } gauge = sessions;
    const char *linename = "";
    const char *ylabel = "";
};

// Every trend window definition; the one of tag, or nullptr.
std::span<const ttrenddef> trenddefs();
const ttrenddef *trenddef(int tag);

// The library volume distribution: at every scratch entry (by position in
// the compacted series) whose packed private count is above 0, the stacked
// heights scratch, + database backup volumes, + data volumes.
struct tfloodpoint
{
    double dt;
    int32_t scratch, dbbackup, data;
};
std::vector<tfloodpoint> floodpoints(const trec365 &scratch, const trec365 &priv);

// The process history lists, from the key index answer (one key a line):
// migration, reclamation, offsite reclamation, storage pool backup, protect
// storage pool, other.
struct tproclist
{
    const char *name;
    char letter;          // first letter of a line with "#"; 0 the lines without
    const char *keyhead;  // the process key is this + the entry
    const char *caption;  // the window caption between server name and entry
};
extern const std::array<tproclist, 6> proclists;
std::array<QStringList, 6> processentries(const QStringList &lines);

// The summed line of several servers' series: per day, the values of every
// record whose slot is dated and positive and not on the day of the slot
// scanned just before it; dates in the order first met.
std::vector<std::pair<double, qint64>> summedpoints(std::span<const trec365> records);

class Ttrendwindow : public Tjgform
{
    Q_OBJECT
public:
    Ttrendwindow(const ttrenddef &def, const QString &caption, QWidget *parent = nullptr);

    void localformshow() override;
    void buildcontent() override;
    QString getprinthead() const override;

    // An entry chosen in key list i (a click on it).
    void chooseprocess(int list);
    // Shows series ind in the detail frame.
    void fillmaxichart(int ind);
    // The key of row i for the chosen object.
    QString keyof(int i) const;
    const ttrenddef &def() const { return def_; }

    std::vector<Tmyline_f *> minic;
    std::vector<trec365> q365;
    int lastcha = 0;
    int nodetype = 0;
    QListWidget *selectlist = nullptr;  // pools, nodes, libraries, ... as the window names them
    QListWidget *fisplist = nullptr;    // file spaces or pools of the two-list windows
    Thistdisp_f *hd = nullptr;
    Tmyline_f *ml = nullptr;
    std::vector<QRadioButton *> radios;
    std::vector<QListWidget *> keylists;  // the process lists, or the vaulting window's pools
    QString lastkey;                      // the process key last built
    Tmyline_f *mlmax = nullptr;           // the library window's large stacked chart
    QListWidget *servlist = nullptr;      // the licensing windows' servers
    // The quarter-hour block last received (kept for the pool windows' radio).
    std::unique_ptr<tqhblock> qh;

protected:
    std::vector<tprintitem> printitems() override;

private:
    // Fills rec from the collector; rec keeps what it held when nothing
    // usable came back. server empty: the window's own.
    bool fetchseries(const QString &key, trec365 &rec, const QString &server = {});
    void buildoverview();
    void buildmulti();
    void buildqh();
    void buildschedule();
    void drawlicensing();
    void fillflood(Tmyline_f *line, int row);
    std::vector<std::pair<QString, trec365>> perserver_;
    void drawqh();
    void fillselect();
    void fillkeylists();
    void applynodetype();
    const ttrenddef &def_;
    bool building_ = false;
    bool firstqh_ = true;
};

// Opens trend window id on a server (the window factory's opener).
Tjform *opentrendwindow(int id, bool shift, const QString &serv, int col, const QString &initsel);
