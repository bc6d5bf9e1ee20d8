#pragma once
// "Backupset generation status": the collector's queue and its four orders.
#include <QColor>
#include <QString>

// The background of a status cell: green "Success", red "Failed", yellow
// "Running"; def for any other.
QColor backupsetstatuscolor(const QString &status, QColor def);
