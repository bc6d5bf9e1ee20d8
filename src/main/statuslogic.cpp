/*
 * Pure status rules with no widgets. servercode turns one server's flags into a code,
 * collectorstatus folds a collector's servers and overallstatus folds the collectors. The other
 * functions map codes to the tray picture and tooltip, an alarm sound file, a balloon text, status
 * lines and colours. They also cover the flashing, the layout of the button strip, the auto-update
 * choices and the countdown.
 */
#include "statuslogic.h"
#include <QtGlobal>
#include <algorithm>
#include <iterator>

int servercode(const tservflags &f)
{
    if (!f.inuse) return 0;
    // Later checks override earlier ones: perm beats badlogon, which beats temp, which beats a
    // yellow alert. Example: temp with badlogon gives 5, and perm with anything gives 0.
    int code = 1;
    if (f.yellowalert > 0) code = 3;
    if (f.temp) code = 6;
    if (f.badlogon) code = 5;
    if (f.perm) code = 0;
    // Attention raises only 1 to 2 and 3 to 4; codes 0, 5 and 6 ignore it.
    if ((code == 1 || code == 3) && (f.attention || f.quietattention)) ++code;
    return code;
}

tcollectorstatus collectorstatus(const std::vector<tservflags> &servers)
{
    tcollectorstatus c;
    bool anyinuse = false, allperm = true, attention = false;
    for (const tservflags &f : servers) {
        if (!f.inuse) continue;
        anyinuse = true;
        const int code = servercode(f);
        allperm = allperm && code == 0;
        c.status = std::max(c.status, code);
        // Whether any server has it, so the result does not hang on slot order.
        attention = attention || f.attention || f.quietattention;
        c.attentionseen = c.attentionseen || f.attention || f.quietattention;
        c.requestseen = c.requestseen || f.attention;
    }
    // When every in-use server is manual offline the collector is 0.
    if (anyinuse && allperm) c.status = 0;
    // This covers attention on a different server: server A at 3 and server B at 2 give a maximum
    // of 3, which attention raises to 4.
    if ((c.status == 1 || c.status == 3) && attention) ++c.status;
    return c;
}

int overallstatus(const std::vector<tcollectorstatus> &collectors)
{
    int e = 0;
    bool attention = false;
    for (const tcollectorstatus &c : collectors) {
        e = std::max(e, c.status);
        attention = attention || c.attentionseen;
    }
    // The same raise across collectors: statuses 3 and 2, with attention seen on the second, give
    // 4.
    if ((e == 1 || e == 3) && attention) ++e;
    return e;
}

std::optional<tballoon> balloonfor(const QString &server, int previous, int now)
{
    // No balloon comes from an unused or offline start (0 or below).
    if (previous <= 0) return std::nullopt;
    // Losing a server gives the warning balloon, cut to 120 characters; a return to 1 to 4 gives
    // the other, cut to 100.
    if (previous <= 4 && (now == 5 || now == 6))
        return tballoon{true, (server + QStringLiteral(" is no longer available to the collector")).left(120)};
    if ((previous == 5 || previous == 6) && now >= 1 && now <= 4)
        return tballoon{false, (server + QStringLiteral(" is now online again")).left(100)};
    return std::nullopt;
}

ttrayimage trayimage(int overall)
{
    switch (overall) {
    case 1:
    case 2: return {false, false, 0, QStringLiteral("Korvala, all is well")};
    case 3:
    case 4: return {false, false, 1, QStringLiteral("Korvala, error messages are pending")};
    case 5: return {false, false, 2, QStringLiteral("Korvala, An admin/password combination needs updating")};
    case 6: return {false, false, 3, QStringLiteral("Korvala, connection to an ISP server has been lost")};
    case 7: return {false, true, 0, QStringLiteral("Korvala, connection to a collector has been lost")};
    // Code 0 and unknown codes set only the first flag and give no tooltip; code 7 sets the second
    // flag.
    default: return {true, false, 0, QString()};
    }
}

QString soundfor(int overall, bool requestseen, const tsoundopts &o)
{
    QString f;
    // Later checks override earlier ones, so red beats yellow beats requests. Only exactly 3 and 6
    // match, so 4 plays at most the request sound.
    if (requestseen && o.requests) f = QStringLiteral("soundrequests.wav");
    if (overall == 3 && o.yellow) f = QStringLiteral("soundyellowalert.wav");
    if (overall == 6 && o.red) f = QStringLiteral("soundredalert.wav");
    return f;
}

