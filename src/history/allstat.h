#pragma once
// "Operational status": one server's state on small docked panels (database
// and log, every pool as a pie, processes, sessions, scratch volumes, drives),
// coloured by fixed thresholds; refreshed every minute while "Timer" is down.
#include "core/grid.h"
#include "windows/jtform.h"
#include <QColor>
#include <QString>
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
    // The rows of a request to the shown server (none on failure).
    tgrid ask(const QString &kind, const QString &text);
    void dock(QWidget *panel, int height);
    QString myserv;
    QWidget *canvas_ = nullptr;
};
