#pragma once
// Server views (".svi": which servers a multi-server window shows) and the
// window record of window configurations: their byte codecs and files.
#include "globmod.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

inline constexpr int servviewsize = colslots * servslots;  // 651 bytes in a .svi file
inline constexpr int windowrecsize = 760;

// ---- server views ---------------------------------------------------------

// The selection last made in the server selection dialog (process-wide).
tservview &curview();
QString servviewpath(const QString &name);
// One byte per server, index collector * 31 + server; anything but 651 bytes
// is refused with a reason.
std::optional<tservview> decodeservview(QByteArrayView bytes, QString *why = nullptr);
QByteArray encodeservview(const tservview &v);
std::optional<tservview> readservview(const QString &name, QString *why = nullptr);
bool writeservview(const QString &name, const tservview &v);

// ---- the window record of window configurations -----------------------------

struct twindowrec
{
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t tag = 0;
    int32_t col = 0;  // -2 in multi-server mode
    QString content;  // server name, or mycontent in multi-server mode
    tservview view{};
};
QByteArray encodewindowrec(const twindowrec &r);
std::optional<twindowrec> decodewindowrec(QByteArrayView bytes, QString *why = nullptr);
