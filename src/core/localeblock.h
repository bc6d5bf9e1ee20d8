#pragma once
// The collector's locale block (kind X, sub-kind W): 54 bytes.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>

inline constexpr int localeblocksize = 54;

struct tlocaleblock
{
    QString shortdateformat;  // up to 25 characters
    QString longtimeformat;   // up to 25 characters
    QChar dateseparator = u'-';
    QChar timeseparator = u':';

    QByteArray raw = QByteArray(localeblocksize, '\0');

    // nullopt with a reason unless exactly 54 bytes.
    static std::optional<tlocaleblock> decode(QByteArrayView bytes, QString *why = nullptr);
    QByteArray encode() const;
};
