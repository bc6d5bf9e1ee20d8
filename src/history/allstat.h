#pragma once
// "Operational status": one server's state on small docked panels (database
// and log, every pool as a pie, processes, sessions, scratch volumes, drives),
// coloured by fixed thresholds; refreshed every minute while "Timer" is down.
#include "core/grid.h"
#include "windows/jtform.h"
#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <array>
#include <optional>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QScrollArea;
class QTimer;
class QToolButton;

// ---- the rules, without widgets --------------------------------------------------

enum class tshade { grey, green, yellow, red, blue };
QColor shadecolour(tshade s);

struct tslice
{
    int value = 0;
    tshade shade = tshade::grey;
    bool operator==(const tslice &) const = default;
};

// The pies: the free part grey, then the used part by its thresholds.
std::vector<tslice> dbslices(int pct);
std::vector<tslice> logslices(int pct);
// u: pct_utilized, m: pct_migr (light blue); a caching disk pool stays green.
std::vector<tslice> diskpoolslices(int u, int m, bool cache);
std::vector<tslice> seqpoolslices(int u, int m);

// Database or log percentage of a server above 5.5.9: used / (total / 100) in
// whole numbers, total read up to its first "." or ",", trimmed and cut at
// its first blank; -1 when total is under 100 MB (no divisor).
int usedpercent(const QString &totalhundredths, const QString &used);

// A drive of the drives panel: the drive's row (library, drive, online,
// device or online, state) with its volume and who uses it.
struct tdriveuse
{
    QString drive, volume, user;
    bool online = false;
};
// Joins the answers: drives (4 or 5 columns), paths (library, destination,
// device: replaces a drive's 4th column), "q mo" lines, the users of a volume
// (process of the volume, then client sessions by volume). newer: 5.1.0 on.
std::vector<tdriveuse> driveuses(const tgrid &drives, const tgrid &paths, const QStringList &mountlines,
                                 const std::function<QString(const QString &volume)> &processof,
                                 const tgrid &sessions, bool newer);

// The sections of a page, in order: "DB and log", "DISK pools", "Seq. acc.
// pools", "Processes", "Drives and mounts", "Session summary", "Scratch count".
using tallstatsections = std::array<bool, 7>;
// The panels of one server's page with the heights of their docks, asked
// from the server now; each panel is named after what it shows.
std::vector<std::pair<QWidget *, int>> allstatpanels(const QString &server, int colslot, const tallstatsections &on);

// ---- the window -------------------------------------------------------------------

class Tallstat_f final : public Tjtform
{
    Q_OBJECT
public:
    explicit Tallstat_f(QWidget *parent = nullptr);
    void buildcontent() override;
    void localformshow() override;
    // Lays the dock panels out in columns 200 pixels wide.
    void arrange();
    // "Timer": down counts down from 60 seconds in 5-second ticks.
    void timerclick(bool down);
    void tick();

    QComboBox *servselect = nullptr;
    QToolButton *timerbut = nullptr;
    QLabel *msglab = nullptr;
    QScrollArea *dockhome = nullptr;
    QTimer *timerupdate = nullptr;
    int tcount = 0;
    std::vector<QWidget *> pans;  // the dock panels, in creation order, named by what they show
    // The cells of the libraries' panel (library, media type, scratch count).
    tgrid scratchcells() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void dock(QWidget *panel, int height);
    QWidget *canvas_ = nullptr;
};

// ---- every server at once ---------------------------------------------------------

// Where the per-server windows go: tiles 228 pixels wide, cascades 100
// pixels apart; at least one column and one row.
struct tallstatgeometry
{
    int numtilehor = 1, numtilever = 1, tileheight = 0;
    int numcaschor = 1, numcascver = 1, cascheight = 0;
};
tallstatgeometry allstatgeometry(int numservs, int totwidth, int totheight);
// The next window's place below the tool window (left, bottom); advances the cursor.
QRect allstatnextpos(const tallstatgeometry &g, bool tiled, int left, int bottom, int &posx, int &posy);

// One server's page as a tool window.
class Tallstat_mdi_f final : public QWidget
{
    Q_OBJECT
public:
    Tallstat_mdi_f(const QString &server, int colslot, QWidget *parent = nullptr);
    void rebuild(const tallstatsections &on);
    QString myserv;
    int wheight = 0;
    std::vector<QWidget *> pans;

private:
    int col_;
    QScrollArea *scroll_ = nullptr;
};

class Tallstat_mdiparent_f final : public Tjform
{
    Q_OBJECT
public:
    explicit Tallstat_mdiparent_f(QWidget *parent = nullptr);
    ~Tallstat_mdiparent_f() override;
    void localformshow() override;
    void buildcontent() override;  // rebuilds every open server window
    void openall(bool tiledmode);
    void openthis(const QString &server);
    void closeall();
    void place(bool tiledmode);
    bool localclosequery() override;

    tallstatsections options() const;
    void setoptions(const tallstatsections &on);
    QComboBox *servselect = nullptr;
    QLabel *msglab = nullptr;
    std::vector<QPointer<Tallstat_mdi_f>> windows;
    bool tiled = true;

private:
    void initpos();
    void storeoptions() const;
    std::vector<QAction *> sections_;
    tallstatgeometry geo_;
    int posx_ = 0, posy_ = 0;
};

// "allstat_mdiopt": ten bytes, one flag a byte; all on when missing.
tallstatsections decodeallstatopt(const std::optional<QByteArray> &bytes);
QByteArray encodeallstatopt(const tallstatsections &on);
