#pragma once
// "TDP messages": the messages of the database and application nodes in a
// period, one page per node marked by the worst severity on it.
#include "core/grid.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

struct tnodemessages
{
    QString node;
    QList<QStringList> lines;  // date/time, message
    QChar worst = u'I';        // I, W, E or S
};

// How bad a severity letter is: I 0, W 1, E and D 2, S 3 (others 0).
int severityrank(QChar severity);
// The rows (nodename, severity, date/time, message, the server left out) split
// per node in the order the nodes first appear.
std::vector<tnodemessages> splitbynode(const tgrid &rows);
// A line the page marks: the backup product's severe error.
bool markedtdpline(const QString &message);
