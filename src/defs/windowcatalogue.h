#pragma once
// The window catalogue: every window id with its class, caption, related-window
// group and the rules startwindow applies; and the fast path of administrative
// commands. The data lives in formdescriptors.cpp and fastpath.cpp; which
// ids have a window in this build is startwindow's business (src/main).
#include <QString>
#include <QStringList>
#include <vector>

namespace tfr {
inline constexpr int sysprivilege = 1;    // refused without system privilege
inline constexpr int notos390 = 2;        // refused for OS/390 servers
inline constexpr int needscollector = 4;  // refused without a current collector
inline constexpr int modal = 8;           // a modal command dialog
}  // namespace tfr

// A replacement of the window id by the target version.
struct tredirect
{
    enum kind { none, atleast, below };
    kind when = none;
    int vers = 0;  // three digits
    int to = 0;
};

struct tformdescriptor
{
    int id = 0;
    const char *cls = "";
    const char *caption = "";
    bool cross = false;
    int grp = 0;
    const char *txt = "";
    int needs = 0;  // lowest target version, 0 none
    int upto = 0;   // highest target version, 0 none
    tredirect redirect;
    int os390to = 0;  // replacement for OS/390 servers, applied after the version one
    int flags = 0;    // tfr::
};

inline constexpr int firstmonitorid = 120;
inline constexpr int lastmonitorid = 149;

// The catalogue row of id, nullptr when id opens nothing. The monitor
// consoles 120 to 149 share one row.
const tformdescriptor *formdescriptor(int id);
const std::vector<tformdescriptor> &formdescriptors();

// The related windows of id's group: (text, id).
std::vector<std::pair<QString, int>> relatedwindows(int id);

// ---- fast path --------------------------------------------------------------

struct tfastpathrec
{
    const char *text;
    int typ;  // 0 window data, 1 execute command, 2 dialog data, 3 list data, -1 not implemented
    int data;
    int vers;  // lowest version, below 100 read tenfold; 0 none
};

// The 438 entries in table order.
const std::vector<tfastpathrec> &fastpathrecs();
// Entry indexes sorted by text ignoring case.
const std::vector<int> &fastpathsorted();
// The sorted entries whose upper-cased text contains the upper-cased filter.
std::vector<int> fastpathfilter(const QString &filter);
// The text shown in the list: "text (kind)".
QString fastpathkind(const tfastpathrec &r);

// A required version as compared: below 100 read tenfold.
int scaledvers(int v);
// "v / 100, (v mod 100) / 10, v mod 10" as three numbers.
QString versiontext(int v);
