#pragma once
// The one place that decides how an outside value is written into the text
// the storage server parses: one helper for its SQL, one for its command
// operands. A value that cannot be written safely is refused with a reason
// (the caller shows it), never sent altered.
//
// Both refuse control characters (line breaks, tabs, the collector's cell and
// row marks 6 and 7): they would end the statement or the request field early.
#include <QString>
#include <QStringView>
#include <optional>

// An SQL string literal: the value between single quotes, each single quote
// inside doubled.
std::optional<QString> sqlstring(QStringView value, QString *why = nullptr);

// A command operand value as written after "keyword=" (or alone, for a
// positional operand). The server reads a value up to the next blank unless
// it is enclosed in single or double quotes; inside quotes the other kind of
// quote is plain text and there is no escape. So:
//  - asneeded: written bare when it is not empty and holds no blank, no quote,
//    no "=" and no redirection mark ("<", ">"); otherwise enclosed;
//  - always: always enclosed.
// It is enclosed in the preferred quote, or in the other when the value holds
// the preferred one; an empty value is always ''. A value holding both kinds
// of quote cannot be enclosed and is refused.
enum class tquote { asneeded, always };
std::optional<QString> cmdoperand(QStringView value, tquote mode, QChar prefer = u'\'', QString *why = nullptr);

// A text operand the server searches for, written between backslash-double-
// quote pairs (\"value\"): the command layer takes the backslash away and
// keeps the quotes. Nothing inside can be escaped, so a value holding a double
// quote or a backslash, which would end the operand early, is refused; so is
// an empty one.
std::optional<QString> escapedquoted(QStringView value, QString *why = nullptr);

// A row command with its values put in for each "%s" (each through the
// operand quoting; "%%" is a percent sign), or nullopt with the reason when a
// value is missing or cannot be written safely.
std::optional<QString> filltemplate(const QString &tmpl, const QString &key, const QString *second,
                                    QString *why = nullptr);
