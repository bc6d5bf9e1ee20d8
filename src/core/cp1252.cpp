/*
 * Converts between Windows-1252 bytes and QString, one UTF-16 unit per byte. Bytes 0x80 to 0x9F go
 * through the 32-entry table and every other byte keeps its value. tocp1252 builds the inverse of
 * that table once, on first call, and checks it before the C1 fallback.
 */
#include "cp1252.h"
#include <array>
#include <unordered_map>

namespace {
constexpr std::array<char16_t, 32> high = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}

QString fromcp1252(QByteArrayView bytes)
{
    // The output has exactly one unit per byte, and the loop writes every unit, so no unit stays
    // uninitialized.
    QString out(bytes.size(), Qt::Uninitialized);
    auto *d = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : char16_t(b);
    }
    return out;
}

QByteArray tocp1252(QStringView text)
{
    static const auto reverse = [] {
        std::unordered_map<char16_t, char> m;
        for (int i = 0; i < 32; ++i) m.emplace(high[i], char(0x80 + i));
        return m;
    }();
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // ASCII and the 0xA0 to 0xFF range map to the byte of the same value.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out[i] = char(c);
        } else if (auto it = reverse.find(c); it != reverse.end()) {
            out[i] = it->second;
        } else if (c >= 0x80 && c < 0xA0) {
            out[i] = char(c);  // undefined bytes came in as these controls
        } else {
            out[i] = '?';
        }
    }
    return out;
}
