#pragma once
// "Warnings": a fixed battery of checks run on one server, each result in a
// pane of its own that can be switched off. The rules (which slots a server
// gets, the settings put into the texts, the two computed checks) are free
// functions so they are tested without a collector.
#include "core/grid.h"
#include "windows/jform.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <span>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QScrollArea;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

inline constexpr int warningstag = 35;
inline constexpr int warningslots = 23;
// Image index of a date-time column.
inline constexpr int warndatetime = -8;
inline const QString warningsvalue = QStringLiteral("warnings");

struct twarningdef
{
    int flag = 0;                 // bit 0: not for OS/390 servers; 2 or more: special command
    int lowest = 0, highest = 0;  // two digits, 55 = 5.5
    const char *title = "";       // "£": the setting the command uses
    const char *command = "";     // "£nn": global integer setting nn, counted from 1
    const char *coltitles = "";   // comma lists
    const char *colimages = "";   // default -1
    const char *colwidths = "";   // default 120
};
std::span<const twarningdef> warningdefs();

// The slot is shown for a server of version vers (714 = 7.1.4). A two-digit
// highest bound covers every level of that release: 55 lets 5.5.9 in.
bool warningshown(const twarningdef &d, int vers, bool os390);

// setting(nn) gives the global integer setting nn counted from 1.
struct twarntexts
{
    QString title, command;
};
twarntexts warningtexts(const twarningdef &d, const std::function<int(int)> &setting);
// True when the command names a global setting ("£").
bool needssettings(const twarningdef &d);

struct twarncol
{
    QString title;
    int image = -1;
    int width = 120;
};
std::vector<twarncol> warningcolumns(const twarningdef &d);

// The stored choice, 23 characters "1" or "0"; anything else is read as active.
QString activestring(const QString &stored);
// The height of an expanded pane's grid (header, rows, scroll bar), times scale.
int warnpaneheight(int result, double scale);
// The status picture of a result: -1 off, 0 nothing found, above 0 found.
int warnimage(int result);

// One select on the warning's server: false when the request failed.
using twarnselect = std::function<bool(const QString &select, tgrid &out)>;
// "1": storage pools whose scratch volumes exceed limit percent of their
// maxscratch: pool, maximum, count, percentage.
tgrid poolscratchuse(int limit, const twarnselect &select);
// "2": libraries whose scratch volumes are below limit percent of their
// volumes: library, count, percentage.
tgrid libraryscratch(int limit, const twarnselect &select);
// "3": rows whose first column is an excluded node are dropped.
tgrid dropexcluded(const tgrid &rows, const QStringList &excluded);
// The node exclusion list as the collector keeps it: one node per line.
QStringList exclusionlist(const QString &text);

class Twarnings_f : public Tjform
{
    Q_OBJECT
public:
    Twarnings_f();
    ~Twarnings_f() override;

    void buildcontent() override;
    bool localclosequery() override;

    struct tpane
    {
        int slot = 0;
        int result = -1;
        bool expanded = false;
        QFrame *frame = nullptr;
        QLabel *picture = nullptr;
        QCheckBox *check = nullptr;
        QToolButton *expand = nullptr;
        QLabel *title = nullptr;
        QTableWidget *grid = nullptr;
    };
    const std::vector<tpane> &panes() const { return panes_; }
    const tpane *pane(int slot) const;
    void setexpanded(int slot, bool on);
    // The choice as it stands: the stored string with the open panes' boxes.
    QString activenow() const;

private:
    void handback();
    tpane makepane(int slot, const QString &title, const twarningdef &d);
    void showresult(tpane &p, const tgrid &rows, const twarningdef &d);
    QScrollArea *scroll_ = nullptr;
    QWidget *inner_ = nullptr;
    QVBoxLayout *panelayout_ = nullptr;
    std::vector<tpane> panes_;
    QString active_;
    bool building_ = false;
};

// Opens the window on a server (serv, col as startwindow gives them).
Tjform *openwarnings(const QString &serv, int col);
