#pragma once
// The node and virtual-machine selections that reports work on: a comma text
// whose first element is a mode letter followed by its argument(s), and the
// description a selector shows. The values are process-wide, one pair for
// nodes and one for virtual machines; the selection dialogs edit them.
#include <QString>
#include <QStringList>
#include <optional>

enum class tselkind { nodes, vms };

struct tselection
{
    QString text = QStringLiteral("A,dummy");
    QString description;
};
tselection &nodeselection();
tselection &vmselection();
tselection &selection(tselkind kind);

// What a selection dialog shows: the chosen mode and its argument.
struct tselchoice
{
    QChar mode = u'A';     // A, E, O, D, P, C or S
    QString text;          // E and O: the prefix or postfix
    QString item;          // D, P and C: the list entry
    QStringList specific;  // S: the ticked names
};

// A selection string read as the dialog applies it: fewer than two elements,
// an empty first one or an unknown letter mean all; S keeps only the names
// the specific list holds (known, when given).
tselchoice applyselection(const QString &text, tselkind kind, const QStringList *known = nullptr);

// The selection string and description for a choice, or nullopt with the
// message the dialog shows ("You need to specify ...").
struct tselcollected
{
    QString text;
    QString description;
};
std::optional<tselcollected> collectselection(const tselchoice &c, tselkind kind, QString *why = nullptr);

// The collector file a stored selection is kept in: name + ".nos" or ".vms".
QString selectionfile(const QString &name, tselkind kind);
