#pragma once
// The status cycle's rules as pure functions: server flags to codes,
// collector and overall status, balloons, tray icon and hint, sound; the
// button strip's layout, the flash ticks and the automatic-update countdown.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct tservflags
{
    bool inuse = true;
    bool perm = false, temp = false, badlogon = false;
    int yellowalert = 0;
    bool attention = false;       // genbol[0], flashes
    bool quietattention = false;  // genbol[2]
};

// 0 to 6 for one server; 0 for a slot not in use.
int servercode(const tservflags &f);

struct tcollectorstatus
{
    int status = 1;  // 0 to 6, or 7 when the collector did not answer
    bool attentionseen = false;
    bool requestseen = false;
};
// The status of a collector that answered, over its server slots. Raised by one
// for attention when any in-use server has it; 0 when every server in use is
// set offline.
tcollectorstatus collectorstatus(const std::vector<tservflags> &servers);

// The overall status E over the collectors examined (online and in use).
int overallstatus(const std::vector<tcollectorstatus> &collectors);

struct tballoon
{
    bool warning = false;
    QString text;
};
std::optional<tballoon> balloonfor(const QString &server, int previous, int now);

struct ttrayimage
{
    bool unchanged = false;
    bool animated = false;
    int index = 0;
    QString hint;
};
ttrayimage trayimage(int overall);

struct tsoundopts
{
    bool yellow = false, red = false, requests = false;
};
// The WAV file to play, empty for none.
QString soundfor(int overall, bool requestseen, const tsoundopts &o);

// The status lines under a button's hint, joined with CR LF.
QString statuslines(int code, bool attention, const QString &lastacc);
// The button colour of a code, 0xRRGGBB; nullopt for 7.
std::optional<unsigned> codecolour(int code);

// ---- the server button strip ------------------------------------------------

struct tbuttonstrip
{
    std::vector<QPoint> pos;  // left, top of each button, in sorted-name order
    int panelheight = 0;      // the last row's top + 20
    int mainheight = 0;       // panelheight + 75, scaled to the screen's density
};
// Buttons in rows from the top left (x = 180 beside a visible collector
// selector, else 2), 2 pixels apart; a button that would reach past the
// panel's width starts a new row 21 pixels lower.
tbuttonstrip buttonstrip(const std::vector<int> &widths, int panelwidth, bool selectorvisible, int ppi);

// ---- flashing ----------------------------------------------------------------

inline constexpr int flashms = 1000;
// A colour 0xRRGGBB darkened by 80 in each channel, never below 0.
unsigned flashcolour(unsigned rgb);
// What a button shows on the tick with this counter: darkened on odd ticks
// while it flashes, else its own colour.
unsigned flashshown(unsigned rgb, bool flashing, int counter);
// The counter after a tick: up by one, back to 0 once past 10000.
int nextflashcounter(int counter);

// ---- automatic update --------------------------------------------------------

inline constexpr int autoupdatems = 60000;
inline constexpr int gaugems = 5000;
inline constexpr int gaugestep = 5;  // seconds added on each gauge tick
inline constexpr int noupdateminutes = 32000;
// The selector's entries, "No update" first.
QStringList autoupdateentries();
struct tautoupdate
{
    int interval = noupdateminutes;  // minutes
    bool gauge = false;              // shown and running
    int gaugemax = 0;                // seconds
};
// The setting of selector entry n; an entry outside the list means no update.
tautoupdate autoupdatefor(int entry);
struct tcountdown
{
    int minutes = 0;
    bool update = false;  // autoupdate runs on this tick
};
// One minute's tick of the countdown: down by one; at 0 or below it starts
// over at the interval and the windows are updated.
tcountdown countdownstep(int countdown, int interval);
