#pragma once
#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// One window slot's remembered bounds: 20 bytes in winpos.dat.
//   0  valid flag (1 = position stored)   1..3 padding (kept as read)
//   4  left   8 top   12 width   16 height  (int32 little-endian)
struct twinposrec
{
    uint8_t valid = 0;
    std::array<uint8_t, 3> pad{};
    int32_t left = 0, top = 0, width = 0, height = 0;

    bool stored() const { return valid == 1; }
};

// winpos.dat: 300 records, record n (window slot 1..300) at (n-1) * 20.
class twinpostable
{
public:
    static constexpr int records = 300;
    static constexpr int recsize = 20;
    static constexpr int filesize = records * recsize;  // 6,000

    // nullptr for a slot outside 1..300.
    twinposrec *at(int slot);
    const twinposrec *at(int slot) const;
    void clear() { recs_ = {}; }
    // Stores bounds for a slot (ignored outside 1..300).
    void store(int slot, const QRect &r);

    QByteArray encode() const;
    // The whole file or nothing: anything but 6,000 bytes is refused with a reason.
    static std::optional<twinpostable> decode(const QByteArray &bytes, QString *why = nullptr);

    // Reads winpos.dat; a missing file gives an empty table quietly, a
    // refused one an empty table and a trace line.
    static twinpostable load(const QString &path);
    // Writes the file whole (replaced atomically); false on failure.
    bool save(const QString &path) const;

private:
    std::array<twinposrec, records> recs_{};
};

// Where a window of slot `slot` goes on a screen whose work area is `screen`:
// at its stored left/top with its stored size raised to `minsize`; centred
// with its design size when the slot is below 1, beyond the table or holds no
// stored position.
QRect placewindow(const twinpostable &t, int slot, QSize designsize, QSize minsize, const QRect &screen);
