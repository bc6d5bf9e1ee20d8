#pragma once
// "Node owner groups": groups of nodes whose owners get mail from the
// collector, kept in its file "owners.txt", one group a line:
//   title | receivers joined by "," | four flag characters | rule | values joined by ","
// rule being the tab its members are chosen on: "Nodes", "Prefix",
// "Postfix", "Domain" or "Platform".
#include <QList>
#include <QString>
#include <QStringList>

struct townergroup
{
    QString title;
    QStringList receivers;
    QString flags = QStringLiteral("0000");  // failed, completed OK, daily report extract, missed
    QString rule = QStringLiteral("Nodes");
    QStringList values;
    bool operator==(const townergroup &) const = default;
};

QList<townergroup> parseowners(const QString &text);
QString writeowners(const QList<townergroup> &groups);

// Why g cannot be saved; empty when it can.
QString ownergroupfault(const townergroup &g);

// Whether node (of domain and platform) belongs to g.
bool ownergroupholds(const townergroup &g, const QString &node, const QString &domain, const QString &platform);
