#pragma once
// Where passwords sit in the storage server's commands, found the way the
// server parses them: the new password of "register"/"update" of an
// administrator or a node is the first positional operand after the name
// (keyword=value operands may come before it, quotes group blanks), in any
// abbreviation the server accepts. Shared by the viewer's trace and the
// collector's activity log, so both hide the same operands.
#include <QList>
#include <QString>
#include <QStringView>

struct tcredspan
{
    qsizetype start = 0;
    qsizetype length = 0;
};

// The password operands in text, which may hold several commands (one per
// line, or as fields of a request) or a command inside a longer line.
QList<tcredspan> passwordspans(QStringView text);

// text with every password operand replaced by mask.
QString maskpasswords(const QString &text, const QString &mask);
