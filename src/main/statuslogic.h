#pragma once
// The status cycle's rules as pure functions: server flags to codes,
// collector and overall status, balloons, tray icon and hint, sound.
#include <QString>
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
    int status = 1;           // 0 to 6, or 7 when the collector did not answer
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
