#pragma once
// The explanations "help" gives for the message numbers the simulated
// servers write: the message, what it means, what the server does and what
// the administrator does about it.
#include <QStringList>

// number: "ANR0406", "ANR0406I" or "0406" (ANR assumed); empty when none is kept.
QStringList messagehelp(const QString &number);
