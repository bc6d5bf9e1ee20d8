#pragma once
// The vault status record both sides exchange (kind X "R"): eight short
// strings of 256 bytes each (length byte and up to 255 characters), then 26
// little-endian 32-bit integers; 2,152 bytes.
//   str[0] status of the checkout routine, str[1] of the checkin routine,
//   str[2] a further checkout text; int[0] 1 while checkout runs, int[1] 1
//   while checkin runs, int[2] volumes to check out, int[3] to check in.
#include "shortstr.h"
#include <array>
#include <optional>

struct tvaultstatrec
{
    static constexpr int strcap = 255;
    static constexpr int size = 8 * 256 + 26 * 4;  // 2,152
    std::array<QString, 8> str;
    std::array<int32_t, 26> ints{};

    QByteArray encode() const
    {
        QByteArray b(size, '\0');
        for (int i = 0; i < 8; ++i) recio::putstr(b, i * 256, strcap, str[size_t(i)]);
        for (int i = 0; i < 26; ++i) recio::putint32(b, 2048 + 4 * i, ints[size_t(i)]);
        return b;
    }
    // nullopt unless exactly size bytes.
    static std::optional<tvaultstatrec> decode(const QByteArray &b)
    {
        if (b.size() != size) return std::nullopt;
        tvaultstatrec r;
        for (int i = 0; i < 8; ++i) r.str[size_t(i)] = recio::getstr(b, i * 256, strcap);
        for (int i = 0; i < 26; ++i) r.ints[size_t(i)] = recio::getint32(b, 2048 + 4 * i);
        return r;
    }
};