QString statuslines(int code, bool attention, const QString &lastacc)
{
    const QString crlf = QStringLiteral("\r\n");
    switch (code) {
    case 0: return QStringLiteral("Manual offline");
    case 1: return QStringLiteral("Online");
    case 2: return QStringLiteral("Online") + (attention ? crlf + QStringLiteral("Attention items exist") : QString());
    case 3: return QStringLiteral("Online") + crlf + QStringLiteral("Error messages are pending");
    case 4:
        return QStringLiteral("Online") + crlf + QStringLiteral("Error messages are pending") +
               (attention ? crlf + QStringLiteral("Attention items exist") : QString());
    case 5: return QStringLiteral("An admin/password combination needs updating");
    // lastacc is appended exactly as given.
    case 6: return QStringLiteral("Not responding since ") + lastacc;
    default: return QString();
    }
}

std::optional<unsigned> codecolour(int code)
{
    static constexpr unsigned c[] = {0x808080, 0x80FF80, 0x80FF80, 0xFFFF80, 0xFFFF80, 0x8080FF, 0xFF8080};
    if (code < 0 || code > 6) return std::nullopt;
    return c[code];
}

tbuttonstrip buttonstrip(const std::vector<int> &widths, int panelwidth, bool selectorvisible, int ppi)
{
    tbuttonstrip s;
    // Buttons flow left to right, 2 pixels apart, and wrap to a row 21 lower when the panel is too
    // narrow; the first button can wrap too. Example: panel 300 with the selector and widths 80,
    // 80 puts the first at (180,3) and the second at (2,24). panelheight is then 44, and
    // mainheight is 119 at 96 ppi or 238 at 192.
    int top = 3, left = selectorvisible ? 180 : 2;
    for (const int w : widths) {
        if (panelwidth < left + w + 2) {
            top += 21;
            left = 2;
        }
        s.pos.emplace_back(left, top);
        left += w + 2;
    }
    s.panelheight = top + 20;
    s.mainheight = qRound((s.panelheight + 75) * double(ppi) / 96.0);
    return s;
}

unsigned flashcolour(unsigned rgb)
{
    unsigned out = 0;
    // Each of the three channels is lowered by 80 and floored at 0, for example 0x80FF80 gives
    // 0x30AF30; bits above 24 are dropped.
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned ch = (rgb >> shift) & 0xFF;
        out |= (ch > 80 ? ch - 80 : 0) << shift;
    }
    return out;
}

unsigned flashshown(unsigned rgb, bool flashing, int counter)
{
    // Odd counters show the darker colour, so a flashing button alternates on each tick.
    return flashing && counter % 2 != 0 ? flashcolour(rgb) : rgb;
}

// Negative counters and those at 10000 or more restart at 0.
int nextflashcounter(int counter) { return counter < 0 || counter >= 10000 ? 0 : counter + 1; }

QStringList autoupdateentries()
{
    return {QStringLiteral("No update"),  QStringLiteral("1 minute"),   QStringLiteral("2 minutes"),
            QStringLiteral("5 minutes"),  QStringLiteral("10 minutes"), QStringLiteral("15 minutes"),
            QStringLiteral("30 minutes"), QStringLiteral("1 hour")};
}

tautoupdate autoupdatefor(int entry)
{
    // Entry 0 and out-of-range entries give the default result; entries 1 to 7 follow
    // autoupdateentries, so entry 3 gives 5 minutes and 300 seconds.
    static constexpr int minutes[] = {noupdateminutes, 1, 2, 5, 10, 15, 30, 60};
    if (entry <= 0 || entry >= int(std::size(minutes))) return {};
    return {minutes[entry], true, minutes[entry] * 60};
}

tcountdown countdownstep(int countdown, int interval)
{
    // Each call counts one tick down. At 0 or below the counter reloads with interval and reports
    // that it fired: 1 gives {interval, true} and 5 gives {4, false}.
    const int left = countdown - 1;
    if (left <= 0) return {interval, true};
    return {left, false};
}
