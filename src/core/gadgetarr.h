#pragma once
// The gadgets of the dashboard column: which exist, in which order and for
// which server (gadgetarr.dat in the user folder), and the widget-free rules
// the column and its settings window share.
#include "grid.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One gadget: 31 little-endian integers, then 32 one-byte Booleans (156 bytes).
//   int[0] server slot (-1 the current server), int[1] collector (-1 the
//   current one), int[2] kind (tgadgetkind); bol[0] the record is in use.
struct Tgadgetrec
{
    std::array<int32_t, 31> ints{};
    std::array<uint8_t, 32> bol{};  // as read: a byte other than 0 or 1 survives a round trip

    bool inuse() const { return bol[0] != 0; }
    int server() const { return ints[0]; }
    int collector() const { return ints[1]; }
    int kind() const { return ints[2]; }
    bool current() const { return ints[0] == -1; }
    // A free record: all integers 0, bol[0..15] false, bol[16..30] true, bol[31] left alone.
    void makefree();
};

enum tgadgetkind : int32_t { gadsched = 0, gadvault = 1, gadproc = 2, gadmount = 3 };

inline constexpr int gadgetcount = 61;
inline constexpr int gadgetrecsize = 156;
inline constexpr int gadgetfilesize = gadgetcount * gadgetrecsize;  // 9,516
// From this collector version on, one request per collector serves every
// process and mount gadget.
inline constexpr int gadgetsummaryversion = 6212;

using Tgadgetarr = std::array<Tgadgetrec, gadgetcount>;

// All 61 records free.
Tgadgetarr freegadgets();
QByteArray encodegadgets(const Tgadgetarr &a);
// nullopt (why set) unless exactly 9,516 bytes.
std::optional<Tgadgetarr> decodegadgets(const QByteArray &bytes, QString *why = nullptr);
// A missing file gives all records free quietly; a damaged one the same and a trace line.
Tgadgetarr loadgadgets(const QString &path);
bool savegadgets(const QString &path, const Tgadgetarr &a);
// The user folder's gadgetarr.dat.
QString gadgetpath();

// The records of the run (read when the gadget column is made).
Tgadgetarr &gadgetrecs();

// ---- the schedule gadget's pie ----
// Completed, failed and missed as whole percentages: each rounded to the
// nearest (halves to even), then completed made up so the three add to 100.
// nullopt when all three counts are 0.
std::optional<std::array<int, 3>> schedpercents(int completed, int failed, int missed);

// ---- the process and mount gadgets ----
// The lines of one gadget from the shared summary (columns: number or name,
// text, server slot, row kind, collector index): rows of collector col,
// server slot serv (a slot that is not a number counts as 99) and row kind
// ("P" or "M"), each "column 0 - column 1".
QStringList gadgetlines(const tgrid &summary, int col, int serv, const QString &rowkind);
// The same from a collector's own answer (Q H or Q J): every row.
QStringList gadgetlines(const tgrid &rows);
// The height a list gadget needs for n lines.
inline int listgadgetheight(int lines) { return lines * 13 + 20; }
// The command a click on a line opens: "q pr " + the text before " - "
// (processes) or "q mo " + the text after it (mounts). The texts come from
// the collector: nullopt when the process number is not a number or the
// volume cannot be written as one operand.
std::optional<QString> gadgetdetailcmd(int kind, const QString &line);

// ---- the settings window's working list ----
// Type names of the settings window, by kind.
QString gadgettypename(int kind);
// The kind a pick-list answer stands for (its first letter).
int gadgetkindofanswer(const QString &answer);
// The working copy: the records in use in record order (their indexes).
std::vector<int> gadgetsinuse(const Tgadgetarr &a);
// The first free record, -1 when all 61 are in use.
int firstfreegadget(const Tgadgetarr &a);
// "Save and exit": all records freed, then the listed records (in list
// order) copied into records 0, 1, 2 ... (integers 0..30, Booleans 0..30).
Tgadgetarr compactgadgets(const Tgadgetarr &work, const std::vector<int> &order);
