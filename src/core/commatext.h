#pragma once
// The comma text of check lists: items separated by commas; an item holding
// a blank, a comma or a quotation mark is enclosed in quotation marks with
// the marks inside doubled. Reading, a blank outside quotation marks also
// separates items.
#include <QString>
#include <QStringList>

QString tocommatext(const QStringList &items);
QStringList fromcommatext(QStringView text);
