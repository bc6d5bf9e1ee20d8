/*
 * Keeps the two process-wide selections and converts between a selection's comma text and the
 * dialog's choice. applyselection reads the text into a tselchoice, and collectselection checks a
 * choice and builds the text and description back from it. The dialogs are meant to run one and
 * then the other, and nodeselection and vmselection hold the result.
 */
#include "nodeselection.h"
#include "commatext.h"

tselection &nodeselection()
{
    // A function-local static is built on the first call, and every later call returns the same
    // object, so changes made through the reference persist for the life of the process.
    static tselection s{QStringLiteral("A,dummy"), QStringLiteral("All nodes")};
    return s;
}

tselection &vmselection()
{
    static tselection s{QStringLiteral("A,dummy"), QStringLiteral("All VMs")};
    return s;
}

// Any kind other than nodes gets the VM selection.
tselection &selection(tselkind kind) { return kind == tselkind::nodes ? nodeselection() : vmselection(); }

tselchoice applyselection(const QString &text, tselkind kind, const QStringList *known)
{
    const QStringList parms = fromcommatext(text);
    tselchoice c;
    // Fewer than two elements, or an empty first one, returns the default choice, mode A with no
    // arguments; a text holding only "S" is therefore read as all.
    if (parms.size() < 2 || parms.first().isEmpty()) return c;
    // Only the first character of the first element counts, and case is ignored, so a first
    // element of "specific" reads as S.
    const QChar letter = parms.first().at(0).toUpper();
    const bool nodes = kind == tselkind::nodes;
    if (letter == u'E' || letter == u'O') {
        c.mode = letter;
        c.text = parms.at(1);
    } else if (nodes && (letter == u'C' || letter == u'D' || letter == u'P')) {
        c.mode = letter;
        c.item = parms.at(1);
    } else if (letter == u'S') {
        c.mode = letter;
        // Every element after the letter is a name; when known is given, names it lacks are
        // dropped, which can leave specific empty.
        for (qsizetype i = 1; i < parms.size(); ++i)
            if (!known || known->contains(parms.at(i))) c.specific << parms.at(i);
    }
    return c;
}

std::optional<tselcollected> collectselection(const tselchoice &c, tselkind kind, QString *why)
{
    // The message is written only when why is given; the caller gets nullopt either way.
    auto refuse = [why](const char *text) -> std::optional<tselcollected> {
        if (why) *why = QString::fromUtf8(text);
        return std::nullopt;
    };
    const bool nodes = kind == tselkind::nodes;
    const QString what = nodes ? QStringLiteral("Nodes") : QStringLiteral("VMs");
    QStringList parms;
    tselcollected out;
    switch (c.mode.unicode()) {
    case 'E':
    case 'O':
        if (c.text.isEmpty()) return refuse("You need to specify the prefix or postfix string");
        parms << QString(c.mode) << c.text;
        out.description =
            what + (c.mode == u'E' ? QStringLiteral(" prefixed by ") : QStringLiteral(" postfixed by ")) + c.text;
        break;
    case 'C':
        if (c.item.isEmpty()) return refuse("You need to specify the collocation group");
        parms << QStringLiteral("C") << c.item;
        out.description = QStringLiteral("Nodes in group ") + c.item;
        break;
    // D and P are accepted with an empty item, unlike C, which refuses one.
    case 'D':
        parms << QStringLiteral("D") << c.item;
        out.description = QStringLiteral("Nodes in domain ") + c.item;
        break;
    case 'P':
        parms << QStringLiteral("P") << c.item;
        out.description = QStringLiteral("Nodes on platform ") + c.item;
        break;
    case 'S':
        if (c.specific.isEmpty())
            return refuse(nodes ? "You need to specify at least one node" : "You need to specify at least one VM");
        parms << QStringLiteral("S") << c.specific;
        // The description counts the names, so two ticked nodes read "2 specific nodes".
        out.description = QString::number(c.specific.size()) +
                          (nodes ? QStringLiteral(" specific nodes") : QStringLiteral(" specific VMs"));
        break;
    // Every other mode, A included, becomes the fixed all selection.
    default:
        parms << QStringLiteral("A") << QStringLiteral("dummy");
        out.description = nodes ? QStringLiteral("All nodes") : QStringLiteral("All VMs");
    }
    out.text = tocommatext(parms);
    return out;
}

QString selectionfile(const QString &name, tselkind kind)
{
    return name + (kind == tselkind::nodes ? QStringLiteral(".nos") : QStringLiteral(".vms"));
}
