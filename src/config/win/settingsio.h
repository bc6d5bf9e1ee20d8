#pragma once
// The settings windows' requests: a block read whole or not at all, and a
// record upload for a chosen server (the header names the server the
// record belongs to).
#include <QByteArray>
#include <QString>
#include <optional>

// A block of exactly size bytes read with kind X; nullopt with why (the
// return code, or the size that came instead) otherwise.
std::optional<QByteArray> readsetblock(const QString &sub, const QString &p2, const QString &p3, int size,
                                       const QString &server, QString *why);
// A text block read with kind X (at most cap bytes); nullopt with why.
std::optional<QString> readsettext(const QString &sub, const QString &p2, const QString &p3, int cap, QString *why);
// A kind Z upload whose header carries servnum (the current server's index
// when -1). True when the collector took it; why gets the return code.
bool sendsetblock(char subkind, const QByteArray &record, int servnum, const QString &server, QString *why);
// A one-row request; nullopt with why when the collector refused it.
std::optional<QString> askcell(const QString &kind, const QString &p1, const QString &p2, const QString &p3,
                               const QString &server, QString *why);
