// Files the collector keeps for the viewers, collector-wide: stored node and
// virtual-machine selections (".nos", ".vms"; O "J" lists, O "K" reads,
// P "E" stores, Y "B" removes) and the named setting files (O "X" reads,
// P "X" stores). A peer names a file; only these names reach the store.
#include "core/cp1252.h"
#include "core/protocol.h"
#include "dispatch.h"
#include "site.h"
#include <QRegularExpression>

namespace {
constexpr int maxfilebytes = 1024 * 1024;

// Letters, digits, blank, "-" and "_": the names a user may give.
bool plainname(const QString &base)
{
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z0-9 _-]{1,64}$"));
    return ok.match(base).hasMatch() && !base.startsWith(u' ');
}

QString selectionext(const QString &letter)
{
    if (letter == u"A") return QStringLiteral(".nos");
    if (letter == u"B") return QStringLiteral(".vms");
    return QString();
}

// A selection file name "name.nos" or "name.vms".
bool selectionfile(const QString &file)
{
    const QString ext = file.right(4);
    return (ext == u".nos" || ext == u".vms") && plainname(file.chopped(4));
}

// The texts added to the collector's reports and alerts: custtext0.txt to
// custtext14.txt. Changing one needs system privilege.
bool reporttext(const QString &file)
{
    static const QRegularExpression form(QStringLiteral("^custtext([0-9]|1[0-4])\\.txt$"));
    return form.match(file).hasMatch();
}

bool systemon(tcall &c)
{
    const auto sim = c.site.sim(c.server);
    return sim && sim->hassystem(c.d.req.admin);
}

// The setting files the viewer keeps here by name.
bool settingfile(const QString &file)
{
    static const char *const names[] = {"nodesettings.txt", "owners.txt"};
    for (const char *n : names)
        if (file == QLatin1String(n)) return true;
    return reporttext(file);
}

treply answer(const QString &text) { return {rc::ok, encoderow({text}), {}}; }
treply refused(const char *why) { return {rc::refused, {}, QString::fromUtf8(why)}; }
}  // namespace

treply handle_listselections(tcall &c)
{
    const QString ext = selectionext(c.d.req.p2);
    if (ext.isEmpty()) return refused("not a selection kind");
    QStringList names;
    for (const QString &f : c.site.store().listitems(-1))
        if (f.endsWith(ext) && selectionfile(f)) names << f.chopped(4);
    names.sort(Qt::CaseInsensitive);
    return answer(names.join(u'\n'));
}

treply handle_readselection(tcall &c)
{
    const QString ext = selectionext(c.d.req.p2);
    const QString file = c.d.req.p3 + ext;
    if (ext.isEmpty() || !selectionfile(file)) return refused("not a selection name");
    const std::optional<QByteArray> bytes = c.site.store().readitem(-1, file);
    if (!bytes) return {rc::failed, {}, QStringLiteral("no such selection")};
    return answer(fromcp1252(*bytes));
}

treply handle_storeselection(tcall &c)
{
    const QString file = c.d.req.p2;
    if (!selectionfile(file)) return refused("not a selection name");
    if (c.d.req.p3.size() > maxfilebytes) return refused("selection too long");
    QString why;
    if (!c.site.store().writeitem(-1, file, tocp1252(c.d.req.p3), &why)) return {rc::failed, {}, why};
    return answer(QString());
}

treply handle_removestored(tcall &c)
{
    const QString file = c.d.req.p3;
    if (reporttext(file)) {
        if (!systemon(c)) return {rc::noauthority, {}, QStringLiteral("no system privilege")};
        c.site.store().removeitem(-1, file);
        return answer(QString());
    }
    if (!selectionfile(file)) return refused("not a stored selection");
    if (!c.site.store().removeitem(-1, file)) return {rc::failed, {}, QStringLiteral("no such file")};
    return answer(QString());
}

treply handle_readfile(tcall &c)
{
    const QString file = c.d.req.p2;
    if (!settingfile(file)) return refused("not a file kept here");
    const std::optional<QByteArray> bytes = c.site.store().readitem(-1, file);
    return answer(bytes ? fromcp1252(*bytes) : QString());
}

treply handle_storefile(tcall &c)
{
    const QString file = c.d.req.p2;
    if (!settingfile(file)) return refused("not a file kept here");
    if (reporttext(file) && !systemon(c)) return {rc::noauthority, {}, QStringLiteral("no system privilege")};
    if (c.d.req.p3.size() > maxfilebytes) return refused("file too long");
    QString why;
    if (!c.site.store().writeitem(-1, file, tocp1252(c.d.req.p3), &why)) return {rc::failed, {}, why};
    return answer(QString());
}
