#pragma once
// One storage server as the collector keeps it: the 848-byte record that the
// viewer and the collector exchange whole (server table, server edit dialog).
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

inline constexpr int servrecsize = 848;
inline constexpr int servtableslots = 31;
inline constexpr int servtablesize = servrecsize * servtableslots;  // 26,288
inline constexpr int32_t newserverindex = 99;

// Entries of genbol with a meaning outside the collector.
inline constexpr int genbolattention = 0;
inline constexpr int genbolattentionquiet = 2;
inline constexpr int genbolssl = 3;
inline constexpr int genbolipv6 = 4;
inline constexpr int genbolcross = 11;

// Entries of con.
inline constexpr int conhost = 0;
inline constexpr int conname = 1;
inline constexpr int conadmin = 2;
inline constexpr int conpasswd = 3;

struct tservrec
{
    bool inuse = false;
    bool perm = false;
    bool temp = false;
    bool alert = false;
    bool os390 = false;
    bool badlogon = false;
    std::array<QString, 4> con;                  // host, name, admin id, password (80 chars each)
    QString port;                                // 39 chars
    QString plat;                                // 40 chars
    QString desc;                                // 150 chars
    double lastacc = 0, d1 = 0, d2 = 0, d3 = 0;  // days since 1899-12-30
    int32_t index = 0;
    int32_t emailalert = 0;
    int32_t yellowalert = 0;
    int32_t tsmvers = 0;
    std::array<bool, 24> genbol{};
    std::array<int32_t, 52> genint{};

    // The bytes the record was read from: padding, bytes after a string's
    // characters and flag values other than 0 and 1 survive a round trip.
    QByteArray raw = QByteArray(servrecsize, '\0');

    // nullopt with a reason unless exactly 848 bytes.
    static std::optional<tservrec> decode(QByteArrayView bytes, QString *why = nullptr);
    QByteArray encode() const;

    // Empties a string field with every byte of it, so nothing of the old
    // text is left in the record (secrets handed out blanked).
    void blank(int conentry);
};

// Calendar helpers for the record's date-times.
class QDateTime;
double toservdate(const QDateTime &t);
QDateTime fromservdate(double d);
