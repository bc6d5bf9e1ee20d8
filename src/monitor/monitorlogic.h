#pragma once
// What the console decides without a widget: the message lines and their
// colours, the fetch and command replies, the command line's history and
// refusals, searching and copying.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace mon {
inline constexpr int pagelines = 2000;         // lines kept per message page
inline constexpr int consolelines = 50000;     // lines kept on the console page
inline constexpr int fetchmax = 2000;          // new messages asked for per fetch
inline constexpr int fetchbuffer = 3'000'000;  // bytes
inline constexpr int cmdbuffer = 40'000'000;   // bytes
inline constexpr int historydefault = 20;
inline constexpr int findcontext = 5;  // lines shown above a found line
}  // namespace mon

// The pages in tab order.
enum class tmonpage { all = 0, errors = 1, special = 2, console = 3, notepad = 4 };

// The request sub-kind of a message page ("J", "K", "Q"); empty for the others.
QString pagesubkind(tmonpage p);
// The special page's filter as sent: empty for "All servers".
QString filterparam(const QString &choice);

// One message line: the class letter in column 1, then text that may hold a
// message id of eight characters beginning "AN".
struct tmsgparts
{
    QChar cls;       // column 1, or a null QChar for an empty line
    int idpos = -1;  // where the message id starts, -1 none
    QChar severity;  // the id's eighth character
};
tmsgparts parsemsg(const QString &line);
// 0xRRGGBB of the class letter's cell (B to E), 0 when the letter has none.
unsigned classcolour(QChar cls);
// 0xRRGGBB of the message text by severity: E red, S fuchsia, W blue, else black.
unsigned severitycolour(QChar sev);

// A message fetch reply: the new last id, the separator (code 7), new lines.
struct tfetch
{
    int id = 0;
    QStringList lines;  // empty when 5 characters or fewer followed the separator
};
// nullopt when there is no separator (nothing changes).
std::optional<tfetch> parsefetch(const QByteArray &reply);

// A console command as it travels: every double quote preceded by a
// backslash, every percent sign doubled.
QString escapecommand(const QString &cmd);
// Output redirection in a typed command: " > " or " >> " anywhere, or a '>'
// after a blank outside double quotes.
bool hasredirection(const QString &cmd);
inline const QString redirectiontext =
    QStringLiteral("You are not allowed to use commands with redirection in them, sorry");

// Whether a command may enter the shared history at all (secrets and
// administrator or node updates stay out).
bool historyadmits(const QString &cmd);
// The history of the console command line, shared by every console of a run.
struct tcmdhistory
{
    QStringList &list;
    int &lastcmd;
    // Adds cmd when admitted and different from the newest entry, drops the
    // oldest down to limit; lastcmd then points at the newest entry.
    void add(const QString &cmd, int limit);
    // The entry the arrow keys bring into the line; nullopt when the history is empty.
    std::optional<QString> up(bool lineempty);
    std::optional<QString> down();
};

// Console output of one command: how the list makes room for it.
struct tconsoleplan
{
    bool clear = false;  // the list is emptied first (header line included)
    int dropoldest = 0;  // else: oldest lines deleted
};
// The text of at most the last maxlines lines of a reply, counted by line
// feeds from the end; *lines gets how many lines that is.
QByteArray lastlines(const QByteArray &reply, int maxlines, int *lines);
tconsoleplan consoleplan(int listcount, int replylines, int limit = mon::consolelines);
// The non-empty lines of a reply split at CR LF.
QStringList replylines(const QString &text);
// The header line of a command: time, three blanks, server, " : ", command.
QString headerline(const QString &time, const QString &server, const QString &cmd);

// "Find next": upwards from one line above fline (from the last line when
// fline is -1) for a line whose upper-cased text contains findarg (upper
// case). -1 when none.
int findnext(int count, const std::function<QString(int)> &line, int fline, const QString &findarg);
// The first line to show for a found line: about five above it, or -1 for
// "scroll to the end" when it is among the last five.
int findtop(int found, int count);

// "Copy the command part": the text after "command: " when exactly one of
// the lines holds "ANR2017I".
std::optional<QString> commandpart(const QStringList &selected);
// A console line as copied or printed: without its first character.
QString consoletext(const QString &line);
// Printing: a line cut into pieces of at most width characters.
QStringList wrapline(const QString &line, int width = 78);

// Personal commands: name and command on alternate lines.
QStringList exportpersonal(const QStringList &names, const QStringList &cmds);
void importpersonal(const QStringList &lines, QStringList &names, QStringList &cmds);
