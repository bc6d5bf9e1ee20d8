#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Wire text is Windows-1252. Bytes the code page leaves undefined map to the
// C1 control of the same value so that any byte string survives a round trip
// (shifted credentials can hold any byte).
QString fromcp1252(QByteArrayView bytes);
QByteArray tocp1252(QStringView text);  // unmappable characters become '?'
