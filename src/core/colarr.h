#pragma once
// The collector slots on disk: colarr.dat in userdir, 21 records of 236 bytes,
// and the older 21 x 180-byte layout that is converted on first read.
#include "globmod.h"
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

inline constexpr int colrecsize = 236;
inline constexpr int colarrsize = colrecsize * colslots;  // 4,956
inline constexpr int oldcolrecsize = 180;
inline constexpr int oldcolarrsize = oldcolrecsize * colslots;  // 3,780
inline constexpr int userslots = scratchcol;                    // slots 0..19 belong to the user
inline constexpr int instanceports[3] = {1955, 1954, 1953};     // collector instances 1..3

// One slot. raw holds the bytes it was read from so that padding and the
// bytes after a string's characters survive a write; empty for a new slot.
std::optional<tcolrec> decodecolrec(QByteArrayView bytes, QByteArray *raw = nullptr, QString *why = nullptr);
QByteArray encodecolrec(const tcolrec &c, const QByteArray &raw = QByteArray());
// One record of the older layout, converted: port 1955, flags and reserved zero.
tcolrec decodeoldcolrec(QByteArrayView bytes);

// The raw bytes behind each slot of glob().colarr (kept for savecolarr).
std::array<QByteArray, colslots> &colraw();

enum class tcolarrlayout { current, older, unreadable };
// The whole file: current (4,956 bytes) or older (3,780 bytes, slot 20 left
// empty). Any other size is unreadable: nothing is taken from it.
tcolarrlayout decodecolarr(QByteArrayView bytes, std::array<tcolrec, colslots> &table,
                           std::array<QByteArray, colslots> &raw, QString *why = nullptr);
QByteArray encodecolarr(const std::array<tcolrec, colslots> &table, const std::array<QByteArray, colslots> &raw);

// A cleared user slot: not in use, online, port 1955, no host or name.
tcolrec emptycolrec();

// Start-up: reads userdir + "colarr.dat" into glob().colarr, converts the
// older layout, takes the registry value "collector" of older versions when
// there is no file, and sets curcol from "lastcollector". A file of any other
// size is kept as colarr.dat.unreadable-<stamp>, the slots start empty and the
// error log says so.
void loadcolarr();
// Writes all 21 slots whole (atomically). Throws std::runtime_error on failure.
void savecolarr();

// curcol from a remembered value: the slot when it is 0..19 and in use, else none.
int validcollector(std::optional<int> remembered);
// The slot's last selected server when it is a server index 0..30, else -1.
int lastservindex(int slot);

// Instance 0..2 of a port (1955, 1954, 1953); 0 for any other port.
int portinstance(int port);
// The first user slot not in use, -1 when all 20 are taken.
int firstfreeslot();
// The checks of the collector dialog, in order; the message or an empty text.
// editing: the slot being edited (its own name does not count), -1 for new.
QString checkcollector(int editing, const QString &name, const QString &host);
