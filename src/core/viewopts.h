#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// The viewer options block, 212 bytes little-endian, kept in the registry
// value "viewopts":
//   0   option integers 1..10 (int32)
//   40  flags for tags 201..225 (default false)
//   65  flags for tags 226..250 (default true)
//   90  2 bytes padding
//   92  colours of message categories 1..30 (0x00BBGGRR)
// The block is held as its bytes, so padding and unused entries survive.
class tviewopts
{
public:
    static constexpr int size = 212;
    static constexpr int historydefault = 20;               // option integer 2
    static constexpr int32_t backgrounddefault = 0x808080;  // option integer 3

    tviewopts();  // the defaults

    int32_t optint(int n) const;  // n = 1..10
    void setoptint(int n, int32_t v);
    bool optflag(int tag) const;  // tag = 201..250
    void setoptflag(int tag, bool v);
    uint32_t colour(int category) const;  // category = 1..30
    void setcolour(int category, uint32_t bgr);

    // Commands kept per history: option integer 2.
    int historylength() const { return optint(2); }

    const std::array<uint8_t, size> &bytes() const { return b_; }
    QByteArray tobytes() const;

    // The defaults with a stored value laid over them: a shorter value keeps
    // the defaults beyond its end; integers 2 and 3 reading 0 (or a negative
    // history length) get their defaults back. An oversized value is refused
    // whole. Any reason for ignoring or mending the value goes to *note.
    static tviewopts overlay(const QByteArray &stored, QString *note = nullptr);

private:
    std::array<uint8_t, size> b_{};
};
