/*
 * Collects every dialog definition from the groups in alldialoggroups into one flat list, finds a
 * dialog by its class, and checks all definitions for consistency. checkdialogdefs reports each
 * fault as "class: text", or "class: field: text" for a field. It vets drop-downs with the
 * engine's choiceentries and knownlookup. It lets one keyword or operand appear twice only when
 * overlap finds their version ranges disjoint.
 */
#include "dialogdef.h"
#include "dialogengine.h"
#include <QSet>
#include <vector>

// The dialogs of each file of dialogs/, listed by the build.
#include "dialoglist.inc"

std::span<const tdialogdef *const> dialogdefs()
{
    // Built once, on the first call; the returned span views this static vector. Its pointers
    // point into the groups' own arrays.
    static const std::vector<const tdialogdef *> all = [] {
        std::vector<const tdialogdef *> v;
        for (const std::span<const tdialogdef> *group : alldialoggroups)
            for (const tdialogdef &d : *group) v.push_back(&d);
        return v;
    }();
    return all;
}

// Linear and case-sensitive; the first definition with the class wins. A duplicate class is never
// reached here, which checkdialogdefs reports as "defined twice".
const tdialogdef *dialogdef(QStringView cls)
{
    for (const tdialogdef *d : dialogdefs())
        if (cls == QLatin1String(d->cls)) return d;
    return nullptr;
}

namespace {

// Two version ranges share a server version.
bool overlap(const tfielddef &a, const tfielddef &b)
{
    // Versions below 100 are read tenfold, and an upto of 0 means no limit. Example: upto 72
    // becomes 720, and vers 721 stays 721, so the ranges do not meet. vers 72 would become 720,
    // and both ranges would share 720.
    const int alo = a.vers < 100 ? a.vers * 10 : a.vers, blo = b.vers < 100 ? b.vers * 10 : b.vers;
    const int ahi = a.upto ? (a.upto < 100 ? a.upto * 10 : a.upto) : 99999;
    const int bhi = b.upto ? (b.upto < 100 ? b.upto * 10 : b.upto) : 99999;
    return alo <= bhi && blo <= ahi;
}

}  // namespace

QStringList checkdialogdefs(std::span<const tdialogdef *const> defs)
{
    QStringList faults;
    QSet<QString> classes;
    for (const tdialogdef *d : defs) {
        const QString cls = QString::fromUtf8(d->cls);
        auto fault = [&](const QString &text) { faults << cls + QStringLiteral(": ") + text; };
        if (classes.contains(cls)) fault(QStringLiteral("defined twice"));
        classes.insert(cls);
        if (!*d->caption) fault(QStringLiteral("no caption"));
        if (!*d->command) fault(QStringLiteral("no command"));
        // A dialog that names a table reads an existing object back, so it must have a condition.
        const bool update = *d->table != 0;
        if (update && !*d->where) fault(QStringLiteral("reads its object back without a condition"));
        if (fieldcount(*d) == 0) fault(QStringLiteral("no fields"));
        for (size_t i = 0; i < fieldcount(*d); ++i) {
            const tfielddef &f = fieldat(*d, i);
            // Faults name a positional field by its operand number and a keyword field by its
            // keyword.
            const QString name = f.pos ? QStringLiteral("operand %1").arg(f.pos) : QString::fromUtf8(f.key);
            auto ffault = [&](const QString &text) { fault(name + QStringLiteral(": ") + text); };
            if (!*f.label) ffault(QStringLiteral("no label"));
            if (f.pos == 0 && !*f.key) ffault(QStringLiteral("neither keyword nor operand"));
            if (f.pos > 0 && *f.key) ffault(QStringLiteral("both keyword and operand"));
            if ((f.kind == tfieldkind::choice || f.kind == tfieldkind::checklist) && choiceentries(f).isEmpty())
                ffault(QStringLiteral("a drop-down without entries"));
            if (f.kind == tfieldkind::lookup && !knownlookup(QString::fromUtf8(f.list)))
                ffault(QStringLiteral("unknown lookup list ") + QString::fromUtf8(f.list));
            if (f.kind == tfieldkind::number && f.hi && f.hi < f.lo) ffault(QStringLiteral("empty range"));
            if (f.parm < 0 || f.parm > 3) ffault(QStringLiteral("no such opener parameter"));
            if (f.condopr < 0 || f.condopr > 2) ffault(QStringLiteral("unknown condition"));
            if (f.kind == tfieldkind::password && *f.col) ffault(QStringLiteral("a password is never read back"));
            // The head may hold only operands and the keyword part only keywords, because fieldat
            // indexes the head first.
            if (f.pos > 0 && i >= d->head.size()) ffault(QStringLiteral("an operand among the keywords"));
            if (f.pos == 0 && i < d->head.size()) ffault(QStringLiteral("a keyword among the operands"));
            for (size_t j = 0; j < i; ++j) {
                const tfielddef &g = fieldat(*d, j);
                // Operands match by position; keywords match ignoring case, and a keyword never
                // matches an operand.
                const bool same = f.pos ? f.pos == g.pos : (!g.pos && qstricmp(f.key, g.key) == 0);
                if (same && overlap(f, g)) ffault(QStringLiteral("twice in the same versions"));
            }
        }
    }
    return faults;
}
